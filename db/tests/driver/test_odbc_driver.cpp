// A small ODBC 2 driver for the tests of the ODBC back end: one result
// set of three rows of one INTEGER column (1, 2, 3). With asynchronous
// execution on, each fetch first answers SQL_STILL_EXECUTING as many times
// as odbc_test_driver_set_still asked; SQLCancel is counted. Commits
// delete cursors (SQL_CB_DELETE). With odbc_test_driver_set_long the rows
// get a second column, LONGVARCHAR, of that many x characters, which
// SQLGetData hands out without telling their total (SQL_NO_TOTAL). With
// odbc_test_driver_set_params statements take that many parameters; the
// last one bound leaves its column size and digits for
// odbc_test_driver_param_size; one sent at execution is asked for once
// and the sizes of its pieces are kept for odbc_test_driver_puts. With
// odbc_test_driver_set_scroll the driver offers static scrolling and
// refuses the cursor type (S1011) on a prepared statement (1) or on any
// (2); odbc_test_driver_statements counts the statements made.
#include <cstdint>
#include <cstring>

#include "db/odbc_api.h"

namespace {

// What one SQLHSTMT points to: made by SQLAllocStmt and deleted by SQLFreeStmt with SQL_DROP. The
// settings and counters below are shared by all statements.
struct Statement {
  bool async = false;
  bool cancelled = false;
  int row = -1;  // the row last fetched
  // The answers still to give plus one, or 0 when no wait has begun. The extra one tells a wait
  // just finished from one not yet started.
  int still_left = 0;
  void *target = nullptr;
  SQLLEN *indicator = nullptr;
  long long_sent = 0;  // of the long column, in this row
  // The value pointer given at binding. SQLParamData hands it back so that the caller knows which
  // parameter is wanted.
  SQLPOINTER param_token = nullptr;
  // Kept as a pointer and read only at execution, so the caller may set the length after binding
  // but must keep the variable alive.
  SQLLEN *param_indicator = nullptr;
  int param_asks = 0;  // SQLParamData answers still to give: 2 ask, 1 done
  bool prepared = false;
};

int still_answers = 0;
int cancels = 0;
long long_bytes = 0;
int params = 0;
constexpr int kMostPuts = 16;
long put_sizes[kMostPuts];
int put_count = 0;
SQLULEN param_size = 0;
SQLSMALLINT param_digits = 0;
int scroll_refusal = 0;
int statements = 0;
// Points to a literal and belongs to no handle: SQLError gives it to whichever caller asks first.
const char *pending_state = nullptr;  // for SQLError, once

constexpr int kRows = 3;

// Follows ODBC's rule for texts: the length told is the full one even when the text is cut.
// "02.00" into 4 bytes leaves "02." with its terminator and a length of 5. With no room at all
// only the length is given.
void copy_text(void *out, SQLSMALLINT size, SQLSMALLINT *length, const char *text) {
  auto n = static_cast<SQLSMALLINT>(std::strlen(text));
  if (length != nullptr) *length = n;
  if (out == nullptr || size <= 0) return;
  SQLSMALLINT copied = n < size ? n : static_cast<SQLSMALLINT>(size - 1);
  std::memcpy(out, text, static_cast<size_t>(copied));
  static_cast<char *>(out)[copied] = '\0';
}

// For the 16-bit answers of SQLGetInfo; the caller's buffer size is not consulted, so out must
// have two bytes.
void put_small(void *out, int16_t value, SQLSMALLINT *length) {
  std::memcpy(out, &value, sizeof value);
  if (length != nullptr) *length = sizeof value;
}

}  // namespace

