// Fetched rows in cells on the SQLite driver, as a user meets them: every
// row right however many there are, values that stay values (a text that
// looks like a formula, a date or a number stays that text), dates with a
// date format, long texts as texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/db_backend.h"
#include "db/tests/db_cells_fixture.h"
#include "db/tests/odbc_fixture.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/listeners.h"
#include "sheet/row_table.h"

namespace {

class DbFetchValuesTest : public DbCellsTest {
 protected:
  void SetUp() override {
    DbCellsTest::SetUp();
    dir_ = odbc_test_sources({"Lite"});
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    DbCellsTest::TearDown();
    odbc_test_clean(dir_);
  }

  void Sqlite(const std::string &sql) const { odbc_test_sqlite(dir_ + "/Lite.db", sql); }
  // A table r of n rows: a = 1..n, b = 'x' and a.
  void Rows(int n) const {
    Sqlite(
        "CREATE TABLE r (a INTEGER, b VARCHAR(10)); WITH RECURSIVE s(i) AS (SELECT 1 UNION "
        "ALL SELECT i + 1 FROM s WHERE i < " +
        std::to_string(n) + ") INSERT INTO r SELECT i, 'x' || i FROM s;");
  }
  // Connects, opens `select` as cursor k and fetches it with `fetch`.
  void Fetch(const std::string &select, const std::string &fetch) {
    RunScript("SQL BACKEND 2\rSQL CONNECT \"Lite\"\rSQL CURSOR \"k\" AS \"" + select +
              "\"\rSQL OPEN \"k\"\r" + fetch + "\rSQL DISCONNECT\r");
  }

  std::string dir_;
};

// More rows than the sheet or the range has: the rows that fit are each
// right and the user is told the cells are full; with exactly as many
// rows as fit nothing is left and nothing is told.
TEST_F(DbFetchValuesTest, ManyRowsFillTheTargetEachRight) {
  Rows(40000);
  struct Case {
    const char *into;
    int column;  // of the target's first cell
    const char *where;
    int last;  // the last row filled
    bool left;
  };
  const Case cases[] = {
      {"A1..B32768", 0, "", 32767, true},
      {"C1", 2, "", 32767, true},
      {"E1..F32768", 4, " WHERE a <= 32768", 32767, false},
      {"I1..J32768", 8, " WHERE a <= 32767", 32766, false},
      {"G1..H100", 6, "", 99, true},
  };
  for (const Case &c : cases) {
    notices_.clear();
    pending_error = PendingError{};
    Fetch(std::string("SELECT a, b FROM r") + c.where + " ORDER BY a",
          std::string("SQL FETCH ALL FROM \"k\" INTO ") + c.into);
    EXPECT_EQ(pending_error.last_code, 0) << c.into << shown_;
    for (int row : {0, 1, 4095, c.last}) {
      if (row > c.last) continue;
      EXPECT_EQ(Cell(row, c.column), row + 1) << c.into << " row " << row;
      EXPECT_EQ(Text(row, c.column + 1), "x" + std::to_string(row + 1)) << c.into;
    }
    if (c.last < 32767) {
      EXPECT_EQ(Text(c.last + 1, c.column), "") << c.into;
    }
    EXPECT_EQ(notices_.find("left for the next FETCH") != std::string::npos, c.left)
        << c.into << notices_;
  }
}

// Rows fetched down from a single cell grow the sheet ahead of them; what
// they did not fill is given back, the sheet ending at the last row.
TEST_F(DbFetchValuesTest, RowsGrownAheadAreGivenBack) {
  Rows(700);
  Fetch("SELECT a, b FROM r ORDER BY a", "SQL FETCH ALL FROM \"k\" INTO A1");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Cell(699, 0), 700);
  EXPECT_EQ(Text(699, 1), "x700");
  EXPECT_EQ(sheet_record_of(doc_, 0)->last_row, 699);
}

