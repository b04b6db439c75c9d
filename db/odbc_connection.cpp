/*
 * Opens, drives and closes one ODBC connection, keeping its state in step with the driver.
 * Initialize has to run first, since it allocates the handle and the monitor the later calls use.
 * Connect or DriverConnect then opens the data source, and both finish in Connected, which keeps
 * the masked text and turns autocommit on. A transaction is a stretch with autocommit off, tracked
 * by in_transaction_, and Disconnect refuses while one is open. Cursors made by NewCursor share
 * the monitor and are destroyed before the driver connection closes. Outcomes are reported through
 * SetOdbcStatus.
 */
#include "db/odbc_connection.h"

#include <cstring>

#include "data/messages.h"
#include "db/db_hooks.h"
#include "db/odbc_cursor.h"
#include "db/odbc_session.h"
#include "db/odbc_table.h"
#include "foundation/format_text.h"

namespace {

enum {
  KIND_NO_CURSOR = 2,
  KIND_BAD_ARGUMENT = 4,
  KIND_TOO_SMALL = 5,
  KIND_BAD_OPERATION = 7,
  KIND_TRANSACTION_STATE = 9,
  KIND_DIALOG_CANCELLED = 10,
};

// The first number of a row is the kind handed to SetOdbcStatus, so a new KIND_ value needs a row
// here. Kind 6, used when memory runs out, is passed as a bare number.
const OdbcStatusRow connection_statuses[] = {
    {2, 4507, 4803, -1},  {3, 4531, 4807, -1},  {4, 4509, 4808, -1},  {5, 4512, 4809, -1},
    {6, 4507, 4803, -1},  {7, 4532, 4810, -1},  {8, 4506, 4806, -1},  {9, 4537, 4821, -1},
    {10, 4508, 4826, -1}, {11, 4506, 4813, 15}, {-1, 4506, 4802, -1},
};

// The longest text the driver manager takes with a 16-bit length.
constexpr size_t kMaxOdbcText = 32767;

// ODBC declares even its input texts as non-const, hence the cast. Only pass a constant text where
// the call reads it.
SQLCHAR *sql_text(const char *text) {
  return reinterpret_cast<SQLCHAR *>(const_cast<char *>(text));
}

// A copy of message `n`'s text in `buf`: the hook's buffer is shared.
const char *message_copy(const DbConnection *c, uint16_t n, char *buf, size_t size) {
  const char *text = c->MessageText(n);
  // strncpy adds no NUL when the text fills the space, so the last byte is set by hand. With a
  // 64-byte buffer a longer message is cut to 63 characters.
  std::strncpy(buf, text == nullptr ? "" : text, size - 1);
  buf[size - 1] = '\0';
  return buf;
}

// Asks the driver, on a connected handle, whether it runs statements
// asynchronously.
int16_t probe_async(SQLHDBC hdbc) {
  SQLHSTMT scratch = nullptr;
  if (!odbc_succeeded(odbc_functions.SQLAllocStmt(hdbc, &scratch))) return 0;
  int16_t capable = 0;
  // Only plain SQL_SUCCESS counts: with SQL_SUCCESS_WITH_INFO the driver may have put another
  // value in place of the one asked for.
  if (odbc_functions.SQLSetStmtOption(scratch, SQL_ASYNC_ENABLE, 1) == SQL_SUCCESS) {
    capable = 1;
    odbc_functions.SQLSetStmtOption(scratch, SQL_ASYNC_ENABLE, 0);
  }
  odbc_functions.SQLFreeStmt(scratch, SQL_DROP);
  return capable;
}

}  // namespace

OdbcConnection::OdbcConnection(OdbcSession *session) : DbConnection(session) {}

