// The connections a program holds at once: named connections, the one
// default connection (CONNECT TO DEFAULT or the implicit connection), the
// CONNECT, DISCONNECT and SET CONNECTION statements, the server's redirect
// of a database, and the listing of databases across servers.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_CONNLIST_H
#define VORLA_SQLCLIENT_ESQL_ESQL_CONNLIST_H

#include <cstdint>

struct EsqlConnection;
struct EsqlNameList;
struct EsqlState;

// Kinds of the connection statements.
enum {
  ESQL_CONN_NAMED = 0,     // CONNECT TO target / DISCONNECT or SET by name
  ESQL_CONN_DEFAULT = 1,   // CONNECT TO DEFAULT / DISCONNECT DEFAULT
  ESQL_CONN_ALL = 2,       // DISCONNECT ALL
  ESQL_CONN_CURRENT = 3,   // DISCONNECT CURRENT / SET CONNECTION CURRENT
  ESQL_CONN_IMPLICIT = 4,  // the implicit connection to the default server
};

enum {
  ESQL_TXN_OPEN_LEAVE = -1800,
  ESQL_TXN_OPEN_SWITCH = -1801,
  ESQL_NO_CONNECTION = -1803,
  ESQL_EMPTY_NAME = -1805,
  ESQL_NONE_TO_DISCONNECT = -1807,
  ESQL_REDIRECTED = -1808,
  ESQL_CLOSE_FAILED = -1810,
  ESQL_IMPLICIT_REFUSED = -1811,
  ESQL_NOT_CURRENT = -1813,
  ESQL_SERVER_UNREACHABLE = -908,
};

// The process-wide connections. `connect_style` 0 nothing opened yet, 1
// implicit connections, 2 CONNECT statements; `default_kind` 0 none, 1
// implicit, 2 CONNECT TO DEFAULT. Records a disconnect ended while a
// request of theirs may still be on the stack wait in `retired` until the
// next statement starts.
struct EsqlConnList {
  EsqlConnection *named;  // newest first, linked through `next`
  EsqlConnection *default_conn;
  int16_t default_kind;
  int16_t connect_style;
  EsqlConnection *retired;
};

EsqlConnList *esql_conn_list();

// Statements: each starts with esql_clear_errors (DISCONNECT unless
// `no_clear`) and returns esql_sqlcode. `mode` of DISCONNECT: 0 orderly,
// 1 abort with the association's abort flag, 2 abort without it.
int esql_connect_stmt(int kind, const char *target, const char *name, const char *user,
                      const char *password, int concurrent);
int esql_disconnect_stmt(int kind, const char *name, int mode, int no_clear);
int esql_set_connection(int kind, const char *name, int dormant);

// Opens the implicit connection when none is usable: esql_sqlcode.
int esql_ensure_connected(EsqlState *state);
int esql_connect_implicit(EsqlState *state);
// DISCONNECT CURRENT with mode 1 and the status kept; a record outside
// the list (made by hand) only loses its association.
void esql_disconnect_current_abort();
// DISCONNECT CURRENT after the server ended the session (it sent the
// exit message and was answered): no further message, the status kept.
void esql_disconnect_current_ended();
// 1 when the current connection is the implicit default connection.
int esql_is_implicit(EsqlState *state);

// The redirect notice (message 86, its code read) into the runtime record.
void esql_read_redirect(EsqlState *state);
// Serves a pending notice: 0, -1, or esql_sqlcode.
int esql_apply_redirect(EsqlState *state);

// The databases of every server of the database path, appended to the
// list with each server's suffix: esql_sqlcode (-908 when a server could
// not be reached, sqlerrm then naming the servers that failed).
int esql_list_databases_all(EsqlNameList *list);
// The current connection's databases appended with `suffix`, this
// server's names sorted: 0 or the status.
int esql_list_databases_on(EsqlNameList *list, const char *suffix);

// A second ROLLBACK WORK entry: esql_sqlcode.
int esql_rollback_alt(EsqlState *state);

// After the connect of a new current record: the server's version (a
// server below "6.00" warns through sqlwarn4), OPTOFC, OPTMSG and
// DELIMIDENT: 0, or -1 (a broken exchange has then ended the connection).
int esql_conn_opened(EsqlConnection *conn, EsqlState *state);

// The first listed record of that name (byte-wise), or null.
EsqlConnection *conn_find(const char *name);
// Unlinks the record and retires it: 0, or -1 when it is not listed.
int conn_unlink(EsqlConnection *conn);
// Ends the record's use: no longer current, freed by the next reap.
void conn_retire(EsqlConnection *conn);
// 1 when a disconnect ended the record (it is no longer usable).
int conn_is_retired(const EsqlConnection *conn);
// Frees the retired records; only where no request is under way.
void conn_reap_retired();

#endif
