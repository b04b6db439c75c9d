// The client's start-up against the stand-in server: connect, the version
// rules, the settings and exit messages of newer servers, leaving and
// closing a connection, over TCP and over pipes to an engine it starts.
#include "sqlclient/esql/esql_connect.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_server.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/sqli_trace.h"
#include "sqlclient/tests/esql_connect_fixture.h"

namespace {

// Runs client calls against a StandinProcess whose arguments choose how the server behaves, then
// checks each result with esql_sqlcode and the connection's fields. Tests that need a ready
// connection take it from open() and end with close_current(), while those that expect trouble
// build the record with conn_new and must free it themselves.
class ClientStartUp : public ConnectFixture {
 protected:
  // The codes of every buffer the trace saw sent, as one byte string.
  std::string traced_sends(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string file = all.str(), sent;
    // Records start at byte 8, each with a 14-byte header whose length field counts only the
    // payload. With n = 6 the first payload is bytes 22 to 27 and the next record starts at 28.
    // The condition keeps the header reads inside the file.
    for (size_t at = 8; at + 14 <= file.size();) {
      // The length is big-endian. The casts matter where char is signed: a byte of 0x80 or more
      // would otherwise be sign-extended and spoil the higher bytes.
      size_t n = static_cast<uint8_t>(file[at + 2]) << 24 |
                 static_cast<uint8_t>(file[at + 3]) << 16 |
                 static_cast<uint8_t>(file[at + 4]) << 8 | static_cast<uint8_t>(file[at + 5]);
      // Records with another tag add nothing but are still stepped over. If the last payload is
      // cut short, substr stops at the end of the file.
      if (file.compare(at, 2, "CS") == 0) sent += file.substr(at + 14, n);
      at += 14 + n;
    }
    return sent;
  }
};

TEST_F(ClientStartUp, ConnectsOverTcpAndPipes) {
  StandinProcess standin;
  write_table(standin);
  struct Case {
    const char *target;
    char kind;
  };
  for (const Case &c : {Case{"@standin", 'o'}, Case{"@eng", 's'}, Case{"@stmux", 'o'}}) {
    SCOPED_TRACE(c.target);
    EsqlConnection *conn = open(standin, c.target);
    ASSERT_NE(nullptr, conn) << esql_sqlcode;
    EXPECT_EQ(conn, esql_current_conn());
    EXPECT_EQ(0x43, conn->version_flags);
    EXPECT_EQ(c.kind, conn->server_kind);
    EXPECT_STREQ(c.target + 1, conn->server_name);
    EsqlProductInfo info = {};
    EXPECT_EQ(0, esql_server_product_info(&info));
    EXPECT_EQ(940, info.version);
    EXPECT_STREQ("TALM", info.product);
    EXPECT_EQ(1, info.flags_a);
    EXPECT_EQ(1, info.flags_b);
    // The second argument is the code to report if the connection may not be left. No transaction
    // is open here, so it stays unused and esql_sqlcode is still 0 below.
    EXPECT_EQ(0, conn_check_leave(conn, -1800, state_));
    EXPECT_EQ(0, conn_close(conn, 0, state_));
    // The record is read after conn_close, so closing has to end the association without freeing
    // the record.
    EXPECT_EQ(nullptr, conn->stream.ctl.ascid);
    EXPECT_EQ(0, esql_sqlcode);
    close_current();
  }
}

TEST_F(ClientStartUp, VersionRulesDecideTheMessagesSent) {
  struct Case {
    const char *version;
    int flags;
    bool newer;
  };
  // A letter prefix is skipped: "AB7.23" gives the same flags as "9.40". Bit 0x40 separates 7.23
  // from 7.22 but does not affect the two messages checked below. "10.00" is expected to give no
  // flags, just like "5.10", so the rule is not a plain "at least" comparison.
  const Case cases[] = {
      {"9.40", 0x43, true}, {"10.00", 0x00, false}, {"AB7.23", 0x43, true},
      {"7.22", 0x03, true}, {"5.10", 0x00, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version);
    // Flags and version together give each case its own trace file; 0x43 is written in decimal, so
    // "9.40" yields "/v679.40", to which the process id is added.
    std::string prefix = dir_ + "/v" + std::to_string(c.flags) + c.version;
    set("SQLIDEBUG", ("2:" + prefix).c_str());
    sqli_trace_release();
    sqli_trace_init();
    StandinProcess standin({"-version", c.version});
    sqli_set_connected(1);
    EsqlConnection *conn = open(standin, "@standin");
    ASSERT_NE(nullptr, conn);
    EXPECT_EQ(c.flags, conn->version_flags);
    EXPECT_EQ(0, conn_close(conn, 0, state_));
    std::string sent = traced_sends(prefix + "_" + std::to_string(getpid()));
    // The explicit length keeps the zero bytes. Without it the pattern would end at its leading
    // zero and be empty, and find would succeed for every version.
    EXPECT_EQ(c.newer, sent.find(std::string("\0\x51\0\x06", 4)) != std::string::npos);
    EXPECT_EQ(c.newer, sent.find(std::string("\0\x38", 2)) != std::string::npos);
    close_current();
    sqli_set_connected(0);
    sqli_trace_release();
  }
  unsetenv("SQLIDEBUG");
}

TEST_F(ClientStartUp, AnOpenTransactionKeepsTheConnection) {
  StandinProcess standin({"-txn"});
  EsqlConnection *conn = open(standin, "@standin");
  ASSERT_NE(nullptr, conn);
  // The caller's own code, here -1801, is what ends up in esql_sqlcode when the open transaction
  // refuses the leave.
  EXPECT_EQ(-1, conn_check_leave(conn, -1801, state_));
  EXPECT_EQ(-1801, esql_sqlcode);
  // The last argument decides: with 0 the transaction blocks the disconnect and the association
  // stays up, with 1 it is ended all the same.
  EXPECT_EQ(-1, conn_disconnect_checked(conn, 0));
  EXPECT_NE(nullptr, conn->stream.ctl.ascid);
  EXPECT_EQ(0, conn_disconnect_checked(conn, 1));
  EXPECT_EQ(nullptr, conn->stream.ctl.ascid);
}

TEST_F(ClientStartUp, RefusalsAndUnknownServersGiveTheirCodes) {
  StandinProcess standin({"-user", "bob:secret"});
  write_table(standin);
  struct Case {
    const char *target;
    const char *user;
    const char *password;
    int code;
  };
  const Case cases[] = {
      {"@nosuch", nullptr, nullptr, -25555},
      {"@standin", "bob", nullptr, -952},
      {"@standin", "bob", "wrong", -952},
      {"//standin/x", nullptr, nullptr, -1804},
      {"db@waytoolongservername1", nullptr, nullptr, -1804},
  };
  ASSERT_EQ(0, esql_client_init(state_));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.target);
    // Two neighbouring cases expect -952, so a code left over from the first would hide a second
    // one that set nothing.
    esql_clear_errors(state_);
    EsqlConnection *conn = conn_new(c.target, c.target, c.user, c.password, 0, state_);
    ASSERT_NE(nullptr, conn);
    EXPECT_EQ(-1, esql_connect(conn, nullptr, 0, state_));
    EXPECT_EQ(c.code, esql_sqlcode);
    EXPECT_EQ(nullptr, conn->stream.ctl.ascid);
    conn_free(conn);
  }
}

