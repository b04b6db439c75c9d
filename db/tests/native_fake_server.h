// A connection and a scripted server for the native back end's server
// kinds and catalog builders: the SQL client's answers come from the
// test, and every statement the kinds run is recorded.
#ifndef VORLA_DB_TESTS_NATIVE_FAKE_SERVER_H
#define VORLA_DB_TESTS_NATIVE_FAKE_SERVER_H

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "db/db_classes.h"
#include "db/native_dialect.h"
#include "db/tests/native_fake_esql.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "sqlclient/sqlca.h"

// Supplies a session, a connection and a table of server operations that let the native back end's
// code run without a database. The operations find their scripted answers in the FakeServer held
// by the connection they are given, and most also log what was asked. The table includes the fake
// SQL client's calls, so cursor work goes to that shared state instead. The fixture builds the
// session and connection before each test, clears the client's state, and destroys the session
// afterwards.
class FakeSession : public DbSession {
 public:
  // Runs before the base destructor, so the connections go while the session they were built with
  // still exists.
  ~FakeSession() override { connections_.DestroyAll(); }
  // Tests create their connection themselves and attach it with AddConnection.
  DbConnection *NewConnection() override { return nullptr; }
  int16_t ListDatabases(int32_t *count, char ***names) override {
    *count = 0;
    *names = nullptr;
    // Answers 100, no data, to go with the zero count and null list.
    return 100;
  }
  int16_t BackendType() override { return DB_BACKEND_TYPE_NATIVE; }
};

// The server's side as the test sets it, and what the kinds asked of it.
struct FakeServer {
  // Result of each statement run immediately. The code and probe_errm are placed in sqlca
  // together.
  int32_t probe_code = 0;
  std::string probe_errm;
  // Looked up by the whole SQL text, unlike the fake client's queries, which match on a part of
  // it.
  std::map<std::string, int> prepare_codes;  // by SQL text; 0 when absent
  int describe_columns = 7;
  // A text missing here makes the query operation return -1, so a test lists each query that
  // should find a value.
  std::map<std::string, std::string> first_values;  // by SQL text
  int16_t catalog_begin = 0;
  int16_t catalog_end = 0;
  std::vector<std::string> log;
};

// Only Transaction does any recording. The other overrides are fixed answers: null for cursors,
// and 0 or -3 for status codes.
class FakeConnection : public DbConnection {
 public:
  explicit FakeConnection(DbSession *session) : DbConnection(session) {}
  FakeServer server;
  // Holds the operation codes in the order they were requested, so a test can check their sequence
  // as well as their presence.
  std::vector<int16_t> transactions;

  DbCursor *NewCursor() override { return nullptr; }
  DbCursor *ColumnPrivileges(const char *, const char *, const char *) override { return nullptr; }
  DbCursor *Columns(const char *, const char *, const char *) override { return nullptr; }
  int16_t Connect(const char *, const char *, const char *, int16_t) override { return -3; }
  int16_t DriverConnect(const char *, int16_t) override { return -3; }
  int16_t LiteralText(const void *, int16_t, int16_t, int16_t, char *, size_t) override {
    return -3;
  }
  DbCursor *TypeInfo(int16_t) override { return nullptr; }
  int16_t Disconnect() override { return 0; }
  int16_t NumberedText(uint8_t, char *, size_t) override { return -3; }
  int16_t GetAutoCommit(int16_t *) override { return -3; }
  int16_t GetLogFlags(int16_t *) override { return -3; }
  int16_t GetDbInfo(int16_t, void *, size_t, int32_t *) override { return -3; }
  int16_t GetInfo(uint16_t, void *, size_t, int32_t *) override { return -3; }
  int16_t GetIsolation(int32_t *) override { return -3; }
  int16_t GetOption(uint16_t, void *, size_t, int32_t *) override { return -3; }
  DbCursor *Statistics(const char *, const char *, const char *) override { return nullptr; }
  int16_t BeforeExecute(int32_t) override { return 0; }
  int16_t OuterJoinText(const char *, const char *, const char *, char **, char **) override {
    return -3;
  }
  DbCursor *PrimaryKeys(const char *, const char *, const char *) override { return nullptr; }
  int16_t SetAutoCommit(int16_t) override { return -3; }
  int16_t SetLogFlags(int16_t) override { return -3; }
  int16_t SetIsolation(int32_t) override { return -3; }
  int16_t SetOption(uint16_t, const void *, size_t, int32_t) override { return -3; }
  DbCursor *SpecialColumns(int16_t, const char *, const char *, const char *, int16_t,
                           int16_t) override {
    return nullptr;
  }
  DbCursor *Tables(const char *, const char *, const char *) override { return nullptr; }
  DbCursor *TablePrivileges(const char *, const char *, const char *) override { return nullptr; }
  int16_t Transaction(int16_t op) override {
    transactions.push_back(op);
    return 0;
  }
};

// The cast is not checked at run time, so each connection given to these operations must be a
// FakeConnection.
inline FakeServer &fake_server(DbConnection *c) { return static_cast<FakeConnection *>(c)->server; }