// Transaction(2) rolls back what is still open. The flag is then cleared even if that failed,
// because Disconnect would otherwise refuse. Cursors go before the monitor they were given, and
// the handle is freed last, once it is disconnected.
OdbcConnection::~OdbcConnection() {
  if (connected_) {
    if (in_transaction_) Transaction(2);
    in_transaction_ = 0;
    Disconnect();
  }
  cursors_.DestroyAll();
  db_destroy(monitor_);
  monitor_ = nullptr;
  mem_free_and_null(&native_text_);
  if (hdbc_ != nullptr) odbc_functions.SQLFreeConnect(hdbc_);
}

SQLHENV OdbcConnection::Environment() const {
  return static_cast<OdbcSession *>(session_)->Environment();
}

void OdbcConnection::SetOdbcStatus(int kind) {
  odbc_build_status(&text_, {Environment(), hdbc_, nullptr, utf8_ != 0}, kind, connection_statuses,
                    message_hook_, session_->AppName(), &status_);
  PassUp(&status_);
}

int16_t OdbcConnection::Initialize() {
  SQLRETURN result = odbc_functions.SQLAllocConnect(Environment(), &hdbc_);
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  if (!odbc_succeeded(result)) {
    // Keeps the destructor from freeing a handle that was never allocated.
    hdbc_ = nullptr;
    return result;
  }
  char version[32] = {};
  SQLSMALLINT length = 0;
  result = odbc_functions.SQLGetInfo(hdbc_, SQL_ODBC_VER, version, sizeof version, &length);
  if (!odbc_succeeded(result)) {
    SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
    return result;
  }
  // The driver manager gives its version as "03.80.0000", so index 1 is the last digit of the
  // major number: '3' passes, while the '1' of "01.00.0000" ends in -1. The handle stays allocated
  // then, and the destructor frees it.
  if (version[1] <= '1') return -1;
  // The cursor library can only be chosen before the connection is opened, so this can't move into
  // Connected.
  odbc_functions.SQLSetConnectOption(hdbc_, SQL_ODBC_CURSORS, SQL_CUR_USE_IF_NEEDED);
  // Whether the driver can run statements asynchronously is asked once it
  // is connected: no driver is loaded before.
  monitor_ = db_new<OdbcMonitor>();
  return monitor_ == nullptr ? -1 : result;
}

// Memory ran out after the driver connected: the driver's connection is
// closed again, so a failed connect leaves none behind.
int16_t OdbcConnection::NotConnected() {
  // Calls the driver directly because connected_ is still 0 here, and Disconnect would return
  // without closing anything.
  odbc_functions.SQLDisconnect(hdbc_);
  SetOdbcStatus(6);
  return -1;
}

// After a successful connect: keeps the text (its password masked), asks
// the driver for asynchronous execution and switches autocommit on.
int16_t OdbcConnection::Connected(const char *kept_text) {
  char key[64];
  mem_free_and_null(&connection_string_);
  connection_string_ =
      odbc_mask_password(kept_text, message_copy(this, MSG_KEY_PASSWORD, key, sizeof key));
  if (connection_string_ == nullptr) return NotConnected();
  // Set only once the text is kept, so the out-of-memory path above leaves the object unconnected.
  // From here on the connection counts as open, even if SetAutoCommit fails and its result is
  // returned.
  connected_ = 1;
  static_cast<OdbcMonitor *>(monitor_)->async_capable = probe_async(hdbc_);
  int16_t result = SetAutoCommit(1);
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  LearnTextSet();
  return result;
}

