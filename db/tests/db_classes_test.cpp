// The database classes' own rules: ids, lists, statuses and the monitor.
#include "db/db_classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "db/db_hooks.h"
#include "sqlclient/sqlca.h"

namespace {

// Error text callback for the SetCode test. The one status is made on the first call and refilled
// on later ones, so each call returns the same object and a caller must not destroy it.
DbStatus *fixed_status(int16_t code) {
  static DbStatus *status = db_new<DbStatus>();
  status->Set("S1T00", code, "coded");
  return status;
}

TEST(DbObjectTest, IdsKeepRisingAfterObjectsAreDestroyed) {
  auto *a = db_new<DbStatus>();
  // The id is read before the destroy, as the object is gone afterwards.
  int32_t first = a->Id();
  db_destroy(a);
  auto *b = db_new<DbStatus>();
  EXPECT_GT(b->Id(), first);
  db_destroy(b);
}

TEST(DbObjectListTest, WalksFindsAndRemoves) {
  DbObjectList list;
  EXPECT_EQ(list.Find(1), nullptr);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Next(), nullptr);
  // These items live on the stack, so the test takes one out with Remove and never calls
  // DestroyAll, which is for items made by db_new.
  DbStatus a, b, c;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);  // the list reads c, b, a
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.First(), &c);
  EXPECT_EQ(list.Next(), &b);
  EXPECT_EQ(list.Next(), &a);
  EXPECT_EQ(list.Next(), nullptr);
  // A finished walk stays finished: a second call does not wrap round to the head.
  EXPECT_EQ(list.Next(), nullptr);
  // Find also moves the walk to b, which is why the Remove below takes out the current node.
  EXPECT_EQ(list.Find(b.Id()), &b);
  EXPECT_EQ(list.Remove(b.Id()), &b);  // the current node: current is cleared
  EXPECT_EQ(list.Next(), &c);          // so the walk starts again at the head
  EXPECT_EQ(list.Remove(b.Id()), nullptr);
  EXPECT_EQ(list.Count(), 2);
}

TEST(DbObjectListTest, DestroyAllDestroysTheItems) {
  DbObjectList list;
  list.Add(db_new<DbStatus>());
  list.Add(db_new<DbStatus>());
  list.DestroyAll();  // the leak checker sees what is left
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);
}

// A session of no back end, for the rules every session shares.
class PlainSession : public DbSession {
 public:
  DbConnection *NewConnection() override { return nullptr; }
  int16_t ListDatabases(int32_t *count, char ***names) override {
    *count = 0;
    *names = nullptr;
    return 0;
  }
  int16_t BackendType() override { return 0; }
};

// The application name keeps 255 characters: a longer one is cut there.
TEST(DbSessionTest, TheApplicationNameKeeps255Characters) {
  PlainSession session;
  // Pairs of the length given and the length kept: 256 characters lose one, 255 and 1 pass whole.
  for (const auto &[given, kept] : {std::pair<size_t, size_t>{255, 255}, {256, 255}, {1, 1}}) {
    const std::string name(given, 'a');
    session.SetAppName(name.c_str());
    EXPECT_EQ(std::string(session.AppName()), std::string(kept, 'a')) << given;
  }
  // Null clears the name left by the loop's last round.
  session.SetAppName(nullptr);
  EXPECT_STREQ(session.AppName(), "");
}

TEST(DbStatusTest, SetCutsTheStateAndTheMessage) {
  DbStatus status;
  std::string long_message(300, 'm');
  status.Set("HY000X", 7, long_message.c_str());
  // Five characters and a terminator. Starting from zeros, the text ends even if only five
  // characters are written.
  char state[6] = {};
  status.GetSqlState(state, 5);
  EXPECT_STREQ(state, "HY000");
  char message[400];
  status.GetMessage(message, sizeof message);
  EXPECT_EQ(std::strlen(message), 255u);
  // The size counts the terminator, so 4 leaves room for three characters.
  status.GetMessage(message, 4);
  EXPECT_STREQ(message, "mmm");
  // A null state reads back as "00000" and a null message as empty text.
  status.Set(nullptr, 0, nullptr);
  status.GetSqlState(state, 5);
  EXPECT_STREQ(state, "00000");
  status.GetMessage(message, sizeof message);
  EXPECT_STREQ(message, "");
}

