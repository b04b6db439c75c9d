// The native back end end to end: the whole script of database statements
// on the stand-in server, and the cells a query leaves on both back ends
// when the stand-in and SQLite's ODBC driver read one SQLite file: NULLs,
// decimals, dates, datetimes and 8-bit texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "db/db_stmt.h"
#include "db/tests/db_end_to_end.h"
#include "db/tests/standin_databases.h"
#include "foundation/chartables.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sqlclient/tests/child_process.h"

namespace {

class NativeEndToEndTest : public DbEndToEndTest {
 protected:
  void SetUp() override {
    DbScriptTest::SetUp();
    dir_ = odbc_test_sources({"lite"});
    ASSERT_FALSE(dir_.empty());
    ASSERT_TRUE(standin_.Start(dir_)) << "the stand-in server did not start";
    // The database as CREATE DATABASE ... WITH LOG leaves it: transactions.
    Sqlite("PRAGMA user_version = 1;");
  }
  void TearDown() override {
    DbEndToEndTest::TearDown();
    standin_.Stop();
    odbc_test_clean(dir_);
  }

  // The client's locale is set once a process: the case `name` runs again
  // in a fresh one, where the client's code set is EUC-JP and the
  // database's ISO 8859-1. True in that fresh run.
  static bool InEucJpClient(const std::string &name) {
    if (std::getenv("VORLA_FRESH_CASE") == nullptr) {
      EXPECT_TRUE(holds_in_fresh_run(("NativeEndToEndTest." + name).c_str()));
      return false;
    }
    setenv("CLIENT_LOCALE", "ja_JP.ujis", 1);
    setenv("DB_LOCALE", "en_US.8859-1", 1);
    return true;
  }

  // The same with the client's and the database's code set UTF-8, as
  // SQLite keeps its texts.
  static bool InUtf8Client(const std::string &name) {
    if (std::getenv("VORLA_FRESH_CASE") == nullptr) {
      EXPECT_TRUE(holds_in_fresh_run(("NativeEndToEndTest." + name).c_str()));
      return false;
    }
    setenv("CLIENT_LOCALE", "en_US.utf8", 1);
    setenv("DB_LOCALE", "en_US.utf8", 1);
    return true;
  }

  // A SQLite file keeps UTF-8: its "\xe9", "\xdf" and the euro sign come
  // into the sheet's set whatever the code set of the database locale (the
  // euro sign, which the sheet's set lacks, as "?"), and the sheet's texts
  // go back as UTF-8, as SQLite's own functions read them.
  void Utf8FileTextsArrive() {
    Sqlite(
        "CREATE TABLE e (n INTEGER, s VARCHAR(20));"
        "INSERT INTO e VALUES (1, '\xc3\xa9 \xc3\x9f \xe2\x82\xac');");
    RunScript(
        "SQL BACKEND 1\rSQL CONNECT \"lite\"\r"
        "SQL CURSOR \"k\" AS \"SELECT s, length(s), hex(s) FROM e\"\rSQL OPEN \"k\"\r"
        "SQL FETCH ALL FROM \"k\" INTO A1..C1\r"
        "SQL RUN \"INSERT INTO e VALUES (?, ?)\" USING 2, A1 TYPES \"number\", \"text\"\r"
        "SQL RUN \"INSERT INTO e VALUES (3, 'Gr\xfc\xdf')\"\r"
        "SQL CURSOR \"b\" AS \"SELECT hex(s), s FROM e WHERE n > 1 ORDER BY n\"\r"
        "SQL OPEN \"b\"\rSQL FETCH ALL FROM \"b\" INTO A2..B3\rSQL DISCONNECT\r");
    ASSERT_EQ(pending_error.last_code, 0) << shown_;
    const std::pair<std::pair<int, int>, std::string> cells[] = {
        {{0, 0}, "\xe9 \xdf ?"},    {{0, 1}, "5"},           {{0, 2}, "C3A920C39F20E282AC"},
        {{1, 0}, "C3A920C39F203F"}, {{1, 1}, "\xe9 \xdf ?"}, {{2, 0}, "4772C3BCC39F"},
        {{2, 1}, "Gr\xfc\xdf"},
    };
    for (const auto &[at, shown] : cells)
      EXPECT_EQ(Shown(at.first, at.second), shown) << "row " << at.first << " column " << at.second;
  }

