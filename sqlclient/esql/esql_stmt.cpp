#include "sqlclient/esql/esql_stmt.h"

// No statement is registered with a connection yet: none to forget.
void esql_drop_statements(EsqlConnection *) {}
