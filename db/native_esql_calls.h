// The embedded-SQL calls the native cursor and the catalog queries make,
// as one table: the connection hands out the table of the SQL client's
// call module, and a scripted server can stand in for it. Each answers
// the client's sqlcode; the details stay in sqlca.
#ifndef VORLA_DB_NATIVE_ESQL_CALLS_H
#define VORLA_DB_NATIVE_ESQL_CALLS_H

#include <cstdint>

#include "sqlclient/esql/esql_descriptor.h"

struct SqlDateTime;
struct SqlInterval;

struct NativeEsqlCalls {
  int (*prepare)(const char *statement, const char *text);
  // A new area of the statement's columns (owned by the caller), their
  // count and the statement type.
  int (*describe)(const char *statement, SqlDescriptorArea **area, int16_t *count, int *type);
  int (*set_host_types)(SqlDescriptorArea *area);
  // Indexed by scroll + 2 * hold: plain, scroll, hold, scroll and hold.
  int (*declare[4])(const char *cursor, const char *statement);
  int (*open)(const char *cursor);
  int (*open_using)(const char *cursor, SqlDescriptorArea *input);
  int (*execute)(const char *statement);
  int (*execute_using)(const char *statement, SqlDescriptorArea *input);
  int (*close)(const char *cursor);
  int (*fetch_next)(SqlDescriptorArea *output, const char *cursor);
  int (*fetch_first)(SqlDescriptorArea *output, const char *cursor);
  int (*fetch_last)(SqlDescriptorArea *output, const char *cursor);
  int (*fetch_relative)(SqlDescriptorArea *output, const char *cursor, int offset);
  int (*fetch_absolute)(SqlDescriptorArea *output, const char *cursor, int row);
  int (*free_cursor)(const char *cursor);
  int (*free_statement)(const char *statement);
  void (*free_descriptor_area)(SqlDescriptorArea **area, int16_t free_data);
  int (*datetime_to_text)(const SqlDateTime *value, char *text);
  int (*text_to_datetime)(const char *text, SqlDateTime *value);
  int (*interval_to_text)(const SqlInterval *value, char *text);
  int (*text_to_interval)(const char *text, SqlInterval *value);
};

#endif