  // Runs SQL on the database file with the sqlite3 program.
  void Sqlite(const std::string &sql) const { odbc_test_sqlite(dir_ + "/lite.db", sql); }

  // What a cell shows: "blank", its number or its text.
  std::string Shown(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    const CellImage &image = cell_lookup_state.image;
    if (!cell_has_value(image.state)) return "blank";
    if (cell_kind(image.state) == CELL_NUMBER) return Number(image.value.number);
    const LenString *text = cell_image_text(&image);
    return text != nullptr ? std::string(reinterpret_cast<const char *>(text + 1), text[0]) : "?";
  }
  static std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
  }

  std::string dir_;
  StandinDatabases standin_;
};

// The script connects by name and by connection string, prepares an
// INSERT with number, text, date, timestamp and file parameters, rolls
// back, commits, scrolls every way, fetches into arrays and cells, sends a
// stored GIF to a file and a picture, reads the catalog and ends on the
// server's own error for a missing table.
TEST_F(NativeEndToEndTest, TheWholeRoadOnTheNativeBackEnd) {
  RunEndToEnd({"lite", "BLOB", "\"\"datetime year to fraction(3)\"\"", true,
               "-206: The table (nowhere) is not in the database.", 1},
              dir_);
}

// A BIGINT beyond 32 bits and a REAL come through whole: the stand-in
// sends them as a decimal and as an 8-byte float.
TEST_F(NativeEndToEndTest, WideIntegersAndRealsKeepTheirValues) {
  Sqlite(
      "CREATE TABLE b (n BIGINT, r REAL); INSERT INTO b VALUES (2147483648, 1.1);"
      "INSERT INTO b VALUES (-9007199254740991, 0.1);");
  RunScript(
      "SQL BACKEND 1\rSQL CONNECT \"lite\"\r"
      "SQL CURSOR \"k\" AS \"SELECT n, r FROM b ORDER BY n DESC\"\rSQL OPEN \"k\"\r"
      "SQL FETCH ALL FROM \"k\" INTO A1..B2\rSQL DISCONNECT\r");
  ASSERT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Cell(0, 0), 2147483648.0);
  EXPECT_EQ(Cell(0, 1), 1.1);
  EXPECT_EQ(Cell(1, 0), -9007199254740991.0);
  EXPECT_EQ(Cell(1, 1), 0.1);
}

// Integer expressions past 32 bits come whole too: the stand-in sends
// them as a decimal, as it does a BIGINT column.
TEST_F(NativeEndToEndTest, WideIntegerExpressionsKeepTheirValues) {
  Sqlite("CREATE TABLE w (n BIGINT); INSERT INTO w VALUES (5000000000);");
  RunScript(
      "SQL BACKEND 1\rSQL CONNECT \"lite\"\r"
      "SQL CURSOR \"k\" AS \"SELECT n + 0, 5000000000, 2 * 3 FROM w\"\rSQL OPEN \"k\"\r"
      "SQL FETCH ALL FROM \"k\" INTO A1..C2\rSQL DISCONNECT\r");
  ASSERT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Cell(0, 0), 5000000000.0);
  EXPECT_EQ(Cell(0, 1), 5000000000.0);
  EXPECT_EQ(Cell(0, 2), 6);
}

