// The connection manager's budget, error classes and attempts, against the
// stand-in server and closed ports.
#include "sqlclient/assoc/cm.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/tests/standin_process.h"

namespace {

// The expected figures fit two divisions, each rounded up: the budget over the entries, then that
// share over the retries. For 16 seconds, 3 entries and 4 retries, 16/3 gives 6 per entry and 6/4
// gives a pause of 2. No entries or no budget must give zeros, not a division by zero.
TEST(ConnectionManager, BudgetsSplitTheTimeOverEntriesAndRetries) {
  std::time_t now = std::time(nullptr);
  struct Case {
    int budget, retries, entries, per_entry, pause;
  };
  const Case cases[] = {
      {15, 1, 3, 5, 5}, {15, 2, 3, 5, 3}, {15, 1, 0, 0, 0}, {0, 1, 3, 0, 0}, {16, 4, 3, 6, 2},
  };
  for (const Case &c : cases) {
    CmBudget b;
    ASSERT_EQ(0, cm_time_budget(now, c.budget, c.retries, c.entries, &b));
    EXPECT_EQ(c.per_entry, b.per_entry) << c.budget << " " << c.entries;
    EXPECT_EQ(c.pause, b.pause);
  }
  CmBudget b;
  // A start time ahead of the clock is reported as an error of its own instead of yielding a
  // budget.
  EXPECT_EQ(CM_ECLOCK, cm_time_budget(now + 100, 15, 1, 3, &b));
}

// The class depends on the code, on the system error beside it and on the seconds since the start.
// With 5 allowed, -908 is retried at once but passes to the next entry after 6 seconds, while -406
// stops although time is left. Code 7 is decided by its second code: -329 moves on, -951 stops.
TEST(ConnectionManager, ClassesFailures) {
  std::time_t now = std::time(nullptr);
  struct Case {
    int nvccode, oserr;
    std::time_t start;
    int kind;
  };
  const Case cases[] = {
      {0, 0, now, 0},
      {7, -329, now, CM_NEXT_ENTRY},
      {7, -951, now, CM_STOP},
      {-908, 0, now, CM_RETRY},
      {-908, 0, now - 10, CM_NEXT_ENTRY},
      {-908, 0, now - 6, CM_NEXT_ENTRY},
      {-27001, 0, now, CM_RETRY},
      {-25582, 0, now, CM_RETRY},
      {-25580, 0, now, CM_RETRY},
      {-25580, 0, now - 6, CM_NEXT_ENTRY},
      {-25588, 0, now, CM_NEXT_ENTRY},
      {-27000, 0, now, CM_NEXT_ENTRY},
      {-25599, 0, now, CM_NEXT_ENTRY},
      {-406, 0, now, CM_STOP},
      {-908, 0, now + 100, CM_ECLOCK},
  };
  for (const Case &c : cases) {
    NvcControl control = {};
    control.nvccode = c.nvccode;
    control.oserr = c.oserr;
    EXPECT_EQ(c.kind, cm_error_class(&control, c.start, 5)) << c.nvccode;
  }
  // Exactly the budget elapsed still retries: asked within one second of
  // the clock.
  int kind = 0;
  std::time_t at = 0;
  // If the clock ticks between taking the time and the check, 6 seconds would have elapsed instead
  // of 5 and the class would differ. The round is repeated until both readings fall in the same
  // second.
  do {
    at = std::time(nullptr);
    NvcControl control = {};
    control.nvccode = -908;
    kind = cm_error_class(&control, at - 5, 5);
  } while (std::time(nullptr) != at);
  EXPECT_EQ(CM_RETRY, kind);
}

// Each test fills the list with add and then calls run. The request and the list hold plain
// pointers into this fixture's members, so those must stay in place until the attempt is over.
class Attempts : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = standin_.port();
    ASSERT_GT(port_, 0);
    control_.flags = 1;
    control_.timeout = 1000;
    control_.ascid = nvc_assoc_new(&control_, NVC_KIND_CONNECTION, nullptr);
    std::strcpy(params_.service, "dazizar");
    params_.version = version_;
    params_.family = family_;
    params_.names.version = -1;
    params_.names.extra = -1;
  }
  void TearDown() override {
    // The release still takes control_, which points at the association, so the association is
    // freed last.
    pf_release(&control_, &pf_, pf_.state == PF_STATE_OPEN ? 9 : 10);
    pf_message_free(&pf_.reply);
    nvc_assoc_free(control_.ascid);
  }
  // An entry of the list: the server `name` at `port` (0: the stand-in).
  void add(const char *name, int port, int code = 0) {
    ServerEntry &e = list_.entries[list_.count++];
    std::strcpy(e.prefix, "on");
    std::strcpy(e.protocol, "soctcp");
    // The count has already grown, so the texts use slots 1 to 7 of the eight: a list can take
    // seven entries here. The entry points into these strings, and a slot is written again only
    // after the list was reset.
    names_[list_.count] = name;
    addresses_[list_.count] = "127.0.0.1|" + std::to_string(port != 0 ? port : port_) + "|soctcp";
    e.server = names_[list_.count].data();
    e.address = addresses_[list_.count].data();
    e.code = code;
    e.identity_kind = 1;
    e.user = const_cast<char *>(cli_login_name());
    e.options.keepalive = 1;
  }
  int run() {
    PfConnectRequest request = {&params_, &options_, nullptr, nullptr, nullptr};
    return cm_connect_entries(&control_, &pf_, &list_, &request, 2);
  }
  StandinProcess standin_;
  int port_ = 0;
  NvcControl control_ = {};
  PfState pf_ = {};
  ConnectParams params_ = {};
  ConnectOptions options_ = {PF_MODE_ANY, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  ServerEntryList list_ = {};
  std::string names_[8], addresses_[8];
  char version_[8] = "7.23", family_[8] = "sqli";
};

// The first entry carries an error code from the lookup, the second is a closed port and only the
// third answers, so success shows that neither failure ends the walk. The bound of 900 ms leaves
// some slack below the full second.
TEST_F(Attempts, RetryAClosedPortWithinItsBudgetThenMoveOn) {
  add("nosuch", 1, NS_CODE_DBPATH_NOT_SERVER);
  add("dead", closed_loopback_port());
  add("standin", 0);
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(0, run()) << control_.nvccode;
  EXPECT_EQ(PF_STATE_OPEN, pf_.state);
  // The closed port was tried again after a pause of a second.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}

TEST_F(Attempts, AllFailingReportsTheLastErrorAndServer) {
  // No time budget: each server is tried once, without the pauses between
  // attempts.
  control_.timeout = 0;
  add("dead1", closed_loopback_port());
  add("dead2", closed_loopback_port());
  EXPECT_EQ(-1, run());
  EXPECT_EQ(-908, control_.nvccode);
  EXPECT_STREQ("dead2", control_.errstr);
  // Emptying the list also sets its count back to 0, so the next entry is the first again. An
  // entry that carries a code reports that code and its own name; an empty list reports -329.
  list_ = {};
  add("nosuch", 1, NS_CODE_DBPATH_NOT_SERVER);
  EXPECT_EQ(-1, run());
  EXPECT_EQ(NS_CODE_DBPATH_NOT_SERVER, control_.nvccode);
  EXPECT_STREQ("nosuch", control_.errstr);
  list_ = {};
  EXPECT_EQ(-1, run());
  EXPECT_EQ(-329, control_.nvccode);
}

}  // namespace
