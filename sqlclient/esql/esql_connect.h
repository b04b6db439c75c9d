// The client's side of one connection to a database server: the start-up
// of the association layer, the connection record, the connect sequence,
// switching the current connection, leaving and closing a connection.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_CONNECT_H
#define VORLA_SQLCLIENT_ESQL_ESQL_CONNECT_H

#include <cstdint>

#include "sqlclient/esql/sqli_stream.h"

struct ConnectOptions;
struct ConnectReply;
struct EsqlState;
struct EsqlStatement;
struct StatementNode;
struct NvcAssoc;

struct EsqlConnection {
  char *target;  // database@server, @server, database, or null
  char *name;    // the AS name, else the target
  char *user;
  char *password;
  int32_t concurrent;
  uint8_t version_flags;  // ESQL_SERVER_6, ESQL_SERVER_722, ESQL_SERVER_723
  int32_t db_open;
  int16_t warn1, warn2, warn3, warn4, warn6, warn7;  // sqlwarn after the connect
  int16_t optofc;
  int16_t optmsg;
  StatementNode *statements;  // newest or last found first
  int16_t saved_busy;         // EsqlState::busy while not current
  int32_t release_at_close;
  SqliStream stream;
  int16_t connecting;  // set by the association layer while the connect runs
  char *server_name;
  char *host;
  char server_kind;  // 's' a basic server, 'o' any other
  int32_t wait_timeout;
  void (*wait_callback)(int phase);
  char *delimident;
  EsqlConnection *next;
  int32_t in_use;
};

enum {
  ESQL_CLIENT_VERSION_FLAGS = 722,
  ESQL_PRODUCT_SIZE = 84,
  ESQL_CONN_BUSY = -1802,
  ESQL_CONN_ADDRESSES = -1812,
  ESQL_BAD_TARGET = -1804,
};

// The product information a client and a server exchange.
struct EsqlProductInfo {
  int32_t version;
  int32_t flags_a;
  int32_t flags_b;
  int32_t words[3];
  char product[ESQL_PRODUCT_SIZE];
};

// Start-up and state
int esql_client_init(EsqlState *state);
// The association layer's option word for the start-up (4), and the
// pipe transport's SIGCHLD mode when one is given: 0 or that mode's result.
int esql_set_client_options(int a, int b, int sigchld_mode, EsqlState *state);
// The current connection; null while none is open.
EsqlConnection *esql_current_conn();
// Its stream, or null.
SqliStream *esql_current_stream();
const char *esql_current_conn_name();
// The current connection's server: 0, or -1 without one.
int esql_conn_server(const char **server_name, const char **host, char *server_kind);
// 1 for a server below "6.00".
int esql_conn_pre6();
int esql_client_product_info(EsqlProductInfo *rec);
int esql_server_product_info(EsqlProductInfo *rec);
// Sends the requests a batching connection holds and reads their replies
// before an error is set: 0, or the status that processing left.
int esql_flush_batched(EsqlConnection *conn);

// The record: a zeroed one with copies of the texts, or null (-406).
EsqlConnection *conn_new(const char *target, const char *name, const char *user,
                         const char *password, int concurrent, EsqlState *state);
void conn_free(EsqlConnection *conn);
int conn_lock(EsqlConnection *conn);
void conn_unlock(EsqlConnection *conn);

// The database path list "//server/path:..." of the DBPATH entries, for
// the caller to free; null with the error set.
char *esql_dbpath_list();

// Opens the association and announces the client: 0 or -1. `redirect`,
// when given, replaces the open options whole.
int esql_connect(EsqlConnection *conn, const ConnectOptions *redirect, int implicit,
                 EsqlState *state);
int esql_check_connect_reply(const ConnectReply *reply, EsqlState *state);
// Makes conn current and readies its stream: 0 or the status.
int conn_after_connect(EsqlConnection *conn, EsqlState *state);
void esql_switch_connection(EsqlConnection *conn, EsqlState *state);
// The server's version into *version_flags: 0, or -1.
int esql_check_server_version(EsqlState *state, uint8_t *version_flags);
// Sends the settings to a server of at least "6.00".
int conn_send_environment(EsqlConnection *conn, EsqlState *state);
int conn_server_entry(NvcAssoc *assoc, char **server_name, char **host, char *server_kind,
                      EsqlState *state);

// Leaving and closing
int conn_check_leave(EsqlConnection *conn, int code, EsqlState *state);
int conn_release(NvcAssoc *assoc, EsqlState *state);
int conn_abort(NvcAssoc *assoc, int mode, EsqlState *state);
int conn_interrupt(NvcAssoc *assoc);
// Mode 0 orderly (56 to a server of at least "6.00", then release),
// 1 and 2 abort: 0 or -1.
int conn_close(EsqlConnection *conn, int mode, EsqlState *state);
int conn_disconnect_checked(EsqlConnection *conn, int mode);

// Grows the runtime's conversion buffer to hold n bytes: 0 or -1 (-406).
int cvt_buf_reserve(int n, EsqlState *state);

#endif