// BIGINT's extremes come in as the nearest numbers the sheet holds (the
// smallest exactly, the largest as 2^63), and go back as parameters
// unchanged.
TEST_F(NativeEndToEndTest, BigIntegerExtremesComeAsTheNearestNumbers) {
  Sqlite(
      "CREATE TABLE g (k INTEGER, n BIGINT); CREATE TABLE h (k INTEGER, n BIGINT);"
      "INSERT INTO g VALUES (1, -9223372036854775808), (2, 9223372036854775807);");
  RunScript(
      "SQL BACKEND 1\rSQL CONNECT \"lite\"\r"
      "SQL CURSOR \"k\" AS \"SELECT n FROM g ORDER BY k\"\rSQL OPEN \"k\"\r"
      "SQL FETCH ALL FROM \"k\" INTO A1..A2\r"
      "SQL PREPARE \"ins\" AS \"INSERT INTO h VALUES (?, ?)\"\r"
      "SQL EXECUTE \"ins\" USING 1, A1 TYPES \"number\", \"number\"\r"
      "SQL EXECUTE \"ins\" USING 2, A2 TYPES \"number\", \"number\"\r"
      "SQL CURSOR \"b\" AS \"SELECT n FROM h ORDER BY k\"\rSQL OPEN \"b\"\r"
      "SQL FETCH ALL FROM \"b\" INTO B1..B2\rSQL DISCONNECT\r");
  ASSERT_EQ(pending_error.last_code, 0) << shown_;
  const double nearest[] = {-9223372036854775808.0, 9223372036854775808.0};
  for (int row = 0; row < 2; row++) {
    EXPECT_EQ(Cell(row, 0), nearest[row]) << Number(Cell(row, 0));
    EXPECT_EQ(Cell(row, 1), nearest[row]) << Number(Cell(row, 1));
  }
}

// A server that dies mid-session is reported at once: the statements
// after it fail without waiting to reconnect, and a disconnect lets the
// connection go.
TEST_F(NativeEndToEndTest, ALostServerIsReportedAtOnce) {
  Sqlite("CREATE TABLE k (n INTEGER); INSERT INTO k VALUES (1);");
  RunScript("SQL BACKEND 1\rSQL CONNECT \"lite\"\rSQL RUN \"UPDATE k SET n = 2\"\r");
  ASSERT_EQ(pending_error.last_code, 0) << shown_;
  standin_.Kill();
  const auto start = std::chrono::steady_clock::now();
  struct Step {
    const char *statement;
    int error;
  };
  const Step steps[] = {{"SQL RUN \"UPDATE k SET n = 3\"\r", 44},
                        {"SQL RUN \"UPDATE k SET n = 4\"\r", 44},
                        {"DECLARE x\rSQL CURSOR \"c\" AS \"SELECT n FROM k\"\r", 44},
                        {"SQL DISCONNECT\r", 0}};
  for (const Step &s : steps) {
    pending_error = PendingError{};
    shown_.clear();
    RunScript(s.statement);
    EXPECT_EQ(pending_error.last_code, s.error) << s.statement << shown_;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 5.0);
  EXPECT_EQ(db_entry.session->ConnectedCount(), 0);
}