extern "C" {

// Test controls, found by the tests through the loader.
void odbc_test_driver_set_still(int n) { still_answers = n; }
int odbc_test_driver_cancels() { return cancels; }
void odbc_test_driver_set_long(long bytes) { long_bytes = bytes; }
void odbc_test_driver_set_params(int n) { params = n; }
void odbc_test_driver_param_size(long *size, int *digits) {
  *size = static_cast<long>(param_size);
  *digits = param_digits;
}
// Gives the number of pieces kept, which can be more than the `most` sizes copied out.
int odbc_test_driver_puts(long *sizes, int most) {
  for (int i = 0; i < put_count && i < most; i++) sizes[i] = put_sizes[i];
  return put_count;
}
void odbc_test_driver_set_scroll(int refusal) { scroll_refusal = refusal; }
int odbc_test_driver_statements() { return statements; }
// Setting put_count to 0 is enough to forget the pieces, as put_sizes is read only up to that
// count.
void odbc_test_driver_reset() {
  still_answers = cancels = params = put_count = scroll_refusal = statements = 0;
  long_bytes = 0;
}

SQLRETURN SQLAllocEnv(SQLHENV *env) {
  // The address of a static serves as a handle that is not null; nothing reads the integer behind
  // it.
  static int environment;
  *env = &environment;
  return SQL_SUCCESS;
}
SQLRETURN SQLFreeEnv(SQLHENV) { return SQL_SUCCESS; }
SQLRETURN SQLAllocConnect(SQLHENV, SQLHDBC *dbc) {
  static int connection;
  *dbc = &connection;
  return SQL_SUCCESS;
}
SQLRETURN SQLFreeConnect(SQLHDBC) { return SQL_SUCCESS; }
SQLRETURN SQLConnect(SQLHDBC, SQLCHAR *, SQLSMALLINT, SQLCHAR *, SQLSMALLINT, SQLCHAR *,
                     SQLSMALLINT) {
  return SQL_SUCCESS;
}
SQLRETURN SQLDriverConnect(SQLHDBC, SQLHWND, SQLCHAR *in, SQLSMALLINT, SQLCHAR *out,
                           SQLSMALLINT size, SQLSMALLINT *length, SQLUSMALLINT) {
  copy_text(out, size, length, reinterpret_cast<const char *>(in));
  return SQL_SUCCESS;
}
SQLRETURN SQLDisconnect(SQLHDBC) { return SQL_SUCCESS; }
SQLRETURN SQLError(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR *state, SQLINTEGER *native, SQLCHAR *message,
                   SQLSMALLINT size, SQLSMALLINT *length) {
  // One failure gives one message. The next call finds nothing, so a caller that reads errors
  // until there are no more comes to an end.
  if (pending_state == nullptr) return SQL_NO_DATA_FOUND;
  // Five characters of state and the terminator.
  std::memcpy(state, pending_state, 6);
  *native = 0;
  copy_text(message, size, length, "Operation invalid at this time");
  pending_state = nullptr;
  return SQL_SUCCESS;
}
SQLRETURN SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER out, SQLSMALLINT size,
                     SQLSMALLINT *length) {
  switch (type) {
    case SQL_DRIVER_ODBC_VER:
      copy_text(out, size, length, "02.00");
      return SQL_SUCCESS;
    case SQL_CURSOR_COMMIT_BEHAVIOR:
    case SQL_CURSOR_ROLLBACK_BEHAVIOR:
      put_small(out, SQL_CB_DELETE, length);
      return SQL_SUCCESS;
    case 46:  // SQL_TXN_CAPABLE
      put_small(out, 1, length);
      return SQL_SUCCESS;
    case SQL_FETCH_DIRECTION:
    case SQL_SCROLL_OPTIONS: {
      // These two answers are 32-bit masks, unlike the 16-bit ones above, so four bytes are
      // written. Without a scroll setting the mask is 0 and the driver offers no scrolling. With 1
      // or 2 it offers static scrolling here and refuses it later, in SQLSetStmtOption.
      const uint32_t mask = scroll_refusal == 0           ? 0
                            : type == SQL_FETCH_DIRECTION ? SQL_FD_FETCH_PRIOR | 0x01
                                                          : SQL_SO_STATIC | 0x01;
      std::memcpy(out, &mask, sizeof mask);
      if (length != nullptr) *length = sizeof mask;
      return SQL_SUCCESS;
    }
    default:
      // Four zero bytes read as an empty text or as a zero number, whichever the caller expects. A
      // smaller buffer is left untouched, though the call still succeeds.
      if (out != nullptr && size >= 4) std::memset(out, 0, 4);
      if (length != nullptr) *length = 0;
      return SQL_SUCCESS;
  }
}
SQLRETURN SQLSetConnectOption(SQLHDBC, SQLUSMALLINT, SQLULEN) { return SQL_SUCCESS; }
SQLRETURN SQLGetConnectOption(SQLHDBC, SQLUSMALLINT, SQLPOINTER out) {
  if (out != nullptr) std::memset(out, 0, sizeof(SQLULEN));
  return SQL_SUCCESS;
}
SQLRETURN SQLTransact(SQLHENV, SQLHDBC, SQLUSMALLINT) { return SQL_SUCCESS; }

