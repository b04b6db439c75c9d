// A column or parameter value as the statement runtime holds it: the SQL
// type, a NULL indicator, the precision word and the data in the type's
// natural in-memory form.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_VALUE_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_VALUE_H

#include <cstdint>

#include "sqlclient/assoc/oslib_binary.h"
#include "sqlclient/values/sqlval_decimal.h"

// SQL type codes: the low byte of a type word. Stored in protocol
// messages: do not renumber.
enum SqlTypeCode {
  SQL_TYPE_CHAR = 0,
  SQL_TYPE_SMALLINT = 1,
  SQL_TYPE_INTEGER = 2,
  SQL_TYPE_FLOAT = 3,
  SQL_TYPE_SMALLFLOAT = 4,
  SQL_TYPE_DECIMAL = 5,
  SQL_TYPE_SERIAL = 6,
  SQL_TYPE_DATE = 7,
  SQL_TYPE_MONEY = 8,
  SQL_TYPE_DATETIME = 10,
  SQL_TYPE_BYTE = 11,
  SQL_TYPE_TEXT = 12,
  SQL_TYPE_VARCHAR = 13,
  SQL_TYPE_INTERVAL = 14,
  SQL_TYPE_NCHAR = 15,
  SQL_TYPE_NVARCHAR = 16,
};

enum { SQLVAL_ERR_UNSUPPORTED_CONVERSION = -1260 };

// Only the member of the type is meaningful.
struct SqlValue {
  int16_t type;       // type word; bits 8-10 are flags
  int16_t indicator;  // negative: NULL
  int16_t precision;  // precision word, qualifier or declared length
  int16_t reserved;
  const char *text;  // character types
  int16_t text_length;
  int32_t integer;     // SMALLINT, INTEGER, SERIAL, DATE
  float real;          // SMALLFLOAT
  double dbl;          // FLOAT
  SqlDecimal decimal;  // DECIMAL, MONEY, DATETIME, INTERVAL
  CliBlobHeader blob;  // BYTE, TEXT
};

#endif