// With a client locale of another code set (EUC-JP) than the database's
// (ISO 8859-1), the sheet's texts go to the client in the client's set and
// come back in the sheet's: accents in the statement and in parameters
// arrive as the same characters, read by both back ends; a column name
// comes back too.
TEST_F(NativeEndToEndTest, TextsTravelInTheClientLocalesCodeSet) {
  if (!InEucJpClient("TextsTravelInTheClientLocalesCodeSet")) return;
  Sqlite("CREATE TABLE u (n INTEGER, s VARCHAR(20));");
  RunScript(
      "SQL BACKEND 1\rSQL CONNECT \"lite\"\r"
      "SQL RUN \"INSERT INTO u VALUES (1, 'na\xefve')\"\r"
      "SQL RUN \"INSERT INTO u VALUES (?, ?)\" USING 2, \"caf\xe9 \xc0\xdc\" TYPES \"number\", "
      "\"text\"\r"
      "SQL CURSOR \"k\" AS \"SELECT s AS caf\xe9, n FROM u ORDER BY n\"\rSQL OPEN \"k\"\r"
      "SQL FETCH ALL FROM \"k\" INTO A1..B2\r"
      "DECLARE d\rSQL DESCRIBE \"k\" INTO d\rPUT d[1, 1] INTO C1\rSQL DISCONNECT\r"
      "SQL BACKEND 2\rSQL CONNECT \"lite\"\r"
      "SQL CURSOR \"k\" AS \"SELECT s FROM u ORDER BY n\"\rSQL OPEN \"k\"\r"
      "SQL FETCH ALL FROM \"k\" INTO D1..D2\rSQL DISCONNECT\r");
  ASSERT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Shown(0, 0), "na\xefve");
  EXPECT_EQ(Shown(1, 0), "caf\xe9 \xc0\xdc");
  EXPECT_EQ(Shown(0, 2), "caf\xe9");
  EXPECT_EQ(Shown(0, 3), "na\xefve");
  EXPECT_EQ(Shown(1, 3), "caf\xe9 \xc0\xdc");
}

// With the client and the database in UTF-8, the UTF-8 texts of a SQLite
// file arrive as the sheet's characters and the sheet's go back as UTF-8,
// read alike by SQLite's ODBC driver.
TEST_F(NativeEndToEndTest, Utf8TextsTravelWhole) {
  if (!InUtf8Client("Utf8TextsTravelWhole")) return;
  Sqlite("CREATE TABLE u (n INTEGER, s VARCHAR(20)); INSERT INTO u VALUES (1, 'caf\xc3\xa9');");
  RunScript(
      "SQL BACKEND 1\rSQL CONNECT \"lite\"\r"
      "SQL RUN \"INSERT INTO u VALUES (?, ?)\" USING 2, \"na\xefve \xc0\xdc\" TYPES \"number\", "
      "\"text\"\r"
      "SQL CURSOR \"k\" AS \"SELECT s, length(s) FROM u ORDER BY n\"\rSQL OPEN \"k\"\r"
      "SQL FETCH ALL FROM \"k\" INTO A1..B2\rSQL DISCONNECT\r"
      "SQL BACKEND 2\rSQL CONNECT \"lite\"\r"
      "SQL CURSOR \"k\" AS \"SELECT s FROM u ORDER BY n\"\rSQL OPEN \"k\"\r"
      "SQL FETCH ALL FROM \"k\" INTO C1..C2\rSQL DISCONNECT\r");
  ASSERT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Shown(0, 0), "caf\xe9");
  EXPECT_EQ(Shown(0, 1), "4");
  EXPECT_EQ(Shown(1, 0), "na\xefve \xc0\xdc");
  EXPECT_EQ(Shown(1, 1), "8");
  EXPECT_EQ(Shown(1, 2), "na\xefve \xc0\xdc");
}

// The texts of a SQLite file under the default locale, whose code set
// (ISO 8859-1) has "\xe9" and "\xdf" but no euro sign, and under a UTF-8
// one.
TEST_F(NativeEndToEndTest, Utf8FileTextsArriveUnderTheDefaultLocale) { Utf8FileTextsArrive(); }

TEST_F(NativeEndToEndTest, Utf8FileTextsArriveUnderAUtf8Locale) {
  if (InUtf8Client("Utf8FileTextsArriveUnderAUtf8Locale")) Utf8FileTextsArrive();
}

