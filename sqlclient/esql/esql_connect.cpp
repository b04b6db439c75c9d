#include "sqlclient/esql/esql_connect.h"

// No connection is ever opened yet, so none is current.
EsqlConnection *esql_current_conn() { return nullptr; }

// Without a connection no request is ever waiting.
int esql_flush_batched(EsqlConnection *) { return 0; }
