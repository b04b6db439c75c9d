// The kinds of database server the native back end meets through the
// same SQL client: a basic server, a full server by version and feature
// level, and two gateways. A connection probes its server right after
// opening a database and answers information, option, isolation and
// literal requests through the kind it made.
#ifndef VORLA_DB_NATIVE_DIALECT_H
#define VORLA_DB_NATIVE_DIALECT_H

#include <cstddef>
#include <cstdint>

#include "db/db_classes.h"

class DbResult;
struct NativeEsqlCalls;
struct NativeTextSet;

// The monitor of the basic and full servers: the plain one, which cannot
// cancel.
class NativeDbMonitor : public DbMonitor {};

// What a server kind asks of its native connection: the SQL client's
// statements run on the connection's behalf. The sqlcode answers are the
// client's; the short answers are the connection's status results.
struct NativeServerOps {
  int (*execute_immediate)(DbConnection *connection, const char *sql);
  int (*prepare)(DbConnection *connection, const char *statement, const char *sql);
  // Describes a prepared statement: its column count, or a negative sqlcode.
  int (*describe_count)(DbConnection *connection, const char *statement);
  int (*free_statement)(DbConnection *connection, const char *statement);
  int (*set_isolation)(DbConnection *connection, int level);
  int (*set_explain)(DbConnection *connection, int on);
  // The first column of the query's first row into the buffer.
  int16_t (*query_first_value)(DbConnection *connection, const char *sql, char *buf, size_t size);
  // Catalog work runs at the lowest isolation; the end puts it back: 0 or
  // a negative status.
  int16_t (*begin_catalog_call)(DbConnection *connection);
  int16_t (*end_catalog_call)(DbConnection *connection);
  // The object's status from sqlca, as the result of an operation.
  int16_t (*status_from_sqlca)(DbReporter *object);
  const char *(*full_name)(DbConnection *connection);
  const char *(*database_name)(DbConnection *connection);
  // The SQL client's calls of the cursor and the catalog queries.
  const NativeEsqlCalls *esql;
  // The connection's message prefix: the server's label and the database
  // once connected, the application's name before.
  const char *(*message_prefix)(DbConnection *connection);
  // The conversions of the connection's texts; null converts none.
  const NativeTextSet *(*text_set)(DbConnection *connection);
};

// Isolation values of the program.
enum : int32_t {
  DB_ISOLATION_DIRTY_READ = 1,
  DB_ISOLATION_COMMITTED_READ = 2,
  DB_ISOLATION_REPEATABLE_READ = 8,
  DB_ISOLATION_CURSOR_STABILITY = 128,
};

class DbServerKind : public DbObject {
 public:
  DbServerKind(DbConnection *connection, const NativeServerOps *ops, char warn1, char warn2);
  ~DbServerKind() override;

  virtual int16_t LiteralText(const void *value, int16_t value_type, int16_t first_field,
                              int16_t last_field, char *buf, size_t size);
  virtual int16_t OuterJoins() { return 0; }
  virtual int32_t CursorCommitBehavior() { return 2; }
  virtual int32_t CursorRollbackBehavior() { return 1; }
  virtual int16_t VersionText(char *buf, size_t size);
  virtual const char *Label();
  virtual int16_t InfoCode3(int16_t *out);
  virtual int16_t InfoCode4(int16_t *out);
  virtual int32_t IsolationOptions() { return 136; }
  virtual int16_t InfoCode2(int16_t *out);
  virtual int16_t InfoCode0(int16_t *out);
  virtual int16_t MaxNameLength() { return 18; }
  virtual int16_t MaxCursorNameLength() { return 18; }
  virtual int16_t MaxOwnerNameLength() { return 8; }
  virtual int32_t ScrollOptions() { return 17; }
  virtual int16_t UserName(char *buf, size_t size);
  virtual int16_t Init() = 0;
  virtual int16_t SetOptionFlags(int16_t flags);
  virtual int16_t SetIsolation(int32_t value);

  // Answers DbConnection::GetInfo: kind 1 text, 2 short, 3 int.
  int16_t GetInfo(uint16_t info_type, void *out, size_t size, int32_t *kind);
  // The last step of every Init: a plain monitor and a builder without
  // catalog support where the kind's own cannot serve.
  int16_t FinishInit();
  // 1, 2, 4, 8, 16, 128: code 10 and -3; anything else code 15 and -1.
  int16_t CheckIsolation(int32_t value);

