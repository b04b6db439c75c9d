// The statements a connection holds, as the connection layer sees them.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_STMT_H
#define VORLA_SQLCLIENT_ESQL_ESQL_STMT_H

struct EsqlConnection;

// Forgets the connection's statement records (its server statements
// ended with it).
void esql_drop_statements(EsqlConnection *conn);

#endif
