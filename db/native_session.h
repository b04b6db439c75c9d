// The native back end's session and connection (back-end type 1): a
// connection opens one database of the database server through the SQL
// client, picks the server's dialect, answers information, option and
// catalog requests through it, runs transactions and keeps a statement
// log. Every status is made from the client's sqlca by one routine.
#ifndef VORLA_DB_NATIVE_SESSION_H
#define VORLA_DB_NATIVE_SESSION_H

#include "db/db_classes.h"
#include "db/native_text_set.h"
#include "sqlclient/sqlca.h"

class DbResult;
class DbServerKind;
struct NativeServerOps;

enum { NATIVE_TEXT_SIZE = 256 };

class NativeDbSession : public DbSession {
 public:
  ~NativeDbSession() override;
  DbConnection *NewConnection() override;
  int16_t ListDatabases(int32_t *count, char ***names) override;
  int16_t BackendType() override { return DB_BACKEND_TYPE_NATIVE; }
  int16_t Initialize() override;
  // Refuses statements that open a database (only Connect does that).
  int16_t ExecuteDirect(const char *sql) override;

  // The client's sqlca, recorded by Initialize.
  static Sqlca *SqlcaAddress();
  int MessageText(int code, char *buffer, int size);
  // The session's status from sqlca: 0, 1, 100 or -1.
  int16_t StatusFromSqlca();
  using DbSession::MessageText;

 private:
  char prefix_[NATIVE_TEXT_SIZE] = {};
  DbStatus assembled_;
};

class NativeDbConnection : public DbConnection {
 public:
  explicit NativeDbConnection(DbSession *session);
  ~NativeDbConnection() override;

  DbCursor *NewCursor() override;
  DbCursor *ColumnPrivileges(const char *qualifier, const char *owner, const char *table) override;
  DbCursor *Columns(const char *qualifier, const char *owner, const char *table) override;
  int16_t Connect(const char *data_source, const char *user, const char *password,
                  int16_t exclusive) override;
  int16_t DriverConnect(const char *connection_string, int16_t prompt) override;
  int16_t LiteralText(const void *value, int16_t type, int16_t first_field, int16_t last_field,
                      char *buf, size_t size) override;
  DbCursor *TypeInfo(int16_t sql_type) override;
  int16_t Disconnect() override;
  int16_t NumberedText(uint8_t n, char *buf, size_t size) override;
  int16_t GetAutoCommit(int16_t *flag) override;
  int16_t GetLogFlags(int16_t *flags) override;
  int16_t GetDbInfo(int16_t code, void *out, size_t size, int32_t *kind) override;
  int16_t GetInfo(uint16_t info_type, void *out, size_t size, int32_t *kind) override;
  int16_t GetIsolation(int32_t *level) override;
  int16_t GetOption(uint16_t option, void *out, size_t size, int32_t *kind) override;
  DbCursor *Statistics(const char *qualifier, const char *owner, const char *table) override;
  int16_t BeforeExecute(int32_t cursor_id) override;
  int16_t OuterJoinText(const char *left, const char *right, const char *condition,
                        char **from_text, char **where_text) override;
  DbCursor *PrimaryKeys(const char *qualifier, const char *owner, const char *table) override;
  int16_t SetAutoCommit(int16_t flag) override;
  int16_t SetLogFlags(int16_t flags) override;
  int16_t SetIsolation(int32_t level) override;
  int16_t SetOption(uint16_t option, const void *value, size_t size, int32_t kind) override;
  DbCursor *SpecialColumns(int16_t column_type, const char *qualifier, const char *owner,
                           const char *table, int16_t scope, int16_t nullable) override;
  DbCursor *Tables(const char *qualifier, const char *owner, const char *table) override;
  DbCursor *TablePrivileges(const char *qualifier, const char *owner, const char *table) override;
  int16_t Transaction(int16_t op) override;

  // The status of this connection, or of a cursor on it, from sqlca.
  int16_t StatusFromSqlca(DbReporter *object);
  int16_t StatusFromSqlca() { return StatusFromSqlca(this); }
  // The name as given to connect, and its database part.
  const char *FullName() const { return full_name_; }
  const char *DatabaseName() const { return database_; }
  DbServerKind *ServerKind() const { return kind_; }
  // Catalog work runs at the lowest isolation the server offers; the end
  // puts the connection's back: 0 or a negative status.
  int16_t BeginCatalogCall();
  int16_t EndCatalogCall();
  // The message prefix: the server's label and the database once
  // connected, the application's name before.
  const char *Prefix();
  // The conversions of the connection's texts.
  const NativeTextSet *Texts() const { return &texts_; }

 private:
  int16_t ParseName(const char *name);
  int16_t OpenDatabase(const char *name, int16_t exclusive);
  int16_t OpenWithRetry(const char *name, int16_t exclusive);
  int16_t KeepConnectionString(const char *text);
  // The value of the keyword in the string (up to ';'), "" when absent.
  const char *ConnectionStringValue(const char *string, uint16_t keyword);
  DbCursor *EndCatalogCall(DbCursor *result);
  int16_t Fail(int16_t code, int16_t result);
  // The numbered text copied into `buf`: "" without a hook.
  const char *CopyText(uint16_t number, char *buf, size_t size) const;

  DbResult *catalog_ = nullptr;   // the kind's
  DbServerKind *kind_ = nullptr;  // owned
  char *database_ = nullptr;      // owned
  char *full_name_ = nullptr;     // owned
  char *server_ = nullptr;        // owned; null without a server part
  char work_[NATIVE_TEXT_SIZE] = {};
  char prefix_[NATIVE_TEXT_SIZE] = {};
  int16_t prefix_built_ = 0;
  DbStatus assembled_;
  int32_t catalog_saved_ = 0;  // the isolation a catalog call puts back
  NativeTextSet texts_ = {};
};

// The state, native code and message of sqlca; `prefix` begins the
// message. 0, 1 (a warning), 100 (no more rows) or -1. The three texts
// stay valid until the next call. The client's words come into the
// sheet's set through `texts` (null: as they are).
int16_t native_status_from_sqlca(const char **state, int32_t *native_code, const char **message,
                                 const char *prefix, DbMessageHook hook,
                                 const NativeTextSet *texts);
// The same assembled in `status`, for its holder to record.
int16_t native_sqlca_status(DbStatus *status, const char *prefix, DbMessageHook hook,
                            const NativeTextSet *texts);

// The SQL client's statements as the server kinds and the catalog ask
// for them, on a native connection.
const NativeServerOps *native_server_ops();

#endif
