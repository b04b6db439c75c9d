/*
 * Runs one SQL statement through an ODBC statement handle, from preparation through declaring and
 * executing to closing. Initialize must obtain the handle first; Prepare then stores the text,
 * describes the columns and makes room for the parameters, Declare sets the name, hold and
 * scrolling, and Open or Execute runs the statement. The flags prepared_, open_, catalog_ and
 * executed_at_prepare_ record how far the statement has come and decide which steps are skipped.
 * Outcomes go through SetOdbcStatus, which builds the cursor's status and passes it up.
 */
#include "db/odbc_cursor.h"

#include <cstring>

#include "data/messages.h"
#include "db/odbc_connection.h"
#include "db/odbc_cursor_impl.h"
#include "db/odbc_table.h"
#include "foundation/pstring.h"

namespace {

const OdbcStatusRow cursor_statuses[] = {
    {2, 4506, 4811, -1},  {3, 4533, 4812, -1},  {7, 4530, 4814, -1},   {8, 4534, 4813, -1},
    {9, 4536, 4815, -1},  {10, 4536, 4816, -3}, {11, 4536, 4817, -1},  {12, 4535, 4818, -1},
    {13, 4535, 4819, -1}, {14, 4530, 4820, -1}, {15, 4500, 4804, 100}, {16, 4507, 4803, -1},
    {17, 4506, 4806, -1}, {18, 4535, 4822, -1}, {19, 4506, 4823, -1},  {20, 4506, 4827, -1},
    {-1, 4506, 4802, -1},
};

}  // namespace

OdbcCursor::OdbcCursor(OdbcConnection *connection, DbMonitor *monitor)
    : DbCursor(connection, monitor) {}

OdbcCursor::~OdbcCursor() {
  db_destroy(long_file_);
  FreeColumns();
  FreeParameters();
  // The handle is null when Initialize could not allocate it, and then there is nothing to
  // release. Dropping comes last because it ends the handle's life.
  if (hstmt_ != nullptr) {
    odbc_functions.SQLFreeStmt(hstmt_, SQL_CLOSE);
    odbc_functions.SQLFreeStmt(hstmt_, SQL_UNBIND);
    odbc_functions.SQLFreeStmt(hstmt_, SQL_RESET_PARAMS);
    odbc_functions.SQLFreeStmt(hstmt_, SQL_DROP);
  }
}

// The cast holds because the constructor accepts only an OdbcConnection.
OdbcConnection *OdbcCursor::Odbc() const { return static_cast<OdbcConnection *>(connection_); }

SQLHDBC OdbcCursor::ConnectionHandle() const { return Odbc()->Handle(); }

void OdbcCursor::SetOdbcStatus(int kind) {
  odbc_build_status(&text_,
                    {Odbc()->Environment(), ConnectionHandle(), hstmt_, Odbc()->Utf8() != 0}, kind,
                    cursor_statuses, message_hook_, connection_->Session()->AppName(), &status_);
  PassUp(&status_);
}

