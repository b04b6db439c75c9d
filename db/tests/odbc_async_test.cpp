// Fetching under the monitor, on the tests' own driver: polls while the
// driver is still executing, cancels on a stop or a time-out, and closes
// cursors at commit as the driver says. The same driver shows what
// parameters are declared as and how a file goes to it.
#include <dlfcn.h>

#include <fstream>
#include <string>

#include "db/db_hooks.h"
#include "db/odbc_connection.h"
#include "db/tests/odbc_fixture.h"

namespace {

int64_t now = 0;
int64_t test_clock() { return now; }
int stop_at_event = -1;  // the event the callback stops at
int polls = 0;
int watching(int event, void *) {
  if (event == DB_MONITOR_POLL) {
    polls++;
    now += 4;
  }
  return event == stop_at_event;
}

class OdbcAsyncTest : public OdbcFixture {
 protected:
  void SetUp() override {
    OdbcFixture::SetUp();
    driver = dlopen(VORLA_TEST_ODBC_DRIVER, RTLD_LAZY | RTLD_NODELETE);
    ASSERT_NE(driver, nullptr);
    set_still = reinterpret_cast<void (*)(int)>(dlsym(driver, "odbc_test_driver_set_still"));
    cancels = reinterpret_cast<int (*)()>(dlsym(driver, "odbc_test_driver_cancels"));
    reinterpret_cast<void (*)()>(dlsym(driver, "odbc_test_driver_reset"))();
    odbc_test_configure(dir, {"Test"}, VORLA_TEST_ODBC_DRIVER);
    MakeSession();
    db_hooks.now_seconds = test_clock;
    now = 1000;
    stop_at_event = -1;
    polls = 0;
    connection = session->NewConnection();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->Monitor()->CanCancel(), 0);  // nothing is asked before connecting
    ASSERT_EQ(connection->Connect("Test", "", "", 0), 0) << Message();
    connection->EnableMonitor(1);
    connection->SetMonitorCallback(watching, nullptr);
    cursor = connection->NewCursor();
    ASSERT_EQ(cursor->Prepare("", "SELECT n"), 0);
    ASSERT_EQ(cursor->BindColumn(0, 3, &target, &size, &length, 0), 0);
    ASSERT_EQ(cursor->Open(), 0);
  }
  void TearDown() override {
    db_destroy(connection);
    db_hooks.now_seconds = db_default_hooks.now_seconds;
    OdbcFixture::TearDown();
  }

  void *driver = nullptr;
  void (*set_still)(int) = nullptr;
  int (*cancels)() = nullptr;
  DbConnection *connection = nullptr;
  DbCursor *cursor = nullptr;
  int32_t value = 0, size = 4, length = 0;
  void *target = &value;
};

TEST_F(OdbcAsyncTest, PollsWhileTheDriverWorks) {
  EXPECT_EQ(connection->Monitor()->CanCancel(), 1);
  set_still(3);
  ASSERT_EQ(cursor->Fetch(1, 0), 0) << Message();
  EXPECT_EQ(value, 1);
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(cancels(), 0);
}

TEST_F(OdbcAsyncTest, TimeOutCancelsOnce) {
  connection->Monitor()->SetTimeout(10);
  set_still(5);
  EXPECT_EQ(cursor->Fetch(1, 0), -1);
  EXPECT_EQ(cancels(), 1);
  EXPECT_EQ(State(), "S1T00");
  EXPECT_EQ(value, 0);
}

TEST_F(OdbcAsyncTest, StopCancels) {
  stop_at_event = DB_MONITOR_POLL;
  set_still(2);
  EXPECT_EQ(cursor->Fetch(1, 0), -1);
  EXPECT_EQ(cancels(), 1);
  EXPECT_EQ(State(), "S1008");
}

TEST_F(OdbcAsyncTest, StopAtTheBeginningFetchesNothing) {
  stop_at_event = DB_MONITOR_BEGIN;
  value = 77;
  EXPECT_EQ(cursor->Fetch(1, 0), -1);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(State(), "S1008");
  stop_at_event = -1;
  ASSERT_EQ(cursor->Fetch(1, 0), 0);  // the row was never fetched
  EXPECT_EQ(value, 1);
}

TEST_F(OdbcAsyncTest, LongTextOfNoKnownTotalGrowsItsBlock) {
  reinterpret_cast<void (*)(long)>(dlsym(driver, "odbc_test_driver_set_long"))(10000);
  DbCursor *longs = connection->NewCursor();
  ASSERT_EQ(longs->Prepare("", "SELECT n, t"), 0);
  void *block = nullptr;
  int32_t block_size = 0, block_length = 0;
  ASSERT_EQ(longs->BindColumn(1, 10, &block, &block_size, &block_length, 1), 0);
  ASSERT_EQ(longs->Open(), 0);
  connection->EnableMonitor(0);
  ASSERT_EQ(longs->Fetch(1, 0), 0) << Message();
  EXPECT_EQ(block_length, 10000);
  EXPECT_GE(block_size, 10001);
  EXPECT_EQ(std::string(static_cast<char *>(block)), std::string(10000, 'x'));
  db_destroy(longs);  // with the block it handed out
}