// A database text that looks like a formula, a date or a number comes in
// as that text, into a range and into a range beside a variable; nothing
// is compiled, and a text that would not compile stops nothing.
TEST_F(DbFetchValuesTest, TextsStayTexts) {
  const char *const texts[] = {
      "=filelines(\\\"/etc/hostname\\\")",
      "=currentdir()",
      "=sum(A1..A3)",
      "=channel(1)",
      "12/31/2020",
      "+5",
      "-3",
      "007",
      "1e5",
      "'quoted",
  };
  std::string insert = "CREATE TABLE t (n INTEGER, s VARCHAR(40));";
  int n = 0;
  for (const char *text : texts) {
    std::string quoted = text;
    for (size_t at = quoted.find('\''); at != std::string::npos; at = quoted.find('\'', at + 2))
      quoted.insert(at, "'");
    insert += "INSERT INTO t VALUES (" + std::to_string(++n) + ", '" + quoted + "');";
  }
  Sqlite(insert);
  Fetch("SELECT s FROM t ORDER BY n", "SQL FETCH ALL FROM \"k\" INTO B1..B20");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  n = 0;
  for (const char *text : texts) {
    std::string expected = text;
    for (size_t at = expected.find('\\'); at != std::string::npos; at = expected.find('\\', at))
      expected.erase(at, 1);
    EXPECT_EQ(Text(n++, 1), expected);
  }
  Fetch("SELECT n, s FROM t WHERE n = 1", "DECLARE x\rSQL FETCH NEXT FROM \"k\" INTO x, C1");
  EXPECT_EQ(Text(0, 2), "=filelines(\"/etc/hostname\")");
}

// DATE, TIME and TIMESTAMP columns give numbers shown as dates and times.
TEST_F(DbFetchValuesTest, DatesComeWithADateFormat) {
  Sqlite(
      "CREATE TABLE d (d DATE, t TIME, w TIMESTAMP, n INTEGER);"
      "INSERT INTO d VALUES ('2020-12-31', '12:00:00', '2020-12-31 06:00:00', 5);");
  Fetch("SELECT d, t, w, n FROM d", "SQL FETCH ALL FROM \"k\" INTO A1..D1");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_TRUE(family_is_date(Family(0, 0))) << Family(0, 0);
  EXPECT_TRUE(family_is_time(Family(0, 1))) << Family(0, 1);
  EXPECT_EQ(Family(0, 2), FAMILY_DATE_TIME);
  EXPECT_EQ(Family(0, 3), FAMILY_GENERAL);
  EXPECT_DOUBLE_EQ(Cell(0, 1), 0.5);
  EXPECT_DOUBLE_EQ(Cell(0, 2) - Cell(0, 0), 0.25);
}

// Values the sheet cannot hold as numbers come as their text, with one
// notice for each kind: dates outside its years 0100 to 2999, texts that
// are no date or time, numbers that are not finite; the dates at the
// edges of its years stay dates.
TEST_F(DbFetchValuesTest, ValuesTheSheetCannotHoldComeAsText) {
  Sqlite(
      "CREATE TABLE e (n INTEGER, d DATE, t TIME, f DOUBLE);"
      "INSERT INTO e VALUES (1, '0001-01-01', '12:00:00', 1e308 * 10),"
      "(2, '9999-12-31', '25:00:00', -1e308 * 10), (3, 'not a date', '06:00:00', 1.5),"
      "(4, '0100-01-01', '00:00:00', 2), (5, '2999-12-31', '00:00:00', 3);");
  Fetch("SELECT n, d, t, f FROM e ORDER BY n", "SQL FETCH ALL FROM \"k\" INTO A1..D6");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  const char *const texts[5][3] = {
      {"0001-01-01", "<number>", "Infinity"}, {"9999-12-31", "25:00:00", "-Infinity"},
      {"not a date", "<number>", "<number>"}, {"<number>", "<number>", "<number>"},
      {"<number>", "<number>", "<number>"},
  };
  for (int row = 0; row < 5; row++) {
    EXPECT_EQ(Cell(row, 0), row + 1);
    for (int column = 0; column < 3; column++)
      EXPECT_EQ(Text(row, column + 1), texts[row][column]) << row << " " << column;
  }
  EXPECT_EQ(Cell(3, 1), -657434);
  EXPECT_EQ(Cell(4, 1), 401768);
  EXPECT_EQ(Cell(2, 2), 0.25);
  for (const char *notice :
       {"outside the years 0100 to 2999", "cannot be read as one", "not finite"}) {
    const size_t at = notices_.find(notice);
    EXPECT_NE(at, std::string::npos) << notices_;
    EXPECT_EQ(notices_.find(notice, at + 1), std::string::npos) << notices_;
  }
}

