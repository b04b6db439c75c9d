// The ODBC back end on psqlODBC (ANSI) and a private PostgreSQL cluster:
// scrolling, held cursors, asynchronous execution and a blocked statement
// cancelled by the interrupt key.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "db/odbc_connection.h"
#include "db/tests/pg_odbc_config.h"
#include "foundation/datetime.h"
#include "foundation/hooks.h"
#include "testsupport/pg_cluster.h"

namespace {

// Drives the connection and cursor classes against a live PostgreSQL server. Before a test, SetUp
// obtains the shared cluster, configures the "Pg" source, refills table t with the rows 1 to 5 and
// leaves one connected connection with one cursor. The tests then prepare, declare, open and fetch
// on that cursor, in that order, mostly reading rows through FetchValue. Failures are read back
// from the session's status, whichever object reported them.
class OdbcPostgresTest : public OdbcFixture {
 protected:
  void SetUp() override {
    pg_test_cluster(&cluster);
    // A skip or a failed assertion inside pg_test_cluster returns from that helper only, so the
    // null pointer is what stops SetUp here.
    if (cluster == nullptr) return;
    OdbcFixture::SetUp();
    odbc_test_configure_postgres(dir, *cluster);
    MakeSession();
    // The cluster outlives each test, so t may still be there from an earlier one and is dropped
    // first.
    ASSERT_TRUE(pg_cluster_sql(*cluster, "postgres",
                               "DROP TABLE IF EXISTS t; CREATE TABLE t (n INTEGER);"
                               "INSERT INTO t SELECT generate_series(1, 5);"));
    connection = session->NewConnection();
    ASSERT_NE(connection, nullptr);
    ASSERT_EQ(connection->Connect("Pg", "", "", 0), 0) << Message();
    cursor = connection->NewCursor();
    ASSERT_NE(cursor, nullptr);
  }
  void TearDown() override {
    db_destroy(connection);
    // dir is still empty when SetUp stopped before the base fixture chose a directory; the base
    // TearDown would then fail listing a directory with no name.
    if (!dir.empty()) OdbcFixture::TearDown();
  }
  // Returns the fetched number, or -100 minus the result when the fetch gives no row: 100 becomes
  // -200 and -1 becomes -99, so neither can pass for a row of t. The target is a local of this
  // call, so the column is bound again before each fetch.
  int32_t FetchValue(int16_t direction, int32_t row) {
    int32_t value = -1;
    void *target = &value;
    int32_t size = 4, length = 0;
    EXPECT_EQ(cursor->BindColumn(0, 3, &target, &size, &length, 0), 0);
    int16_t result = cursor->Fetch(direction, row);
    return result == 0 ? value : -100 - result;
  }

