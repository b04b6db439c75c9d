// The native connection's answers through its server kind: information,
// options, isolation, literals, transactions, the statement log and the
// outer-join text.
#include <cstring>

#include "data/messages.h"
#include "db/db_backend.h"
#include "db/db_stream_file.h"
#include "db/native_catalog.h"
#include "db/native_dialect.h"
#include "db/native_esql.h"
#include "db/native_session.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"

namespace {

// Questions about the connection are passed to its server kind, kind_; the methods that cannot do
// without one answer DB_ERR_NOT_OFFERED with -3. GetOption and SetOption are a layer over the
// isolation and autocommit methods and carry values as four-byte integers. Transaction goes to the
// SQL client directly and takes its outcome from sqlca. SetLogFlags opens and closes log_file_, to
// which BeforeExecute appends a cursor's statement text.
enum : uint16_t { OPTION_AUTOCOMMIT = 102, OPTION_ISOLATION = 108 };
// The KIND values tell the caller what was written to its buffer; LOG_TEXT is a bit of the kind's
// option flags.
enum { KIND_TEXT = 1, KIND_SHORT = 2, KIND_INT = 3, LOG_TEXT = 1 };

}  // namespace

int16_t NativeDbConnection::NumberedText(uint8_t n, char *buf, size_t size) {
  if (n == 0 || buf == nullptr || size == 0) return Fail(DB_ERR_NUMBERED_TEXT, -1);
  // The text is made in a local buffer first, so its length is known before it is cut to the
  // caller's size.
  char frame[NATIVE_TEXT_SIZE], text[NATIVE_TEXT_SIZE + 1];
  CopyText(MSG_NUMBER, frame, sizeof frame);
  int length = format_text(text, sizeof text, frame, n);
  format_text(buf, size, "%s", text);
  // The terminator needs a byte too: 5 characters count as truncated in a buffer of 5 and fit in
  // one of 6.
  if (static_cast<size_t>(length) >= size) return Fail(DB_ERR_TRUNCATED, 1);
  return Fail(DB_ERR_SUCCESS, 0);
}

int16_t NativeDbConnection::LiteralText(const void *value, int16_t type, int16_t first_field,
                                        int16_t last_field, char *buf, size_t size) {
  if (kind_ == nullptr) return Fail(DB_ERR_NOT_OFFERED, -3);
  return kind_->LiteralText(value, type, first_field, last_field, buf, size);
}

int16_t NativeDbConnection::GetAutoCommit(int16_t *flag) {
  if (kind_ == nullptr) return Fail(DB_ERR_NOT_OFFERED, -3);
  *flag = kind_->AutoCommit();
  return 0;
}

// Having no server kind is no failure here: the flags are then 0.
int16_t NativeDbConnection::GetLogFlags(int16_t *flags) {
  *flags = kind_ != nullptr ? kind_->OptionFlags() : 0;
  return 0;
}

int16_t NativeDbConnection::GetDbInfo(int16_t code, void *out, size_t size, int32_t *kind) {
  // Two bytes hold either form of answer, a short or the one-character text with its terminator.
  if (size < 2 || out == nullptr) return Fail(DB_ERR_UNSUPPORTED, -1);
  *kind = KIND_SHORT;
  auto *answer = static_cast<int16_t *>(out);
  // Answered ahead of the kind_ check, so the quote character is available without a server kind.
  if (code == 7) {
    *kind = KIND_TEXT;
    std::memcpy(out, "\"", 2);
    return Fail(DB_ERR_SUCCESS, 0);
  }
  if (kind_ == nullptr) return Fail(DB_ERR_NOT_OFFERED, -3);
  int16_t result = 0;
  switch (code) {
    case 0:
      result = kind_->InfoCode0(answer);
      break;
    case 2:
      result = kind_->InfoCode2(answer);
      break;
    case 3:
      result = kind_->InfoCode3(answer);
      break;
    case 4:
      result = kind_->InfoCode4(answer);
      break;
    case 5:
      *answer = kind_->OptionFlags();
      break;
    default:
      return Fail(DB_ERR_UNSUPPORTED, -1);
  }
  // A negative result is returned as the kind gave it; zero and positive ones both become 0.
  return result < 0 ? result : Fail(DB_ERR_SUCCESS, 0);
}

int16_t NativeDbConnection::GetInfo(uint16_t info_type, void *out, size_t size, int32_t *kind) {
  if (kind_ == nullptr) return Fail(DB_ERR_NOT_OFFERED, -3);
  return kind_->GetInfo(info_type, out, size, kind);
}

int16_t NativeDbConnection::GetIsolation(int32_t *level) {
  if (kind_ == nullptr) return Fail(DB_ERR_NOT_OFFERED, -3);
  *level = kind_->Isolation();
  return 0;
}