// Texts longer than a cell holds are cut at its limit with a notice;
// long columns of shorter texts come in whole.
TEST_F(DbFetchValuesTest, LongTextsComeAsTexts) {
  const std::string longer(300, 'L'), shorter(100, 's');
  Sqlite("CREATE TABLE l (v VARCHAR(300), w TEXT); INSERT INTO l VALUES ('" + shorter + "', '" +
         shorter + "'); INSERT INTO l VALUES ('" + longer + "', 'w');");
  Fetch("SELECT v, w FROM l", "SQL FETCH ALL FROM \"k\" INTO A1..B2");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Text(0, 0), shorter);
  EXPECT_EQ(Text(0, 1), shorter);
  EXPECT_EQ(Text(1, 0), longer.substr(0, 255));
  EXPECT_EQ(Text(1, 1), "w");
  EXPECT_NE(notices_.find("cut"), std::string::npos) << notices_;
}

// Texts travel in UTF-8 both ways: fetched accents show as the sheet's
// characters (those it lacks as "?"), and the sheet's texts, in the SQL and
// as parameters, arrive as UTF-8.
TEST_F(DbFetchValuesTest, TextsConvertBetweenCharacterSets) {
  Sqlite(
      "CREATE TABLE u (s VARCHAR(10)); INSERT INTO u VALUES ('café');"
      "INSERT INTO u VALUES ('Ωmega'); INSERT INTO u VALUES ('ÀÉÎÕÜàéîõü');");
  Fetch("SELECT s FROM u ORDER BY rowid", "SQL FETCH ALL FROM \"k\" INTO A1..A3");
  EXPECT_EQ(Text(0, 0), "caf\xe9");
  EXPECT_EQ(Text(1, 0), "?mega");
  EXPECT_EQ(Text(2, 0), "\xc0\xc9\xce\xd5\xdc\xe0\xe9\xee\xf5\xfc");
  RunScript(
      "SQL BACKEND 2\rSQL CONNECT \"Lite\"\r"
      "SQL RUN \"INSERT INTO u VALUES (?)\" USING \"caf\xe9\"\r"
      "SQL RUN \"INSERT INTO u VALUES ('na\xefve')\"\rSQL DISCONNECT\r");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  Fetch("SELECT length(s), length(CAST(s AS BLOB)) FROM u WHERE rowid > 3 ORDER BY rowid",
        "SQL FETCH ALL FROM \"k\" INTO B1..C2");
  // SQLite gives expressions no type: their values come as texts.
  EXPECT_EQ(Text(0, 1) + Text(0, 2) + Text(1, 1) + Text(1, 2), "4556");
}

// A name given to the catalog goes in UTF-8, the names the catalog lists
// and the driver's messages come back in the sheet's characters.
TEST_F(DbFetchValuesTest, CatalogNamesAndMessagesConvertBetweenCharacterSets) {
  Sqlite("CREATE TABLE café (n INTEGER, été TEXT);");
  ExpectNamesInTheSheetsCharacters("SQL CONNECT \"Lite\"", "no such table: caf\xe9s");
}

