// Numbered statement handles of the entry layer: each owns one cursor and
// the descriptions and buffers of its columns, and offers prepare,
// declare, bind, execute, fetch and the catalog queries.
#ifndef VORLA_DB_DB_STMT_H
#define VORLA_DB_DB_STMT_H

#include <cstddef>
#include <cstdint>

#include "db/db_classes.h"

struct DbColumnDesc;
using DbFetchCallback = int16_t (*)(DbColumnDesc *column);

// One result column, or one statement parameter.
struct DbColumnDesc {
  char *name;  // owned, in the internal character set
  int16_t sql_type;
  int32_t length;
  int32_t precision;
  int16_t scale, radix, nullable, first_field, last_field, leading_precision, is_money;
  int16_t buffer_type;  // DbValueType
  void *buffer;         // the data; for types 11 and 12 the file name
  int32_t buffer_size;  // -1: no buffer
  int32_t data_length;  // -1: NULL
  int16_t flags;        // DB_COLUMN_...
  DbFetchCallback fetch_callback;
  int32_t callback_value;
  char *callback_name;  // owned
  // The fetched value as text, when its type holds a value the sheet
  // cannot (a date outside the sheet's years, an infinite one); else null.
  const char *as_text;
};

enum { DB_COLUMN_OWNED = 1, DB_COLUMN_NO_BUFFER = 2, DB_COLUMN_CALLBACK = 4 };

// Value types of buffers, parameters and literals.
enum {
  DB_VALUE_TEXT = 1,
  DB_VALUE_SHORT = 2,
  DB_VALUE_LONG = 3,
  DB_VALUE_FLOAT = 4,
  DB_VALUE_DOUBLE = 5,
  DB_VALUE_BYTES = 6,
  DB_VALUE_DATE = 7,
  DB_VALUE_PSTRING = 8,
  DB_VALUE_LONG_BINARY = 9,
  DB_VALUE_LONG_TEXT = 10,
  DB_VALUE_BINARY_FILE = 11,
  DB_VALUE_TEXT_FILE = 12,
  DB_VALUE_DATETIME = 13,
  DB_VALUE_TIMESTAMP = 15,
  DB_VALUE_DAY_INTERVAL = 16,
  DB_VALUE_MONTH_INTERVAL = 17,
  DB_VALUE_TIME = 21,
};

constexpr int32_t DB_HANDLE_MAGIC = 25453;

struct DbStmtHandle {
  int32_t magic;   // DB_HANDLE_MAGIC while valid
  int32_t number;  // 1 or more, unique
  int32_t flags;   // DB_HANDLE_...
  char *statement_name;
  char *cursor_name;
  int32_t column_count;
  DbColumnDesc *columns;
  DbCursor *cursor;
  DbStmtHandle *next;
};

// The result set is open; a row fetched ahead (to learn whether a full
// range left rows) waits in the columns for the next FETCH.
enum { DB_HANDLE_OPEN = 1, DB_HANDLE_ROW_HELD = 2 };

// Directions of a fetch.
enum {
  DB_FETCH_NEXT = 1,
  DB_FETCH_PRIOR,
  DB_FETCH_FIRST,
  DB_FETCH_LAST,
  DB_FETCH_CURRENT,
  DB_FETCH_ABSOLUTE,
  DB_FETCH_RELATIVE
};

// Creation and lookup
int16_t db_stmt_new(DbStmtHandle **out);
int16_t db_stmt_new_named(DbStmtHandle **out, const char *statement_name);
int16_t db_stmt_free(DbStmtHandle *handle);
// -2 for an invalid handle, with code 16.
int16_t db_stmt_check(DbStmtHandle *handle);
int16_t db_stmt_find_by_number(int32_t number, DbStmtHandle **out);
int16_t db_stmt_find_by_name(const char *statement_name, DbStmtHandle **out);
int16_t db_stmt_find_by_cursor(const char *cursor_name, DbStmtHandle **out);
// Frees every handle (their cursors first).
void db_stmt_free_all();
DbStmtHandle *db_stmt_first();

// Statements
int16_t db_stmt_prepare(DbStmtHandle *handle, const char *sql);
int16_t db_stmt_declare(DbStmtHandle *handle, const char *cursor_name, int16_t scroll,
                        int16_t hold);
int16_t db_stmt_bind_all(DbStmtHandle *handle, int16_t owned);
int16_t db_stmt_bind_by_name(DbStmtHandle *handle, const char *column, int16_t type, void *data,
                             int32_t size, int32_t length);
int16_t db_stmt_set_fetch_callback(DbStmtHandle *handle, const char *column,
                                   DbFetchCallback callback, int32_t value, const char *name);
int16_t db_stmt_execute(DbStmtHandle *handle, int32_t count, DbColumnDesc *parameters);
int16_t db_stmt_open(DbStmtHandle *handle, int32_t count, DbColumnDesc *parameters);
int16_t db_execute_text(const char *sql, int32_t count, DbColumnDesc *parameters);
int16_t db_stmt_fetch(DbStmtHandle *handle, int16_t direction, int32_t row);
int16_t db_stmt_close(DbStmtHandle *handle);
int16_t db_stmt_columns(DbStmtHandle *handle, int32_t *count, DbColumnDesc **columns);
int16_t db_stmt_column_count(DbStmtHandle *handle, int32_t *count);
int16_t db_row_count(double *out);
int16_t db_stmt_estimate(DbStmtHandle *handle, double *rows, double *cost, double *ratio,
                         double *zero);
int16_t db_stmt_set_limits(DbStmtHandle *handle, int32_t max_rows, int32_t timeout);
// The literal text of a parameter's value for the connection's SQL.
int16_t db_literal_text(const DbColumnDesc *parameter, char *buf, size_t size);

// Native back end: sqlca as 17 descriptors (sqlcode, sqlerrm, sqlerrp,
// the six sqlerrd, the eight sqlwarn), kept until the next call.
int16_t db_sqlca_row(int32_t *count, DbColumnDesc **columns);

// Catalog queries: the handle's cursor is replaced by the catalog result.
int16_t db_columns(DbStmtHandle *handle, const char *owner, const char *table);
int16_t db_column_privileges(DbStmtHandle *handle, const char *owner, const char *table);
int16_t db_statistics(DbStmtHandle *handle, const char *owner, const char *table);
int16_t db_primary_keys(DbStmtHandle *handle, const char *owner, const char *table);
int16_t db_tables(DbStmtHandle *handle, const char *owner, const char *table);
int16_t db_table_privileges(DbStmtHandle *handle, const char *owner, const char *table);
int16_t db_special_columns(DbStmtHandle *handle, const char *owner, const char *table,
                           int16_t column_type, int16_t scope, int16_t nullable);
int16_t db_type_info(DbStmtHandle *handle, int16_t sql_type);

#endif
