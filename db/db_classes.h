// The abstract database classes the entry layer talks through: a session
// of one back end (native or ODBC) owns its connections, a connection owns
// its cursors, statement log and monitor; the files the layer reads and
// writes are `DbFile`s. Operations answer a 16-bit status (0 success, 1
// success with information, 100 no data, -1 failure, -3 not offered by
// the back end) or a new object (null on failure), and every object hands
// its outcome up the status chain.
#ifndef VORLA_DB_DB_CLASSES_H
#define VORLA_DB_DB_CLASSES_H

#include <cstddef>
#include <cstdint>

#include "db/db_monitor.h"
#include "db/db_object.h"
#include "db/db_status.h"

class DbConnection;
class DbCursor;
class DbFile;

// The text of a numbered message in the database client's character set.
using DbMessageHook = const char *(*)(uint16_t number);
using DbFileFactory = DbFile *(*)();

enum { DB_BACKEND_TYPE_NATIVE = 1, DB_BACKEND_TYPE_ODBC = 2 };

// A file of the layer: the statement log and large-object files.
class DbFile : public DbObject {
 public:
  virtual int16_t Close() = 0;
  // Creates or truncates; 1 ok, 0 failure.
  virtual int16_t Create(const char *name, int16_t text_mode, int16_t relative) = 0;
  virtual int16_t Exists(const char *name) = 0;
  virtual int16_t IsOpen() = 0;
  // Opens an existing file, else creates it; 1 ok, 0 failure.
  virtual int16_t Open(const char *name, int16_t text_mode, int16_t relative) = 0;
  // Bytes read; 0 at the end; -1 on error or when not open.
  virtual int32_t Read(void *buf, int32_t size) = 0;
  // Appends at the end; 1 ok, 0 failure.
  virtual int16_t Write(const void *data, int32_t size) = 0;
};

class DbSession : public DbObject {
 public:
  // Derived destructors first destroy every connection.
  ~DbSession() override = default;

  // A new connection, initialised and listed; null with the status set.
  virtual DbConnection *NewConnection() = 0;
  // Names of databases or data sources, the array and each name a memory
  // block the caller frees; count 0 and null when none.
  virtual int16_t ListDatabases(int32_t *count, char ***names) = 0;
  virtual int16_t BackendType() = 0;
  // Prepares the back end's client library; negative with the status set.
  virtual int16_t Initialize() { return 0; }
  // Runs one statement outside any connection.
  virtual int16_t ExecuteDirect(const char *) { return -3; }

  int AddConnection(DbConnection *connection);
  DbConnection *FindConnection(int32_t id);
  // Unlinks (never destroys) the connection; clears `current` if it was it.
  DbConnection *RemoveConnection(int32_t id);
  DbConnection *CurrentConnection() const { return current_; }
  int SelectConnection(int32_t id);
  int32_t ConnectedCount();
  int AnyConnected() { return ConnectedCount() != 0; }
  DbStatus *CopyStatus(DbStatus *out) const;
  int16_t SetStatus(const DbStatus *status);
  int16_t SetStatusCode(int16_t code);
  void SetErrorTextCallback(DbErrorTextFn callback) { db_set_error_text_callback(callback); }
  void SetFileFactory(DbFileFactory factory) { file_factory_ = factory; }
  DbFile *NewFile() const { return file_factory_ == nullptr ? nullptr : file_factory_(); }
  void SetMessageHook(DbMessageHook hook) { message_hook_ = hook; }
  DbMessageHook MessageHook() const { return message_hook_; }
  const char *MessageText(uint16_t n) const;
  // Keeps at most 255 characters.
  void SetAppName(const char *name);
  const char *AppName() const { return app_name_; }

 protected:
  DbObjectList connections_;
  DbConnection *current_ = nullptr;
  DbStatus status_;

 private:
  DbMessageHook message_hook_ = nullptr;
  DbFileFactory file_factory_ = nullptr;
  char app_name_[256] = {};
};

