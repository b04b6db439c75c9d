// The SQLite driver compiles a statement that does not begin with SELECT
// only when it runs, so a typo in its first word would pass the prepare
// and surface late or as "no rows". Under EXPLAIN, which runs nothing, the
// driver compiles it at once and gives its own error.
#include <cstring>

#include "db/odbc_connection.h"
#include "db/odbc_cursor.h"
#include "db/odbc_cursor_impl.h"
#include "db/odbc_table.h"
#include "foundation/memory.h"

SQLRETURN OdbcCursor::CompileNow(const char *sent) {
  if (column_count_ != 0 || !Odbc()->CompilesLate()) return SQL_SUCCESS;
  static const char kExplain[] = "EXPLAIN ";
  const size_t prefix = sizeof kExplain - 1, length = std::strlen(sent);
  auto *explained = static_cast<char *>(mem_alloc_zero_quiet(prefix + length + 1));
  if (explained == nullptr) {
    SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
    return SQL_ERROR;
  }
  std::memcpy(explained, kExplain, prefix);
  std::memcpy(explained + prefix, sent, length);
  const SQLRETURN compiled =
      odbc_functions.SQLPrepare(hstmt_, reinterpret_cast<SQLCHAR *>(explained), SQL_NTS);
  mem_free_and_null(&explained);
  // The driver's error stays on the statement for the caller to read.
  if (!odbc_succeeded(compiled)) return compiled;
  auto *text = reinterpret_cast<SQLCHAR *>(const_cast<char *>(sent));
  return odbc_functions.SQLPrepare(hstmt_, text, SQL_NTS);
}