// A mixed table of 30,000 rows goes into cells and back through
// parameters: every value, the extreme numbers, the accented texts, the
// quotes, texts that look like formulas or numbers and the dates, is equal
// in the database. (The SQLite driver reads numbers through their text of
// 15 digits with a parser of its own, which misses the last bits of the
// smallest ones: the numbers are ones that path keeps.)
TEST_F(DbFetchValuesTest, MixedRowsRoundTripThroughParameters) {
  const char *columns =
      "(id INTEGER, n DOUBLE, s VARCHAR(40), q VARCHAR(40), d DATE, t VARCHAR(20))";
  Sqlite(std::string("CREATE TABLE m ") + columns + "; CREATE TABLE back " + columns +
         "; WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 30000) "
         "INSERT INTO m SELECT i, CASE i % 5 WHEN 0 THEN 1e308 WHEN 1 THEN "
         "-1e-300 WHEN 2 THEN 0.1 WHEN 3 THEN -i ELSE 123456789012345 END, "
         "'café ÀÉÎÕÜ ' || i, 'it''s \"q\" ' || i, date('1900-03-01', '+' || i || ' days'), "
         "CASE i % 4 WHEN 0 THEN '=sum(A1..A3)' WHEN 1 THEN '007' WHEN 2 THEN '+5' ELSE "
         "'12/31/2020' END FROM s;");
  RoundTrip("SQL CONNECT \"Lite\"");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Text(0, 2), "caf\xe9 \xc0\xc9\xce\xd5\xdc 1");
  // SQLite gives the count no type: it comes as a text.
  EXPECT_EQ(Text(0, 6), "30000");
}

// A range narrower than the rows takes its own columns only, the cell
// beside it keeps its text, and a NULL at a row's end leaves its cell empty.
TEST_F(DbFetchValuesTest, ARangeNarrowerThanTheRowsTakesItsColumnsOnly) {
  Rows(5);
  RunScript("PUT \"keep\" INTO K2\r");
  Fetch("SELECT a, b FROM r ORDER BY a", "SQL FETCH ALL FROM \"k\" INTO J1..J5");
  Fetch("SELECT b, NULL FROM r ORDER BY a", "SQL FETCH ALL FROM \"k\" INTO A1");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Cell(4, 9), 5);
  EXPECT_EQ(Text(1, 10), "keep");
  EXPECT_EQ(Text(0, 10), "");
  EXPECT_EQ(Text(4, 0), "x5");
  for (int row = 0; row < 5; row++) EXPECT_EQ(Text(row, 1), "") << row;
}

// Rows the driver gives many at a time come into the same cells as rows
// fetched one by one (a scrolling cursor's): across the blocks' edges,
// with a NULL and a text longer than its column (cut to the column's
// width, still ended) in the last row of a block.
TEST_F(DbFetchValuesTest, RowsFetchedInBlocksMatchRowsFetchedOneByOne) {
  const std::string tail = "tail-of-a-long-text-beyond-its-width";
  Sqlite(
      "CREATE TABLE b (a INTEGER, s VARCHAR(10), z INTEGER); WITH RECURSIVE q(i) AS (SELECT 1 "
      "UNION ALL SELECT i + 1 FROM q WHERE i < 1100) INSERT INTO b SELECT i, CASE WHEN i % 512 "
      "= 0 THEN 'ÀÉÎÕÜàéîõü" +
      tail + "' ELSE 'x' || i END, CASE WHEN i % 512 = 0 THEN NULL ELSE -i END FROM q;");
  const char *select = "SELECT a, s, z FROM b ORDER BY a";
  Fetch(select, "SQL FETCH ALL FROM \"k\" INTO A1");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  RunScript(std::string("SQL BACKEND 2\rSQL CONNECT \"Lite\"\rSQL CURSOR SCROLL \"k\" AS \"") +
            select + "\"\rSQL OPEN \"k\"\rSQL FETCH ALL FROM \"k\" INTO E1\rSQL DISCONNECT\r");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  ExpectBlockRowsAlike("\xc0\xc9\xce\xd5\xdc\xe0\xe9\xee\xf5\xfc");
}

// A shorter result fetched again into the same range leaves none of the
// earlier rows below it.
TEST_F(DbFetchValuesTest, ARerunEmptiesTheRestOfTheRange) {
  Rows(10);
  Fetch("SELECT a FROM r ORDER BY a", "SQL FETCH ALL FROM \"k\" INTO A1..A20");
  EXPECT_EQ(Cell(9, 0), 10);
  Fetch("SELECT a FROM r WHERE a <= 3 ORDER BY a", "SQL FETCH ALL FROM \"k\" INTO A1..A20");
  EXPECT_EQ(Cell(2, 0), 3);
  EXPECT_EQ(Text(3, 0), "");
  EXPECT_EQ(Text(9, 0), "");
}

