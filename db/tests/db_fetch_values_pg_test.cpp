// Fetched rows in cells on psqlODBC and a UTF-8 database of the private
// PostgreSQL cluster: texts converted both ways, text columns and text
// expressions as texts, values that stay values, dates of every year.
#include <gtest/gtest.h>

#include <string>

#include "db/tests/db_cells_fixture.h"
#include "db/tests/pg_odbc_config.h"
#include "testsupport/pg_cluster.h"

namespace {

class DbFetchValuesPgTest : public DbCellsTest {
 protected:
  void SetUp() override {
    DbCellsTest::SetUp();
    if (HasFatalFailure()) return;
    pg_test_odbc_source(&cluster_, &dir_);
    if (HasFatalFailure() || cluster_ == nullptr) return;
    static const bool made = pg_cluster_sql(
        *cluster_, "postgres",
        "CREATE DATABASE vputf8 ENCODING 'UTF8' TEMPLATE template0 LC_COLLATE 'C' LC_CTYPE 'C'");
    ASSERT_TRUE(made);
  }
  void TearDown() override {
    DbCellsTest::TearDown();
    if (!dir_.empty()) odbc_test_clean(dir_);
  }

  // Runs SQL, sent as UTF-8, on the UTF-8 database.
  void Sql(const std::string &sql) const {
    ASSERT_TRUE(pg_cluster_sql(*cluster_, "vputf8", "SET client_encoding TO 'UTF8';" + sql));
  }
  // Runs `text` connected to the UTF-8 database.
  void Run(const std::string &text) {
    RunScript("SQL BACKEND 2\rSQL DRIVER \"DSN=Pg;Database=vputf8;\"\r" + text +
              "\rSQL DISCONNECT\r");
  }
  void Fetch(const std::string &select, const std::string &into) {
    Run("SQL CURSOR \"k\" AS \"" + select + "\"\rSQL OPEN \"k\"\rSQL FETCH ALL FROM \"k\" INTO " +
        into);
  }

  const PgCluster *cluster_ = nullptr;
  std::string dir_;
};

// Accented texts, texts beyond the sheet's characters, text columns and
// text expressions, a text that looks like a formula: each comes in as its
// text; a text over 255 characters is cut with a notice.
TEST_F(DbFetchValuesPgTest, TextsComeAsTheirTexts) {
  if (cluster_ == nullptr) return;
  const std::string longer(300, 'L');
  Sql("DROP TABLE IF EXISTS u; CREATE TABLE u (n INTEGER, s VARCHAR(10), t TEXT);"
      "INSERT INTO u VALUES (1, 'café', '=sum(A1..A3)'), (2, 'Ωmega', '12/31/2020'),"
      "(3, 'ÀÉÎÕÜàéîõü', '" +
      longer + "');");
  Fetch("SELECT s, t, to_char(n, '000') FROM u ORDER BY n", "A1..C3");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Text(0, 0), "caf\xe9");
  EXPECT_EQ(Text(1, 0), "?mega");
  EXPECT_EQ(Text(2, 0), "\xc0\xc9\xce\xd5\xdc\xe0\xe9\xee\xf5\xfc");
  EXPECT_EQ(Text(0, 1), "=sum(A1..A3)");
  EXPECT_EQ(Text(1, 1), "12/31/2020");
  EXPECT_EQ(Text(2, 1), longer.substr(0, 255));
  EXPECT_EQ(Text(0, 2), " 001");
  EXPECT_NE(notices_.find("cut"), std::string::npos) << notices_;
}

// The sheet's texts reach the server as UTF-8, in the SQL text and as
// parameters: the server keeps their characters.
TEST_F(DbFetchValuesPgTest, SheetTextsArriveAsUtf8) {
  if (cluster_ == nullptr) return;
  Sql("DROP TABLE IF EXISTS v; CREATE TABLE v (n INTEGER, s TEXT);");
  Run("SQL RUN \"INSERT INTO v VALUES (?, ?)\" USING 1, \"caf\xe9\"\r"
      "SQL RUN \"INSERT INTO v VALUES (2, 'na\xefve')\"");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  Fetch("SELECT length(s), octet_length(s) FROM v ORDER BY n", "A1..B2");
  EXPECT_EQ(Cell(0, 0), 4);
  EXPECT_EQ(Cell(0, 1), 5);
  EXPECT_EQ(Cell(1, 0), 5);
  EXPECT_EQ(Cell(1, 1), 6);
}

// A name given to the catalog goes in UTF-8, the names the catalog lists
// and the server's messages come back in the sheet's characters.
TEST_F(DbFetchValuesPgTest, CatalogNamesAndMessagesConvertBetweenCharacterSets) {
  if (cluster_ == nullptr) return;
  Sql("DROP TABLE IF EXISTS café; CREATE TABLE café (n INTEGER, été TEXT);");
  ExpectNamesInTheSheetsCharacters("SQL DRIVER \"DSN=Pg;Database=vputf8;\"",
                                   "relation \"caf\xe9s\" does not exist");
}