TEST(DbStatusTest, SetCodeNeedsTheCallback) {
  DbStatus status;
  status.Set("01000", 1, "before");
  db_set_error_text_callback(nullptr);
  // With no callback to supply a status, the code 11 is dropped and the earlier 1 stays.
  status.SetCode(11);
  EXPECT_EQ(status.NativeCode(), 1);
  db_set_error_text_callback(fixed_status);
  status.SetCode(11);
  // The callback is global, so it is removed before the checks. The status keeps the text it has
  // already taken.
  db_set_error_text_callback(nullptr);
  char message[32];
  status.GetMessage(message, sizeof message);
  EXPECT_STREQ(message, "coded");
  EXPECT_EQ(status.NativeCode(), 11);
}

// A clock the monitor tests set by hand.
int64_t test_now = 1000;
int64_t test_clock() { return test_now; }
int callback_calls = 0;
int quiet_callback(int, void *) {
  callback_calls++;
  return 0;
}

// Puts the hand-set clock in the global hooks for each test. test_now is not reset between tests,
// so a test sets it or moves it on relatively.
class DbMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_hooks.now_seconds = test_clock;
    callback_calls = 0;
  }
  void TearDown() override { db_hooks.now_seconds = db_default_hooks.now_seconds; }
  DbMonitor monitor;
};

TEST_F(DbMonitorTest, NegativeTimeoutIsNone) {
  monitor.SetTimeout(-5);
  EXPECT_EQ(monitor.Timeout(), 0);
}

TEST_F(DbMonitorTest, PollStopsPastTheTimeout) {
  monitor.Enable(1);
  monitor.SetCallback(quiet_callback, nullptr);
  monitor.SetTimeout(10);
  test_now = 1000;
  EXPECT_EQ(monitor.Begin(), 0);
  // Exactly 10 seconds after Begin is still within the timeout; 1011, the eleventh second, is past
  // it.
  test_now = 1010;
  EXPECT_EQ(monitor.Poll(), 0);
  EXPECT_EQ(monitor.Status(), 0);
  test_now = 1011;
  EXPECT_EQ(monitor.Poll(), 1);
  EXPECT_EQ(monitor.Status(), DB_MONITOR_TIMED_OUT);
  EXPECT_EQ(monitor.CanCancel(), 0);
}

// The timeout needs no callback: Begin at 5000 starts the count, and 5011 is 11 seconds later,
// over the limit of 10.
TEST_F(DbMonitorTest, TimeOutWithoutACallbackCountsFromTheBeginning) {
  monitor.Enable(1);
  monitor.SetTimeout(10);
  test_now = 5000;
  EXPECT_EQ(monitor.Begin(), 0);
  EXPECT_EQ(monitor.Poll(), 0);
  test_now = 5011;
  EXPECT_EQ(monitor.Poll(), 1);
  EXPECT_EQ(monitor.Status(), DB_MONITOR_TIMED_OUT);
}

TEST_F(DbMonitorTest, DisabledMonitorCallsNothing) {
  monitor.SetCallback(quiet_callback, nullptr);
  monitor.SetTimeout(1);
  EXPECT_EQ(monitor.Begin(), 0);
  // An enabled monitor would be far past its timeout of 1 second here; without Enable, Poll still
  // gives 0.
  test_now += 100;
  EXPECT_EQ(monitor.Poll(), 0);
  EXPECT_EQ(monitor.End(), 0);
  EXPECT_EQ(callback_calls, 0);
}

TEST(SqlcaTest, ACopyRestoresEveryField) {
  // sqlca is global, so its contents are kept here and put back at the end for other tests.
  Sqlca saved = sqlca;
  sqlca.sqlcode = -201;
  std::strcpy(sqlca.sqlerrm, "syntax");
  sqlca.sqlerrd[2] = 5;
  sqlca.sqlwarn[0] = sqlca.sqlwarn[1] = 'W';
  Sqlca inner = sqlca;
  // Changes fields after the snapshot, so the checks below pass only if the assignment brings the
  // old values back, array elements included.
  sqlca.sqlcode = 0;
  sqlca.sqlwarn[1] = ' ';
  sqlca = inner;
  EXPECT_EQ(sqlca.sqlcode, -201);
  EXPECT_STREQ(sqlca.sqlerrm, "syntax");
  EXPECT_EQ(sqlca.sqlwarn[1], 'W');
  sqlca = saved;
}

}  // namespace
