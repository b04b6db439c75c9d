// The requests of a session beside statements and cursors: the database
// list, DATABASE and CLOSE DATABASE, transactions, the fixed statements
// the database layer runs, statement files and the end of the client.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_SESSION_H
#define VORLA_SQLCLIENT_ESQL_ESQL_SESSION_H

#include <cstdint>

#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/values/sqlval_value.h"

struct EsqlState;

// The caller's arrays a database list fills: name pointers into `area`,
// each name followed by the server suffix and a NUL.
struct EsqlNameList {
  const char **names;
  int32_t capacity;
  int32_t count;
  char *area;
  int32_t room;  // bytes of `area` still free
};

// A fixed statement's server statement, kept by the caller between runs;
// zero at first.
struct EsqlFixedCache {
  int16_t stmt_type;
  int16_t stmt_id;
};

enum {
  ESQL_TEXT_TOO_LONG = -460,
  ESQL_FILE_UNUSABLE = -461,
  ESQL_FILE_CLOSE = -462,
  ESQL_FILE_READ = -463,
};

// The names of the current connection's server, or of every server of
// the database path: the status; *count the names left after removing
// equal neighbours (0 on an error).
int esql_list_databases(int *count, const char **names, int capacity, char *area, int area_size);
// Asks the current connection's server for its databases and appends
// them with the suffix: 0, or the status.
int esql_database_list_reply(EsqlNameList *list, const char *suffix);

int esql_close_database();
int esql_begin_work();
int esql_commit_work();
int esql_rollback_work();
// Runs one fixed statement with `value_count` input values, from the
// host variables or from the value list.
int esql_run_fixed_statement(EsqlFixedCache *cache, const char *const *text, int value_count,
                             SqlVariable *in_vars, SqlValue *values);
int esql_exit();
int esql_database(const char *name, int mode);
int esql_run_file(const char *file_name);
int esql_close_open_cursors();

// After a statement of `type` succeeded: a pending redirect served and the
// connection's database state refreshed for the statements that open,
// close or change a database (types 1, 12, 13, 31, 38): 0 or the status.
int esql_refresh_database_state(int type, EsqlState *state);

#endif
