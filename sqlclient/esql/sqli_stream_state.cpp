// The stream's state between batches: its reset for a new connection, the
// connected flag of the client record, and the wait hook with its
// registration.
#include <climits>
#include <cstdlib>

#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/sqli_stream.h"

int sqli_wait_hook(int phase, SqliStream *s) {
  EsqlConnection *conn = s->conn;
  // The callback is called only while the busy flag is set; a result of 0 leaves the time-out to
  // the caller.
  if (s->busy_flag == nullptr || *s->busy_flag == 0 || conn == nullptr ||
      conn->wait_callback == nullptr)
    return 0;
  conn->wait_callback(phase);
  // Read after the callback has run, so a time-out it has just registered for this connection
  // holds for the next request.
  s->ctl.timeout = conn->wait_timeout;
  return 1;
}

int esql_register_wait_callback(int timeout, void (*callback)(int phase)) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  esql_clear_errors(state);
  EsqlConnection *conn = esql_current_conn();
  // A time-out and a callback go together: 5000 with a callback is taken, -1 with null clears it,
  // 5000 with null gives -436 and -1 with a callback -438.
  int code = 0;
  if (conn == nullptr)
    code = -437;
  else if (timeout < -1)
    code = -435;
  else if (timeout != -1 && callback == nullptr)
    code = -436;
  else if (timeout == -1 && callback != nullptr)
    code = -438;
  if (code != 0) {
    esql_set_error(code);
    return code;
  }
  conn->wait_timeout = timeout;
  conn->wait_callback = callback;
  return 0;
}

int esql_reply_pending() {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return -1;
  return state->busy != 0 ? -439 : 0;
}

namespace {

// A reply the server keeps back this long is taken for a lost server.
constexpr int REPLY_WAIT_SECONDS = 600;

}  // namespace

int esql_wait_bound(int default_seconds) {
  const char *text = cli_getenv("TALMORANCONTIME");
  // Text without a number reads as 0 and so means no bound.
  const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : default_seconds;
  if (seconds <= 0) return -1;
  // 30 gives 30000; above 2147483 seconds the product would overflow an int, so the largest int is
  // returned.
  return seconds > INT_MAX / 1000 ? INT_MAX : static_cast<int>(seconds * 1000);
}

int sqli_stream_reset(SqliStream *s) {
  s->ctl.flags = 1;
  s->ctl.timeout = -1;
  s->reply_wait = esql_wait_bound(REPLY_WAIT_SECONDS);
  s->recv_failed = 0;
  s->recv_data = s->recv_start = s->recv_cur = nullptr;
  s->recv_buffer = nullptr;
  s->recv_avail = 0;
  if (s->send_buffer == nullptr) return sqli_take_send_buffer(s);
  // What an unfinished batch left is dropped, and its room given back.
  s->send_room += static_cast<int32_t>(s->send_cur - s->send_data);
  // The room is restored before the pointers go back, as it is measured from them: 4000 free and
  // 96 written make 4096 again.
  s->send_mark = s->send_cur = s->send_data;
  return 0;
}

void sqli_report_failure(const NvcControl *ctl) {
  esql_set_error_text(ctl->nvccode, ctl->oserr, ctl->errstr[0] != '\0' ? ctl->errstr : nullptr);
}

int sqli_is_connected() {
  // Reads the session's record, while sqli_connected_flag reads the one held by the stream;
  // without a record both give 0.
  CliProcess *record = cli_session_globals();
  return record != nullptr ? record->connected : 0;
}

void sqli_set_connected(int flag) {
  CliProcess *record = cli_session_globals();
  if (record != nullptr) record->connected = flag;
}

int sqli_connected_flag(const SqliStream *s) {
  return s->process_record != nullptr ? s->process_record->connected : 0;
}
