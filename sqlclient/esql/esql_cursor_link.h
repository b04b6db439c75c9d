// What the statement and session requests take from the cursors and the
// large-object transfer: CLOSE, the closing of every cursor before COMMIT
// or ROLLBACK, and the large-object input values of a request.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_CURSOR_LINK_H
#define VORLA_SQLCLIENT_ESQL_ESQL_CURSOR_LINK_H

#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/values/sqlval_value.h"

struct EsqlState;
struct EsqlStatement;

int esql_close_cursor(EsqlStatement *cursor);
int esql_close_all_cursors(int type);
// The large-object input values counted by the last SQLI_BIND (the
// values of the list, or of the area): 0 or the error.
int blob_send_pending(SqlValue *values, int value_count, SqlDescriptorArea *items,
                      EsqlState *state);

#endif