// What connections and cursors share: a status they hand up the chain
// after recording it, and the message hook copied from their owner.
class DbReporter : public DbObject {
 public:
  DbStatus *CopyStatus(DbStatus *out) const;
  // Records the status, then hands it to the owner; 0.
  int16_t SetStatus(const DbStatus *status);
  int16_t SetStatusCode(int16_t code);
  const char *MessageText(uint16_t n) const;
  DbMessageHook MessageHook() const { return message_hook_; }

 protected:
  explicit DbReporter(DbMessageHook hook) : message_hook_(hook) {}
  // The owner's SetStatus.
  virtual void PassUp(const DbStatus *status) = 0;

  DbStatus status_;
  DbMessageHook message_hook_;
};

class DbConnection : public DbReporter {
 public:
  explicit DbConnection(DbSession *session);
  // Unlinks from the session, destroys the statement log; derived
  // destructors first close what the back end holds.
  ~DbConnection() override;

  virtual DbFile *NewFile();
  virtual DbCursor *NewCursor() = 0;
  virtual DbCursor *ColumnPrivileges(const char *qualifier, const char *owner,
                                     const char *table) = 0;
  virtual DbCursor *Columns(const char *qualifier, const char *owner, const char *table) = 0;
  virtual int16_t Connect(const char *data_source, const char *user, const char *password,
                          int16_t exclusive) = 0;
  virtual int16_t DriverConnect(const char *connection_string, int16_t prompt) = 0;
  // Date and time literal text of a date, timestamp or time serial or a
  // `DbDateTime` (value types 7, 15, 21, 13).
  virtual int16_t LiteralText(const void *value, int16_t type, int16_t first_field,
                              int16_t last_field, char *buf, size_t size) = 0;
  virtual DbCursor *TypeInfo(int16_t sql_type) = 0;
  virtual int16_t Disconnect() = 0;
  virtual int16_t NumberedText(uint8_t n, char *buf, size_t size) = 0;
  virtual int16_t GetAutoCommit(int16_t *flag) = 0;
  virtual int16_t MonitorEnabled();
  // A fresh copy the caller frees, or null.
  virtual char *ConnectionString();
  virtual int16_t GetLogFlags(int16_t *flags) = 0;
  virtual int16_t GetDbInfo(int16_t code, void *out, size_t size, int32_t *kind) = 0;
  // Kind 1 text, 2 16-bit, 3 32-bit.
  virtual int16_t GetInfo(uint16_t info_type, void *out, size_t size, int32_t *kind) = 0;
  virtual int16_t GetIsolation(int32_t *level) = 0;
  virtual int16_t GetOption(uint16_t option, void *out, size_t size, int32_t *kind) = 0;
  virtual DbCursor *Statistics(const char *qualifier, const char *owner, const char *table) = 0;
  virtual int16_t Initialize() { return 0; }
  // Run by a cursor just before it executes.
  virtual int16_t BeforeExecute(int32_t cursor_id) = 0;
  // The caller frees both texts.
  virtual int16_t OuterJoinText(const char *left, const char *right, const char *condition,
                                char **from_text, char **where_text) = 0;
  virtual DbCursor *PrimaryKeys(const char *qualifier, const char *owner, const char *table) = 0;
  virtual int16_t SetAutoCommit(int16_t flag) = 0;
  virtual void EnableMonitor(int16_t flag);
  virtual int16_t SetMonitorCallback(DbMonitorCallback callback, void *user_data);
  virtual int16_t SetLogFlags(int16_t flags) = 0;
  virtual int16_t SetIsolation(int32_t level) = 0;
  virtual int16_t SetOption(uint16_t option, const void *value, size_t size, int32_t kind) = 0;
  virtual DbCursor *SpecialColumns(int16_t column_type, const char *qualifier, const char *owner,
                                   const char *table, int16_t scope, int16_t nullable) = 0;
  virtual DbCursor *Tables(const char *qualifier, const char *owner, const char *table) = 0;
  virtual DbCursor *TablePrivileges(const char *qualifier, const char *owner,
                                    const char *table) = 0;
  // 0 begin, 1 commit, 2 rollback.
  virtual int16_t Transaction(int16_t op) = 0;