// Writes the same global sqlca as the fake client does, so whichever call came last decides what a
// later status check sees.
inline void fake_set_code(int32_t code) {
  std::memset(&sqlca, 0, sizeof sqlca);
  std::memset(sqlca.sqlwarn, ' ', sizeof sqlca.sqlwarn);
  sqlca.sqlcode = code;
}

inline const NativeServerOps *fake_server_ops() {
  // Entries are matched to the members of NativeServerOps by position. None of them captures
  // anything, so each can become a plain function pointer.
  static const NativeServerOps ops = {
      [](DbConnection *c, const char *sql) {
        FakeServer &s = fake_server(c);
        s.log.push_back(std::string("immediate ") + sql);
        fake_set_code(s.probe_code);
        // Must come after fake_set_code, which zeroes sqlca. Copying one byte less than the field
        // holds leaves its last zero as the terminator.
        std::strncpy(sqlca.sqlerrm, s.probe_errm.c_str(), sizeof sqlca.sqlerrm - 1);
        return int(s.probe_code);
      },
      [](DbConnection *c, const char *name, const char *sql) {
        FakeServer &s = fake_server(c);
        s.log.push_back(std::string("prepare ") + name + " " + sql);
        const auto it = s.prepare_codes.find(sql);
        // SQL that the test did not list prepares with code 0.
        fake_set_code(it == s.prepare_codes.end() ? 0 : it->second);
        return int(sqlca.sqlcode);
      },
      [](DbConnection *c, const char *name) {
        fake_server(c).log.push_back(std::string("describe ") + name);
        // The same column count is given for every statement name.
        return fake_server(c).describe_columns;
      },
      [](DbConnection *c, const char *name) {
        fake_server(c).log.push_back(std::string("free ") + name);
        return 0;
      },
      [](DbConnection *c, int level) {
        fake_server(c).log.push_back("isolation " + std::to_string(level));
        // Clears any earlier error, so that a status check after this call reports success.
        fake_set_code(0);
        return 0;
      },
      [](DbConnection *c, int on) {
        fake_server(c).log.push_back("explain " + std::to_string(on));
        fake_set_code(0);
        return 0;
      },
      [](DbConnection *c, const char *sql, char *buf, size_t size) -> int16_t {
        FakeServer &s = fake_server(c);
        s.log.push_back(std::string("query ") + sql);
        const auto it = s.first_values.find(sql);
        // Leaves the buffer untouched when the test set no value for this text.
        if (it == s.first_values.end()) return -1;
        // The size must be at least 1, because one byte is kept for the terminator and a longer
        // value is cut.
        std::strncpy(buf, it->second.c_str(), size - 1);
        buf[size - 1] = '\0';
        return 0;
      },
      [](DbConnection *c) {
        fake_server(c).log.push_back("begin catalog");
        // Returns the scripted result without changing sqlca.
        return fake_server(c).catalog_begin;
      },
      [](DbConnection *c) {
        fake_server(c).log.push_back("end catalog");
        return fake_server(c).catalog_end;
      },
      [](DbReporter *) -> int16_t {
        // Derives the status from sqlca and ignores the reporter: -201 becomes -1, 100 stays 100,
        // and 0 or any other positive code becomes 0.
        return sqlca.sqlcode < 0 ? -1 : sqlca.sqlcode == 100 ? 100 : 0;
      },
      [](DbConnection *) { return "stores@srv"; },
      [](DbConnection *) { return "stores"; },
      fake_esql_calls(),
      [](DbConnection *) { return "[Fake][stores] "; },
      [](DbConnection *) -> const NativeTextSet * { return nullptr; },
  };
  return &ops;
}

// A session with the core texts and one fake connection; statuses keep
// their code as the native code.
class FakeNativeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion ends SetUp at once, and the test body is then not run.
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
    session = db_new<FakeSession>();
    // The returned pointer must outlive the call, so the status is static. Each call overwrites
    // it, so the result has to be copied before the next one. The code goes in as the native code,
    // where CodeOf reads it.
    session->SetErrorTextCallback([](int16_t code) {
      static DbStatus status;
      status.Set("HY000", code, "");
      return &status;
    });
    session->SetMessageHook([](uint16_t n) -> const char * { return msg_cstr(n); });
    connection = db_new<FakeConnection>(session);
    session->AddConnection(connection);
    // The fake client's state lasts for the whole process, so without this a test would see the
    // queries and log of the one before it.
    fake_esql().Reset();
  }
  // Destroying the session also destroys the connection added to it, so tests must not destroy the
  // connection themselves.
  void TearDown() override { db_destroy(session); }
  // Works on a copy of the object's status, so the object itself is left as it was.
  static int32_t CodeOf(const DbReporter *object) {
    DbStatus status;
    object->CopyStatus(&status);
    return status.NativeCode();
  }

  FakeSession *session = nullptr;
  FakeConnection *connection = nullptr;
};

#endif
