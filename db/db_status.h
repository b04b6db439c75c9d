// The outcome of the last operation of one database object: SQLSTATE,
// native code and message. Every object passes its status upward (cursor
// to connection to session), so the session always holds the last one.
#ifndef VORLA_DB_DB_STATUS_H
#define VORLA_DB_DB_STATUS_H

#include <cstddef>
#include <cstdint>

#include "db/db_object.h"

class DbStatus;

// Builds the status of an error code of the database layer (the entry
// layer's `db_error_text`); the record stays the callback's.
using DbErrorTextFn = DbStatus *(*)(int16_t code);

class DbStatus : public DbObject {
 public:
  DbStatus();

  // Null sqlstate gives "00000", else its first 5 characters; the message
  // keeps at most 255 characters, null gives "".
  virtual void Set(const char *sqlstate, int32_t native_code, const char *message);
  // Copies another status; null or this object changes nothing.
  virtual void Assign(const DbStatus *other);
  // The error-text callback's status for the code; nothing without one.
  virtual void SetCode(int16_t code);

  int32_t NativeCode() const { return native_code_; }
  // At most `size` characters, NUL at size-1.
  void GetMessage(char *buf, size_t size) const;
  // At most `size` characters of the SQLSTATE, no terminator added.
  void GetSqlState(char *buf, size_t size) const;

 private:
  int32_t native_code_ = 0;
  char sqlstate_[6];
  char message_[256];
};

// The process-wide error-text callback that `SetCode` uses.
void db_set_error_text_callback(DbErrorTextFn callback);

#endif