// A listener that, told of a cell of column A, stores its row's number far
// to the right, so that the row's cells move while the fetch is still
// filling that row.
void echo_far_right(int32_t, const ListenerEvent *event, void *) {
  const ListenerCell *cells = listener_event_cells(event);
  for (int i = 0; i < event->count; i++) {
    if (cells[i].column != 0) continue;
    CellImage tmpl{};
    tmpl.value.number = cells[i].row + 1;
    store_cell(event->document, cells[i].sheet, cells[i].row, 200, nullptr, &tmpl, STORE_NUMBER, 0);
  }
}

// Rows fetched over formulas and over the values of an earlier fetch,
// under a formula that adds them up, and again while a listener stores
// into the same rows as it is told: every value lands in its own cell and
// the sum follows the fetched numbers.
TEST_F(DbFetchValuesTest, RowsStoredOverFormulasAndBesideAListenerLandRight) {
  Rows(300);
  RunScript("PUT \"=1+1\" INTO A2\rPUT \"=A2\" INTO B3\rPUT \"=sum(B1..B300)\" INTO H1\r");
  ASSERT_EQ(Cell(0, 7), 2);
  for (const bool listened : {false, true}) {
    const int32_t handle = listened ? add_range_listener(doc_, 0, 0, 0, 299, 0, 1, LISTEN_VALUES,
                                                         echo_far_right, nullptr)
                                    : -1;
    Fetch("SELECT b, a FROM r ORDER BY a", "SQL FETCH ALL FROM \"k\" INTO A1..B300");
    EXPECT_EQ(pending_error.last_code, 0) << shown_;
    for (int row = 0; row < 300; row++) {
      EXPECT_EQ(Text(row, 0), "x" + std::to_string(row + 1)) << row << " listened " << listened;
      EXPECT_EQ(Cell(row, 1), row + 1) << row << " listened " << listened;
      EXPECT_EQ(Cell(row, 200), listened ? row + 1 : 0) << row;
    }
    RunScript("RECALCULATE\r");
    EXPECT_EQ(Cell(0, 7), 45150) << listened;
    if (handle >= 0) remove_range_listener(handle);
  }
}

}  // namespace

namespace {

// Rows fetched over cells that formulas refer to, on the same sheet, on
// another sheet and in another document (a cell, a range counted cell by
// cell and one kept whole), and over formulas of the target itself: every
// formula that reads a fetched cell has its new value after the
// recalculation, and an overwritten formula is a value.
TEST_F(DbFetchValuesTest, FormulasReadingFetchedCellsRecalculate) {
  Rows(300);
  ASSERT_EQ(new_test_document("Other", 1, &other_), 1);
  other_->next = doc_list;
  doc_list = other_;
  ASSERT_EQ(enter("A5", "=1+1"), 1);
  ASSERT_EQ(enter("D1", "=A7*2"), 1);
  ASSERT_EQ(enter("D2", "=sum(A1..A300)"), 1);
  ASSERT_EQ(enter("D3", "=D1+1"), 1);
  ASSERT_EQ(enter("B1", "=Sheet1!A9+Sheet1!A5", 1), 1);
  ASSERT_EQ(enter_in(other_, 0, "A1", "=Book:A100*3"), 1);
  ASSERT_EQ(enter_in(other_, 0, "A2", "=sum(Book:A1..A300)"), 1);
  ASSERT_EQ(enter_in(other_, 0, "A3", "=sum(Book:A1..B600)"), 1);
  RunScript("RECALCULATE\r");
  ASSERT_EQ(Cell(0, 3), 0);
  Fetch("SELECT a, b FROM r ORDER BY a", "SQL FETCH ALL FROM \"k\" INTO A1..B300");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  RunScript("RECALCULATE\r");
  EXPECT_EQ(Cell(4, 0), 5);
  EXPECT_EQ(Text(4, 0), "<number>");
  EXPECT_EQ(Cell(0, 3), 14);
  EXPECT_EQ(Cell(1, 3), 45150);
  EXPECT_EQ(Cell(2, 3), 15);
  cell_lookup(doc_, 1, 0, 1);
  EXPECT_EQ(cell_lookup_state.image.value.number, 14);
  cell_lookup(other_, 0, 0, 0);
  EXPECT_EQ(cell_lookup_state.image.value.number, 300);
  cell_lookup(other_, 0, 1, 0);
  EXPECT_EQ(cell_lookup_state.image.value.number, 45150);
  cell_lookup(other_, 0, 2, 0);
  EXPECT_EQ(cell_lookup_state.image.value.number, 45150);
}

}  // namespace

