// Replies of a hostile server, kept as files: descriptions whose counts
// promise more than the reply holds, cut short with the server hanging up
// or keeping still. A failed read is reported once, whatever the counts
// say, and no wait for a reply lasts without end.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "foundation/tests/mem_sweep.h"
#include "locale/conversion.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/esql/esql_exec.h"
#include "sqlclient/esql/esql_getdiag.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/esql/sqli_stream.h"
#include "sqlclient/tests/esql_reply_fixture.h"
#include "sqlclient/tests/esql_wire_fixture.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_locale_impl.h"

namespace {

// The first reply of a kept file, as -reply takes it.
Wire first_reply(const std::string &name) { return Wire{kept_reply(name).hex()}; }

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

TEST_F(HostileReplies, AServerThatNeverAnswersTheConnectionIsGivenUp) {
  // A port that takes the connection and never answers the request.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address));
  ASSERT_EQ(0, listen(listener, 4));
  ASSERT_EQ(0, getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length));
  write("zozudere", "mute onsoctcp 127.0.0.1 " + std::to_string(ntohs(address.sin_port)) + "\n");
  set("TALMORANCONTIME", "1");
  ASSERT_EQ(0, esql_client_init(state_));
  EsqlConnection *conn = conn_new("@mute", "@mute", nullptr, nullptr, 0, state_);
  ASSERT_NE(nullptr, conn);
  EXPECT_EQ(-1, esql_connect(conn, nullptr, 0, state_));
  EXPECT_LT(sqlca.sqlcode, 0);
  conn_free(conn);
  close(listener);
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
// bytes already received: the reply is read to its end, a failure gives
// -406, and nothing is left behind.
void sweep_description_decoding(EsqlState *state) {
  Wire reply = Wire().describe(2, 5, 16, 2, 4, "amount");
  const std::string hex = reply.hex.substr(4);  // after the code
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  EsqlStatement r = {};
  SqliStream s = {};
  auto ready = [&] {
    esql_free_description(&r);
    esql_clear_errors(state);
    s.recv_cur = bytes.data();
    s.recv_avail = int32_t(bytes.size());
  };
  const long runs = mem_sweep(
      false, ready, [&] { return esql_decode_description(&r, &s) == 0 ? 1 : 0; },
      [&](int result) {
        EXPECT_EQ(0, s.recv_avail);  // read to its end all the same
        if (result == 0) {
          EXPECT_EQ(-406, sqlca.sqlcode);
        } else {
          EXPECT_EQ(1, r.column_count);  // a setting's failed look-up is got over
        }
      });
  EXPECT_GT(runs, 1);
  EXPECT_EQ(1, r.column_count);
  EXPECT_STREQ("amount", r.names);
  esql_free_description(&r);
}

TEST_F(HostileReplies, FailedAllocationsInADescriptionLeaveNothing) {
  sweep_description_decoding(state_);
}

// The same where the database writes another code set than the client
// reads, so that every column name is converted as well.
TEST_F(HostileReplies, FailedAllocationsWhileNamesAreConvertedLeaveNothing) {
  CodesetConversion **slot = sqlval_conversion_slot(SQLVAL_DB_TO_CLIENT);
  CodesetConversion *before = *slot;
  CodesetConversion *cv = nullptr;
  const int opened = gl_open_conversion_file(&cv, "e0070333.cvo");  // EUC-JP to 8859-1
  if (opened != 0) gl_close_conversion(cv);
  ASSERT_EQ(0, opened);
  *slot = cv;
  sweep_description_decoding(state_);
  *slot = before;
  gl_close_conversion(cv);
}

}  // namespace
