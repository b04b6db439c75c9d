// Input values on the wire: the value count and bound value items that a
// statement's SQLI_BIND message (or a procedure's values) carries.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_BIND_H
#define VORLA_SQLCLIENT_ESQL_ESQL_BIND_H

#include <cstdint>

#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/values/sqlval_value.h"

// Where the items go: the current connection's message stream, or a
// buffer of the caller's. `put` answers 0, or -1 when the bytes could not
// be sent (the error then set).
struct EsqlWriter {
  void *context;
  int (*put)(void *context, const void *bytes, int count);
};

enum { SQLI_BIND = 5, SQLI_PROCEDURE_VALUES = 33 };

// The value count and one item per variable of the area, or per value of
// the list; kind 5 writes the SQLI_BIND code first. Nothing at all for a
// count of 0. Counts the large objects to send into EsqlState::pending.
// 0 or -1.
int esql_put_values(int kind, SqlDescriptorArea *area, SqlValue *values, int value_count,
                    const EsqlWriter *out);
// One item from a host variable; the indicator is negative for NULL.
int esql_put_host_value(SqlVariable *variable, int host_type, int length, int indicator,
                        const EsqlWriter *out);
// One item from a value; `warn4` sends FLOAT and SMALLFLOAT as DECIMAL.
int esql_put_value(SqlValue *value, int warn4, const EsqlWriter *out);

// The current connection's stream as a writer.
EsqlWriter esql_stream_writer();

#endif
