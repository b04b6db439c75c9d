// DESCRIBE of a prepared statement: its type as the status, and its
// columns into a new descriptor area or a named descriptor.
#include "sqlclient/esql/esql_conn_link.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_exec.h"
#include "sqlclient/esql/esql_row.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_stmt.h"

namespace {

enum { TYPE_SELECT = 2, TYPE_INSERT = 6, WARN_KIND_DESCRIBED = 4 };

// A deferred statement is described once the server has seen it: its
// cursor open, or its statement id known; under OPTOFC the OPEN that
// went with the first FETCH counts.
bool described_yet(const EsqlStatement *r) {
  const EsqlStatement *cursor = (r->flags & STMT_OWNED_BY_CURSOR) != 0 ? r->partner : nullptr;
  if (cursor != nullptr ? (cursor->flags & STMT_OPEN) != 0 : r->stmt_id != -1) return true;
  const EsqlConnection *conn = esql_current_conn();
  const int open_state = cursor != nullptr ? cursor->open_state : r->open_state;
  return conn->optofc != 0 && (conn->version_flags & ESQL_SERVER_6) != 0 &&
         r->stmt_type != TYPE_INSERT && open_state == 2;
}

void set_status(int code) {
  sqlca.sqlcode = code;
  esql_sqlcode = code;
}

}  // namespace

int esql_describe(EsqlStatement *r, SqlDescriptorArea **area_out, const char *name) {
  if (esql_stmt_start() == nullptr || !esql_stmt_present(r))
    return esql_current_connection() != nullptr ? esql_sqlcode : -1;
  // 1.
  const bool deferred = (r->flags & STMT_DEFERRED) != 0;
  if (deferred && !described_yet(r)) {
    esql_set_error(ESQL_DEFERRED_NOT_SENT);
    return esql_sqlcode;
  }
  if (!deferred && r->stmt_id == -1) {
    esql_set_error(ESQL_NOT_PREPARED);
    return esql_sqlcode;
  }
  // 3.
  if (area_out != nullptr && esql_describe_new_area(r, area_out) != 0) return esql_sqlcode;
  if (area_out == nullptr && name != nullptr && esql_describe_into_descriptor(r, name) != 0)
    return esql_sqlcode;
  // 2.
  if (r->stmt_type != TYPE_SELECT) set_status(r->stmt_type);
  if (r->stmt_type == 32 || r->stmt_type == 33) {
    sqlca.sqlwarn[0] = sqlca.sqlwarn[4] = 'W';
    esql_add_warning(WARN_KIND_DESCRIBED);
  }
  return esql_sqlcode;
}
