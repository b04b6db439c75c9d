// The connection's statement logs: the statement texts (bit 0) and the
// driver's native form of each statement (bit 1), one line each at the
// end of its file.
#include <cstring>

#include "data/messages.h"
#include "db/db_stream_file.h"
#include "db/odbc_connection.h"
#include "db/odbc_table.h"

namespace {

enum { KIND_BAD_ARGUMENT = 4, KIND_NO_MEMORY = 6, KIND_LOG_CLOSED = 8 };

// The values are 1 << 0 and 1 << 1, so each flag's bit number is also the index of its message in
// the files array of SetLogFlags. Reordering one means reordering the other.
enum { LOG_TEXT = 1, LOG_NATIVE = 2 };

}  // namespace

// Opens the log named by the message (text mode, under the start
// directory), creating it when missing; the file stays open. 0 or -1.
int16_t OdbcConnection::OpenLog(uint16_t file_message) {
  char name[256];
  const char *hooked = MessageText(file_message);
  // strncpy writes no terminator when the name fills the buffer, hence the explicit one after it.
  std::strncpy(name, hooked == nullptr ? "" : hooked, sizeof name - 1);
  name[sizeof name - 1] = '\0';
  if (log_file_ != nullptr && db_open_log(log_file_, name)) return 0;
  SetOdbcStatus(KIND_LOG_CLOSED);
  return -1;
}

int16_t OdbcConnection::LogStatement(uint16_t file_message, const char *text) {
  if (OpenLog(file_message) != 0) return -1;
  bool written =
      log_file_->Write(text, static_cast<int32_t>(std::strlen(text))) && log_file_->Write("\n", 1);
  // The file is closed before the outcome is looked at, so a failed write does not leave it open
  // for the next OpenLog.
  log_file_->Close();
  if (written) return 0;
  SetOdbcStatus(KIND_LOG_CLOSED);
  return -1;
}

// Keeps the new flags even when a log could not be opened: -1 with a bad-file status does not mean
// the former setting still stands. Clearing the flags keeps log_file_ for later use.
int16_t OdbcConnection::SetLogFlags(int16_t flags) {
  if (flags == log_flags_) return 0;
  if (flags & ~(LOG_TEXT | LOG_NATIVE)) {
    SetOdbcStatus(KIND_BAD_ARGUMENT);
    return -1;
  }
  if (flags == 0) {
    log_flags_ = 0;
    SetOdbcStatus(ODBC_STATUS_SUCCESS);
    return 0;
  }
  if (log_file_ == nullptr && (log_file_ = NewFile()) == nullptr) {
    SetOdbcStatus(KIND_NO_MEMORY);
    return -1;
  }
  int16_t result = 0;
  const uint16_t files[2] = {MSG_STATEMENT_LOG, MSG_NATIVE_LOG};
  for (int bit = 0; bit < 2; bit++) {
    // Only newly set bits have their file tried. Going from 1 to 3 skips the text log and opens
    // just the native one.
    if (!(flags & (1 << bit)) || (log_flags_ & (1 << bit))) continue;
    if (OpenLog(files[bit]) != 0) {
      result = -1;
      continue;
    }
    log_file_->Close();
  }
  log_flags_ = flags;
  if (result == 0) SetOdbcStatus(ODBC_STATUS_SUCCESS);
  return result;
}

int16_t OdbcConnection::LogNativeText(const char *text) {
  size_t length = std::strlen(text);
  // The buffer is kept between calls and only grows: a text of 100 characters asks for 511 bytes,
  // one of 600 for 1200.
  auto needed = static_cast<int32_t>(length >= 512 ? 2 * length : 511);
  if (native_text_ == nullptr || native_capacity_ < needed) {
    mem_free_and_null(&native_text_);
    native_capacity_ = 0;
    native_text_ = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(needed)));
    if (native_text_ == nullptr) {
      SetOdbcStatus(KIND_NO_MEMORY);
      return -1;
    }
    native_capacity_ = needed;
  }
  SQLINTEGER out_length = 0;
  // Emptied first, so a driver that writes nothing leaves an empty line in the log instead of the
  // previous statement.
  native_text_[0] = '\0';
  odbc_functions.SQLNativeSql(
      hdbc_, reinterpret_cast<SQLCHAR *>(const_cast<char *>(text)), static_cast<SQLINTEGER>(length),
      reinterpret_cast<SQLCHAR *>(native_text_), native_capacity_, &out_length);
  native_text_[native_capacity_ - 1] = '\0';
  return LogStatement(MSG_NATIVE_LOG, native_text_);
}

int16_t OdbcConnection::BeforeExecute(int32_t cursor_id) {
  // Stands before the logging test because the transaction must be marked as begun even when
  // nothing is logged.
  if (!autocommit_ && !in_transaction_) in_transaction_ = 1;
  if (log_flags_ == 0) return 0;
  DbCursor *cursor = FindCursor(cursor_id);
  char *text = cursor == nullptr ? nullptr : cursor->SqlText();
  if (text == nullptr) return 0;
  int16_t result = 0;
  if (log_flags_ & LOG_TEXT) result = LogStatement(MSG_STATEMENT_LOG, text);
  // The native form is skipped once the text log has failed, so the first failure is the one
  // returned.
  if (result == 0 && (log_flags_ & LOG_NATIVE)) result = LogNativeText(text);
  mem_free_and_null(&text);
  return result;
}
