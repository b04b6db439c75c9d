// The connection layer as the status routines see it.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_CONNECT_H
#define VORLA_SQLCLIENT_ESQL_ESQL_CONNECT_H

struct EsqlConnection;

// The current connection; null while none is open.
EsqlConnection *esql_current_conn();
// Sends the requests a batching connection holds and reads their replies
// before an error is set: 0, or the status that processing left.
int esql_flush_batched(EsqlConnection *conn);

#endif
