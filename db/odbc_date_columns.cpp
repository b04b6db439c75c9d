// Date, time and timestamp columns read as the server's own text, for a
// driver that rewrites them itself (psqlODBC reads a DATE with a fixed
// four-digit year and drops " BC", and parses every date of a result at
// some cost): the statement is run inside one that casts those columns
// to text, every other column passed on as it stands. A statement that
// cannot be run so (one that changes data, a stored-procedure call) keeps
// its own text.
#include <cstdio>
#include <cstring>

#include "db/odbc_connection.h"
#include "db/odbc_cursor.h"
#include "db/odbc_cursor_impl.h"
#include "db/odbc_table.h"
#include "foundation/memory.h"

namespace {

bool is_date_type(int16_t type) {
  // The ODBC 2 codes and the ODBC 3 ones a driver may give all the same.
  return (type >= SQL_DATE && type <= SQL_TIMESTAMP) || (type >= 91 && type <= 93);
}

// Room for "CAST(vp_q.vp_c32767 AS text), ".
constexpr size_t kColumnRoom = 32;

}  // namespace

bool OdbcCursor::HasDateColumn() const {
  for (int i = 0; i < column_count_; i++)
    if (is_date_type(columns_[i].reported_type)) return true;
  return false;
}

// The statement wrapped: a memory block the caller frees, or null. The
// statement's own text goes on lines of its own, so that a trailing
// comment ends before the wrapping does; a trailing ";" is left out.
char *OdbcCursor::DateTextStatement(const char *sent) const {
  size_t length = std::strlen(sent);
  while (length > 0 &&
         (sent[length - 1] == ';' || sent[length - 1] == ' ' || sent[length - 1] == '\n' ||
          sent[length - 1] == '\r' || sent[length - 1] == '\t'))
    --length;
  const size_t room = length + 2 * kColumnRoom * static_cast<size_t>(column_count_) + 64;
  auto *text = static_cast<char *>(mem_alloc_zero(room));
  if (text == nullptr) return nullptr;
  size_t at = static_cast<size_t>(std::snprintf(text, room, "SELECT "));
  for (int i = 0; i < column_count_; i++) {
    const char *form =
        is_date_type(columns_[i].reported_type) ? "%sCAST(vp_q.vp_c%d AS text)" : "%svp_q.vp_c%d";
    at += static_cast<size_t>(std::snprintf(text + at, room - at, form, i > 0 ? ", " : "", i + 1));
  }
  at += static_cast<size_t>(std::snprintf(text + at, room - at, " FROM (\n"));
  std::memcpy(text + at, sent, length);
  at += length;
  at += static_cast<size_t>(std::snprintf(text + at, room - at, "\n) AS vp_q("));
  for (int i = 0; i < column_count_; i++)
    at += static_cast<size_t>(
        std::snprintf(text + at, room - at, "%svp_c%d", i > 0 ? ", " : "", i + 1));
  std::snprintf(text + at, room - at, ")");
  return text;
}

SQLRETURN OdbcCursor::PrepareDatesAsText(char *sent) {
  if (!Odbc()->DatesAsText() || !HasDateColumn()) return SQL_SUCCESS;
  char *wrapped = DateTextStatement(sent);
  if (wrapped == nullptr) {
    SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
    return -1;
  }
  SQLSMALLINT count = 0;
  const bool taken = odbc_succeeded(odbc_functions.SQLPrepare(
                         hstmt_, reinterpret_cast<SQLCHAR *>(wrapped), SQL_NTS)) &&
                     odbc_succeeded(odbc_functions.SQLNumResultCols(hstmt_, &count)) &&
                     count == column_count_;
  mem_free_and_null(&wrapped);
  if (taken) return SQL_SUCCESS;
  // The driver rolls back only the refused statement: the text of its own
  // is prepared again, its columns as described.
  return odbc_functions.SQLPrepare(hstmt_, reinterpret_cast<SQLCHAR *>(sent), SQL_NTS);
}
