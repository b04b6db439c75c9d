// Host type codes (100 to 116) and the SQL type codes of sqlval_value.h
// (0 to 16): one table of both with the default mapping between them, the
// storage size and NULL form of each, its name and its alignment.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_TYPES_H
#define VORLA_SQLCLIENT_ESQL_ESQL_TYPES_H

#include <cstdint>

#include "sqlclient/values/sqlval_value.h"

enum HostTypeCode {
  HOST_CHAR = 100,  // NUL-terminated, blank-padded
  HOST_SHORT = 101,
  HOST_INT = 102,   // the native int: as HOST_LONG everywhere
  HOST_LONG = 103,  // 32-bit integer
  HOST_FLOAT = 104,
  HOST_DOUBLE = 105,
  HOST_NONE = 106,
  HOST_DECIMAL = 107,
  HOST_FIXCHAR = 108,  // no terminator
  HOST_STRING = 109,   // NUL-terminated, trailing blanks removed
  HOST_DATE = 110,
  HOST_MONEY = 111,
  HOST_DATETIME = 112,
  HOST_LOCATOR = 113,
  HOST_VARCHAR = 114,
  HOST_INTERVAL = 115,
  HOST_TEXTBUF = 116,  // a character buffer that receives a TEXT value
};

// Bits of a type word that are flags, not the type.
constexpr int SQL_TYPE_FLAGS_MASK = 0xF8FF;

// Bytes a variable of `type` (host or SQL) and length `length` takes;
// 0 for an unknown type.
int esql_host_size(int type, int length);
// The SQL type of a host code (SQL codes are their own), or -1.
int esql_sql_type_of_host(int type);
// The default host type of an SQL code; other codes are their own (102
// is 103), -1 for a type no host variable takes.
int esql_host_type_of_sql(int type);
// The lower-case name of an SQL type; empty for 9 and unknown codes.
const char *esql_type_name(int type);
// `offset` rounded up to the alignment of `type`.
int esql_host_align(int offset, int type);
// 1 when the code names a character type (host or SQL).
int esql_is_char_type(int type);
// 1 when `variable` holds the NULL form of `type`.
int esql_host_is_null(int type, const void *variable);

#endif