// With the client in EUC-JP, the rest of what the server sends comes into
// the sheet's set too: a TEXT large object, the tables of the catalog and
// a table name in the server's message; a name pattern goes to the catalog
// in the client's set.
TEST_F(NativeEndToEndTest, LargeTextsCatalogsAndMessagesTravelInTheClientsCodeSet) {
  if (!InEucJpClient("LargeTextsCatalogsAndMessagesTravelInTheClientsCodeSet")) return;
  Sqlite("CREATE TABLE caf\xc3\xa9 (n INTEGER, \xc3\xa9t\xc3\xa9 TEXT);");
  RunScript(
      "SQL BACKEND 1\rSQL CONNECT \"lite\"\r"
      "SQL RUN \"INSERT INTO caf\xe9 VALUES (?, ?)\" USING 1, \"na\xefve \xc0\xdc\" TYPES "
      "\"number\", \"text\"\r"
      "SQL RUN \"INSERT INTO caf\xe9 VALUES (2, '\xe0 la')\"\r"
      "SQL CURSOR \"k\" AS \"SELECT \xe9t\xe9 FROM caf\xe9 ORDER BY n\"\rSQL OPEN \"k\"\r"
      "SQL FETCH ALL FROM \"k\" INTO A1..A2\r"
      "DECLARE t, c\rSQL TABLES \"tabs\"\rSQL OPEN \"tabs\"\r"
      "SQL FETCH ALL FROM \"tabs\" INTO t\rPUT t[1, 3] INTO B1\r"
      "SQL COLUMNS \"caf\xe9\" AS \"cols\"\rSQL OPEN \"cols\"\r"
      "SQL FETCH ALL FROM \"cols\" INTO c\rPUT c[2, 4] INTO C1\r");
  ASSERT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Shown(0, 0), "na\xefve \xc0\xdc");
  EXPECT_EQ(Shown(1, 0), "\xe0 la");
  EXPECT_EQ(Shown(0, 1), "caf\xe9");
  EXPECT_EQ(Shown(0, 2), "\xe9t\xe9");
  RunScript("SQL RUN \"DELETE FROM caf\xe9s\"\r");
  EXPECT_EQ(pending_error.last_code, 44);
  EXPECT_NE(shown_.find("(caf\xe9s)"), std::string::npos) << shown_;
  RunScript("DECLARE q\rq = dbsqlca()\rPUT q[2] INTO D1\rSQL DISCONNECT\r");
  EXPECT_EQ(Shown(0, 3), "caf\xe9s");
}