// Dates of the first century keep their year, later ones are unchanged;
// dates and timestamps before the era keep their sign (1 BC is the year
// before 1 AD) and timestamps their time of day, as does a year of five
// digits. psqlODBC itself gives a DATE before the era as the same date
// after it, and cuts a year to four digits.
TEST_F(DbFetchValuesPgTest, DatesKeepTheirYears) {
  if (cluster_ == nullptr) return;
  Sql("DROP TABLE IF EXISTS d; CREATE TABLE d (n INTEGER, d DATE, t TIMESTAMP);"
      "INSERT INTO d SELECT n, CAST(t AS DATE), t FROM (VALUES (1, TIMESTAMP '0001-01-01 06:00'),"
      "(2, '0099-12-31 00:00'), (3, '1999-12-31 18:00:00.5'), (4, '0001-12-31 12:00 BC'),"
      "(5, '0044-03-15 BC'), (6, '2020-02-29 23:59:59.999999'), (7, '10000-01-01 00:00'))"
      " AS v (n, t);");
  // A comment on the statement's last line stays its own.
  Fetch("SELECT d, t, CAST(t AS TIME), n FROM d ORDER BY n -- by number", "A1..D7");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  // A scrolling cursor reads them alike.
  Run("SQL CURSOR SCROLL \"s\" AS \"SELECT d FROM d ORDER BY n\"\rSQL OPEN \"s\"\r"
      "SQL FETCH ALL FROM \"s\" INTO E1..E7");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  // Days from 1899-12-30.
  const double serials[] = {-693593, -657435, 36525, -693594, -709591, 43890, 2958466};
  const double times[] = {0.25, 0, 0.75 + 0.5 / 86400, 0.5, 0, (86400 - 0.00001) / 86400, 0};
  for (int row = 0; row < 7; ++row) {
    EXPECT_EQ(Cell(row, 0), serials[row]) << row;
    EXPECT_NEAR(Cell(row, 1), serials[row] + times[row], 1e-9) << row;
    EXPECT_NEAR(Cell(row, 2), times[row], 1e-9) << row;
    EXPECT_EQ(Cell(row, 3), row + 1) << row;
    EXPECT_EQ(Cell(row, 4), serials[row]) << row;
  }
}

// A statement that cannot be run inside another (one that changes data)
// runs once as its own, its date as the driver reads it.
TEST_F(DbFetchValuesPgTest, AStatementThatChangesDataRunsOnceAsItsOwn) {
  if (cluster_ == nullptr) return;
  Sql("DROP TABLE IF EXISTS w; CREATE TABLE w (n INTEGER, d DATE);");
  Fetch("WITH x AS (INSERT INTO w VALUES (1, '2001-02-03') RETURNING d, n) SELECT d, n FROM x",
        "A1..B1");
  Fetch("SELECT count(*) FROM w", "C1");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Cell(0, 0), 36925);
  EXPECT_EQ(Cell(0, 1), 1);
  EXPECT_EQ(Cell(0, 2), 1);
}

// A mixed table of 30,000 rows goes into cells and back through
// parameters: every value, the extreme numbers, the accented texts, the
// quotes, texts that look like formulas or numbers and the dates, is equal
// in the database.
TEST_F(DbFetchValuesPgTest, MixedRowsRoundTripThroughParameters) {
  if (cluster_ == nullptr) return;
  const std::string columns =
      "(id INTEGER, n DOUBLE PRECISION, s VARCHAR(40), q VARCHAR(40), d DATE, t VARCHAR(20))";
  Sql("DROP TABLE IF EXISTS m; DROP TABLE IF EXISTS back; CREATE TABLE m " + columns +
      "; CREATE TABLE back " + columns +
      "; INSERT INTO m SELECT i, CASE i % 5 WHEN 0 THEN 1.7976931348623157e308 WHEN 1 THEN "
      "-2.2250738585072014e-308 WHEN 2 THEN 0.1 WHEN 3 THEN -i ELSE 123456789012345 END, "
      "'café ÀÉÎÕÜ ' || i, 'it''s \"q\" ' || i, DATE '1900-03-01' + i, CASE i % 4 WHEN 0 "
      "THEN '=sum(A1..A3)' WHEN 1 THEN '007' WHEN 2 THEN '+5' ELSE '12/31/2020' END "
      "FROM generate_series(1, 30000) AS i;");
  RoundTrip("SQL DRIVER \"DSN=Pg;Database=vputf8;\"");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Text(0, 2), "caf\xe9 \xc0\xc9\xce\xd5\xdc 1");
  EXPECT_EQ(Cell(0, 6), 30000);
}

// Rows the driver gives many at a time come into the same cells as rows
// fetched one by one (a scrolling cursor's): across the blocks' edges,
// with a NULL and a long text of accents in the last row of a block.
TEST_F(DbFetchValuesPgTest, RowsFetchedInBlocksMatchRowsFetchedOneByOne) {
  if (cluster_ == nullptr) return;
  Sql("DROP TABLE IF EXISTS b; CREATE TABLE b (a INTEGER, s VARCHAR(250), z INTEGER);"
      "INSERT INTO b SELECT i, CASE WHEN i % 512 = 0 THEN repeat('é', 250) ELSE 'x' || i END, "
      "CASE WHEN i % 512 = 0 THEN NULL ELSE -i END FROM generate_series(1, 1100) AS i;");
  const std::string select = "SELECT a, s, z FROM b ORDER BY a";
  Fetch(select, "A1");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  Run("SQL CURSOR SCROLL \"k\" AS \"" + select +
      "\"\rSQL OPEN \"k\"\rSQL FETCH ALL FROM \"k\" INTO E1");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  ExpectBlockRowsAlike(std::string(250, '\xe9'));
}

}  // namespace
