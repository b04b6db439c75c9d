// Fetched rows in cells on psqlODBC and a UTF-8 database of the private
// PostgreSQL cluster: texts converted both ways, text columns and text
// expressions as texts, values that stay values, dates of every year.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "db/tests/db_cells_fixture.h"
#include "db/tests/pg_odbc_config.h"
#include "foundation/hooks.h"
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

// Dates the sheet holds come as numbers, timestamps with their time of
// day; dates outside its years 0100 to 2999 (the first century, before the
// era, a year of five digits) come as the server's text with one notice,
// never as a date the sheet would move to the nearest it has. psqlODBC
// itself gives a DATE before the era as the same date after it, and cuts a
// year to four digits.
TEST_F(DbFetchValuesPgTest, DatesOutsideTheSheetsYearsComeAsText) {
  if (cluster_ == nullptr) return;
  Sql("DROP TABLE IF EXISTS d; CREATE TABLE d (n INTEGER, d DATE, t TIMESTAMP);"
      "INSERT INTO d SELECT n, CAST(t AS DATE), t FROM (VALUES (1, TIMESTAMP '0001-01-01 06:00'),"
      "(2, '0099-12-31 00:00'), (3, '1999-12-31 18:00:00.5'), (4, '0001-12-31 12:00 BC'),"
      "(5, '0044-03-15 BC'), (6, '2020-02-29 23:59:59.999999'), (7, '10000-01-01 00:00'),"
      "(8, '9999-12-31 00:00'), (9, '0100-01-01 00:00'), (10, '2999-12-31 23:00'))"
      " AS v (n, t);");
  // A comment on the statement's last line stays its own.
  Fetch("SELECT d, t, CAST(t AS TIME), n FROM d ORDER BY n -- by number", "A1..D11");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(notices_,
            "Some dates lie outside the years 0100 to 2999 that the sheet holds and came "
            "in as their text|");
  // A scrolling cursor reads them alike.
  Run("SQL CURSOR SCROLL \"s\" AS \"SELECT d FROM d ORDER BY n\"\rSQL OPEN \"s\"\r"
      "SQL FETCH ALL FROM \"s\" INTO E1..E11");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  struct Row {
    const char *date, *timestamp;  // null: a number
    double serial, time;           // days from 1899-12-30
  };
  const Row rows[] = {
      {"0001-01-01", "0001-01-01 06:00:00", 0, 0.25},
      {"0099-12-31", "0099-12-31 00:00:00", 0, 0},
      {nullptr, nullptr, 36525, 0.75 + 0.5 / 86400},
      {"0001-12-31 BC", "0001-12-31 12:00:00 BC", 0, 0.5},
      {"0044-03-15 BC", "0044-03-15 00:00:00 BC", 0, 0},
      {nullptr, nullptr, 43890, (86400 - 0.00001) / 86400},
      {"10000-01-01", "10000-01-01 00:00:00", 0, 0},
      {"9999-12-31", "9999-12-31 00:00:00", 0, 0},
      {nullptr, nullptr, -657434, 0},
      {nullptr, nullptr, 401768, 23.0 / 24},
  };
  for (int row = 0; row < 10; ++row) {
    const Row &r = rows[row];
    if (r.date != nullptr) {
      EXPECT_EQ(Text(row, 0), r.date) << row;
      EXPECT_EQ(Text(row, 1), r.timestamp) << row;
      EXPECT_EQ(Text(row, 4), r.date) << row;
    } else {
      EXPECT_EQ(Cell(row, 0), r.serial) << row;
      EXPECT_NEAR(Cell(row, 1), r.serial + r.time, 1e-9) << row;
      EXPECT_EQ(Cell(row, 4), r.serial) << row;
    }
    EXPECT_NEAR(Cell(row, 2), r.time, 1e-9) << row;
    EXPECT_EQ(Cell(row, 3), row + 1) << row;
  }
}

// A number outside the sheet's dates given as a date or timestamp
// parameter is refused before anything reaches the server (it would be
// stored as the nearest date the sheet has); the edges themselves go in.
TEST_F(DbFetchValuesPgTest, ParametersOutsideTheSheetsDatesAreRefused) {
  if (cluster_ == nullptr) return;
  Sql("DROP TABLE IF EXISTS p; CREATE TABLE p (d DATE, t TIMESTAMP);");
  struct Case {
    const char *serial, *type;
    int error;
  };
  const Case cases[] = {
      {"2958465", "date", 12},      {"-693593", "timestamp", 12}, {"401769", "date", 12},
      {"-657435", "timestamp", 12}, {"-657434", "date", 0},       {"401768.5", "timestamp", 0},
  };
  for (const Case &c : cases) {
    const std::string column = std::string(c.type) == "date" ? "d" : "t";
    Run(std::string("SQL PREPARE \"ins\" AS \"INSERT INTO p (") + column +
        ") VALUES (?)\"\rSQL EXECUTE \"ins\" USING " + c.serial + " TYPES \"" + c.type + "\"");
    EXPECT_EQ(pending_error.last_code, c.error) << c.serial << " " << c.type << shown_;
  }
  Fetch("SELECT count(*), min(d), max(t) FROM p", "A1..C1");
  EXPECT_EQ(Cell(0, 0), 2);
  EXPECT_EQ(Cell(0, 1), -657434);
  EXPECT_EQ(Cell(0, 2), 401768.5);
}