namespace {

// A NULL at the end of a row empties the cell an earlier fetch filled,
// and the cells before it keep their new values.
TEST_F(DbFetchValuesTest, TrailingNullsEmptyWhatAnEarlierFetchLeft) {
  Rows(40);
  Fetch("SELECT a, b, a FROM r ORDER BY a", "SQL FETCH ALL FROM \"k\" INTO A1..C40");
  Sqlite(
      "CREATE TABLE n (a INTEGER, b VARCHAR(10), c INTEGER); INSERT INTO n SELECT a + 1, CASE "
      "WHEN a % 2 = 0 THEN b END, CASE WHEN a % 3 = 0 THEN a END FROM r;");
  Fetch("SELECT a, b, c FROM n ORDER BY a", "SQL FETCH ALL FROM \"k\" INTO A1..C40");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  for (int row = 0; row < 40; row++) {
    const int a = row + 1;
    EXPECT_EQ(Cell(row, 0), a + 1) << row;
    EXPECT_EQ(Text(row, 1), a % 2 == 0 ? "x" + std::to_string(a) : "") << row;
    EXPECT_EQ(Text(row, 2), a % 3 == 0 ? "<number>" : "") << row;
  }
}

}  // namespace

namespace {

// A FETCH that fails keeps the cells it did not write: a cursor never
// opened, and a query that fails at its third row (the rows before it may
// come in, and only those).
TEST_F(DbFetchValuesTest, AFailedFetchKeepsTheCellsItDidNotWrite) {
  Rows(5);
  struct Case {
    const char *open;
    const char *select;
  };
  const Case cases[] = {
      {"", "SELECT a, b FROM r ORDER BY a"},
      {"SQL OPEN \"k\"\r",
       "SELECT a, CASE WHEN a >= 3 THEN abs(-9223372036854775807 - 1) ELSE b END FROM r ORDER "
       "BY a"},
  };
  for (const Case &c : cases) {
    RunScript("PUT \"keep\" INTO A1..B5\r");
    RunScript(std::string("SQL BACKEND 2\rSQL CONNECT \"Lite\"\rSQL CURSOR \"k\" AS \"") +
              c.select + "\"\r" + c.open + "SQL FETCH ALL FROM \"k\" INTO A1..B5\r");
    EXPECT_NE(pending_error.last_code, 0) << c.select;
    RunScript("SQL DISCONNECT\r");
    int delivered = 0;
    while (delivered < 5 && Text(delivered, 0) == "<number>") delivered++;
    EXPECT_LE(delivered, 2) << c.select;
    for (int row = 0; row < delivered; row++) EXPECT_EQ(Cell(row, 0), row + 1) << c.select;
    for (int row = delivered; row < 5; row++) {
      EXPECT_EQ(Text(row, 0), "keep") << c.select << " row " << row;
      EXPECT_EQ(Text(row, 1), "keep") << c.select << " row " << row;
    }
  }
}

// FETCH ALL into a range with fewer rows than the result stops at the
// full range, saying so only when rows are left; the next FETCH goes on at
// the first row left out, on a forward and on a scrolling cursor (whose
// moves from the current row count from the last row delivered).
TEST_F(DbFetchValuesTest, TheRowsAFullRangeLeavesComeNext) {
  Rows(10);
  struct Case {
    const char *declare, *fetches;
    int row_after;  // what B1 then holds
    bool told;      // whether a full range said so
  };
  const Case cases[] = {
      {"SQL CURSOR", "SQL FETCH ALL FROM \"k\" INTO A1..A4\rSQL FETCH NEXT FROM \"k\" INTO B1", 5,
       true},
      {"SQL CURSOR SCROLL",
       "SQL FETCH ALL FROM \"k\" INTO A1..A4\rSQL FETCH NEXT FROM \"k\" INTO B1", 5, true},
      {"SQL CURSOR SCROLL",
       "SQL FETCH ALL FROM \"k\" INTO A1..A4\rSQL FETCH PRIOR FROM \"k\" INTO B1", 3, true},
      {"SQL CURSOR SCROLL",
       "SQL FETCH ALL FROM \"k\" INTO A1..A4\rSQL FETCH CURRENT FROM \"k\" INTO B1", 4, true},
      {"SQL CURSOR SCROLL",
       "SQL FETCH ALL FROM \"k\" INTO A1..A4\rSQL FETCH RELATIVE 2 FROM \"k\" INTO B1", 6, true},
      {"SQL CURSOR", "SQL FETCH ROWS 6 FROM \"k\" INTO A1..A4\rSQL FETCH NEXT FROM \"k\" INTO B1",
       5, true},
      // Exactly as many rows as cells: nothing is left to tell of.
      {"SQL CURSOR", "SQL FETCH NEXT FROM \"k\" INTO B1\rSQL FETCH ALL FROM \"k\" INTO A1..A9", 1,
       false},
  };
  for (const Case &c : cases) {
    notices_.clear();
    RunScript("SQL BACKEND 2\rSQL CONNECT \"Lite\"\r" + std::string(c.declare) +
              " \"k\" AS \"SELECT a FROM r ORDER BY a\"\rSQL OPEN \"k\"\r" + c.fetches +
              "\rSQL FETCH ALL FROM \"k\" INTO C1..C10\rSQL DISCONNECT\r");
    EXPECT_EQ(pending_error.last_code, 0) << c.declare << " " << c.fetches << shown_;
    EXPECT_EQ(Cell(0, 1), c.row_after) << c.fetches;
    EXPECT_EQ(notices_.find("first 4 rows") != std::string::npos, c.told) << c.fetches << notices_;
    if (!c.told) {
      EXPECT_EQ(notices_, "") << c.fetches;
    }
    if (!c.told) continue;
    EXPECT_EQ(Cell(3, 0), 4) << c.fetches;
    EXPECT_EQ(Cell(0, 2), c.row_after + 1) << c.fetches;
  }
}

// A statement whose first word is mistyped gets the driver's syntax error
// at the prepare, not a late "no rows"; a statement that changes data is
// only compiled there, never run.
TEST_F(DbFetchValuesTest, AMistypedStatementFailsAtThePrepare) {
  Rows(3);
  RunScript(
      "SQL BACKEND 2\rSQL CONNECT \"Lite\"\rSQL PREPARE \"d\" AS \"DELETE FROM r\"\r"
      "SQL CURSOR \"n\" AS \"SELECT a FROM r ORDER BY a DESC\"\rSQL OPEN \"n\"\r"
      "SQL FETCH NEXT FROM \"n\" INTO A1\rSQL DISCONNECT\r");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Cell(0, 0), 3) << shown_;
  const char *const statements[] = {
      "SQL PREPARE \"p\" AS \"SELEC a FROM r\"",
      "SQL CURSOR \"k\" AS \"SELEC a FROM r\"",
      "SQL CURSOR \"k\" AS \"  selec a FROM r\"\rSQL OPEN \"k\"",
  };
  for (const char *statement : statements) {
    shown_.clear();
    RunScript(std::string("SQL BACKEND 2\rSQL CONNECT \"Lite\"\r") + statement + "\r");
    EXPECT_NE(pending_error.last_code, 0) << statement;
    EXPECT_NE(shown_.find("syntax error"), std::string::npos) << statement << shown_;
    RunScript("SQL DISCONNECT\r");
  }
}

