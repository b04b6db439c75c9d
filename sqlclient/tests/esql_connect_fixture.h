// Connections of the embedded-SQL runtime to the stand-in server, found
// through a temporary server-host table.
#ifndef VORLA_SQLCLIENT_TESTS_ESQL_CONNECT_FIXTURE_H
#define VORLA_SQLCLIENT_TESTS_ESQL_CONNECT_FIXTURE_H

#include <unistd.h>

#include <cstring>
#include <string>

#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_connlist.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/tests/assoc_fixture.h"
#include "sqlclient/tests/standin_process.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_msgfile.h"

class ConnectFixture : public AssocDir {
 protected:
  void SetUp() override {
    AssocDir::SetUp();
    // The locale and message files of the build, under TALMORANDIR.
    for (const char *part : {"lkq", "msg"})
      ASSERT_EQ(0, symlink((std::string(VORLA_BUILD_DATA_DIR) + "/" + part).c_str(),
                           (dir_ + "/" + part).c_str()));
    forget_messages();
    state_ = esql_current_connection();
    ASSERT_NE(nullptr, state_);
    esql_clear_errors(state_);
  }
  void TearDown() override {
    close_current();
    if (saved_style_ >= 0) esql_conn_list()->connect_style = saved_style_;
    esql_clear_errors(state_);
    forget_messages();
    AssocDir::TearDown();
  }
  // The message files are searched for afresh under this test's directory.
  static void forget_messages() {
    sqlval_msgfile_close();
    std::memset(&sqlval_context()->messages, 0, sizeof(MessageFileState));
  }
  // "standin" and "stmux" (multiplexing) over TCP, "eng" the stand-in
  // started as an engine on two pipes.
  void write_table(const StandinProcess &standin) {
    std::string port = std::to_string(standin.port());
    char host[257] = {};
    gethostname(host, sizeof host - 1);
    write("zozudere", "standin onsoctcp 127.0.0.1 " + port + "\n" + "stmux onsoctcp 127.0.0.1 " +
                          port + " m=1\n" + "eng seipcpip " + host + " " VORLA_STANDIN "\n");
    set("ZADUVUREDERORO", "standin");  // the default server
  }
  // A connection to `target` as the connection statements open one:
  // connected, current, its version known and its settings sent; null on
  // failure.
  // Without `announce` the version and settings are not exchanged.
  EsqlConnection *open(const StandinProcess &standin, const char *target, bool announce = true) {
    write_table(standin);
    if (esql_client_init(state_) != 0) return nullptr;
    // Statements find the connection made as a CONNECT statement leaves
    // it, not an implicit one to open, whichever cases ran before.
    if (saved_style_ < 0) saved_style_ = esql_conn_list()->connect_style;
    esql_conn_list()->connect_style = 2;
    EsqlConnection *conn = conn_new(target, target, nullptr, nullptr, 0, state_);
    if (conn == nullptr) return nullptr;
    conn_ = conn;
    if (esql_connect(conn, nullptr, 0, state_) != 0 || conn_after_connect(conn, state_) != 0)
      conn_ = nullptr;
    if (conn_ == nullptr || !announce) {
      if (conn_ == nullptr) close_current_of(conn);
      return conn_;
    }
    if (esql_check_server_version(state_, &conn->version_flags) != 0 ||
        conn_send_environment(conn, state_) != 0 ||
        conn_server_entry(conn->stream.ctl.ascid, &conn->server_name, &conn->host,
                          &conn->server_kind, state_) != 0) {
      close_current();
      return nullptr;
    }
    return conn;
  }
  void close_current_of(EsqlConnection *conn) {
    conn_ = conn;
    close_current();
  }
  void close_current() {
    if (conn_ == nullptr) return;
    if (conn_->stream.ctl.ascid != nullptr) conn_close(conn_, 2, state_);
    esql_switch_connection(nullptr, state_);
    conn_free(conn_);
    conn_ = nullptr;
  }
  EsqlState *state_ = nullptr;
  EsqlConnection *conn_ = nullptr;
  int16_t saved_style_ = -1;  // the connection style before open, restored
};

#endif
