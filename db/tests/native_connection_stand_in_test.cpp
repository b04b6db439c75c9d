// The native connection and its server kinds against the stand-in server:
// autocommit by how a database was made, database statements outside a
// connection, a disconnect refused during a transaction, the kept
// connection string, and the kind the probe after connect chooses with
// what each kind answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "db/db_backend.h"
#include "db/native_dialect.h"
#include "db/native_esql.h"
#include "db/tests/native_standin_fixture.h"
#include "foundation/hooks.h"

namespace {

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class NativeConnectionStandin : public NativeStandin {
 protected:
  void TearDown() override {
    db_close_session();
    NativeStandin::TearDown();
  }
  // A fresh stand-in with `switches`, the client's connection to the
  // last one ended first.
  void Restart(std::vector<std::string> switches) {
    connection->Disconnect();
    esql_disconnect_stmt(ESQL_CONN_ALL, nullptr, 2, 0);
    Start(std::move(switches));
  }
  std::string Text(uint16_t info_type) {
    char text[64] = {};
    int32_t kind = 0;
    EXPECT_GE(connection->GetInfo(info_type, text, sizeof text, &kind), 0) << info_type;
    EXPECT_EQ(1, kind);
    return text;
  }
  int32_t Number(uint16_t info_type) {
    int32_t value = 0, kind = 0;
    EXPECT_EQ(0, connection->GetInfo(info_type, &value, sizeof value, &kind)) << info_type;
    return kind == 2 ? static_cast<int16_t>(value) : value;
  }
};

TEST_F(NativeConnectionStandin, AutocommitFollowsHowTheDatabaseWasMade) {
  Start();
  struct Case {
    const char *name, *how;
    int16_t autocommit, transactions;
  };
  const Case cases[] = {
      {"plain", "", 1, 0},
      {"logged", " with log", 1, 1},
      {"ansi", " with log mode ansi", 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    OpenNew(c.name, c.how);
    int16_t flag = -1;
    EXPECT_EQ(0, connection->GetAutoCommit(&flag));
    EXPECT_EQ(c.autocommit, flag);
    int32_t option = -1, kind = 0;
    EXPECT_EQ(0, connection->GetOption(102, &option, sizeof option, &kind));
    EXPECT_EQ(c.autocommit, option);
    EXPECT_EQ(c.transactions, Number(46));
    // Autocommit cannot be changed, whatever the database.
    EXPECT_EQ(-3, connection->SetAutoCommit(c.autocommit == 0 ? 1 : 0));
    EXPECT_EQ(10, Code());
    EXPECT_EQ(-3, connection->SetOption(102, &option, sizeof option, 3));
    EXPECT_EQ(10, Code());
    EXPECT_EQ(0, connection->Disconnect());
  }
}

TEST_F(NativeConnectionStandin, ServerPartIsRetriedAsAReferenceToTheServer) {
  Start();
  ASSERT_LE(0, session->ExecuteDirect("create database retry"));
  // The server does not take a quoted name with a server part.
  struct Form {
    const char *name;
    int code;
  };
  // A server it cannot reach is refused, named in the message.
  for (const Form &f : {Form{"retry@standin", -354}, Form{"//standin/retry", 0}, Form{"retry", 0},
                        Form{"//nosuchserver/retry", -908}}) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.code, nesql_open_database(f.name, 0));
    nesql_close_database();
  }
  ASSERT_EQ(0, connection->Connect("retry@standin", nullptr, nullptr, 0)) << Code();
  EXPECT_EQ("retry@standin", Text(2));
  EXPECT_EQ("retry", Text(16));
  EXPECT_EQ(0, connection->Disconnect());
}

// A named server that does not exist fails to connect; the database on
// the server at hand stays reachable.
TEST_F(NativeConnectionStandin, UnknownServerFailsToConnect) {
  Start();
  ASSERT_LE(0, session->ExecuteDirect("create database vp"));
  EXPECT_GT(0, connection->Connect("vp@nosuchserver", nullptr, nullptr, 0));
  EXPECT_EQ(0, connection->IsConnected());
  EXPECT_EQ(-908, Code());
  ASSERT_EQ(0, connection->Connect("vp@standin", nullptr, nullptr, 0)) << Code();
  EXPECT_EQ(0, connection->Disconnect());
}

