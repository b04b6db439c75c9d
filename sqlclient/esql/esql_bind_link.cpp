// The connection's side of the input values: its warning flags, the
// DBAPICODE translation and its message stream.
#include "sqlclient/esql/esql_bind_link.h"

#include "sqlclient/esql/esql_bind.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_translate.h"

namespace {

// Supplies the value writer with the current connection's flags, byte translation and stream. The
// writer from esql_stream_writer keeps the stream that was current when it was made, and a null
// stream is reported as an error only at the first put.
constexpr int kNoConnection = -1803;

int put_stream(void *context, const void *bytes, int count) {
  auto *s = static_cast<SqliStream *>(context);
  if (s == nullptr) {
    esql_set_error(kNoConnection);
    return -1;
  }
  return sqli_put_bytes(bytes, count, s) == 0 ? 0 : -1;
}

}  // namespace

EsqlBindSettings esql_bind_settings() {
  EsqlConnection *conn = esql_current_conn();
  if (conn == nullptr) return EsqlBindSettings{};
  return EsqlBindSettings{conn->warn4, conn->warn2, translate_active()};
}

int esql_bind_translate(const char *bytes, int count, const char **out) {
  *out = bytes;
  // Without translation the caller gets its own bytes back, not a copy.
  if (translate_active() == 0) return count;
  EsqlState *state = esql_current_connection();
  // The result lives in the connection's shared buffer, so it must be used before that buffer is
  // filled again.
  if (state == nullptr || cvt_buf_reserve(count + 1, state) != 0) return -1;
  if (translate_out(bytes, state->cvt_buf, count) != 0) return -1;
  *out = state->cvt_buf;
  return count;
}

EsqlWriter esql_stream_writer() { return EsqlWriter{esql_current_stream(), put_stream}; }