int16_t OdbcConnection::Connect(const char *data_source, const char *user, const char *password,
                                int16_t) {
  const char *parts[3] = {data_source, user, password};
  size_t total = 0;
  for (const char *part : parts) total += part == nullptr ? 0 : std::strlen(part);
  // Besides the 16-bit limit, this bounds the size computed below for the kept text.
  if (total > kMaxOdbcText) {
    SetOdbcStatus(KIND_BAD_ARGUMENT);
    return -1;
  }
  SQLCHAR *texts[3];
  SQLSMALLINT lengths[3];
  for (int i = 0; i < 3; i++) {
    // A null and an empty part are treated alike: the driver gets a null pointer with length 0,
    // and the kept text leaves the part out.
    bool empty = parts[i] == nullptr || parts[i][0] == '\0';
    texts[i] = empty ? nullptr : sql_text(parts[i]);
    lengths[i] = empty ? 0 : SQL_NTS;
  }
  SQLRETURN result = odbc_functions.SQLConnect(hdbc_, texts[0], lengths[0], texts[1], lengths[1],
                                               texts[2], lengths[2]);
  if (!odbc_succeeded(result)) {
    SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
    return result;
  }
  // Keyword and part for each part given, joined by semicolons; a part
  // may double in length when braced.
  const uint16_t keys[3] = {MSG_KEY_DATA_SOURCE, MSG_KEY_USER, MSG_KEY_PASSWORD};
  // Each part may double, each keyword takes up to 63 characters plus a semicolon, and the 7
  // covers three pairs of braces and the NUL. Parts of 3 characters in all give 6 + 192 + 7 = 205
  // bytes.
  size_t size = 2 * total + 3 * 64 + 7;
  auto *kept = static_cast<char *>(mem_alloc_zero(size));
  if (kept == nullptr) return NotConnected();
  size_t used = 0;
  for (int i = 0; i < 3; i++) {
    if (texts[i] == nullptr) continue;
    char key[64];
    // The semicolon depends on what is already written, not on the index, so a missing data source
    // leaves no leading one. Nothing is put between keyword and value, so the message text must
    // bring its own separator.
    used += format_text(kept + used, size - used, "%s%s", used ? ";" : "",
                        message_copy(this, keys[i], key, sizeof key));
    used += odbc_attribute_value(parts[i], kept + used, size - used);
  }
  result = Connected(kept);
  mem_free_and_null(&kept);
  return result;
}

int16_t OdbcConnection::DriverConnect(const char *connection_string, int16_t prompt) {
  const char *given = connection_string == nullptr ? "" : connection_string;
  char key[64] = {};
  // A text without "=" is taken as a bare data source name and gets the keyword in front. A null
  // text counts as empty and so becomes the keyword alone.
  if (std::strchr(given, '=') == nullptr) message_copy(this, MSG_KEY_DATA_SOURCE, key, sizeof key);
  size_t input_size = std::strlen(key) + std::strlen(given) + 1;
  if (input_size > kMaxOdbcText) {
    SetOdbcStatus(KIND_BAD_ARGUMENT);
    return -1;
  }
  // Room for what the driver adds when it completes the text.
  size_t output_size = input_size + 1024 > kMaxOdbcText ? kMaxOdbcText : input_size + 1024;
  auto *input = static_cast<char *>(mem_alloc_zero(input_size));
  auto *output = static_cast<char *>(mem_alloc_zero(output_size));
  int16_t result = -1;
  if (input == nullptr || output == nullptr) {
    SetOdbcStatus(6);
  } else {
    format_text(input, input_size, "%s%s", key, given);
    SQLSMALLINT output_length = 0;
    // Both sizes are at most 32767, so the cast to a 16-bit length can't turn negative. With
    // `prompt` set, the driver shows its dialog only if the text lacks something it needs.
    result = odbc_functions.SQLDriverConnect(hdbc_, db_hooks.top_shell(), sql_text(input), SQL_NTS,
                                             sql_text(output),
                                             static_cast<SQLSMALLINT>(output_size), &output_length,
                                             prompt ? SQL_DRIVER_COMPLETE : SQL_DRIVER_NOPROMPT);
    // The driver manager's answer when the user cancels the dialog. It becomes -1 with its own
    // status, as it is not a driver error.
    if (result == SQL_NO_DATA_FOUND) {
      SetOdbcStatus(KIND_DIALOG_CANCELLED);
      result = -1;
    } else if (!odbc_succeeded(result)) {
      SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
    } else {
      // The driver reports the full length even when it had to cut the text. In a buffer of 1044
      // bytes, 1043 is whole but 1044 has lost its last character to the NUL, and then the input
      // text is kept instead.
      bool whole = output_length >= 0 && static_cast<size_t>(output_length) < output_size;
      result = Connected(whole ? output : input);
    }
  }
  mem_free_and_null(&input);
  mem_free_and_null(&output);
  return result;
}

