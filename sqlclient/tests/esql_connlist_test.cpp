// The connection statements against the stand-in server: named, default
// and implicit connections, switching, leaving a connection dormant,
// open transactions, and a broken exchange ending a listed connection.
#include "sqlclient/esql/esql_connlist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_session.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/sqli_stream.h"
#include "sqlclient/tests/esql_connect_fixture.h"

namespace {

// Exercises the connection statements through the client's global connection list, with server and
// connection names mirrored in state_. Each test writes the server table before connecting, then
// compares return codes with what conn_find and the current connection show. Because the list
// outlives a test, TearDown has to empty it.
class ConnectionStatements : public ConnectFixture {
 protected:
  void TearDown() override {
    // This runs before the base TearDown. A connection left listed would make the next test's
    // CONNECT under the same name fail with ESQL_CONN_BUSY. Mode 2 also accepts an empty list,
    // which several tests leave behind.
    esql_disconnect_stmt(ESQL_CONN_ALL, nullptr, 2, 0);
    // Only the listing test sets this; removing it keeps the one-second limit away from later
    // tests.
    unsetenv("TALMORANCONTIME");
    ConnectFixture::TearDown();
  }
  int connect(const char *target, const char *name, int concurrent = 0) {
    return esql_connect_stmt(ESQL_CONN_NAMED, target, name, nullptr, nullptr, concurrent);
  }
};

// The client's exit ends every listed connection, not only the current.
TEST_F(ConnectionStatements, ExitEndsEveryConnection) {
  StandinProcess standin;
  write_table(standin);
  ASSERT_EQ(0, connect("@standin", "a"));
  ASSERT_EQ(0, connect("@stmux", "b"));
  // "b" is current because it was connected last, so finding "a" gone as well shows that the whole
  // list was ended.
  EXPECT_EQ(0, esql_exit());
  EXPECT_EQ(nullptr, esql_current_conn());
  EXPECT_EQ(nullptr, conn_find("a"));
  EXPECT_EQ(nullptr, conn_find("b"));
  EXPECT_EQ(0, sqli_is_connected());
}

TEST_F(ConnectionStatements, NamedConnectionsSwitchAndEnd) {
  StandinProcess standin;
  write_table(standin);
  ASSERT_EQ(0, connect("@standin", "a"));
  ASSERT_EQ(0, connect("@stmux", "b"));
  EsqlConnection *b = esql_current_conn();
  ASSERT_NE(nullptr, b);
  EXPECT_STREQ("b", b->name);
  EXPECT_STREQ("stmux", state_->server_name);
  EXPECT_STREQ("b", state_->connection_name);
  // "@stmux" names a server without a database, so none is open; the implicit connection further
  // down has db_open 1.
  EXPECT_EQ(0, b->db_open);
  EXPECT_EQ(1, sqli_is_connected());

  EXPECT_EQ(0, esql_set_connection(ESQL_CONN_NAMED, "a", 0));
  EXPECT_STREQ("a", esql_current_conn_name());
  EXPECT_STREQ("standin", state_->server_name);
  EXPECT_EQ(0, esql_disconnect_stmt(ESQL_CONN_NAMED, "a", 0, 0));
  // Ending the current connection does not fall back to another. "b" is still listed but has to be
  // selected with esql_set_connection before CURRENT can mean it.
  EXPECT_EQ(nullptr, esql_current_conn());
  EXPECT_EQ(ESQL_NO_CONNECTION, esql_disconnect_stmt(ESQL_CONN_NAMED, "a", 0, 0));
  EXPECT_EQ(ESQL_NO_CONNECTION, esql_disconnect_stmt(ESQL_CONN_CURRENT, nullptr, 0, 0));
  EXPECT_EQ(0, esql_set_connection(ESQL_CONN_NAMED, "b", 0));
  EXPECT_EQ(0, esql_disconnect_stmt(ESQL_CONN_CURRENT, nullptr, 0, 0));
  // The last connection gone: no flag, no names.
  EXPECT_EQ(0, sqli_is_connected());
  EXPECT_STREQ("", state_->server_name);
  EXPECT_STREQ("", state_->connection_name);
  EXPECT_EQ(ESQL_NONE_TO_DISCONNECT, esql_disconnect_stmt(ESQL_CONN_ALL, nullptr, 0, 0));
  // On an empty list the third argument decides the result: 0 reports ESQL_NONE_TO_DISCONNECT, 2
  // counts it as success.
  EXPECT_EQ(0, esql_disconnect_stmt(ESQL_CONN_ALL, nullptr, 2, 0));
}

TEST_F(ConnectionStatements, RefusedRequestsGiveTheirCodes) {
  StandinProcess standin;
  write_table(standin);
  ASSERT_EQ(0, connect("@standin", "a"));
  struct Case {
    const char *what;
    int code;
    // A plain function pointer takes only lambdas without captures, so the cases cannot reach
    // state_ or the connect() helper and call the statement functions directly.
    int (*run)();
  };
  const Case cases[] = {
      {"name in use", ESQL_CONN_BUSY,
       [] { return esql_connect_stmt(0, "@stmux", "a", nullptr, nullptr, 0); }},
      {"empty name", ESQL_EMPTY_NAME,
       [] { return esql_connect_stmt(0, "@stmux", "", nullptr, nullptr, 0); }},
      {"empty target", ESQL_BAD_TARGET,
       [] { return esql_connect_stmt(0, "", "c", nullptr, nullptr, 0); }},
      {"bad kind", ESQL_CONN_ADDRESSES,
       [] { return esql_connect_stmt(2, "@stmux", "c", nullptr, nullptr, 0); }},
      {"implicit after CONNECT", ESQL_IMPLICIT_REFUSED,
       [] { return esql_connect_implicit(esql_current_connection()); }},
      {"dormant not current", ESQL_NOT_CURRENT, [] { return esql_set_connection(0, "b", 1); }},
      {"unknown name", ESQL_NO_CONNECTION, [] { return esql_set_connection(0, "zz", 0); }},
      {"no default", ESQL_NO_CONNECTION, [] { return esql_disconnect_stmt(1, nullptr, 0, 0); }},
      {"disconnect empty name", ESQL_EMPTY_NAME, [] { return esql_disconnect_stmt(0, "", 0, 0); }},
      {"bad disconnect kind", ESQL_CONN_ADDRESSES,
       [] { return esql_disconnect_stmt(7, nullptr, 0, 0); }},
      {"unknown server", -25555,
       [] { return esql_connect_stmt(0, "@nosuch", "n", nullptr, nullptr, 0); }},
  };
  // "b" must exist but not be current for the dormant case, which would otherwise fail for an
  // unknown name. "a" is made current again because each refusal is checked to leave it so.
  ASSERT_EQ(0, connect("@stmux", "b"));
  ASSERT_EQ(0, esql_set_connection(ESQL_CONN_NAMED, "a", 0));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.code, c.run());
    EXPECT_EQ(c.code, sqlca.sqlcode);
    EXPECT_STREQ("a", esql_current_conn_name());
  }
  // A failed connect is not listed.
  EXPECT_EQ(nullptr, conn_find("n"));
  // Dormant: no connection is current, and a statement finds none.
  EXPECT_EQ(0, esql_set_connection(ESQL_CONN_NAMED, "a", 1));
  EXPECT_EQ(nullptr, esql_current_conn());
  esql_clear_errors(state_);
  // After an explicit CONNECT, no implicit connection is opened to fill the gap, unlike in the
  // next test, where the same call starts from an empty list.
  EXPECT_EQ(ESQL_NO_CONNECTION, esql_ensure_connected(state_));
  EXPECT_EQ(0, esql_set_connection(ESQL_CONN_NAMED, "b", 0));
  EXPECT_STREQ("b", esql_current_conn_name());
}

