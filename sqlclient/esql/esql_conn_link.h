// What the statement and session requests take from the connection
// statements: the check that a connection exists, DISCONNECT, the
// implicit connection, the redirect notice and the database list of one
// server or of every server.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_CONN_LINK_H
#define VORLA_SQLCLIENT_ESQL_ESQL_CONN_LINK_H

struct EsqlState;
struct EsqlNameList;

int esql_ensure_connected(EsqlState *state);
int esql_disconnect_stmt(int kind, const char *name, int mode, int no_clear);
int esql_is_implicit(EsqlState *state);
void esql_read_redirect(EsqlState *state);
int esql_apply_redirect(EsqlState *state);
int esql_list_databases_on(EsqlNameList *list, const char *suffix);
int esql_list_databases_all(EsqlNameList *list);

#endif