int16_t OdbcCursor::Initialize() {
  SQLRETURN result = odbc_functions.SQLAllocStmt(ConnectionHandle(), &hstmt_);
  // Made null on failure so that the destructor does not release a handle that was never given.
  if (!odbc_succeeded(result)) hstmt_ = nullptr;
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

// The file object is made at first need and then kept until the destructor destroys it.
int16_t OdbcCursor::EnsureLongFile() {
  if (long_file_ == nullptr) long_file_ = connection_->NewFile();
  if (long_file_ != nullptr) return 0;
  SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
  return -1;
}

// Ends the result set but keeps the prepared statement, which can be executed again.
// SQL_RESET_PARAMS makes the driver forget the bound parameters, while the records in parameters_
// stay.
int16_t OdbcCursor::Close() {
  EndBlock();
  odbc_functions.SQLFreeStmt(hstmt_, SQL_RESET_PARAMS);
  SQLRETURN result = odbc_functions.SQLFreeStmt(hstmt_, SQL_CLOSE);
  open_ = 0;
  // Once closed, the result made at prepare time is gone, so the next Open has to execute the
  // statement.
  executed_at_prepare_ = 0;
  // A catalog result has no statement text behind it, so nothing remains prepared after it.
  if (catalog_) catalog_ = prepared_ = 0;
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

int16_t OdbcCursor::Estimate(double *, double *) {
  SetOdbcStatus(ODBC_CURSOR_NOT_OFFERED);
  return -3;
}

int16_t OdbcCursor::RowCount(int32_t *count) {
  SQLLEN rows = 0;
  SQLRETURN result = odbc_functions.SQLRowCount(hstmt_, &rows);
  // The caller's count is left as it was when the driver fails.
  if (odbc_succeeded(result)) *count = static_cast<int32_t>(rows);
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

int16_t OdbcCursor::Open() {
  // The statement already ran during Prepare; executing it here would run the procedure a second
  // time.
  if (executed_at_prepare_) {
    open_ = 1;
    SetOdbcStatus(ODBC_STATUS_SUCCESS);
    return 0;
  }
  if (column_count_ <= 0) {
    SetOdbcStatus(ODBC_CURSOR_NO_COLUMNS);
    return -1;
  }
  return Execute();
}

// Sends only the limits that differ from those last accepted. A limit is remembered only after
// plain SQL_SUCCESS: when the driver answers with information it may have put in another value, so
// the same request is sent again next time.
int16_t OdbcCursor::SetLimits(int32_t max_rows, int32_t timeout_seconds) {
  SQLRETURN result = SQL_SUCCESS;
  if (max_rows != max_rows_) {
    result = odbc_functions.SQLSetStmtOption(hstmt_, SQL_MAX_ROWS, static_cast<SQLULEN>(max_rows));
    if (result == SQL_SUCCESS) max_rows_ = max_rows;
  }
  if (odbc_succeeded(result) && timeout_seconds != query_timeout_) {
    result = odbc_functions.SQLSetStmtOption(hstmt_, SQL_QUERY_TIMEOUT,
                                             static_cast<SQLULEN>(timeout_seconds));
    if (result == SQL_SUCCESS) query_timeout_ = timeout_seconds;
  }
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

// The result set is closed whatever the driver reports, but only SQL_CB_DELETE means that the
// prepared statement is lost too and must be prepared again. A held cursor is left untouched.
int16_t OdbcCursor::AfterTransaction(int16_t op) {
  if (hold_) return 0;
  int16_t behaviour = 0;
  SQLSMALLINT length = 0;
  SQLRETURN result = odbc_functions.SQLGetInfo(
      ConnectionHandle(), op == 1 ? SQL_CURSOR_COMMIT_BEHAVIOR : SQL_CURSOR_ROLLBACK_BEHAVIOR,
      &behaviour, sizeof behaviour, &length);
  if (result != SQL_SUCCESS) return result;
  Close();
  if (behaviour == SQL_CB_DELETE) prepared_ = 0;
  return 0;
}

int16_t OdbcCursor::Execute() {
  // The catalog call has already produced the result, so there is nothing to run.
  if (catalog_) {
    open_ = 1;
    SetOdbcStatus(ODBC_STATUS_SUCCESS);
    return 0;
  }
  EndBlock();
  // The answer is not used: a log that cannot be written does not stop the statement.
  connection_->BeforeExecute(Id());
  int cancelled = 0;
  SQLRETURN result = WatchedExecute(&cancelled);
  // Looked at before the driver's result, so a cancelled statement gets its own status code, not
  // the driver's diagnostics.
  if (cancelled) {
    SetStatusCode(cancelled == DB_MONITOR_TIMED_OUT ? DB_CODE_TIMED_OUT : DB_CODE_CANCELLED);
    return -1;
  }
  // Some parameters are sent during execution, and the driver is waiting for their data.
  if (result == SQL_NEED_DATA) {
    bool reported = false;
    result = SendParameterData(&reported);
    // The failure already has its status, which the call below would replace.
    if (reported) return -1;
  }
  if (odbc_succeeded(result)) open_ = 1;
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

// SQLExecute under the connection's watchdog and monitor; *cancelled
// becomes the reason when the statement was cancelled.
SQLRETURN OdbcCursor::WatchedExecute(int *cancelled) {
  // A true answer means stop before anything is sent; the driver is not called, and Execute
  // reports a cancellation.
  if (monitor_ != nullptr && monitor_->Begin()) {
    *cancelled = DB_MONITOR_STOPPED;
    return SQL_ERROR;
  }
  OdbcWatchdog *watchdog = Odbc()->Watchdog();
  const bool watched = watchdog->Arm(hstmt_, monitor_);
  SQLRETURN result = odbc_functions.SQLExecute(hstmt_);
  // Without a successful Arm there is no reason to collect, and *cancelled keeps the 0 the caller
  // gave it.
  if (watched) *cancelled = watchdog->Disarm();
  if (monitor_ != nullptr) monitor_->End();
  return result;
}

// The static-cursor word of message 4860 anywhere in the text, any case.
void OdbcCursor::ScanStaticKeyword() {
  char word[64];
  const char *hooked = MessageText(MSG_STATIC_WORD);
  std::strncpy(word, hooked == nullptr ? "" : hooked, sizeof word - 1);
  word[sizeof word - 1] = '\0';
  auto n = static_cast<int>(std::strlen(word));
  // An empty word would match at the first character and make every cursor static.
  if (n == 0 || sql_text_ == nullptr) return;
  for (const char *at = sql_text_; *at != '\0'; at++) {
    if (str_compare_nocase_n(at, word, n) == 0) {
      static_cursor_ = 1;
      return;
    }
  }
}

bool OdbcCursor::ServerIsSybase() {
  char name[40] = {};
  int32_t kind = 0;
  // Only the first six characters are compared, so a longer name that begins with them counts as
  // well.
  return Odbc()->GetInfo(SQL_SERVER_NAME, name, sizeof name, &kind) == 0 &&
         str_compare_nocase_n(name, "sybase", 6) == 0;
}

// Copies both texts, prepares the statement, describes its columns and renews the parameter array.
// A result of 0 is plain success; a success with information from one of the driver calls is
// returned as it is.
int16_t OdbcCursor::Prepare(const char *statement_name, const char *sql) {
  if (open_) Close();
  mem_free_and_null(&statement_name_);
  mem_free_and_null(&sql_text_);
  statement_name_ = db_strdup(statement_name == nullptr ? "" : statement_name);
  sql_text_ = db_strdup(sql == nullptr ? "" : sql);
  open_ = prepared_ = catalog_ = 0;
  if (statement_name_ == nullptr || sql_text_ == nullptr) {
    SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
    return -1;
  }
  // Concurrency and cursor type have to be set before SQLPrepare, since a driver may refuse them
  // on a prepared statement.
  if (!static_cursor_) {
    ScanStaticKeyword();
    if (static_cursor_) {
      odbc_functions.SQLSetStmtOption(hstmt_, SQL_CONCURRENCY, SQL_CONCUR_VALUES);
      odbc_functions.SQLSetStmtOption(hstmt_, SQL_CURSOR_TYPE, SQL_CURSOR_STATIC);
    }
  }
  // The driver takes the text in the connection's character set.
  char *sent = Odbc()->Utf8() ? odbc_utf8_copy(sql_text_) : sql_text_;
  if (sent == nullptr) {
    SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
    return -1;
  }
  int16_t result = odbc_functions.SQLPrepare(hstmt_, reinterpret_cast<SQLCHAR *>(sent), SQL_NTS);
  if (odbc_succeeded(result)) {
    prepared_ = 1;
    // Only a named statement whose text begins with "exec" asks for the server name, which spares
    // other statements the extra driver call.
    if (statement_name_[0] != '\0' && str_compare_nocase_n(sql_text_, "exec", 4) == 0 &&
        ServerIsSybase()) {
      // A stored-procedure call runs at prepare time.
      odbc_functions.SQLExecute(hstmt_);
      executed_at_prepare_ = 1;
    }
    int16_t described = Describe();
    // A described result of 0 must not hide information that came with the prepare.
    if (described != 0) result = described;
  }
  if (odbc_succeeded(result) && !executed_at_prepare_) {
    SQLRETURN checked = CompileNow(sent);
    // The date step follows only a plain success. Either step may fail the whole prepare, and
    // prepared_ is then cleared.
    if (checked == SQL_SUCCESS) checked = PrepareDatesAsText(sent);
    if (checked != SQL_SUCCESS) result = checked;
    if (!odbc_succeeded(result)) prepared_ = 0;
  }
  // Without conversion, sent is sql_text_ itself, which the cursor keeps; only a converted copy is
  // freed.
  if (sent != sql_text_) mem_free_and_null(&sent);
  if (odbc_succeeded(result)) {
    SQLSMALLINT count = 0;
    SQLRETURN counted = odbc_functions.SQLNumParams(hstmt_, &count);
    if (counted != SQL_SUCCESS) {
      result = counted;
    } else {
      // The old records go even when the new statement has no parameters. The new array is zeroed,
      // so each parameter starts out unbound.
      FreeParameters();
      if (count > 0) {
        parameters_ = static_cast<OdbcParameter *>(
            mem_alloc_zero(static_cast<size_t>(count) * sizeof(OdbcParameter)));
        if (parameters_ == nullptr) {
          SetOdbcStatus(ODBC_CURSOR_NO_LONG_MEMORY);
          return -1;
        }
        parameter_count_ = count;
      }
    }
  }
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

// Holding is possible only if the driver preserves cursors over a commit. AfterTransaction relies
// on hold_ to leave the result set open.
int16_t OdbcCursor::DeclareHold(int16_t hold) {
  if (!hold) {
    hold_ = 0;
    return 0;
  }
  if (hold_) return 0;
  int16_t behaviour = 0;
  SQLSMALLINT length = 0;
  SQLRETURN result = odbc_functions.SQLGetInfo(ConnectionHandle(), SQL_CURSOR_COMMIT_BEHAVIOR,
                                               &behaviour, sizeof behaviour, &length);
  if (!odbc_succeeded(result)) {
    SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
    return result;
  }
  if (behaviour != SQL_CB_PRESERVE) {
    SetOdbcStatus(ODBC_CURSOR_NO_HOLD);
    return -1;
  }
  hold_ = 1;
  return 0;
}

int16_t OdbcCursor::ApplyScrollOptions(SQLULEN type) {
  if (Odbc()->DriverLevel() == 2) {
    // Prepare has already made the cursor static, which can scroll.
    if (static_cursor_) return 0;
    return odbc_functions.SQLSetStmtOption(hstmt_, SQL_CURSOR_TYPE, type);
  }
  // The older call takes the cursor type as a negative keyset size: SQL_CURSOR_STATIC is 3 and
  // goes as -3, SQL_CURSOR_DYNAMIC is 2 and goes as -2.
  return odbc_functions.SQLSetScrollOptions(hstmt_, SQL_CONCUR_READ_ONLY,
                                            -static_cast<SQLLEN>(type), 1);
}

// The driver refused the options on a prepared statement: a fresh handle
// gets them before the statement is prepared again.
int16_t OdbcCursor::RebuildStatement(SQLULEN type) {
  Close();
  odbc_functions.SQLFreeStmt(hstmt_, SQL_DROP);
  hstmt_ = nullptr;
  SQLRETURN result = odbc_functions.SQLAllocStmt(ConnectionHandle(), &hstmt_);
  // The name belonged to the dropped handle and has to be given to the new one.
  if (result == SQL_SUCCESS && cursor_name_ != nullptr) {
    result =
        odbc_functions.SQLSetCursorName(hstmt_, reinterpret_cast<SQLCHAR *>(cursor_name_), SQL_NTS);
  }
  if (result == SQL_SUCCESS && static_cursor_ && Odbc()->DriverLevel() == 2) {
    odbc_functions.SQLSetStmtOption(hstmt_, SQL_CONCURRENCY, SQL_CONCUR_VALUES);
    result = odbc_functions.SQLSetStmtOption(hstmt_, SQL_CURSOR_TYPE, SQL_CURSOR_STATIC);
  } else if (result == SQL_SUCCESS) {
    result = ApplyScrollOptions(type);
  }
  if (result != SQL_SUCCESS) {
    SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
    return result;
  }
  // Prepare frees statement_name_ and sql_text_ before it copies its arguments, so it must be
  // given copies. It also frees the parameter records, so parameters bound earlier have to be
  // bound again.
  char *name = db_strdup(statement_name_);
  char *text = db_strdup(sql_text_);
  result = Prepare(name, text);
  mem_free_and_null(&name);
  mem_free_and_null(&text);
  if (result == 0) scrollable_ = 1;
  return result;
}

int16_t OdbcCursor::DeclareScroll() {
  uint32_t directions = 0, options = 0;
  SQLSMALLINT length = 0;
  odbc_functions.SQLGetInfo(ConnectionHandle(), SQL_FETCH_DIRECTION, &directions, sizeof directions,
                            &length);
  SQLRETURN result = odbc_functions.SQLGetInfo(ConnectionHandle(), SQL_SCROLL_OPTIONS, &options,
                                               sizeof options, &length);
  if (!odbc_succeeded(result)) {
    SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
    return result;
  }
  // Scrolling needs both backward fetching and a static or dynamic cursor; static is taken when
  // the driver offers both.
  if (!(directions & SQL_FD_FETCH_PRIOR) || !(options & (SQL_SO_STATIC | SQL_SO_DYNAMIC))) {
    SetOdbcStatus(ODBC_CURSOR_CANNOT_SCROLL);
    return -1;
  }
  SQLULEN type = (options & SQL_SO_STATIC) ? SQL_CURSOR_STATIC : SQL_CURSOR_DYNAMIC;
  result = ApplyScrollOptions(type);
  if (odbc_succeeded(result)) {
    scrollable_ = 1;
    return 0;
  }
  // Fills status_, from which the SQLSTATE is read next.
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  char state[6] = {};
  status_.GetSqlState(state, 5);
  const char *option_state = MessageText(MSG_STATE_OPTION);
  bool refused = option_state != nullptr && std::strncmp(state, option_state, 5) == 0;
  const char *sequence_state = MessageText(MSG_STATE_SEQUENCE);
  refused = refused || (sequence_state != nullptr && std::strncmp(state, sequence_state, 5) == 0);
  // A new handle helps only if the statement was already prepared; otherwise the driver's refusal
  // stands.
  if (refused && prepared_) return RebuildStatement(type);
  return result;
}

int16_t OdbcCursor::Declare(const char *cursor_name, int16_t scroll, int16_t hold) {
  // These results already exist, so it is too late to ask for a scrollable cursor.
  if ((executed_at_prepare_ || catalog_) && scroll) {
    SetOdbcStatus(ODBC_CURSOR_SCROLL_REFUSED);
    return -1;
  }
  if (catalog_) {
    SetOdbcStatus(ODBC_STATUS_SUCCESS);
    return 0;
  }
  if (scroll && has_long_column_) {
    SetOdbcStatus(ODBC_CURSOR_SCROLL_LONG);
    return -1;
  }
  int16_t result = DeclareHold(hold);
  if (result != 0) return result;
  const char *name = cursor_name == nullptr ? "" : cursor_name;
  // The name is sent only when it differs from the one the handle has, so declaring again under
  // the same name costs no driver call.
  if (cursor_name_ == nullptr || std::strcmp(cursor_name_, name) != 0) {
    mem_free_and_null(&cursor_name_);
    cursor_name_ = db_strdup(name);
    SQLRETURN named =
        odbc_functions.SQLSetCursorName(hstmt_, reinterpret_cast<SQLCHAR *>(cursor_name_), SQL_NTS);
    // A statement that ran at prepare time may already have an open cursor, whose name can no
    // longer be set; that error is let pass.
    if (!odbc_succeeded(named) && !(executed_at_prepare_ && named == SQL_ERROR)) {
      SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
      return named;
    }
  }
  if (!scroll) {
    scrollable_ = 0;
  } else if (!scrollable_) {
    result = DeclareScroll();
  }
  if (result == 0) SetOdbcStatus(ODBC_STATUS_SUCCESS);
  return result;
}
