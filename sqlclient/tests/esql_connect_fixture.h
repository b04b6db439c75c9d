// Connections of the embedded-SQL runtime to the stand-in server, found
// through a temporary server-host table: "standin" and "stmux" (the
// multiplexing entry) over TCP.
#ifndef VORLA_SQLCLIENT_TESTS_ESQL_CONNECT_FIXTURE_H
#define VORLA_SQLCLIENT_TESTS_ESQL_CONNECT_FIXTURE_H

#include <unistd.h>

#include <cstring>
#include <string>

#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/esql/esql_connect.h"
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
    esql_clear_errors(state_);
    forget_messages();
    AssocDir::TearDown();
  }
  // The message files are searched for afresh under this test's directory.
  static void forget_messages() {
    sqlval_msgfile_close();
    std::memset(&sqlval_context()->messages, 0, sizeof(MessageFileState));
  }
  void write_table(const StandinProcess &standin) {
    std::string port = std::to_string(standin.port());
    write("zozudere", "standin onsoctcp 127.0.0.1 " + port + "\n" + "stmux onsoctcp 127.0.0.1 " +
                          port + " m=1\n");
  }
  // A connection to `target`, current and with its stream ready; null on
  // failure.
  EsqlConnection *open(const StandinProcess &standin, const char *target) {
    write_table(standin);
    EsqlConnection *conn = conn_new(target, target, nullptr, nullptr, 0, state_);
    if (conn == nullptr) return nullptr;
    NvcControl *ctl = &conn->stream.ctl;
    NsName name = {NS_NAME_TEXT, target};
    ConnectOptions options = {PF_MODE_ANY, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ConnectParams params = {};
    std::strcpy(params.service, "dazizar");
    char version[] = "7.24.UC5  ", family[] = "sqli";
    params.version = version;
    params.family = family;
    params.names.version = -1;
    params.names.extra = -1;
    ServerEntryList *list = nullptr;
    bool open = ns_resolve(ctl, 1, nullptr, &name, &list) == 0;
    if (open) ctl->ascid = nvc_assoc_new(ctl, NVC_KIND_CONNECTION, nullptr);
    PfConnectRequest request = {&params, &options, nullptr, nullptr,
                                list != nullptr ? &list->entries[0] : nullptr};
    open = open && ctl->ascid != nullptr && pf_connect(ctl, &pf_, &request) == 0;
    ns_free_list(list);
    conn_ = conn;
    if (!open || conn_after_connect(conn, state_) != 0) {
      close_current();
      return nullptr;
    }
    return conn;
  }
  void close_current() {
    if (conn_ == nullptr) return;
    NvcControl *ctl = &conn_->stream.ctl;
    if (ctl->ascid != nullptr) {
      pf_release(ctl, &pf_, pf_.state == PF_STATE_OPEN ? 9 : 10);
      nvc_assoc_free(ctl->ascid);
    }
    pf_message_free(&pf_.reply);
    pf_ = {};
    esql_switch_connection(nullptr, state_);
    conn_free(conn_);
    conn_ = nullptr;
  }
  EsqlState *state_ = nullptr;
  EsqlConnection *conn_ = nullptr;
  PfState pf_ = {};
};

#endif