  DbConnection *Connection() const { return connection_; }
  DbResult *Catalog() const { return catalog_; }
  DbMonitor *Monitor() const { return monitor_; }
  const char *DbmsName() const { return dbms_name_; }
  int16_t Transactions() const { return transactions_; }
  int16_t AutoCommit() const { return autocommit_; }
  int32_t Isolation() const { return isolation_; }
  int16_t OptionFlags() const { return option_flags_; }

 protected:
  // The numbered text of the connection's message hook ("" without one).
  const char *Text(uint16_t number) const;
  int16_t Fail(int16_t code, int16_t result);
  // A copy of the numbered text as the DBMS name: 0, or code 7 and -1.
  int16_t TakeDbmsName(uint16_t number);
  // The cached text, fetched with the query on first use, into buf.
  int16_t CachedQuery(char **cache, uint16_t query, char *buf, size_t size);
  // Runs the client's isolation statement for a mapped level.
  int16_t ApplyIsolation(int32_t value, int level);

  DbConnection *connection_;
  const NativeServerOps *ops_;
  DbResult *catalog_ = nullptr;   // owned
  DbMonitor *monitor_ = nullptr;  // owned
  char *dbms_name_ = nullptr;     // owned
  int16_t transactions_;
  int32_t isolation_ = 0;
  int16_t autocommit_;
  int16_t option_flags_ = 0;
  char work_[512] = {};
  char *user_name_ = nullptr;  // owned cache
  char *version_ = nullptr;    // owned cache
};

class GatewayServerKind : public DbServerKind {
 public:
  GatewayServerKind(DbConnection *connection, const NativeServerOps *ops, char warn1, char warn2,
                    const char *sqlerrm);
  int16_t LiteralText(const void *, int16_t, int16_t, int16_t, char *, size_t) override;
  int16_t VersionText(char *buf, size_t size) override;
  int16_t Init() override;

 protected:
  virtual uint16_t DbmsNameText() const;
  virtual DbResult *NewCatalog();

  char identification_[72] = {};  // sqlerrm as the probe left it
};

class ShortNameGatewayServerKind : public GatewayServerKind {
 public:
  using GatewayServerKind::GatewayServerKind;
  const char *Label() override;
  int16_t MaxNameLength() override { return 10; }
  int16_t MaxOwnerNameLength() override { return 10; }

 protected:
  uint16_t DbmsNameText() const override;
  DbResult *NewCatalog() override;
};

class BasicServerKind : public DbServerKind {
 public:
  using DbServerKind::DbServerKind;
  int16_t LiteralText(const void *value, int16_t value_type, int16_t first_field,
                      int16_t last_field, char *buf, size_t size) override;
  int16_t OuterJoins() override { return 1; }
  int32_t CursorRollbackBehavior() override { return 2; }
  int16_t VersionText(char *buf, size_t size) override;
  const char *Label() override;
  int16_t InfoCode3(int16_t *out) override;
  int16_t InfoCode4(int16_t *out) override;
  int32_t IsolationOptions() override { return 1; }
  int16_t InfoCode2(int16_t *out) override;
  int16_t InfoCode0(int16_t *out) override;
  int16_t Init() override;
  int16_t SetOptionFlags(int16_t flags) override;
  int16_t SetIsolation(int32_t value) override;
};

class FullServerKind : public BasicServerKind {
 public:
  using BasicServerKind::BasicServerKind;
  const char *Label() override;
  int16_t InfoCode3(int16_t *out) override;
  int32_t IsolationOptions() override { return 139; }
  int16_t Init() override;
  int16_t SetIsolation(int32_t value) override;

  int32_t MajorVersion() const { return major_version_; }
  int32_t FeatureLevel() const { return feature_level_; }

 private:
  // The statement that prepares marks the level it stands for.
  int32_t ProbeFeatureLevel();

  int32_t major_version_ = 0;
  int32_t feature_level_ = 0;
};

// Probes the server after its database was opened and makes the matching
// kind: 0 (the kind set), -3 a gateway tag of neither gateway, -1 failure.
int16_t select_database_class(DbServerKind **kind, DbConnection *connection,
                              const NativeServerOps *ops);

#endif