// Values a sheet cannot hold come in as their text, each kind with one
// notice, and the rows around them arrive: NaN and infinite numbers,
// infinite dates and timestamps; a uuid column comes as its text (which
// psqlODBC gives in capitals).
TEST_F(DbFetchValuesPgTest, ValuesTheSheetCannotHoldComeAsText) {
  if (cluster_ == nullptr) return;
  Sql("DROP TABLE IF EXISTS x; CREATE TABLE x (n INTEGER, f DOUBLE PRECISION, d DATE, "
      "t TIMESTAMP, u UUID);"
      "INSERT INTO x VALUES (1, 'NaN', 'infinity', '-infinity', "
      "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'), (2, 'Infinity', '2020-01-01', 'infinity', NULL),"
      "(3, '-Infinity', '-infinity', '2020-01-01 12:00', NULL), (4, 1.5, '2020-01-02', "
      "'2020-01-02 00:00', NULL);");
  Fetch("SELECT n, f, d, t, u FROM x ORDER BY n", "A1..E5");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  const char *const texts[4][5] = {
      {"<number>", "NaN", "infinity", "-infinity", "A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11"},
      {"<number>", "Infinity", "<number>", "infinity", ""},
      {"<number>", "-Infinity", "-infinity", "<number>", ""},
      {"<number>", "<number>", "<number>", "<number>", ""},
  };
  for (int row = 0; row < 4; row++)
    for (int column = 0; column < 5; column++)
      EXPECT_EQ(Text(row, column), texts[row][column]) << row << " " << column;
  EXPECT_EQ(Cell(3, 1), 1.5);
  EXPECT_EQ(Cell(1, 2), 43831);
  EXPECT_EQ(notices_,
            "A date or time the driver gave cannot be read as one|Some numbers were not finite "
            "(NaN or Infinity) and came in as their text|");
  // Into variables alike.
  Run("DECLARE v\rSQL CURSOR \"k\" AS \"SELECT f FROM x WHERE n = 1\"\rSQL OPEN \"k\"\r"
      "SQL FETCH NEXT FROM \"k\" INTO v\rPUT v INTO F1");
  EXPECT_EQ(Text(0, 5), "NaN");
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

// A server that stops in the middle of a FETCH (its own cluster, stopped
// once 150 rows have come, the driver reading 100 at a time): the rows
// delivered are in, every other cell of the range keeps what it held, the
// error says what happened, and the FETCH ends within seconds.
TEST_F(DbFetchValuesPgTest, AServerStoppedMidFetchKeepsTheCellsNotDelivered) {
  if (cluster_ == nullptr) return;
  static PgCluster own;
  std::string error;
  ASSERT_TRUE(pg_cluster_start(&own, &error)) << error;
  ASSERT_TRUE(pg_cluster_sql(own, "postgres",
                             "CREATE TABLE big AS SELECT i FROM generate_series(1, 1000) AS i"));
  RunScript("PUT \"keep\" INTO A1..A1000\r");
  static int rows = 0;
  const FoundationHooks saved = foundation_hooks;
  foundation_hooks.show_busy = [] {
    if (++rows == 150) pg_cluster_stop(&own);
  };
  const auto start = std::chrono::steady_clock::now();
  RunScript("SQL BACKEND 2\rSQL DRIVER \"DSN=Pg;Servername=" + own.directory +
            ";Database=postgres;UseDeclareFetch=1;Fetch=100;\"\r"
            "SQL CURSOR \"k\" AS \"SELECT i FROM big ORDER BY i\"\rSQL OPEN \"k\"\r"
            "SQL FETCH ALL FROM \"k\" INTO A1..A1000\r");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  foundation_hooks = saved;
  pg_cluster_stop(&own);
  EXPECT_NE(pending_error.last_code, 0);
  EXPECT_NE(shown_.find("connection"), std::string::npos) << shown_;
  RunScript("SQL DISCONNECT\r");
  EXPECT_LT(seconds, 10.0);
  int delivered = 0;
  while (delivered < 1000 && Text(delivered, 0) == "<number>") delivered++;
  EXPECT_GE(delivered, 150);
  EXPECT_LT(delivered, 1000);
  for (int row = 0; row < delivered; row++) ASSERT_EQ(Cell(row, 0), row + 1) << row;
  for (int row = delivered; row < 1000; row++) ASSERT_EQ(Text(row, 0), "keep") << row;
}

}  // namespace