TEST_F(ConnectionStatements, ImplicitConnectionThenConnect) {
  StandinProcess standin;
  write_table(standin);
  // With nothing connected and no CONNECT before it, this call opens the default connection by
  // itself.
  ASSERT_EQ(0, esql_ensure_connected(state_));
  EsqlConnection *implicit = esql_current_conn();
  ASSERT_NE(nullptr, implicit);
  EXPECT_EQ(implicit, esql_conn_list()->default_conn);
  EXPECT_EQ(1, esql_is_implicit(state_));
  EXPECT_EQ(1, implicit->db_open);
  EXPECT_STREQ("standin", implicit->server_name);
  // Usable: nothing more is opened.
  EXPECT_EQ(0, esql_ensure_connected(state_));
  EXPECT_EQ(implicit, esql_current_conn());
  // CONNECT after the implicit connection is allowed.
  ASSERT_EQ(0, connect("@stmux", "b"));
  EXPECT_EQ(0, esql_is_implicit(state_));
  EXPECT_EQ(2, esql_conn_list()->connect_style);
  EXPECT_EQ(0, esql_set_connection(ESQL_CONN_DEFAULT, nullptr, 0));
  EXPECT_EQ(implicit, esql_current_conn());
  // The default connection has no name, so selecting it clears the "b" left in state_.
  EXPECT_STREQ("", state_->connection_name);
  EXPECT_EQ(0, esql_disconnect_stmt(ESQL_CONN_DEFAULT, nullptr, 0, 0));
  EXPECT_EQ(nullptr, esql_conn_list()->default_conn);
  EXPECT_EQ(0, esql_disconnect_stmt(ESQL_CONN_ALL, nullptr, 0, 0));
  EXPECT_EQ(0, esql_conn_list()->connect_style);
  // DISCONNECT ALL starts afresh: the implicit connection opens again.
  EXPECT_EQ(0, esql_ensure_connected(state_));
  EXPECT_EQ(1, esql_is_implicit(state_));
}

