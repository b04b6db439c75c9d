// Short replies: the error body, warnings, the end of a reply and the
// answer to a server that ends the session.
#include "sqlclient/esql/esql_reply.h"

#include <cstring>

#include "locale/client_convert.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_connlist.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_translate.h"
#include "sqlclient/esql/sqli_stream.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

enum { ERRM_READ = 72, ERRM_KEEP = 71, ANSI_BIT = 0x10 };

// The message text, read whole from the stream and cut to sqlerrm.
void read_error_text(SqliStream *s) {
  int n = sqli_get_ushort(s);
  int take = n < ERRM_READ ? n : ERRM_READ;
  sqli_get_cut(sqlca.sqlerrm, n, ERRM_READ, s);
  // A 100-byte message gives take 72 and is ended at index 71, so 71 bytes stay. A 10-byte one is
  // ended at index 10.
  sqlca.sqlerrm[take < ERRM_KEEP ? take : ERRM_KEEP] = '\0';
  CodesetConversion *cv = sqlval_conversion(SQLVAL_DB_TO_CLIENT);
  if (cv == nullptr || translate_active()) return;
  char converted[4 * ERRM_READ];
  int too_small = 0;
  int written =
      gl_convert_buffer(cv, sqlca.sqlerrm, nullptr, converted, sizeof converted, &too_small);
  // A conversion that fails or yields nothing leaves the unconverted text in sqlerrm.
  if (written <= 0) return;
  std::strncpy(sqlca.sqlerrm, converted, ERRM_KEEP);
  sqlca.sqlerrm[ERRM_KEEP] = '\0';
}

}  // namespace

void esql_server_exit() {
  EsqlConnection *conn = esql_current_conn();
  if (conn == nullptr) return;
  SqliStream *s = &conn->stream;
  sqli_put_short(SQLI_EXIT, s);
  sqli_flush(s);
  if ((conn->version_flags & ESQL_SERVER_6) == 0) conn->db_open = 0;
  esql_disconnect_current_ended();
}

int sqli_send_eot() {
  SqliStream *s = esql_current_stream();
  EsqlState *state = esql_current_connection();
  if (s == nullptr || state == nullptr) return -1;
  if (sqli_put_short(SQLI_EOT, s) != 0 || sqli_flush(s) != 0) return -1;
  // Raised only after the flush succeeds; the functions that read the reply lower it once they
  // have read the first code.
  state->busy = 1;
  return 0;
}

void esql_send_eot_read_end() {
  SqliStream *s = esql_current_stream();
  EsqlState *state = esql_current_connection();
  if (s == nullptr || state == nullptr) return;
  sqli_send_eot();
  int code = sqli_get_short(s);
  state->busy = 0;
  esql_read_reply_end(code);
}

void esql_read_reply_end(int code) {
  SqliStream *s = esql_current_stream();
  if (s == nullptr) return;
  // Each pass consumes exactly one error body, so the next short is again a code: 13, body, 13,
  // body, 12 decodes two errors and ends.
  while (code == SQLI_ERROR) {
    esql_decode_error();
    code = sqli_get_short(s);
  }
  if (code == SQLI_EXIT)
    esql_server_exit();
  else if (code != SQLI_EOT)
    esql_protocol_error();
}

void esql_decode_error() {
  SqliStream *s = esql_current_stream();
  if (s == nullptr) return;
  int code = sqli_get_short(s);
  if (code == ESQL_SKIPPED_ERROR) {
    // The two numbers and the counted text are still read past, so that the next short is a code.
    // sqlca and the error code stay as they were.
    sqli_skip_shorts(2, s);
    sqli_skip(sqli_get_ushort(s), s);
    return;
  }
  sqlca.sqlerrd[1] = sqli_get_short(s);
  sqlca.sqlerrd[4] = sqli_get_short(s);
  // This code comes without a text. Reading a length here would swallow the code that follows.
  if (code != ESQL_ERROR_NO_TEXT) read_error_text(s);
  // A code of 0 would pass for success.
  esql_set_error(code != 0 ? code : ESQL_ERROR_ZERO);
}

void esql_protocol_error() {
  if (esql_sqlcode >= 0) esql_set_error(ESQL_PROTOCOL_ERROR);
  esql_disconnect_current_abort();
}

void esql_apply_warnings(int bits) {
  EsqlState *state = esql_current_connection();
  if (state == nullptr) return;
  // 1.
  if (state->ansiwarn_recheck != 0) {
    state->ansiwarn_recheck = 0;
    // The variable only has to exist; its value is not looked at. The answer is kept until a
    // recheck is asked for again.
    state->ansiwarn_off = cli_getenv("DBANSIWARN") == nullptr;
  }
  // 2.
  if (state->ansiwarn_off != 0) bits &= ~ANSI_BIT;
  if (bits == 0) return;
  // 3.
  esql_warnings_from_flags(bits, state);
  sqlca.sqlwarn[0] = 'W';
  // Element 0 is the summary, so bit i lands in element i + 1.
  for (int i = 0; i < 7; ++i)
    if ((bits & (1 << i)) != 0) sqlca.sqlwarn[i + 1] = 'W';
}