// The back end never connects as someone other than asked: a user or a
// password it cannot use is refused.
TEST_F(NativeConnectionStandin, CredentialsItCannotUseAreRefused) {
  Start();
  ASSERT_LE(0, session->ExecuteDirect("create database cred"));
  EXPECT_EQ(-1, connection->Connect("cred", "alice", "wrong", 0));
  EXPECT_EQ(DB_ERR_CREDENTIALS_UNUSED, Code());
  EXPECT_EQ(-1, connection->Connect("cred", nullptr, "wrong", 0));
  EXPECT_EQ(-1, connection->DriverConnect("DSN=cred;UID=alice", 0));
  EXPECT_EQ(DB_ERR_CREDENTIALS_UNUSED, Code());
  EXPECT_EQ(0, connection->IsConnected());
  ASSERT_EQ(0, connection->Connect("cred", nullptr, nullptr, 0)) << Code();
  EXPECT_EQ(0, connection->Disconnect());
}

TEST_F(NativeConnectionStandin, DatabaseStatementsOutsideAConnection) {
  Start();
  DbStatus status;
  // A made database is closed again at once: the next statement has none.
  EXPECT_EQ(1, session->ExecuteDirect("create database made with log")) << Code(session);
  EXPECT_TRUE(exists(dir_ + "/made.db"));
  EXPECT_EQ(-1, session->ExecuteDirect("create table t (a integer)"));
  EXPECT_EQ(-349, Code(session));
  for (const char *opening : {"database made", "DATABASE made exclusive", "start database made"}) {
    SCOPED_TRACE(opening);
    EXPECT_EQ(-1, session->ExecuteDirect(opening));
    EXPECT_EQ(3, Code(session));
  }
  EXPECT_EQ(0, session->ExecuteDirect("drop database made")) << Code(session);
  EXPECT_FALSE(exists(dir_ + "/made.db"));
}

TEST_F(NativeConnectionStandin, OpenTransactionKeepsTheConnection) {
  Start();
  OpenNew("txn");
  Run({"create table t (a integer)"});
  DbCursor *cursor = connection->NewCursor();
  ASSERT_NE(nullptr, cursor);
  ASSERT_EQ(0, cursor->Prepare(nullptr, "select a from t"));
  ASSERT_EQ(0, connection->Transaction(0));
  Run({"insert into t values (7)"});
  EXPECT_EQ(-1, connection->Disconnect());
  EXPECT_EQ(-377, Code());
  DbStatus status;
  connection->CopyStatus(&status);
  char state[6] = {};
  status.GetSqlState(state, 5);
  EXPECT_STREQ("25000", state);
  EXPECT_EQ(1, connection->IsConnected());
  // The cursor is still the connection's and still reads the database.
  int32_t value = 0, size = 4, length = 0;
  void *buffer = &value;
  ASSERT_EQ(0, cursor->BindColumn(0, 3, &buffer, &size, &length, 0));
  ASSERT_EQ(0, cursor->Declare("c_txn", 0, 0)) << Code(cursor);
  ASSERT_EQ(0, cursor->Open()) << Code(cursor);
  EXPECT_EQ(0, cursor->Fetch(1, 0));
  EXPECT_EQ(7, value);
  EXPECT_EQ(0, cursor->Close());
  EXPECT_EQ(0, connection->Transaction(1));
  EXPECT_EQ(0, connection->Disconnect());
  EXPECT_EQ(0, connection->IsConnected());
}

