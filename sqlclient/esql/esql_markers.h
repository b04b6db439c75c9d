// What the statement layer checks of a text and its input values before
// anything is sent: the '?' markers and the character values.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_MARKERS_H
#define VORLA_SQLCLIENT_ESQL_ESQL_MARKERS_H

#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/values/sqlval_value.h"

// The '?' markers of the null-terminated list of text pieces, outside
// quotes and comments ({...} and -- to the end of the line).
int esql_count_markers(const char *const *pieces);
// In an ANSI-mode database every character value (host types 100, 109,
// 114) must hold its NUL within its declared length: 0, or -766 (set).
// Give either the area or the value list.
int esql_check_char_values(const SqlDescriptorArea *area, const SqlValue *values, int count);

#endif