int16_t NativeDbConnection::GetOption(uint16_t option, void *out, size_t size, int32_t *kind) {
  if (size < 4 || out == nullptr) return Fail(DB_ERR_UNSUPPORTED, -1);
  *kind = KIND_INT;
  int32_t value = 0;
  if (option == OPTION_AUTOCOMMIT) {
    int16_t flag = 0;
    if (GetAutoCommit(&flag) != 0) return -3;
    value = flag;
  } else if (option == OPTION_ISOLATION) {
    if (GetIsolation(&value) != 0) return -3;
  } else {
    return Fail(DB_ERR_UNSUPPORTED, -1);
  }
  // Copied as bytes, so the caller's buffer needs no int32_t alignment.
  std::memcpy(out, &value, sizeof value);
  return 0;
}

int16_t NativeDbConnection::SetAutoCommit(int16_t) { return Fail(DB_ERR_NOT_OFFERED, -3); }

int16_t NativeDbConnection::SetIsolation(int32_t level) {
  if (kind_ == nullptr) return Fail(DB_ERR_NOT_OFFERED, -3);
  return kind_->SetIsolation(level);
}

int16_t NativeDbConnection::SetOption(uint16_t option, const void *value, size_t size,
                                      int32_t kind) {
  if (kind != KIND_INT || size != 4 || value == nullptr) return Fail(DB_ERR_UNSUPPORTED, -1);
  if (option == OPTION_AUTOCOMMIT) return SetAutoCommit(0);
  if (option != OPTION_ISOLATION) return Fail(DB_ERR_UNSUPPORTED, -1);
  int32_t level = 0;
  std::memcpy(&level, value, sizeof level);
  return SetIsolation(level);
}

int16_t NativeDbConnection::Transaction(int16_t op) {
  // The global sqlca is read right after the client call, before another call can overwrite it. An
  // op other than 0, 1 or 2 returns 0 with no client call and leaves the status alone.
  if (op == 0)
    nesql_begin_work();
  else if (op == 1)
    nesql_commit_work();
  else if (op == 2)
    nesql_rollback_work();
  else
    return 0;
  return StatusFromSqlca();
}

int16_t NativeDbConnection::BeforeExecute(int32_t cursor_id) {
  // The flag can be on without a file, after SetLogFlags failed to open one, so both are tested.
  if (kind_ == nullptr || (kind_->OptionFlags() & LOG_TEXT) == 0 || log_file_ == nullptr) return 0;
  DbCursor *cursor = FindCursor(cursor_id);
  char *text = cursor != nullptr ? cursor->SqlText() : nullptr;
  if (text != nullptr) {
    log_file_->Write(text, static_cast<int32_t>(std::strlen(text)));
    log_file_->Write("\n", 1);
  }
  mem_free_and_null(&text);
  return 0;
}

int16_t NativeDbConnection::SetLogFlags(int16_t flags) {
  if (kind_ == nullptr) return Fail(DB_ERR_NOT_OFFERED, -3);
  int16_t old_flags = kind_->OptionFlags();
  int16_t result = kind_->SetOptionFlags(flags);
  if (result < 0) return result;
  // The flags are read back, so the log follows what the kind took, not what was asked for.
  int16_t now = kind_->OptionFlags();
  bool was_on = (old_flags & LOG_TEXT) != 0, is_on = (now & LOG_TEXT) != 0;
  if (log_file_ != nullptr && was_on && !is_on) {
    log_file_->Close();
    db_destroy(log_file_);
    log_file_ = nullptr;
  }
  // Testing the file rather than was_on lets a repeated call try again after a failed open.
  if (is_on && log_file_ == nullptr) {
    log_file_ = NewFile();
    if (log_file_ == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
    char name[NATIVE_TEXT_SIZE];
    if (!db_open_log(log_file_, CopyText(MSG_STATEMENT_LOG, name, sizeof name))) {
      db_destroy(log_file_);
      log_file_ = nullptr;
      return Fail(DB_ERR_GENERAL, -1);
    }
  }
  return Fail(DB_ERR_SUCCESS, 0);
}

int16_t NativeDbConnection::OuterJoinText(const char *, const char *table, const char *condition,
                                          char **from_text, char **where_text) {
  // Both outputs are cleared first, so a failure leaves the caller no stale pointer.
  if (from_text != nullptr) *from_text = nullptr;
  if (where_text != nullptr) *where_text = nullptr;
  if (from_text != nullptr && table != nullptr) {
    char outer[NATIVE_TEXT_SIZE];
    CopyText(MSG_OUTER, outer, sizeof outer);
    // An outer text of 6 characters and the table "items" need 6 + 5 + 1 = 12 bytes.
    size_t size = std::strlen(outer) + std::strlen(table) + 1;
    *from_text = static_cast<char *>(mem_alloc_zero_quiet(size));
    if (*from_text == nullptr) return Fail(DB_ERR_NO_MEMORY, -1);
    format_text(*from_text, size, "%s%s", outer, table);
  }
  if (where_text != nullptr && condition != nullptr) {
    *where_text = db_strdup(condition);
    if (*where_text == nullptr) {
      // The first text is taken back, so that running out of memory does not leave the caller with
      // half of the join.
      if (from_text != nullptr) mem_free_and_null(from_text);
      return Fail(DB_ERR_NO_MEMORY, -1);
    }
  }
  return Fail(DB_ERR_SUCCESS, 0);
}
