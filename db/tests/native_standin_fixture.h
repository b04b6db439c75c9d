// The native back end against the SQL client's stand-in server and its
// SQLite engine: a session and a connection of the back end, the
// stand-in started with its databases in the test's directory, and
// helpers that run statements and read catalog results.
#ifndef VORLA_DB_TESTS_NATIVE_STANDIN_FIXTURE_H
#define VORLA_DB_TESTS_NATIVE_STANDIN_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/native_session.h"
#include "db/tests/native_catalog_rows.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "sqlclient/esql/esql_connlist.h"
#include "sqlclient/tests/esql_connect_fixture.h"

class NativeStandin : public ConnectFixture {
 protected:
  static DbStatus *RecordCode(int16_t code) {
    static DbStatus status;
    status.Set("HY000", code, "");
    return &status;
  }
  static const char *HookText(uint16_t n) { return msg_cstr(n); }

  void SetUp() override {
    ConnectFixture::SetUp();
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
    session = db_new<NativeDbSession>();
    session->SetMessageHook(HookText);
    session->SetErrorTextCallback(RecordCode);
    session->SetAppName("VorlaPro");
    ASSERT_EQ(0, session->Initialize());
    connection = static_cast<NativeDbConnection *>(session->NewConnection());
    ASSERT_NE(nullptr, connection);
  }
  void TearDown() override {
    db_destroy(session);
    esql_disconnect_stmt(ESQL_CONN_ALL, nullptr, 2, 0);
    standin_.reset();  // ends the stand-in's process group, also after a failure
    ConnectFixture::TearDown();
  }
  // Starts the stand-in with its databases in the test's directory.
  void Start(std::vector<std::string> switches = {}) {
    switches.insert(switches.end(), {"-dir", dir_});
    standin_ = std::make_unique<StandinProcess>(switches);
    ASSERT_GT(standin_->port(), 0);
    write_table(*standin_);
  }
  // Makes database `name` ("create database ..." with `how` appended) and
  // opens it through the connection.
  void OpenNew(const std::string &name, const std::string &how = " with log") {
    // A database with a log answers with a warning.
    ASSERT_LE(0, session->ExecuteDirect(("create database " + name + how).c_str()))
        << Code(session);
    ASSERT_EQ(0, connection->Connect(name.c_str(), nullptr, nullptr, 0)) << Code(connection);
  }
  // Runs statements through a cursor of the connection.
  void Run(std::initializer_list<std::string> statements) {
    for (const std::string &sql : statements) {
      DbCursor *cursor = connection->NewCursor();
      ASSERT_NE(nullptr, cursor);
      EXPECT_EQ(0, cursor->Prepare(nullptr, sql.c_str())) << sql << " " << Code(connection);
      EXPECT_GE(cursor->Execute(), 0) << sql << " " << Code(connection);
      db_destroy(cursor);
    }
  }
  // The native code of a session's, connection's or cursor's status.
  template <typename Object>
  static int32_t Code(const Object *object) {
    DbStatus status;
    object->CopyStatus(&status);
    return status.NativeCode();
  }
  int32_t Code() const { return Code(connection); }
  // Every row of a catalog cursor (none for no cursor), which is destroyed.
  static std::vector<std::string> Rows(DbCursor *cursor) {
    if (cursor == nullptr) return {};
    std::vector<std::string> rows = catalog_cursor_rows(cursor);
    db_destroy(cursor);
    return rows;
  }
  // The session's user as the stand-in names the owner of tables.
  std::string Owner() {
    char user[64] = {};
    int32_t kind = 0;
    EXPECT_EQ(0, connection->GetInfo(47, user, sizeof user, &kind)) << Code();
    return user;
  }

  pid_t StandinPid() const { return standin_ != nullptr ? standin_->pid() : -1; }

  NativeDbSession *session = nullptr;
  NativeDbConnection *connection = nullptr;

 private:
  std::unique_ptr<StandinProcess> standin_;
};

#endif