// An array put into cells keeps its texts as texts, even a piece that
// begins with "=" (here the connection string cut into pieces of 255
// characters, the second beginning "=***"); a text put alone that begins
// with "=" is still a formula.
TEST_F(DbFetchValuesTest, PutArrayTextsStayTexts) {
  RunScript("SQL BACKEND 2\r");
  const std::string user(255 - std::strlen("DSN=Lite;UID=;PWD"), 'u');
  ASSERT_EQ(db_connect("Lite", user.c_str(), "secret", 0), 0);
  RunScript("PUT dbconnection() INTO A1\rPUT \"=1+2\" INTO B1\rSQL DISCONNECT\r");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Text(0, 0).size(), 255u);
  EXPECT_EQ(Text(1, 0), "=***");
  EXPECT_EQ(Text(0, 1), "<formula>");
  EXPECT_EQ(Cell(0, 1), 3);
}

}  // namespace

namespace {

// A letter followed by a combining accent arrives as the sheet's one
// character for both where it has one; an accent it cannot join stays "?".
TEST_F(DbFetchValuesTest, CombiningAccentsJoinTheirLetters) {
  Sqlite(
      "CREATE TABLE c (n INTEGER, s VARCHAR(20)); INSERT INTO c VALUES "
      "(1, 'e' || char(769) || 't' || 'e' || char(769)), (2, 'N' || char(771) || 'o'), "
      "(3, 'q' || char(769)), (4, char(769) || 'a'), (5, 'C' || char(807) || 'a' || char(776));");
  Fetch("SELECT s FROM c ORDER BY n", "SQL FETCH ALL FROM \"k\" INTO A1..A6");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  const char *const texts[] = {"\xe9t\xe9", "\xd1o", "q?", "?a", "\xc7\xe4"};
  for (int row = 0; row < 5; row++) EXPECT_EQ(Text(row, 0), texts[row]) << row;
}

}  // namespace