// A serial day number and a time of day as the sheet keeps them.
double serial(int day, int hour = 0, int minute = 0, double second = 0) {
  return day + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// The engine keeps dates and datetimes as the texts SQLite's driver reads
// too; rows written by the sqlite3 program, by plain statements and with
// parameters of the native back end come back alike through both.
TEST_F(NativeEndToEndTest, BothBackEndsFillTheSameCells) {
  const std::string latin =
      "Gr\xfc\xdf"
      "e \xe0 la cr\xe8me";
  const std::string utf8 =
      "Gr\xc3\xbc\xc3\x9f"
      "e \xc3\xa0 la cr\xc3\xa8me";
  Sqlite(
      "CREATE TABLE v (n INTEGER, d NUMERIC(10,2), day DATE, "
      "w 'datetime year to second', f 'datetime year to fraction(3)', s VARCHAR(20));"
      "INSERT INTO v VALUES (1, 12.34, '2024-02-29', '2024-02-29 13:45:30', "
      "'2024-02-29 13:45:30.250', '" +
      utf8 + "');");
  RunScript(
      "SQL BACKEND 1\rSQL CONNECT \"lite\"\r"
      "SQL RUN \"INSERT INTO v VALUES (2, NULL, NULL, NULL, NULL, NULL)\"\r"
      "SQL PREPARE \"ins\" AS \"INSERT INTO v VALUES (?, ?, ?, ?, ?, ?)\"\r"
      "SQL EXECUTE \"ins\" USING 3, -0.05, 1, 25569.75, 36525.5, \"caf\xe9\" TYPES "
      "\"number\", \"number\", \"date\", \"timestamp\", \"timestamp\", \"text\"\r"
      "SQL DISCONNECT\r");
  ASSERT_EQ(pending_error.last_code, 0) << shown_;
  const char *query = "SELECT n, d, day, w, f, s FROM v ORDER BY n";
  for (int backend : {1, 2}) {
    RunScript("SQL BACKEND " + std::to_string(backend) + "\rSQL CONNECT \"lite\"\r" +
              "SQL CURSOR \"k\" AS \"" + query + "\"\rSQL OPEN \"k\"\r" +
              "SQL FETCH ALL FROM \"k\" INTO " + (backend == 1 ? "A1..F3" : "A11..F13") + "\r" +
              "SQL DISCONNECT\r");
    ASSERT_EQ(pending_error.last_code, 0) << "back end " << backend << ": " << shown_;
  }
  char latin_cell[32] = {}, cafe_cell[8] = "caf\xe9";
  std::strcpy(latin_cell, latin.c_str());
  xlat_cstr_from_db(latin_cell);
  xlat_cstr_from_db(cafe_cell);
  const std::string expected[3][6] = {
      {"1", "12.34", Number(45351), Number(serial(45351, 13, 45, 30)),
       Number(serial(45351, 13, 45, 30.25)), latin_cell},
      {"2", "blank", "blank", "blank", "blank", "blank"},
      {"3", "-0.05", "1", Number(serial(25569, 18)), Number(serial(36525, 12)), cafe_cell},
  };
  for (int row = 0; row < 3; row++) {
    for (int column = 0; column < 6; column++) {
      const std::string native = Shown(row, column), odbc = Shown(10 + row, column);
      EXPECT_EQ(native, expected[row][column]) << "back end 1, row " << row << " column " << column;
      EXPECT_EQ(odbc, expected[row][column]) << "back end 2, row " << row << " column " << column;
      EXPECT_EQ(Cell(row, column), Cell(10 + row, column)) << "row " << row << " column " << column;
    }
  }
}

// dbmessage gives the SQL client's text of a number as it stands in the
// message file, its line end gone; a number without a text gives the
// client's own words for that. The status stays the failed statement's.
TEST_F(NativeEndToEndTest, MessageTextsOfTheClient) {
  RunScript("SQL BACKEND 1\rSQL CONNECT \"lite\"\rSQL RUN \"INSERT INTO nowhere VALUES (1)\"\r");
  ASSERT_EQ(pending_error.last_code, 44);
  RunScript(
      "PUT dbmessage(dbnativecode()) INTO B1\r"
      "PUT dbmessage(-207) INTO B2\r"
      "PUT dbmessage(100) INTO B3\r"
      "PUT dbnativecode() INTO B4\r");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  const std::pair<int, std::string> cells[] = {
      {0, "The table (%s) is not in the database."},
      {1, "Unknown error message number '-207'."},
      {2, "No matching records were found."},
      {3, "-206"},
  };
  for (const auto &[row, shown] : cells) EXPECT_EQ(Shown(row, 1), shown) << "B" << row + 1;
}

// A cursor frames the server's errors with its connection's prefix: the
// server kind's label and the database, then the client's number and text;
TEST_F(NativeEndToEndTest, CursorErrorsCarryTheConnectionPrefix) {
  RunScript("SQL BACKEND 1\rSQL CONNECT \"lite\"\r");
  ASSERT_EQ(pending_error.last_code, 0) << shown_;
  DbStmtHandle *handle = nullptr;
  ASSERT_EQ(db_stmt_new(&handle), 0);
  EXPECT_EQ(db_stmt_prepare(handle, "SELECT n FROM nowhere"), -1);
  char message[256] = {};
  int32_t code = 0;
  ASSERT_EQ(db_get_status(handle, nullptr, &code, message, sizeof message), 0);
  EXPECT_EQ(code, -206);
  const std::string shown = message;
  EXPECT_EQ(shown.rfind("[Talmoran", 0), 0u) << shown;
  EXPECT_NE(shown.find("][lite] -206: The table (nowhere) is not in the database."),
            std::string::npos)
      << shown;
  db_stmt_free(handle);
}

}  // namespace