  const PgCluster *cluster = nullptr;
  DbConnection *connection = nullptr;
  DbCursor *cursor = nullptr;
};

TEST_F(OdbcPostgresTest, TheDriverRunsAsynchronously) {
  EXPECT_EQ(connection->Monitor()->CanCancel(), 1);
  char *kept = connection->ConnectionString();
  EXPECT_STREQ(kept, "DSN=Pg");
  mem_free_and_null(&kept);
}

// Each fetch starts from the row the one before it left, so the order of the expectations matters.
// The rows hold 1 to 5 in order, so a value is also its row number: absolute 3, then relative 1,
// gives 4.
TEST_F(OdbcPostgresTest, ScrollsEveryWay) {
  ASSERT_EQ(cursor->Prepare("", "SELECT n FROM t ORDER BY n"), 0) << Message();
  ASSERT_EQ(cursor->Declare("c1", 1, 0), 0) << Message();
  ASSERT_EQ(cursor->Open(), 0) << Message();
  EXPECT_EQ(FetchValue(4, 0), 5);     // last
  EXPECT_EQ(FetchValue(2, 0), 4);     // prior
  EXPECT_EQ(FetchValue(3, 0), 1);     // first
  EXPECT_EQ(FetchValue(6, 3), 3);     // absolute
  EXPECT_EQ(FetchValue(7, 1), 4);     // relative
  EXPECT_EQ(FetchValue(5, 0), 4);     // current
  EXPECT_EQ(FetchValue(6, 9), -200);  // past the end: 100
}

TEST_F(OdbcPostgresTest, HeldCursorsOutliveTheCommit) {
  ASSERT_EQ(connection->Transaction(0), 0);
  ASSERT_EQ(cursor->Prepare("", "SELECT n FROM t ORDER BY n"), 0);
  // The result is kept and not asserted, because a driver may be unable to hold a cursor over a
  // commit; it selects the outcome expected below.
  int16_t held = cursor->Declare("c2", 0, 1);
  ASSERT_EQ(cursor->Open(), 0) << Message();
  EXPECT_EQ(FetchValue(1, 0), 1);
  ASSERT_EQ(connection->Transaction(1), 0) << Message();
  if (held == 0) {
    EXPECT_EQ(FetchValue(1, 0), 2);
  } else {
    EXPECT_EQ(State(), "S1C00");  // the driver closes cursors at commit
  }
}

TEST_F(OdbcPostgresTest, ParametersAndLongValuesRoundTrip) {
  ASSERT_TRUE(pg_cluster_sql(*cluster, "postgres",
                             "DROP TABLE IF EXISTS l; CREATE TABLE l (s TIMESTAMP(3), "
                             "b BYTEA, x TEXT);"));
  std::string blob(10000, '\0');
  // 13 is odd, so each 256 bytes run through all the byte values, zero included; a value cut at a
  // zero byte would show.
  for (size_t i = 0; i < blob.size(); i++) blob[i] = static_cast<char>(i * 13);
  std::string in_name = dir + "/in.bin", out_name = dir + "/out.bin";
  std::ofstream(in_name, std::ios::binary) << blob;
  std::string text(5000, 't');
  // A serial counts days, with the time as a fraction: 04:05:06.125 is 14706.125 / 86400. The .125
  // fits the three decimals of TIMESTAMP(3), so nothing is rounded away.
  double stamp = date_to_serial(3, 2, 2001) + (4 * 3600 + 5 * 60 + 6.125) / 86400.0;
  ASSERT_EQ(cursor->Prepare("", "INSERT INTO l VALUES (?, ?, ?)"), 0) << Message();
  ASSERT_EQ(cursor->BindParameter(0, 15, &stamp, 8, 8, 3, 0, 0), 0) << Message();
  // What is bound here is the name of a file, and the bytes stored are that file's contents;
  // column 1 is fetched into a file the same way.
  ASSERT_EQ(cursor->BindParameter(1, 11, in_name.data(), -1, -1, 0, 0, 0), 0) << Message();
  ASSERT_EQ(cursor->BindParameter(2, 10, text.data(), 0, 5000, 0, 0, 0), 0) << Message();
  ASSERT_EQ(cursor->Execute(), 0) << Message();
  ASSERT_EQ(cursor->Prepare("", "SELECT s, b, x FROM l"), 0) << Message();
  double fetched = 0;
  int32_t size = 8, length = 0, file_size = -1, file_length = 0, block_size = 0, block_length = 0;
  void *stamp_target = &fetched, *file_target = out_name.data(), *block = nullptr;
  ASSERT_EQ(cursor->BindColumn(0, 15, &stamp_target, &size, &length, 0), 0);
  ASSERT_EQ(cursor->BindColumn(1, 11, &file_target, &file_size, &file_length, 0), 0);
  // block starts null with size 0: the cursor supplies the buffer and stores its address here.
  ASSERT_EQ(cursor->BindColumn(2, 10, &block, &block_size, &block_length, 1), 0);
  ASSERT_EQ(cursor->Open(), 0) << Message();
  ASSERT_EQ(cursor->Fetch(1, 0), 0) << Message();
  // 1e-9 of a day is about 0.09 milliseconds, finer than the column's own step.
  EXPECT_NEAR(fetched, stamp, 1e-9);
  EXPECT_EQ(file_length, 10000);
  std::ifstream out(out_name, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, blob);
  EXPECT_EQ(block_length, 5000);
  EXPECT_EQ(std::string(static_cast<char *>(block)), text);
}

TEST_F(OdbcPostgresTest, DriverErrorsCarryTheServersText) {
  int16_t result = cursor->Prepare("", "SELECT * FROM nowhere");
  // The missing table may be reported by Prepare or only at Open, so Open runs only if Prepare
  // passed.
  if (result >= 0) result = cursor->Open();
  EXPECT_LT(result, 0);
  EXPECT_NE(Message().find("nowhere"), std::string::npos) << Message();
}

// The interrupt key, pressed from the first poll on; counts the polls.
std::atomic<int> interrupt_polls{0};
// The count is atomic because the polls come from the watching thread while the test reads it on
// its own.
bool interrupt_pressed() {
  ++interrupt_polls;
  return true;
}

// psqlODBC runs a statement synchronously whatever it is asked: the
// interrupt key cancels it from the watching thread, the statement fails
// as cancelled at once, and the connection goes on working. A statement
// that ends quickly is never polled.
TEST_F(OdbcPostgresTest, InterruptKeyCancelsABlockedStatement) {
  interrupt_polls = 0;
  foundation_hooks.poll_interrupt = interrupt_pressed;
  ASSERT_EQ(cursor->Prepare("", "SELECT n FROM t"), 0) << Message();
  ASSERT_EQ(cursor->Open(), 0) << Message();
  // The key already counts as pressed here, so a single poll would have cancelled this query.
  EXPECT_EQ(interrupt_polls, 0);
  ASSERT_EQ(cursor->Prepare("", "SELECT pg_sleep(60)"), 0) << Message();
  const auto start = std::chrono::steady_clock::now();
  // An expectation and not an assertion, so that the test goes on to put the hook back even when
  // this fails.
  EXPECT_EQ(cursor->Open(), -1);
  const auto waited = std::chrono::steady_clock::now() - start;
  foundation_hooks.poll_interrupt = foundation_quiet_hooks.poll_interrupt;
  EXPECT_LT(waited, std::chrono::seconds(10));
  // One yes is enough: the polling stops once the cancel is sent.
  EXPECT_EQ(interrupt_polls, 1);
  EXPECT_EQ(State(), "S1008");
  // The same cursor is used again, which shows that the cancel left both it and the connection
  // usable.
  ASSERT_EQ(cursor->Prepare("", "SELECT n FROM t ORDER BY n"), 0) << Message();
  ASSERT_EQ(cursor->Open(), 0) << Message();
  EXPECT_EQ(FetchValue(1, 0), 1);
}

}  // namespace