TEST_F(ConnectionStatements, CurrentTransactionHoldsTheConnection) {
  StandinProcess standin({"-txn"});
  write_table(standin);
  ASSERT_EQ(0, connect("@standin", "a"));
  // The refusal depends on the connection being left, not the new one: "a" has an open transaction
  // and was not made concurrent, so "b" is never listed. Connecting reports the SWITCH code, while
  // disconnecting or going dormant reports the LEAVE code.
  EXPECT_EQ(ESQL_TXN_OPEN_SWITCH, connect("@stmux", "b"));
  EXPECT_EQ(nullptr, conn_find("b"));
  EXPECT_EQ(ESQL_TXN_OPEN_LEAVE, esql_disconnect_stmt(ESQL_CONN_CURRENT, nullptr, 0, 0));
  EXPECT_STREQ("a", esql_current_conn_name());
  EXPECT_EQ(ESQL_TXN_OPEN_LEAVE, esql_disconnect_stmt(ESQL_CONN_ALL, nullptr, 0, 0));
  EXPECT_EQ(ESQL_TXN_OPEN_LEAVE, esql_set_connection(ESQL_CONN_CURRENT, nullptr, 1));
  EXPECT_NE(nullptr, conn_find("a"));
  // A concurrent connection may be left with its transaction open.
  EXPECT_EQ(0, esql_disconnect_stmt(ESQL_CONN_CURRENT, nullptr, 1, 0));
  // Made concurrent by the last argument, "c" does not block the next CONNECT, although its server
  // reports an open transaction just as it did for "a".
  ASSERT_EQ(0, connect("@standin", "c", 1));
  EXPECT_EQ(0, connect("@stmux", "d"));
  EXPECT_STREQ("d", esql_current_conn_name());
}

TEST_F(ConnectionStatements, BrokenExchangeEndsTheListedConnection) {
  StandinProcess standin({"-reply", "0063000c"});
  write_table(standin);
  // The bad reply is met inside CONNECT itself, so the statement returns the protocol error and
  // must also undo the listing, the current connection and the connected flag.
  EXPECT_EQ(ESQL_PROTOCOL_ERROR, connect("@standin", "a"));
  EXPECT_EQ(nullptr, conn_find("a"));
  EXPECT_EQ(nullptr, esql_current_conn());
  EXPECT_EQ(0, sqli_is_connected());
}

TEST_F(ConnectionStatements, ListingSkipsAnUnreachableServer) {
  // a and c each serve their own directory of databases; b's port is
  // closed.
  for (const char *file : {"a/a2.db", "a/a1.db", "c/c1.db"}) {
    // The two-argument constructor keeps the first character, so "a/a2.db" gives directory "a". It
    // must exist before the file is written, and creating it a second time for "a/a1.db" does no
    // harm.
    std::filesystem::create_directories(dir_ + "/" + std::string(file, 1));
    write(file, "");
  }
  StandinProcess a({"-dir", dir_ + "/a"});
  StandinProcess c({"-dir", dir_ + "/c"});
  write("zozudere", "a onsoctcp 127.0.0.1 " + std::to_string(a.port()) + "\n" +
                        "b onsoctcp 127.0.0.1 " + std::to_string(closed_loopback_port()) + "\n" +
                        "c onsoctcp 127.0.0.1 " + std::to_string(c.port()) + "\n");
  set("ZADUVUREDERORO", "a");
  set("DBPATH", "//c://b://a");
  set("TALMORANCONTIME", "1");  // b is given up after a second
  const char *names[8] = {};
  char area[256] = {};
  // There is room for 8 names, with their text held in the 256-byte area; the count starts at 0.
  EsqlNameList list = {names, 8, 0, area, sizeof area};
  // One failing server does not stop the listing: its error is returned and its name put in
  // sqlerrm, yet the databases of the others are still delivered.
  EXPECT_EQ(ESQL_SERVER_UNREACHABLE, esql_list_databases_all(&list));
  EXPECT_EQ(ESQL_SERVER_UNREACHABLE, sqlca.sqlcode);
  EXPECT_STREQ("b", sqlca.sqlerrm);
  ASSERT_EQ(3, list.count);
  // The result follows neither DBPATH, where c comes first, nor the order of creation, where a2
  // precedes a1.
  EXPECT_STREQ("a1@a", names[0]);
  EXPECT_STREQ("a2@a", names[1]);
  EXPECT_STREQ("c1@c", names[2]);
  EXPECT_EQ(nullptr, esql_current_conn());
}

}  // namespace
