// The cursors' side of the requests, in its least form: a cursor is
// marked closed without a message, and large-object input values are
// refused.
#include "sqlclient/esql/esql_cursor_link.h"

#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_statement.h"

namespace {

enum { LARGE_OBJECTS_REFUSED = -609 };

}  // namespace

int esql_close_cursor(EsqlStatement *cursor) {
  cursor->flags &= static_cast<uint16_t>(~(STMT_OPEN | STMT_OPENED_ONCE));
  return 0;
}

int esql_close_all_cursors(int) { return 0; }

int blob_send_pending(SqlValue *, int, SqlDescriptorArea *, EsqlState *state) {
  if (state->pending == 0) return 0;
  esql_set_error(LARGE_OBJECTS_REFUSED);
  return LARGE_OBJECTS_REFUSED;
}