// A file parameter goes to the driver at execution in pieces of 4,096
// bytes, and the statement is open once the driver has all of it.
TEST_F(OdbcAsyncTest, FileParametersGoInPiecesOf4096) {
  reinterpret_cast<void (*)(int)>(dlsym(driver, "odbc_test_driver_set_params"))(1);
  const std::string name = dir + "/ten.bin";
  std::ofstream(name, std::ios::binary) << std::string(10000, 'f');
  DbCursor *update = connection->NewCursor();
  ASSERT_EQ(update->Prepare("", "UPDATE n SET b = ?"), 0);
  ASSERT_EQ(update->BindParameter(0, 11, const_cast<char *>(name.c_str()), -1, -1, 0, 0, 0), 0)
      << Message();
  ASSERT_EQ(update->Execute(), 0) << Message();
  long sizes[8] = {};
  const auto puts = reinterpret_cast<int (*)(long *, int)>(dlsym(driver, "odbc_test_driver_puts"));
  ASSERT_EQ(puts(sizes, 8), 3);
  EXPECT_EQ(sizes[0], 4096);
  EXPECT_EQ(sizes[1], 4096);
  EXPECT_EQ(sizes[2], 1808);
  db_destroy(update);
}

// Times and timestamps are declared at the size their text takes: the
// seconds' digits widen a timestamp.
TEST_F(OdbcAsyncTest, DateAndTimeParametersTakeTheSizeOfTheirText) {
  reinterpret_cast<void (*)(int)>(dlsym(driver, "odbc_test_driver_set_params"))(1);
  const auto bound =
      reinterpret_cast<void (*)(long *, int *)>(dlsym(driver, "odbc_test_driver_param_size"));
  struct Case {
    int16_t type, scale;
    long size;
    int digits;
  };
  const Case cases[] = {{15, 3, 23, 3}, {15, 0, 19, 0}, {7, 0, 10, 0}, {21, 0, 8, 0}};
  DbCursor *insert = connection->NewCursor();
  ASSERT_EQ(insert->Prepare("", "INSERT INTO n VALUES (?)"), 0);
  double serial = 36000.5;
  for (const Case &c : cases) {
    ASSERT_EQ(insert->BindParameter(0, c.type, &serial, 8, 8, c.scale, 0, 0), 0) << Message();
    long size = 0;
    int digits = -1;
    bound(&size, &digits);
    EXPECT_EQ(size, c.size) << c.type << " scale " << c.scale;
    EXPECT_EQ(digits, c.digits) << c.type << " scale " << c.scale;
  }
  db_destroy(insert);
}

TEST_F(OdbcAsyncTest, CommitClosesCursorsTheDriverDeletes) {
  ASSERT_EQ(connection->Transaction(0), 0);
  ASSERT_EQ(connection->Transaction(1), 0);
  EXPECT_EQ(cursor->Fetch(1, 0), -1);  // closed
  int16_t count = 0;
  EXPECT_EQ(cursor->ColumnCount(&count), -1);  // and must be prepared again
  EXPECT_EQ(State(), "S1010");
}

// A driver that refuses the cursor type on a prepared statement gets a
// fresh statement with the type set before it is prepared again; one that
// refuses it on any statement leaves its state.
TEST_F(OdbcAsyncTest, ARefusedCursorTypeRebuildsThePreparedStatement) {
  auto set_scroll = reinterpret_cast<void (*)(int)>(dlsym(driver, "odbc_test_driver_set_scroll"));
  auto statements = reinterpret_cast<int (*)()>(dlsym(driver, "odbc_test_driver_statements"));
  struct Case {
    int refusal;
    int16_t result;
    const char *state;
  };
  const Case cases[] = {{1, 0, "00000"}, {2, -1, "S1011"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.refusal);
    set_scroll(c.refusal);
    DbCursor *scroll = connection->NewCursor();
    ASSERT_NE(scroll, nullptr);
    ASSERT_EQ(scroll->Prepare("", "SELECT n"), 0);
    const int before = statements();
    EXPECT_EQ(scroll->Declare("c", 1, 0), c.result);
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(statements() - before, 1);  // the fresh statement
    if (c.result == 0) {
      EXPECT_EQ(scroll->Open(), 0) << Message();  // prepared again
    }
    db_destroy(scroll);
  }
  set_scroll(0);
}

}  // namespace