SQLRETURN SQLAllocStmt(SQLHDBC, SQLHSTMT *stmt) {
  *stmt = new Statement;
  statements++;
  return SQL_SUCCESS;
}
SQLRETURN SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option) {
  auto *s = static_cast<Statement *>(stmt);
  // After SQL_DROP the handle must not be used again. SQL_CLOSE only goes back before the first
  // row, so the statement can be fetched from the start. Other options change nothing, and the
  // bound column stays bound.
  if (option == SQL_DROP)
    delete s;
  else if (option == SQL_CLOSE)
    s->row = -1;
  return SQL_SUCCESS;
}
SQLRETURN SQLSetStmtOption(SQLHSTMT stmt, SQLUSMALLINT option, SQLULEN value) {
  auto *s = static_cast<Statement *>(stmt);
  if (option == SQL_ASYNC_ENABLE) s->async = value != 0;
  // With a refusal of 1 the order of calls decides: the cursor type is taken before SQLPrepare and
  // refused after it. Nothing clears `prepared`, so a caller that was refused needs a new
  // statement, which odbc_test_driver_statements then shows.
  if (option == SQL_CURSOR_TYPE && (scroll_refusal == 2 || (scroll_refusal == 1 && s->prepared))) {
    pending_state = "S1011";
    return SQL_ERROR;
  }
  return SQL_SUCCESS;
}
SQLRETURN SQLSetCursorName(SQLHSTMT, SQLCHAR *, SQLSMALLINT) { return SQL_SUCCESS; }
SQLRETURN SQLPrepare(SQLHSTMT stmt, SQLCHAR *, SQLINTEGER) {
  auto *s = static_cast<Statement *>(stmt);
  s->row = -1;
  s->prepared = true;
  return SQL_SUCCESS;
}
SQLRETURN SQLExecute(SQLHSTMT stmt) {
  auto *s = static_cast<Statement *>(stmt);
  s->row = -1;
  // Only a new execution lifts a cancel; closing or preparing the statement again leaves its
  // fetches failing.
  s->cancelled = false;
  // The indicator must hold exactly SQL_DATA_AT_EXEC for the value to be asked for; a null
  // indicator or another length runs the statement at once.
  if (s->param_indicator == nullptr || *s->param_indicator != SQL_DATA_AT_EXEC) return SQL_SUCCESS;
  s->param_asks = 2;
  return SQL_NEED_DATA;
}
SQLRETURN SQLNumParams(SQLHSTMT, SQLSMALLINT *count) {
  *count = static_cast<SQLSMALLINT>(params);
  return SQL_SUCCESS;
}
// The parameter number is ignored and each binding replaces the one before, so with several
// parameters only the last can be sent at execution.
SQLRETURN SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT,
                           SQLULEN size, SQLSMALLINT digits, SQLPOINTER value, SQLLEN,
                           SQLLEN *indicator) {
  auto *s = static_cast<Statement *>(stmt);
  param_size = size;
  param_digits = digits;
  s->param_token = value;
  s->param_indicator = indicator;
  return SQL_SUCCESS;
}
SQLRETURN SQLParamData(SQLHSTMT stmt, SQLPOINTER *token) {
  auto *s = static_cast<Statement *>(stmt);
  // After SQLExecute sets 2, the first call brings it to 1 and asks for the value, and the second
  // brings it to 0 and reports the execution done. A call beyond that, or without a pending
  // execution, is an error.
  if (s->param_asks == 0) return SQL_ERROR;
  if (--s->param_asks == 0) return SQL_SUCCESS;
  *token = s->param_token;
  return SQL_NEED_DATA;
}
SQLRETURN SQLPutData(SQLHSTMT, SQLPOINTER, SQLLEN length) {
  // Only the sizes of the first sixteen pieces are kept; later ones are accepted but not counted.
  if (put_count < kMostPuts) put_sizes[put_count++] = static_cast<long>(length);
  return SQL_SUCCESS;
}
SQLRETURN SQLNumResultCols(SQLHSTMT, SQLSMALLINT *count) {
  *count = long_bytes > 0 ? 2 : 1;
  return SQL_SUCCESS;
}
SQLRETURN SQLDescribeCol(SQLHSTMT, SQLUSMALLINT column, SQLCHAR *name, SQLSMALLINT size,
                         SQLSMALLINT *length, SQLSMALLINT *type, SQLULEN *precision,
                         SQLSMALLINT *scale, SQLSMALLINT *nullable) {
  copy_text(name, size, length, column == 1 ? "N" : "T");
  *type = column == 1 ? SQL_INTEGER : SQL_LONGVARCHAR;
  *precision = 10;
  *scale = 0;
  *nullable = 1;
  return SQL_SUCCESS;
}
SQLRETURN SQLColAttributes(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT,
                           SQLSMALLINT *, SQLLEN *number) {
  // The same answer for whatever attribute is asked; 4 fits the INTEGER column's width in bytes.
  if (number != nullptr) *number = 4;
  return SQL_SUCCESS;
}
// The column number is ignored, so there is one target for the statement and the last binding
// wins.
SQLRETURN SQLBindCol(SQLHSTMT stmt, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER target, SQLLEN,
                     SQLLEN *indicator) {
  auto *s = static_cast<Statement *>(stmt);
  s->target = target;
  s->indicator = indicator;
  return SQL_SUCCESS;
}
SQLRETURN SQLFetch(SQLHSTMT stmt) {
  auto *s = static_cast<Statement *>(stmt);
  // The cancel is checked before the wait, so a cancelled statement fails at once instead of
  // answering that it is still executing.
  if (s->cancelled) return SQL_ERROR;
  if (s->async) {
    // With still_answers 2 this sets 3. Two fetches go 3 to 2 and 2 to 1 and answer
    // SQL_STILL_EXECUTING; the third finds 1, clears it and delivers the row. The next row then
    // waits anew.
    if (s->still_left == 0 && still_answers > 0) s->still_left = still_answers + 1;
    if (s->still_left > 1) {
      s->still_left--;
      return SQL_STILL_EXECUTING;
    }
    s->still_left = 0;
  }
  if (s->row + 1 >= kRows) return SQL_NO_DATA_FOUND;
  s->row++;
  // Each row has its own long text, so SQLGetData starts again from the first character.
  s->long_sent = 0;
  // Row 0 holds 1, row 1 holds 2 and row 2 holds 3. Four bytes are written whatever type the
  // column was bound as.
  int32_t value = s->row + 1;
  if (s->target != nullptr) std::memcpy(s->target, &value, sizeof value);
  if (s->indicator != nullptr) *s->indicator = sizeof value;
  return SQL_SUCCESS;
}
SQLRETURN SQLGetData(SQLHSTMT stmt, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER out, SQLLEN size,
                     SQLLEN *indicator) {
  auto *s = static_cast<Statement *>(stmt);
  long left = long_bytes - s->long_sent;
  if (left <= 0) return SQL_NO_DATA_FOUND;
  // One byte is kept for the terminator. With 10 characters and an 8-byte buffer the first call
  // gives 7 with SQL_NO_TOTAL and SQL_SUCCESS_WITH_INFO, the second gives 3 with their length and
  // SQL_SUCCESS, and the third gives SQL_NO_DATA_FOUND.
  long piece = left < size - 1 ? left : size - 1;
  std::memset(out, 'x', static_cast<size_t>(piece));
  static_cast<char *>(out)[piece] = '\0';
  s->long_sent += piece;
  bool last = s->long_sent == long_bytes;
  *indicator = last ? piece : SQL_NO_TOTAL;
  return last ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
}
SQLRETURN SQLCancel(SQLHSTMT stmt) {
  cancels++;
  static_cast<Statement *>(stmt)->cancelled = true;
  return SQL_SUCCESS;
}
SQLRETURN SQLRowCount(SQLHSTMT, SQLLEN *count) {
  *count = -1;
  return SQL_SUCCESS;
}

}  // extern "C"
