/*
 * Stores an SQLSTATE, a native code and a message in fixed buffers, cutting longer texts to fit.
 * Error codes become statuses through one callback shared by the process, whose record is copied.
 */
#include "db/db_status.h"

#include <cstring>

namespace {

DbErrorTextFn error_text_callback = nullptr;

// `dst` needs `most` + 1 bytes: with 5, "HY000X" is stored as "HY000" and a NUL in the 6 bytes of
// `sqlstate_`.
void copy_cut(char *dst, const char *src, size_t most) {
  size_t n = strnlen(src, most);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

}  // namespace

void db_set_error_text_callback(DbErrorTextFn callback) { error_text_callback = callback; }

DbStatus::DbStatus() { Set(nullptr, 0, nullptr); }

void DbStatus::Set(const char *sqlstate, int32_t native_code, const char *message) {
  copy_cut(sqlstate_, sqlstate == nullptr ? "00000" : sqlstate, 5);
  native_code_ = native_code;
  copy_cut(message_, message == nullptr ? "" : message, 255);
}

void DbStatus::Assign(const DbStatus *other) {
  if (other == nullptr || other == this) return;
  std::memcpy(sqlstate_, other->sqlstate_, sizeof sqlstate_);
  native_code_ = other->native_code_;
  std::memcpy(message_, other->message_, sizeof message_);
}

void DbStatus::SetCode(int16_t code) {
  // A null answer from the callback leaves the status as it was, since Assign ignores null.
  if (error_text_callback != nullptr) Assign(error_text_callback(code));
}

void DbStatus::GetMessage(char *buf, size_t size) const {
  if (size == 0) return;
  std::strncpy(buf, message_, size);
  // strncpy writes no NUL when the message fills the buffer: size 4 turns "abcdef" into "abc".
  buf[size - 1] = '\0';
}

void DbStatus::GetSqlState(char *buf, size_t size) const {
  std::strncpy(buf, sqlstate_, size < sizeof sqlstate_ ? size : sizeof sqlstate_);
}
