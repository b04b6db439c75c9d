/*
 * Holds a session's connections, the selected one, and the last status passed up to it. Adding a
 * connection does not select it: SelectConnection does, and the statement code then works on the
 * selected one. The file also has the string copy that the layer uses for its owned texts.
 */
#include <cstring>

#include "db/db_classes.h"

// The caller owns the copy. Null comes back for null text as well as for lack of memory.
char *db_strdup(const char *text) {
  if (text == nullptr) return nullptr;
  size_t size = std::strlen(text) + 1;
  auto *copy = static_cast<char *>(mem_alloc_raw(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}

int DbSession::AddConnection(DbConnection *connection) { return connections_.Add(connection); }

DbConnection *DbSession::FindConnection(int32_t id) {
  return static_cast<DbConnection *>(connections_.Find(id));
}

// The selection is dropped first, so `current_` never points to a connection the caller goes on to
// destroy.
DbConnection *DbSession::RemoveConnection(int32_t id) {
  if (current_ != nullptr && current_->Id() == id) current_ = nullptr;
  return static_cast<DbConnection *>(connections_.Remove(id));
}

// An unknown id leaves the earlier selection in place.
int DbSession::SelectConnection(int32_t id) {
  if (current_ != nullptr && current_->Id() == id) return 1;
  DbConnection *found = FindConnection(id);
  if (found == nullptr) return 0;
  current_ = found;
  return 1;
}

// Moves the list's own current node, so it must not be called inside another walk of the
// connections.
int32_t DbSession::ConnectedCount() {
  int32_t count = 0;
  for (DbObject *item = connections_.First(); item != nullptr; item = connections_.Next()) {
    if (static_cast<DbConnection *>(item)->IsConnected()) count++;
  }
  return count;
}

DbStatus *DbSession::CopyStatus(DbStatus *out) const {
  out->Assign(&status_);
  return out;
}

int16_t DbSession::SetStatus(const DbStatus *status) {
  status_.Assign(status);
  return 0;
}

int16_t DbSession::SetStatusCode(int16_t code) {
  status_.SetCode(code);
  return 0;
}

const char *DbSession::MessageText(uint16_t n) const {
  return message_hook_ == nullptr ? nullptr : message_hook_(n);
}

void DbSession::SetAppName(const char *name) {
  size_t n = name == nullptr ? 0 : strnlen(name, sizeof app_name_ - 1);
  if (n != 0) std::memcpy(app_name_, name, n);
  app_name_[n] = '\0';
}