  DbSession *Session() const { return session_; }
  int16_t IsConnected() const { return connected_; }
  // The server went away under the connection: nothing more is sent on
  // it, and a disconnect only lets it go.
  int16_t IsLost() const { return lost_; }
  void MarkLost() { lost_ = 1; }
  DbMonitor *Monitor() const { return monitor_; }
  int AddCursor(DbCursor *cursor);
  DbCursor *FindCursor(int32_t id);
  DbCursor *RemoveCursor(int32_t id);

 protected:
  void PassUp(const DbStatus *status) override;

  int16_t connected_ = 0;
  int16_t lost_ = 0;
  char *connection_string_ = nullptr;  // owned
  DbSession *session_;
  DbObjectList cursors_;
  DbFile *log_file_ = nullptr;    // owned
  DbMonitor *monitor_ = nullptr;  // made and owned by the derived class
};

class DbCursor : public DbReporter {
 public:
  DbCursor(DbConnection *connection, DbMonitor *monitor);
  // Unlinks from the connection and frees the texts.
  ~DbCursor() override;

  // Binds a 0-based result column: the cursor keeps the three addresses
  // and reads them again at each fetch.
  virtual int16_t BindColumn(int32_t index, int16_t type, void **buffer, int32_t *size,
                             int32_t *length, int16_t free_previous) = 0;
  virtual int16_t Close() = 0;
  virtual int16_t ColumnCount(int16_t *count) = 0;
  virtual int16_t ColumnType(int32_t index, int16_t *type) = 0;
  virtual int16_t ColumnLastField(int32_t index, int16_t *field) = 0;
  virtual int16_t ColumnFirstField(int32_t index, int16_t *field) = 0;
  virtual int16_t ColumnLeadingPrecision(int32_t index, int16_t *digits) = 0;
  virtual int16_t ColumnIsMoney(int32_t index, int16_t *flag) = 0;
  virtual int16_t ColumnNullable(int32_t index, int16_t *flag) = 0;
  virtual int16_t ColumnLength(int32_t index, int32_t *length) = 0;
  virtual int16_t ColumnName(int32_t index, char *buf, size_t size) = 0;
  virtual int16_t ColumnPrecision(int32_t index, int32_t *precision) = 0;
  virtual int16_t ColumnRadix(int32_t index, int16_t *radix) = 0;
  virtual int16_t ColumnScale(int32_t index, int16_t *scale) = 0;
  virtual int16_t Execute() = 0;
  // Direction 1 next, 2 prior, 3 first, 4 last, 5 current, 6 absolute,
  // 7 relative.
  virtual int16_t Fetch(int16_t direction, int32_t row) = 0;
  // The last fetched value of a column as text, when its type holds a
  // value the sheet cannot (see DbColumnDesc::as_text); else null.
  virtual const char *ValueText(int32_t) const { return nullptr; }
  virtual int16_t Estimate(double *rows, double *cost) = 0;
  virtual int16_t Initialize() { return 0; }
  virtual int16_t RowCount(int32_t *count) = 0;
  virtual int16_t Open() = 0;
  virtual int16_t Prepare(const char *statement_name, const char *sql) = 0;
  virtual int16_t Declare(const char *cursor_name, int16_t scroll, int16_t hold) = 0;
  virtual int16_t SetLimits(int32_t max_rows, int32_t timeout_seconds) = 0;
  virtual int16_t BindParameter(int32_t index, int16_t type, void *data, int32_t size,
                                int32_t data_length, int16_t scale, int16_t first_field,
                                int16_t last_field) = 0;

  DbConnection *Connection() const { return connection_; }
  // A fresh copy the caller frees, or null.
  char *SqlText() const;

 protected:
  void PassUp(const DbStatus *status) override;

  DbMonitor *monitor_;           // the connection's
  char *cursor_name_ = nullptr;  // owned
  int16_t open_ = 0;
  DbConnection *connection_;
  int16_t prepared_ = 0;
  int16_t scrollable_ = 0;
  char *sql_text_ = nullptr;        // owned
  char *statement_name_ = nullptr;  // owned
  int16_t hold_ = 0;
};

// A copy of the C text in a memory block, or null (also for null).
char *db_strdup(const char *text);

#endif
