// The database statement run from scripts on psqlODBC and a private
// PostgreSQL cluster: a scrolling cursor, parameters of every kind,
// transactions and the server's own error text.
#include <gtest/gtest.h>

#include <string>

#include "db/tests/db_end_to_end.h"
#include "db/tests/pg_odbc_config.h"
#include "testsupport/pg_cluster.h"

namespace {

class DbCommandPgTest : public DbEndToEndTest {
 protected:
  void SetUp() override {
    DbScriptTest::SetUp();
    if (HasFatalFailure()) return;
    pg_test_odbc_source(&cluster_, &dir_);
    if (HasFatalFailure() || cluster_ == nullptr) return;
    ASSERT_TRUE(pg_cluster_sql(*cluster_, "postgres",
                               "DROP TABLE IF EXISTS p; CREATE TABLE p (n INTEGER, "
                               "s VARCHAR(10), d DATE, w TIMESTAMP(3));"));
  }
  void TearDown() override {
    DbEndToEndTest::TearDown();
    if (!dir_.empty()) odbc_test_clean(dir_);
  }

  const PgCluster *cluster_ = nullptr;
  std::string dir_;
};

// Dates and timestamps go as serial day numbers.
constexpr const char *kInsertRows =
    "SQL BACKEND 2\r"
    "SQL CONNECT \"Pg\"\r"
    "SQL PREPARE \"ins\" AS \"INSERT INTO p VALUES (?, ?, ?, ?)\"\r"
    "SQL BEGIN\r"
    "SQL EXECUTE \"ins\" USING 9, \"nine\", 36009, 36009.5 TYPES \"number\", \"text\", "
    "\"date\", \"timestamp\"\r"
    "SQL ROLLBACK\r"
    "SQL BEGIN\r"
    "SQL EXECUTE \"ins\" USING 1, \"one\", 36001, 36001.25 TYPES \"number\", \"text\", "
    "\"date\", \"timestamp\"\r"
    "SQL EXECUTE \"ins\" USING 2, \"two\", 36002, 36002.5 TYPES \"number\", \"text\", "
    "\"date\", \"timestamp\"\r"
    "SQL EXECUTE \"ins\" USING 3, \"three\", 36003, 36003.75 TYPES \"number\", \"text\", "
    "\"date\", \"timestamp\"\r"
    "SQL COMMIT\r";

// Connected by name: the rolled back row is gone, the committed ones are
// read back by a scrolling cursor in every direction.
TEST_F(DbCommandPgTest, ScrollsThroughCommittedRows) {
  EXPECT_EQ(RunScript(std::string(kInsertRows) +
                      "DECLARE f, l, b, a, t\r"
                      "SQL CURSOR SCROLL \"k\" AS \"SELECT n, s FROM p ORDER BY n\"\r"
                      "SQL OPEN \"k\"\r"
                      "SQL FETCH LAST FROM \"k\" INTO l, t\r"
                      "SQL FETCH PRIOR FROM \"k\" INTO b, t\r"
                      "SQL FETCH FIRST FROM \"k\" INTO f, t\r"
                      "SQL FETCH ABSOLUTE 3 FROM \"k\" INTO a, t\r"
                      "SQL CLOSE \"k\"\r"
                      "SQL DISCONNECT\r"
                      "PUT l * 1000 + b * 100 + f * 10 + a + (t = \"three\") / 10 INTO A1"),
            3213.1);
  EXPECT_EQ(pending_error.last_code, 0);
}

// Connected by a connection string: every row into an array and into a
// cell range, dates and timestamps as serial numbers.
TEST_F(DbCommandPgTest, FetchesIntoAnArrayAndCells) {
  ASSERT_EQ(RunScript(std::string(kInsertRows) + "SQL DISCONNECT\rPUT 1 INTO A1"), 1);
  EXPECT_EQ(RunScript("SQL BACKEND 2\r"
                      "SQL DRIVER \"DSN=Pg;\"\r"
                      "DECLARE r[1, 1]\r"
                      "SQL CURSOR \"k\" AS \"SELECT n, d, w FROM p ORDER BY n\"\r"
                      "SQL OPEN \"k\"\r"
                      "SQL FETCH ALL FROM \"k\" INTO r\r"
                      "SQL CLOSE \"k\"\r"
                      "SQL CURSOR \"c\" AS \"SELECT n, d, w FROM p ORDER BY n\"\r"
                      "SQL OPEN \"c\"\r"
                      "SQL FETCH ALL FROM \"c\" INTO B1..D3\r"
                      "PUT arraysize(r, 1) * 10 + arraysize(r, 2) + (r[3, 3] = 36003.75) / 10 "
                      "INTO A1"),
            33.1);
  EXPECT_EQ(pending_error.last_code, 0);
  EXPECT_EQ(Cell(0, 1), 1);
  EXPECT_EQ(Cell(1, 2), 36002);
  EXPECT_DOUBLE_EQ(Cell(2, 3), 36003.75);
}

// The catalog through the server's own views: table p among the tables,
// its four columns, and p's columns with their names.
TEST_F(DbCommandPgTest, CatalogCursorsListTablesAndColumns) {
  EXPECT_EQ(RunScript("SQL BACKEND 2\r"
                      "SQL CONNECT \"Pg\"\r"
                      "DECLARE t, c\r"
                      "SQL TABLES \"tabs\"\r"
                      "SQL OPEN \"tabs\"\r"
                      "SQL FETCH ALL FROM \"tabs\" INTO t\r"
                      "SQL COLUMNS \"p\" AS \"cols\"\r"
                      "SQL OPEN \"cols\"\r"
                      "SQL FETCH ALL FROM \"cols\" INTO c\r"
                      "SQL DISCONNECT\r"
                      "PUT (arraysize(t, 1) >= 1) * 10 + arraysize(c, 1) + (c[1, 4] = \"n\") / 10 "
                      "INTO A1"),
            14.1);
  EXPECT_EQ(pending_error.last_code, 0);
}

// A user given last in the connection string logs in as that user.
TEST_F(DbCommandPgTest, TheLastValueOfAConnectionStringCounts) {
  EXPECT_EQ(RunScript("SQL BACKEND 2\rSQL DRIVER \"DSN=Pg;UID=" + cluster_->user +
                      "\"\rSQL DISCONNECT\rPUT 1 INTO A1"),
            1);
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
}

TEST_F(DbCommandPgTest, TheWholeRoadInOneScript) {
  RunEndToEnd({"Pg", "BYTEA", "TIMESTAMP(3)", true, "relation \"nowhere\" does not exist"}, dir_);
}

TEST_F(DbCommandPgTest, CursorNamesAreChecked) { ExpectCursorNamesChecked("Pg"); }

TEST_F(DbCommandPgTest, ServerErrorsComeAsErrorFortyFour) {
  ExpectDriverError(
      "SQL BACKEND 2\rSQL CONNECT \"Pg\"\rSQL RUN \"INSERT INTO nowhere VALUES (1)\"\r",
      "relation \"nowhere\" does not exist");
}

}  // namespace
