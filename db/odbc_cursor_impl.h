// The status kinds of the ODBC cursor's own table, shared by its files.
#ifndef VORLA_DB_ODBC_CURSOR_IMPL_H
#define VORLA_DB_ODBC_CURSOR_IMPL_H

#include <cstdint>

#include "db/db_datetime.h"

enum {
  ODBC_CURSOR_BAD_BINDING = 2,
  ODBC_CURSOR_BAD_PARAMETER = 3,
  ODBC_CURSOR_BAD_COLUMN = 4,
  ODBC_CURSOR_NOT_PREPARED = 7,
  ODBC_CURSOR_BAD_TYPE = 8,
  ODBC_CURSOR_CANNOT_SCROLL = 9,
  ODBC_CURSOR_NOT_OFFERED = 10,
  ODBC_CURSOR_NO_HOLD = 11,
  ODBC_CURSOR_BAD_DIRECTION = 12,
  ODBC_CURSOR_SCROLL_REFUSED = 13,
  ODBC_CURSOR_NOT_OPEN = 14,
  ODBC_CURSOR_NO_MORE_ROWS = 15,
  ODBC_CURSOR_NO_LONG_MEMORY = 16,
  ODBC_CURSOR_FILE_CLOSED = 17,
  ODBC_CURSOR_SCROLL_LONG = 18,
  ODBC_CURSOR_NO_COLUMNS = 19,
  ODBC_CURSOR_BAD_DATE_TEXT = 20,
};

// Error codes of the database layer the cursor reports through SetCode.
enum { DB_CODE_CANCELLED = 8, DB_CODE_TIMED_OUT = 11 };

// Bytes of one piece of long data.
constexpr int32_t kOdbcPiece = 4096;

// The fields of a date (type 7), time (21) or timestamp (15) a driver gave
// as text; false when the text is not one.
bool odbc_datetime_from_text(const char *text, int16_t type, DbDateTime *out);
// The ISO text of a date (type 7) or timestamp (15): "0001-01-01",
// "9999-12-31 23:59:59.5".
void odbc_datetime_to_text(const DbDateTime *value, int16_t type, char *out, size_t size);

#endif
