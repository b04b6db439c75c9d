// The native back end's one way into the SQL client: a flat set of calls,
// one per embedded-SQL operation, that look statements and cursors up by
// name, call the client and answer its sqlcode. The classes keep only
// names and the descriptor areas they build here.
#ifndef VORLA_DB_NATIVE_ESQL_H
#define VORLA_DB_NATIVE_ESQL_H

#include <cstdint>

#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/sqlca.h"

struct SqlDateTime;
struct SqlInterval;

enum : int16_t { NESQL_NOT_NULL = 0x100 };

enum {
  NESQL_NO_MEMORY = -406,
  NESQL_TEXT_TOO_LONG = -460,  // the statement would not fit its buffer
  NESQL_BAD_NAME = -354,       // a database name with '"' or a control character
  NESQL_TEXT_SIZE = 260,       // the longest statement text the module builds
};

// Databases and transactions
int nesql_open_database(const char *name, int16_t exclusive);
int nesql_close_database();
int nesql_begin_work();
int nesql_commit_work();
int nesql_rollback_work();
int nesql_execute_immediate(const char *text);
// Ends the client's server connections with SIGCHLD at its default.
int nesql_end_connection();
int nesql_set_explain(int on);
// Levels 1 to 4; others run nothing.
int nesql_set_isolation(int level);
// 1 with the names (each and the array for the caller to free), 0 out of
// memory, -1 a client error.
int nesql_list_databases(int32_t *count, char ***names);

// Statements
int nesql_prepare(const char *statement, const char *text);
// A new area of the result columns (the caller frees it with
// nesql_free_descriptor_area), its count and the statement type.
int nesql_describe(const char *statement, SqlDescriptorArea **area, int16_t *count,
                   int *statement_type);
int nesql_execute(const char *statement);
int nesql_execute_using(const char *statement, SqlDescriptorArea *in);
int nesql_free_statement(const char *name);
// Host types for each SQL type of the area: 0.
int nesql_set_host_types(SqlDescriptorArea *area);
void nesql_free_descriptor_area(SqlDescriptorArea **area, int16_t free_data);

// Cursors
int nesql_declare(const char *cursor, const char *statement);
int nesql_declare_scroll(const char *cursor, const char *statement);
int nesql_declare_hold(const char *cursor, const char *statement);
int nesql_declare_scroll_hold(const char *cursor, const char *statement);
int nesql_open(const char *cursor);
int nesql_open_using(const char *cursor, SqlDescriptorArea *in);
int nesql_close(const char *cursor);
int nesql_fetch_next(SqlDescriptorArea *out, const char *cursor);
int nesql_fetch_first(SqlDescriptorArea *out, const char *cursor);
int nesql_fetch_last(SqlDescriptorArea *out, const char *cursor);
int nesql_fetch_relative(SqlDescriptorArea *out, const char *cursor, int32_t offset);
int nesql_fetch_absolute(SqlDescriptorArea *out, const char *cursor, int32_t row);
int nesql_free_cursor(const char *name);

// Texts and values
// The client's text of an error number, line ends mended.
int nesql_message_text(int code, char *buffer, int size);
int nesql_datetime_to_text(const SqlDateTime *value, char *text, int size);
int nesql_text_to_datetime(const char *text, SqlDateTime *value);
int nesql_interval_to_text(const SqlInterval *value, char *text, int size);
int nesql_text_to_interval(const char *text, SqlInterval *value);
Sqlca *nesql_sqlca();

#endif
