// The character set a connection's texts travel in: UTF-8 for SQLite, and
// for a PostgreSQL server whose client encoding is UTF8; the database
// client's own set for any other. PostgreSQL's dates are read as text. The connection's cursors
// convert between the two, characters the client set lacks becoming "?".
#include <cstring>

#include "db/odbc_connection.h"
#include "db/odbc_table.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "foundation/text_encoding.h"

namespace {

bool dbms_is(SQLHDBC hdbc, const char *name) {
  char dbms[64] = {};
  SQLSMALLINT length = 0;
  if (!odbc_succeeded(odbc_functions.SQLGetInfo(hdbc, SQL_DBMS_NAME, dbms, sizeof dbms, &length)))
    return false;
  return str_casecmp(dbms, name) == 0;
}

// The first column of the first row `sql` answers, into `out`; false when
// it fails.
bool ask_text(SQLHDBC hdbc, const char *sql, char *out, SQLLEN size) {
  SQLHSTMT scratch = nullptr;
  if (!odbc_succeeded(odbc_functions.SQLAllocStmt(hdbc, &scratch))) return false;
  SQLLEN length = 0;
  auto *text = reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql));
  const bool answered =
      odbc_succeeded(odbc_functions.SQLPrepare(scratch, text, SQL_NTS)) &&
      odbc_succeeded(odbc_functions.SQLExecute(scratch)) &&
      odbc_succeeded(odbc_functions.SQLFetch(scratch)) &&
      odbc_succeeded(odbc_functions.SQLGetData(scratch, 1, SQL_C_CHAR, out, size, &length));
  odbc_functions.SQLFreeStmt(scratch, SQL_DROP);
  return answered && length > 0;
}

}  // namespace

void OdbcConnection::LearnTextSet() {
  utf8_ = dates_as_text_ = dates_read_as_text_ = compiles_late_ = 0;
  if (dbms_is(hdbc_, "SQLite")) {
    // The SQLite driver gives "not a date" in a DATE column as NULL.
    utf8_ = dates_read_as_text_ = compiles_late_ = 1;
    return;
  }
  if (!dbms_is(hdbc_, "PostgreSQL")) return;
  // psqlODBC gives a date before the era as the same date after it.
  dates_as_text_ = 1;
  char encoding[32] = {};
  if (ask_text(hdbc_, "SHOW client_encoding", encoding, sizeof encoding)) {
    utf8_ = str_casecmp(encoding, "UTF8") == 0 || str_casecmp(encoding, "UNICODE") == 0;
  }
}

char *odbc_utf8_copy(const char *text) {
  const long n = static_cast<long>(std::strlen(text));
  auto *copy = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(2 * n + 1)));
  if (copy != nullptr) copy[codes_to_utf8(text, n, copy)] = '\0';
  return copy;
}