namespace {

// BIGINT's extremes and numbers past a double's 53 bits come in as the
// nearest numbers the sheet holds (the smallest exactly, the largest as
// 2^63), and those numbers go back as parameters unchanged: 2^63, which
// no BIGINT holds, is stored as that real number (which the driver itself
// reads back through 15 digits, so it is compared in the database).
TEST_F(DbFetchValuesTest, BigIntegersComeAsTheNearestNumbers) {
  Sqlite(
      "CREATE TABLE g (k INTEGER, n BIGINT); CREATE TABLE h (k INTEGER, n BIGINT);"
      "INSERT INTO g VALUES (1, -9223372036854775808), (2, 9223372036854775807), "
      "(3, 9007199254740993), (4, -9007199254740993);");
  Fetch("SELECT n FROM g ORDER BY k",
        "SQL FETCH ALL FROM \"k\" INTO A1..A4\r"
        "SQL PREPARE \"ins\" AS \"INSERT INTO h VALUES (?, ?)\"\rDECLARE i\rFOR i = 0 TO 3\r"
        "SQL EXECUTE \"ins\" USING i + 1, index(A1..A4, 0, i) TYPES \"number\", \"number\"\r"
        "END FOR\rSQL CURSOR \"b\" AS \"SELECT n FROM h ORDER BY k\"\rSQL OPEN \"b\"\r"
        "SQL FETCH ALL FROM \"b\" INTO B1..B4\rSQL CURSOR \"c\" AS \"SELECT k FROM h WHERE n = "
        "9223372036854775808.0\"\rSQL OPEN \"c\"\rSQL FETCH ALL FROM \"c\" INTO C1..C2");
  EXPECT_EQ(pending_error.last_code, 0) << shown_;
  EXPECT_EQ(Cell(0, 2), 2);
  EXPECT_EQ(Text(1, 2), "");
  const double nearest[] = {-9223372036854775808.0, 9223372036854775808.0, 9007199254740992.0,
                            -9007199254740992.0};
  for (int row = 0; row < 4; row++) {
    EXPECT_EQ(Cell(row, 0), nearest[row]) << row;
    if (row != 1) {
      EXPECT_EQ(Cell(row, 1), nearest[row]) << row;
    }
  }
}

}  // namespace