// The kept connection string is the one given; one that names a user or
// a password is refused before anything is kept, so none shows.
TEST_F(NativeConnectionStandin, KeptConnectionStringNeverShowsThePassword) {
  Start();
  ASSERT_LE(0, session->ExecuteDirect("create database stores"));
  char error[256] = {};
  ASSERT_EQ(0, db_select_backend(DB_BACKEND_NATIVE, error, sizeof error)) << error;
  ASSERT_EQ(-1, db_connect("stores", "bob", "secret", 0));
  for (const char *refused :
       {"DSN=stores;UID=bob;PWD=secret", "PWD=secret;DSN=stores", "UID=bob;DSN=stores"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(-1, db_driver_connect(refused, 0));
    char kept[256] = {};
    EXPECT_EQ(-1, db_connection_string(kept, sizeof kept));
  }
  ASSERT_EQ(0, db_driver_connect("DSN=stores", 0));
  char kept[256] = {};
  EXPECT_EQ(0, db_connection_string(kept, sizeof kept));
  EXPECT_STREQ("DSN=stores", kept);
  EXPECT_EQ(0, db_disconnect());
}

TEST_F(NativeConnectionStandin, ServerKindChosenByTheProbe) {
  struct Case {
    std::vector<std::string> switches;
    const char *kind;
    const char *outer_joins;  // information type 38
    int32_t isolation_options;
    uint16_t label;
    bool catalog;
  };
  // Only the full server describes the catalog's probe as it expects.
  const Case cases[] = {
      {{}, "full", "Y", 139, 4712, true},
      {{"-basic"}, "basic", "Y", 1, 4710, false},
      {{"-gateway", "GWO"}, "gateway", "N", 136, 4713, false},
      {{"-gateway", "GWS"}, "short", "N", 136, 4714, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    Restart(c.switches);
    std::string name = std::string("k") + c.kind;
    OpenNew(name, " with log");
    DbServerKind *kind = connection->ServerKind();
    ASSERT_NE(nullptr, kind);
    EXPECT_STREQ(c.outer_joins, Text(38).c_str());
    EXPECT_EQ("\"", Text(29));
    EXPECT_EQ(c.isolation_options, Number(72));
    EXPECT_STREQ(msg_cstr(c.label), kind->Label());
    bool gateway = dynamic_cast<GatewayServerKind *>(kind) != nullptr;
    EXPECT_EQ(gateway, c.outer_joins[0] == 'N');
    EXPECT_EQ(dynamic_cast<ShortNameGatewayServerKind *>(kind) != nullptr,
              std::strcmp(c.kind, "short") == 0);
    EXPECT_EQ(dynamic_cast<FullServerKind *>(kind) != nullptr, std::strcmp(c.kind, "full") == 0);
    // Without a catalog every catalog call is refused.
    DbCursor *types = connection->TypeInfo(0);
    EXPECT_EQ(c.catalog, types != nullptr);
    EXPECT_EQ(c.catalog ? 0 : 10, Code());
    db_destroy(types);
    DbCursor *tables = connection->Tables(nullptr, nullptr, nullptr);
    EXPECT_EQ(c.catalog, tables != nullptr);
    EXPECT_EQ(c.catalog ? 0 : 10, Code());
    db_destroy(tables);
    EXPECT_EQ(0, connection->Disconnect());
  }
}

TEST_F(NativeConnectionStandin, UnknownGatewayTagCannotConnect) {
  Start({"-gateway", "XYZ"});
  ASSERT_LE(0, session->ExecuteDirect("create database stores"));
  EXPECT_EQ(-3, connection->Connect("stores", nullptr, nullptr, 0));
  EXPECT_EQ(10, Code());
  EXPECT_EQ(0, connection->IsConnected());
  EXPECT_EQ(nullptr, connection->ServerKind());
}

TEST_F(NativeConnectionStandin, IsolationOfTheBasicAndFullServers) {
  struct Case {
    std::vector<std::string> switches;
    int32_t level, result, code, current;
  };
  const Case cases[] = {
      {{"-basic"}, 1, 0, 0, 1}, {{"-basic"}, 2, -3, 10, 1}, {{"-basic"}, 128, -3, 10, 1},
      {{}, 128, 0, 0, 128},     {{}, 1, 0, 0, 1},           {{}, 8, 0, 0, 8},
      {{}, 3, -1, 15, 2},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.level);
    Restart(c.switches);
    OpenNew("iso" + std::to_string(n++), " with log");
    EXPECT_EQ(c.result, connection->SetIsolation(c.level));
    EXPECT_EQ(c.code, Code());
    int32_t current = 0;
    EXPECT_EQ(0, connection->GetIsolation(&current));
    EXPECT_EQ(c.current, current);
    // The server took the statement: the connection still works.
    Run({"create table t (a integer)"});
    EXPECT_EQ(0, connection->Disconnect());
  }
}

TEST_F(NativeConnectionStandin, FullServerVersionUserAndFeatureLevel) {
  Start();
  OpenNew("full", " with log");
  auto *full = dynamic_cast<FullServerKind *>(connection->ServerKind());
  ASSERT_NE(nullptr, full);
  EXPECT_EQ("9.40", Text(18));
  EXPECT_EQ(9, full->MajorVersion());
  EXPECT_EQ(2, full->FeatureLevel());
  EXPECT_EQ(msg_cstr(4720), Text(17));
  EXPECT_FALSE(Text(47).empty());
  int16_t level = 0;
  int32_t kind = 0;
  EXPECT_EQ(0, connection->GetDbInfo(3, &level, sizeof level, &kind));
  EXPECT_EQ(4, level);
}

}  // namespace
namespace {

// The reference to a named server is sent while its statement fits the
// module's text (259 characters: a server name of 240 beside "retry"),
// and refused as cut, unsent, one character past.
TEST_F(NativeConnectionStandin, AReferenceToTheServerIsSentWholeOrNotAtAll) {
  Start();
  ASSERT_LE(0, session->ExecuteDirect("create database retry"));
  struct Case {
    int server_length;
    int16_t code;
    int sqlcode;
  };
  // The long name reaches the name service, which knows no such server.
  const Case cases[] = {{240, -908, -908}, {241, DB_ERR_TRUNCATED, -460}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.server_length);
    const std::string name = "retry@" + std::string(c.server_length, 's');
    EXPECT_EQ(-1, connection->Connect(name.c_str(), nullptr, nullptr, 0));
    EXPECT_EQ(c.code, Code());
    EXPECT_EQ(c.sqlcode, sqlca.sqlcode);
    EXPECT_EQ(0, connection->IsConnected());
  }
}

}  // namespace