TEST_F(ClientStartUp, HostileRepliesGiveTheProtocolError) {
  struct Case {
    const char *name;
    std::vector<std::string> args;
    int code;
  };
  // A malformed answer gives -408, while an answer broken off by the server hanging up gives
  // -25580.
  const Case cases[] = {
      {"unknown code", {"-reply", "0063000c"}, -408},
      {"version without its end", {"-reply", "0035000439392e3400630000"}, -408},
      {"error and end", {"-reply", "000dff3700000000000c"}, -408},
      {"cut", {"-reply", "0035", "-hangup"}, -25580},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    StandinProcess standin(c.args);
    write_table(standin);
    ASSERT_EQ(0, esql_client_init(state_));
    esql_clear_errors(state_);
    EsqlConnection *conn = conn_new("@standin", "@standin", nullptr, nullptr, 0, state_);
    // Both start-up steps must succeed, because the bad reply is meant to be met only by the
    // version check that follows.
    ASSERT_EQ(0, esql_connect(conn, nullptr, 0, state_)) << esql_sqlcode;
    ASSERT_EQ(0, conn_after_connect(conn, state_));
    uint8_t flags = 0;
    EXPECT_EQ(-1, esql_check_server_version(state_, &flags));
    EXPECT_EQ(c.code, esql_sqlcode);
    // The broken connection was ended.
    EXPECT_EQ(nullptr, conn->stream.ctl.ascid);
    if (conn->stream.process_record != nullptr) conn->stream.process_record->trace[0] = 0;
    // Switching to no connection comes before the free, so that the freed record cannot remain the
    // current one.
    esql_switch_connection(nullptr, state_);
    conn_free(conn);
  }
}

TEST_F(ClientStartUp, HostileProductInformationGivesTheProtocolError) {
  // The version exchange's answer carries what the product request then
  // reads first.
  const char *version = "0035000439 2e34 30 000c";
  struct Case {
    const char *name;
    std::string rest;
  };
  const Case cases[] = {
      {"item 2 of two bytes", "0051000200024142 0000"},
      {"another code", "0063000c"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string hex = std::string(version) + c.rest;
    // The spaces only make the bytes easier to read; -reply gets bare digits, such as
    // "00350004392e3430000c0063000c" for the second case.
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    StandinProcess standin({"-reply", hex});
    EsqlConnection *conn = open(standin, "@standin", false);
    ASSERT_NE(nullptr, conn) << esql_sqlcode;
    EsqlProductInfo info = {};
    EXPECT_EQ(-1, esql_server_product_info(&info));
    EXPECT_EQ(-408, esql_sqlcode);
    close_current();
  }
}

TEST_F(ClientStartUp, ClientOptionsSetTheStartUpWord) {
  struct Case {
    int sigchld_mode;
    int result;
  };
  for (const Case &c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
    // Every case expects 4, so without this reset the value from the first would satisfy the later
    // ones.
    state_->assoc_options = 0;
    EXPECT_EQ(c.result, esql_set_client_options(7, 9, c.sigchld_mode, state_));
    EXPECT_EQ(4, state_->assoc_options);
  }
}

}  // namespace
