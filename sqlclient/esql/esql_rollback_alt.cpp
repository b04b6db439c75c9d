// The second ROLLBACK WORK entry of the connection statements.
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_connlist.h"
#include "sqlclient/esql/esql_cursor_link.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_state.h"

namespace {

enum { SQLI_ROLLBACK = 20, ROLLBACK_TYPE = 36 };

}  // namespace

// The command is only queued here. The outcome is taken from esql_sqlcode, not from what the reply
// reader returns.
int esql_rollback_alt(EsqlState *state) {
  if (state == nullptr || esql_clear_errors(state) != 0) return esql_sqlcode;
  esql_close_all_cursors(ROLLBACK_TYPE);
  if (esql_ensure_connected(state) < 0) return esql_sqlcode;
  SqliStream *s = &state->conn->stream;
  sqli_put_short(SQLI_ROLLBACK, s);
  sqli_put_short(0, s);
  // This call also ends and flushes the batch holding the two shorts above. No statement record is
  // concerned, hence null.
  esql_read_reply(nullptr);
  if (esql_sqlcode == 0) diag_record_status(state);
  return esql_sqlcode;
}
