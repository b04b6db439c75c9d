/*
 * Stores a status on the object that reports it and hands it upward: SetStatus and SetStatusCode
 * end in PassUp, which a connection answers by setting the session's status. The connection also
 * looks after its cursors by id and passes monitor calls on when it has a monitor. Its destructor
 * takes it off the session before freeing its log file and connection string.
 */
#include "db/db_classes.h"

DbStatus *DbReporter::CopyStatus(DbStatus *out) const {
  out->Assign(&status_);
  return out;
}

int16_t DbReporter::SetStatus(const DbStatus *status) {
  status_.Assign(status);
  PassUp(&status_);
  return 0;
}

int16_t DbReporter::SetStatusCode(int16_t code) {
  status_.SetCode(code);
  PassUp(&status_);
  return 0;
}

const char *DbReporter::MessageText(uint16_t n) const {
  return message_hook_ == nullptr ? nullptr : message_hook_(n);
}

DbConnection::DbConnection(DbSession *session)
    : DbReporter(session->MessageHook()), session_(session) {}

void DbConnection::PassUp(const DbStatus *status) { session_->SetStatus(status); }

DbConnection::~DbConnection() {
  session_->RemoveConnection(Id());
  db_destroy(log_file_);
  mem_free_and_null(&connection_string_);
}

DbFile *DbConnection::NewFile() { return session_->NewFile(); }

int16_t DbConnection::MonitorEnabled() { return monitor_ == nullptr ? 0 : monitor_->Enabled(); }

char *DbConnection::ConnectionString() { return db_strdup(connection_string_); }

void DbConnection::EnableMonitor(int16_t flag) {
  if (monitor_ != nullptr) monitor_->Enable(flag);
}

// Without a monitor the callback is dropped, and the result is still 0.
int16_t DbConnection::SetMonitorCallback(DbMonitorCallback callback, void *user_data) {
  if (monitor_ != nullptr) monitor_->SetCallback(callback, user_data);
  return 0;
}

int DbConnection::AddCursor(DbCursor *cursor) { return cursors_.Add(cursor); }

DbCursor *DbConnection::FindCursor(int32_t id) {
  return static_cast<DbCursor *>(cursors_.Find(id));
}

DbCursor *DbConnection::RemoveCursor(int32_t id) {
  return static_cast<DbCursor *>(cursors_.Remove(id));
}