namespace {

// A server that is gone: its port listens but no one accepts (the connect
// goes through, no answer ever comes). The connect gives up within the
// budget, TALMORANCONTIME's or else 15 seconds and at most one pause, and
// the interrupt key ends it at once.
class NativeLostServer : public NativeConnectionStandin {
 protected:
  void SetUp() override {
    NativeConnectionStandin::SetUp();
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(0, bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address));
    ASSERT_EQ(0, listen(listener_, 4));
    ASSERT_EQ(0, getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length));
    Start();
    std::ifstream in(table());
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    write("zozudere", lines + "dead onsoctcp 127.0.0.1 " + std::to_string(ntohs(address.sin_port)) +
                          "\nnowhere onsoctcp no-such-host.invalid 9\n");
  }
  void TearDown() override {
    foundation_hooks.poll_interrupt = foundation_quiet_hooks.poll_interrupt;
    unsetenv("TALMORANCONTIME");
    if (listener_ >= 0) close(listener_);
    NativeConnectionStandin::TearDown();
  }
  // Seconds `action` took.
  template <typename Action>
  static double Seconds(Action action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  int listener_ = -1;
};

TEST_F(NativeLostServer, AConnectEndsWithinItsBudget) {
  struct Case {
    const char *wait;    // TALMORANCONTIME, null: unset
    const char *server;  // the default server
    double most;         // seconds
  };
  const Case cases[] = {
      {"5", "dead", 6},
      {"5", "nowhere", 6},
      {nullptr, "dead", 16},
  };
  for (const Case &c : cases) {
    if (c.wait != nullptr) set("TALMORANCONTIME", c.wait);
    if (c.wait == nullptr) unsetenv("TALMORANCONTIME");
    set("ZADUVUREDERORO", c.server);
    int16_t result = 0;
    const double took = Seconds([&] { result = connection->Connect("vp", nullptr, nullptr, 0); });
    EXPECT_GT(0, result) << c.server;
    EXPECT_LE(took, c.most) << c.server << " " << (c.wait != nullptr ? c.wait : "unset");
  }
}

TEST_F(NativeLostServer, TheInterruptKeyEndsTheWait) {
  unsetenv("TALMORANCONTIME");
  set("ZADUVUREDERORO", "dead");
  foundation_hooks.poll_interrupt = [] { return true; };
  int16_t result = 0;
  const double took = Seconds([&] { result = connection->Connect("vp", nullptr, nullptr, 0); });
  EXPECT_GT(0, result);
  EXPECT_LE(took, 2);
}

// A connection whose server stopped answering is let go within the same
// budget.
TEST_F(NativeLostServer, ADisconnectAfterALostServerEndsWithinTheBudget) {
  set("TALMORANCONTIME", "5");
  OpenNew("lost");
  ASSERT_LE(0, session->ExecuteDirect("create table t (n integer)"));
  ASSERT_EQ(0, kill(StandinPid(), SIGSTOP));
  const double took = Seconds([&] { connection->Disconnect(); });
  kill(StandinPid(), SIGCONT);
  EXPECT_LE(took, 6);
}

}  // namespace
