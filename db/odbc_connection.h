// The ODBC back end's connection: one connection handle, opened to a data
// source by name or by connection string, with transactions, options,
// driver information, escape texts, statement logs and the catalog calls.
#ifndef VORLA_DB_ODBC_CONNECTION_H
#define VORLA_DB_ODBC_CONNECTION_H

#include "db/db_classes.h"
#include "db/odbc_status.h"
#include "db/odbc_watchdog.h"

class OdbcSession;

// Knows, from connect time on, whether the driver runs statements
// asynchronously (and so can cancel them).
class OdbcMonitor : public DbMonitor {
 public:
  int16_t CanCancel() const override { return async_capable; }

  int16_t async_capable = 0;
};

class OdbcConnection : public DbConnection {
 public:
  explicit OdbcConnection(OdbcSession *session);
  ~OdbcConnection() override;

  DbCursor *NewCursor() override;
  DbCursor *ColumnPrivileges(const char *qualifier, const char *owner, const char *table) override;
  DbCursor *Columns(const char *qualifier, const char *owner, const char *table) override;
  // `exclusive` is not used by ODBC.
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
  int16_t Initialize() override;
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

  SQLHENV Environment() const;
  SQLHDBC Handle() const { return hdbc_; }
  // 2 for a driver of ODBC 2 or later, 1 before, 0 when not connected.
  int16_t DriverLevel();
  // Whether the connection's texts are UTF-8 (else the client's own set).
  int16_t Utf8() const { return utf8_; }
  // Whether dates are read as text: the driver's date structures lose
  // years before the era.
  int16_t DatesAsText() const { return dates_as_text_; }
  // Whether date, time and timestamp columns are bound as text, which the
  // cursor reads itself (DatesAsText, or a driver that gives a text that
  // is no date as NULL).
  int16_t DatesBoundAsText() const { return dates_as_text_ || dates_read_as_text_; }
  // Whether the driver compiles a statement that is not a query only when
  // it runs (SQLite's).
  int16_t CompilesLate() const { return compiles_late_; }
  // Cancels the connection's statements that block.
  OdbcWatchdog *Watchdog() { return &watchdog_; }
  void SetOdbcStatus(int kind);

 private:
  int16_t Connected(const char *kept_text);
  int16_t NotConnected();
  // Asks the connected driver which character set its texts travel in,
  // whether its dates are read as text and whether it compiles late.
  void LearnTextSet();
  int16_t EndTransaction(int16_t op);
  int16_t LogStatement(uint16_t file_message, const char *text);
  int16_t LogNativeText(const char *text);
  int16_t OpenLog(uint16_t file_message);
  int16_t SmallAnswer(int16_t value, void *out, size_t size, int32_t *kind);
  int16_t QuoteText(void *out, size_t size, int32_t *kind);
  // Runs `call` on a new cursor; the cursor, or null when it failed.
  template <typename Call>
  DbCursor *Catalog(Call call);
  // The same for a call given names (qualifier, owner, table), which go
  // to the driver in the connection's set.
  template <typename Call>
  DbCursor *CatalogNamed(const char *q, const char *o, const char *t, Call call);

  SQLHDBC hdbc_ = nullptr;
  int16_t log_flags_ = 0;
  char *native_text_ = nullptr;
  int32_t native_capacity_ = 0;
  int16_t autocommit_ = 1;
  int16_t in_transaction_ = 0;
  int16_t restore_autocommit_ = 0;
  int16_t utf8_ = 0;
  int16_t dates_as_text_ = 0;
  int16_t dates_read_as_text_ = 0;
  int16_t compiles_late_ = 0;
  OdbcWatchdog watchdog_;
  OdbcStatusText text_ = {};
};

// The connection string as kept: the value of every password attribute
// (message 4852's keyword, PWD= or PASSWORD=, in any case; a braced value
// to its closing brace) becomes ***. A new memory block, or null.
char *odbc_mask_password(const char *text, const char *keyword);
// A connection string attribute's value as written into `out` (`size`
// bytes, NUL added): braced, with "}" doubled, when it holds a character
// a connection string gives a meaning to. Its length.
size_t odbc_attribute_value(const char *value, char *out, size_t size);

// A UTF-8 copy of a text in the client's set (a new memory block), or null.
char *odbc_utf8_copy(const char *text);

#endif
