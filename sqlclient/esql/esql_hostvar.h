// Host variables and the runtime's SqlValue: a host variable read as an
// input value, a value stored into a host variable, and the printing width
// of a value of a type.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_HOSTVAR_H
#define VORLA_SQLCLIENT_ESQL_ESQL_HOSTVAR_H

#include <cstdint>

#include "sqlclient/values/sqlval_value.h"

// The variable (host or SQL type `type`, length `length`) as a value; a
// negative indicator (when given) or the type's NULL form gives a NULL
// value. 0, or -1 for an unusable type or value.
int esql_host_to_value(const void *variable, int type, SqlValue *value, int length,
                       const int16_t *indicator);
// The value stored into the variable; the indicator (when given) becomes
// -1 for NULL, the source length for a truncated text, 1 on an error, else
// 0. 0 or the value status.
int esql_value_to_host(const SqlValue *value, void *variable, int type, int length,
                       int16_t *indicator);
// Printing width of a value of the type; 0 when the locale is not usable.
int esql_display_width(int type, int length);

#endif