int16_t OdbcConnection::Disconnect() {
  if (!connected_) {
    SetOdbcStatus(ODBC_STATUS_SUCCESS);
    return 0;
  }
  // The caller has to commit or roll back first; nothing is ended implicitly here.
  if (in_transaction_) {
    SetOdbcStatus(KIND_TRANSACTION_STATE);
    return -1;
  }
  cursors_.DestroyAll();
  SQLRETURN result = odbc_functions.SQLDisconnect(hdbc_);
  connected_ = 0;
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

int16_t OdbcConnection::SetAutoCommit(int16_t flag) {
  SQLRETURN result = odbc_functions.SQLSetConnectOption(hdbc_, SQL_AUTOCOMMIT, flag ? 1 : 0);
  if (result == SQL_SUCCESS) autocommit_ = flag != 0;
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

// `op` is 0 to begin, 1 to commit and 2 to roll back.
int16_t OdbcConnection::Transaction(int16_t op) {
  if (op < 0 || op > 2) {
    SetOdbcStatus(KIND_BAD_OPERATION);
    return -1;
  }
  // True when the operation doesn't fit the state: beginning inside a transaction gives true ==
  // true, and ending without one gives false == false.
  if ((op == 0) == (in_transaction_ != 0)) {
    SetOdbcStatus(KIND_TRANSACTION_STATE);
    return -1;
  }
  if (op != 0) return EndTransaction(op);
  // ODBC has no call to begin a transaction: with autocommit off, the next statement starts one.
  int16_t result = SetAutoCommit(0);
  if (result == 0) in_transaction_ = restore_autocommit_ = 1;
  return result;
}

int16_t OdbcConnection::EndTransaction(int16_t op) {
  // The cursors are told before the driver ends the transaction, so this has happened even when
  // SQLTransact then fails.
  for (DbObject *item = cursors_.First(); item != nullptr; item = cursors_.Next()) {
    static_cast<OdbcCursor *>(item)->AfterTransaction(op);
  }
  SQLRETURN result =
      odbc_functions.SQLTransact(Environment(), hdbc_, op == 1 ? SQL_COMMIT : SQL_ROLLBACK);
  // in_transaction_ stays set on failure, so the caller can try again or roll back.
  if (!odbc_succeeded(result)) {
    SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
    return result;
  }
  in_transaction_ = 0;
  if (!restore_autocommit_) return 0;
  restore_autocommit_ = 0;
  // The transaction is already over here; a failure returned from this line concerns autocommit
  // only.
  return SetAutoCommit(1);
}

int16_t OdbcConnection::GetAutoCommit(int16_t *flag) {
  SQLULEN value = 0;
  SQLRETURN result = odbc_functions.SQLGetConnectOption(hdbc_, SQL_AUTOCOMMIT, &value);
  // The answer comes from the driver, not from autocommit_, and `flag` is left untouched on
  // failure.
  if (odbc_succeeded(result)) *flag = static_cast<int16_t>(value & 0xffff);
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

int16_t OdbcConnection::GetIsolation(int32_t *level) {
  SQLULEN value = 0;
  SQLRETURN result = odbc_functions.SQLGetConnectOption(hdbc_, SQL_TXN_ISOLATION, &value);
  if (odbc_succeeded(result)) *level = static_cast<int32_t>(value);
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

int16_t OdbcConnection::SetIsolation(int32_t level) {
  SQLRETURN result =
      odbc_functions.SQLSetConnectOption(hdbc_, SQL_TXN_ISOLATION, static_cast<SQLULEN>(level));
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

// Text options get the driver's text (up to 256 bytes with the NUL) and
// need room for it; the others a 32-bit number, read through a full-width
// word since drivers may write one.
int16_t OdbcConnection::GetOption(uint16_t option, void *out, size_t size, int32_t *kind) {
  bool text = option == SQL_OPT_TRACEFILE || option == SQL_TRANSLATE_DLL;
  // For a text option, 100 bytes give KIND_TOO_SMALL, while 3 bytes give KIND_BAD_ARGUMENT for
  // either sort.
  if (size < 4 || (text && size < SQL_MAX_OPTION_STRING_LENGTH)) {
    SetOdbcStatus(text && size >= 4 ? KIND_TOO_SMALL : KIND_BAD_ARGUMENT);
    return -1;
  }
  SQLULEN value = 0;
  SQLRETURN result = odbc_functions.SQLGetConnectOption(hdbc_, option, text ? out : &value);
  if (odbc_succeeded(result)) {
    *kind = text ? 1 : 3;
    if (!text) {
      auto number = static_cast<int32_t>(value);
      std::memcpy(out, &number, sizeof number);
    }
  }
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

int16_t OdbcConnection::SetOption(uint16_t option, const void *value, size_t size, int32_t kind) {
  // The driver reads these options' value as a pointer, so a number passed for one would be used
  // as an address.
  if (kind != 1 && (option == SQL_OPT_TRACEFILE || option == SQL_TRANSLATE_DLL ||
                    option == SQL_CURRENT_QUALIFIER || option > 112)) {
    SetOdbcStatus(KIND_BAD_ARGUMENT);
    return -1;
  }
  SQLULEN passed = 0;
  // Kind 1 passes the text's address itself. Kinds 2 and 3 read 2 and 4 bytes whatever `size`
  // says, so the caller must supply that many; other kinds are read as 32 bits if `size` allows.
  if (kind == 1) {
    passed = reinterpret_cast<SQLULEN>(value);
  } else if (kind == 2) {
    int16_t v;
    std::memcpy(&v, value, sizeof v);
    // Going through the signed SQLLEN keeps negative values: -1 arrives as all bits set at full
    // width.
    passed = static_cast<SQLULEN>(static_cast<SQLLEN>(v));
  } else if (kind == 3 || size >= 4) {
    int32_t v;
    std::memcpy(&v, value, sizeof v);
    passed = static_cast<SQLULEN>(static_cast<SQLLEN>(v));
  } else {
    SetOdbcStatus(KIND_BAD_ARGUMENT);
    return -1;
  }
  SQLRETURN result = odbc_functions.SQLSetConnectOption(hdbc_, option, passed);
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  // Autocommit can be changed by this route too, so the field is updated as SetAutoCommit does.
  if (result == SQL_SUCCESS && option == SQL_AUTOCOMMIT) autocommit_ = passed != 0;
  return result;
}

int16_t OdbcConnection::GetLogFlags(int16_t *flags) {
  *flags = log_flags_;
  SetOdbcStatus(ODBC_STATUS_SUCCESS);
  return 0;
}

int16_t OdbcConnection::DriverLevel() {
  if (!connected_) return 0;
  char version[32] = {};
  SQLSMALLINT length = 0;
  SQLRETURN result =
      odbc_functions.SQLGetInfo(hdbc_, SQL_DRIVER_ODBC_VER, version, sizeof version, &length);
  // "02.50.0000" gives 2. A driver that fails to answer is treated as level 1.
  return odbc_succeeded(result) && version[1] > '1' ? 2 : 1;
}

DbCursor *OdbcConnection::NewCursor() {
  auto *cursor = db_new<OdbcCursor>(this, monitor_);
  if (cursor == nullptr) {
    SetOdbcStatus(KIND_NO_CURSOR);
    return nullptr;
  }
  if (cursor->Initialize() != 0) {
    db_destroy(cursor);
    return nullptr;
  }
  // A cursor that couldn't be added isn't in the connection's list, so it must be destroyed here.
  if (!AddCursor(cursor)) {
    db_destroy(cursor);
    SetOdbcStatus(KIND_NO_CURSOR);
    return nullptr;
  }
  return cursor;
}
