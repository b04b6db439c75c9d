// Test helper: what a fetch left in the cells of the test document (a
// text, a number and its format family, whether a formula) and the
// notices it gave.
#ifndef VORLA_DB_TESTS_DB_CELLS_FIXTURE_H
#define VORLA_DB_TESTS_DB_CELLS_FIXTURE_H

#include <string>

#include "db/tests/db_script_fixture.h"
#include "sheet/cell_store.h"
#include "sheet/format_family.h"
#include "sheet/user_hooks.h"

class DbCellsTest : public DbScriptTest {
 protected:
  void SetUp() override {
    DbScriptTest::SetUp();
    saved_hooks_ = user_hooks;
    notices_.clear();
    user_hooks.notice = [](const char *text) {
      notices_ += text;
      notices_ += "|";
      return 1;
    };
  }
  void TearDown() override {
    user_hooks = saved_hooks_;
    DbScriptTest::TearDown();
  }

  // The text the cell holds; "<formula>" for a formula, "<number>" for a
  // number, "" for an empty cell.
  std::string Text(int row, int column) const {
    cell_lookup(doc_, 0, row, column);
    const CellImage &cell = cell_lookup_state.image;
    if (cell_is_formula(cell.state)) return "<formula>";
    if (cell_kind(cell.state) == CELL_NUMBER) return "<number>";
    const LenString *text = cell_image_text(&cell);
    return text == nullptr ? "" : std::string(reinterpret_cast<const char *>(text + 1), text[0]);
  }
  // The family of the cell's number format.
  uint16_t Family(int row, int column) const {
    cell_lookup(doc_, 0, row, column);
    return format_family(cell_lookup_state.image.format);
  }

  // Connected by `connect`, fetches table m (id, n, s, q, d, t) of 30,000
  // rows into A1..F30000, inserts every row back into table back through
  // parameters, and puts the count of rows equal in both into G1.
  void RoundTrip(const std::string &connect) {
    RunScript("SQL BACKEND 2\r" + connect +
              "\rSQL CURSOR \"k\" AS \"SELECT id, n, s, q, d, t FROM m ORDER BY id\"\r"
              "SQL OPEN \"k\"\rSQL FETCH ALL FROM \"k\" INTO A1..F30000\r"
              "SQL PREPARE \"ins\" AS \"INSERT INTO back VALUES (?, ?, ?, ?, ?, ?)\"\r"
              "SQL BEGIN\rDECLARE i\rFOR i = 0 TO 29999\r"
              "SQL EXECUTE \"ins\" USING index(A1..A30000, 0, i), index(B1..B30000, 0, i), "
              "index(C1..C30000, 0, i), index(D1..D30000, 0, i), index(E1..E30000, 0, i), "
              "index(F1..F30000, 0, i) TYPES \"number\", \"number\", \"text\", \"text\", "
              "\"date\", \"text\"\r"
              "END FOR\rSQL COMMIT\r"
              "SQL CURSOR \"c\" AS \"SELECT count(*) FROM m JOIN back ON m.id = back.id AND m.n = "
              "back.n AND m.s = back.s AND m.q = back.q AND m.d = back.d AND m.t = back.t\"\r"
              "SQL OPEN \"c\"\rSQL FETCH NEXT FROM \"c\" INTO G1\rSQL DISCONNECT\r");
  }

  // Connected by `connect` to a database with table café (n, été): the
  // table's name given to the catalog in the sheet's characters, and the
  // names listed and the driver's message for a missing table cafés
  // (`missing`, its text as the driver words it) in the sheet's.
  void ExpectNamesInTheSheetsCharacters(const std::string &connect, const std::string &missing) {
    RunScript("SQL BACKEND 2\r" + connect +
              "\rDECLARE c\rSQL COLUMNS \"caf\xe9\" AS \"cols\"\rSQL OPEN \"cols\"\r"
              "SQL FETCH ALL FROM \"cols\" INTO c\rPUT c[1, 3] INTO A1\rPUT c[2, 4] INTO B1\r");
    EXPECT_EQ(pending_error.last_code, 0) << shown_;
    EXPECT_EQ(Text(0, 0), "caf\xe9");
    EXPECT_EQ(Text(0, 1), "\xe9t\xe9");
    RunScript("SQL RUN \"DELETE FROM caf\xe9s\"\r");
    EXPECT_EQ(pending_error.last_code, 44);
    EXPECT_NE(shown_.find(missing), std::string::npos) << shown_;
    RunScript("SQL DISCONNECT\r");
  }

  // Table b (a, s, z) of 1,100 rows fetched into A1 by a forward cursor
  // and into E1 by a scrolling one: every cell alike, each row a, "x" and
  // a, -a, but every 512th `long_text` and an empty cell.
  void ExpectBlockRowsAlike(const std::string &long_text) {
    for (int row = 0; row < 1101; row++) {
      EXPECT_EQ(Cell(row, 0), Cell(row, 4)) << row;
      EXPECT_EQ(Text(row, 1), Text(row, 5)) << row;
      EXPECT_EQ(Text(row, 2), Text(row, 6)) << row;
      EXPECT_EQ(Cell(row, 2), Cell(row, 6)) << row;
    }
    for (int row : {510, 512, 1022, 1024, 1099}) {
      EXPECT_EQ(Cell(row, 0), row + 1) << row;
      EXPECT_EQ(Text(row, 1), "x" + std::to_string(row + 1)) << row;
      EXPECT_EQ(Cell(row, 2), -(row + 1)) << row;
    }
    for (int row : {511, 1023}) {
      EXPECT_EQ(Text(row, 1), long_text) << row;
      EXPECT_EQ(Text(row, 2), "") << row;
    }
    EXPECT_EQ(Text(1100, 0), "");
  }

  static inline std::string notices_;
  UserHooks saved_hooks_{};
};

#endif
