// Replies of a hostile server, kept as files: descriptions whose counts
// promise more than the reply holds, cut short with the server hanging up
// or keeping still. A failed read is reported once, whatever the counts
// say, and no wait for a reply lasts without end.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/tests/mem_sweep.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/esql/esql_exec.h"
#include "sqlclient/esql/esql_getdiag.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/sqli_stream.h"
#include "sqlclient/tests/esql_reply_fixture.h"

namespace {

// The bytes of a kept file's first reply, in the hexadecimal of -reply:
// the file holds (index, length, bytes) triples, the last maybe cut.
Wire first_reply(const std::string &name) {
  std::ifstream in(std::string(VORLA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), {}};
  Wire wire;
  if (file.size() < 4) return wire;
  const size_t length = size_t(uint8_t(file[2])) << 8 | uint8_t(file[3]);
  for (unsigned char c : file.substr(4, length)) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", c);
    wire.hex += b;
  }
  return wire;
}

class HostileReplies : public ReplyFixture {
 protected:
  void TearDown() override {
    unsetenv("TALMORANCONTIME");
    ReplyFixture::TearDown();
  }
  static int records() {
    int32_t n = -1;
    const DiagItemRequest items[] = {{&n, DIAG_NUMBER, HOST_LONG, 4}, {}};
    esql_get_diagnostics(items, -1);
    return n;
  }
  // Prepares a query whose description is `reply`: the statement is
  // refused, reported once (`records` diagnostics records: the status, and
  // its secondary error when it has one), and the connection has ended.
  void expect_refused_once(const Wire &reply, std::vector<std::string> more, int records_made) {
    ASSERT_NE(nullptr, answer_with(reply, more));
    esql_clear_errors(state_);
    EXPECT_EQ(nullptr, esql_prepare("q1", "select a from t"));
    EXPECT_LT(sqlca.sqlcode, 0);
    EXPECT_EQ(records_made, records());
    EXPECT_FALSE(connected());
  }
};

TEST_F(HostileReplies, ADescriptionShorterThanItsCountsIsRefusedOnce) {
  // The server hangs up after the reply.
  for (const char *name :
       {"describe-count-1000.bin", "describe-count-cut.bin", "describe-cut-reply5.bin"}) {
    SCOPED_TRACE(name);
    expect_refused_once(first_reply(name), {"-hangup"}, 1);
    close_current();
  }
}

TEST_F(HostileReplies, AServerThatKeepsStillIsGivenUp) {
  // The server keeps the connection and says no more: the wait for the
  // rest of the reply ends after TALMORANCONTIME seconds.
  set("TALMORANCONTIME", "1");
  expect_refused_once(first_reply("describe-count-cut.bin"), {}, 2);
  EXPECT_EQ(-25580, sqlca.sqlcode);
  EXPECT_EQ(ETIMEDOUT, sqlca.sqlerrd[1]);
}

TEST_F(HostileReplies, EveryWaitHasABoundByDefault) {
  unsetenv("TALMORANCONTIME");
  cli_env_release();
  EXPECT_EQ(60000, esql_wait_bound(60));
  set("TALMORANCONTIME", "3");
  EXPECT_EQ(3000, esql_wait_bound(60));
  set("TALMORANCONTIME", "0");  // asks for no bound
  EXPECT_EQ(-1, esql_wait_bound(60));
}

// A description decoded while one allocation after another fails, from
// bytes already received: each failure gives -406 with the reply read to
// its end, and nothing is left behind.
TEST_F(HostileReplies, FailedAllocationsInADescriptionLeaveNothing) {
  Wire reply = Wire().describe(2, 5, 16, 2, 4, "amount");
  const std::string hex = reply.hex.substr(4);  // after the code
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  EsqlStatement r = {};
  SqliStream s = {};
  auto ready = [&] {
    esql_free_description(&r);
    esql_clear_errors(state_);
    s.recv_cur = bytes.data();
    s.recv_avail = int32_t(bytes.size());
  };
  const long runs = mem_sweep(
      false, ready, [&] { return esql_decode_description(&r, &s) == 0 ? 1 : 0; },
      [&](int result) {
        EXPECT_EQ(0, result);
        EXPECT_EQ(-406, sqlca.sqlcode);
        EXPECT_EQ(0, s.recv_avail);  // read to its end all the same
      });
  EXPECT_GT(runs, 1);
  EXPECT_EQ(1, r.column_count);
  EXPECT_STREQ("amount", r.names);
  esql_free_description(&r);
}

}  // namespace
