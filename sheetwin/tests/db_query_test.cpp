// Database ranges on a real document in a worksheet window: the criteria
// forms (patterns, numbers, relative formulas, alternative rows, empty
// rows, unknown fields) through the find, extraction into a one-row
// extract range, deletion closing the gaps with formulas tracked at their
// new places, the errors, the statements, and the database functions
// through formula text.
#include "sheet/db_query.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "script/run_script.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/sheet_command_fixture.h"

namespace {

// Runs the database commands and functions on five small records and checks which ones they
// select, copy, delete or add up. The fixture stores the database range in the document, and tests
// store a criteria range beside it before running a sub-command. Results are read from the
// selection, the cells and db_extract_range, a global that is saved and put back around each test.
// The commands mark records while they work, so many tests also check that no mark remains. Stored
// bounds count from 0, while cell names and selected_rows count from 1.
class DbQueryTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    // Five records: Name, Qty, and Twice = Qty * 2.
    const char *rows[][2] = {{"Name", "Qty"}, {"abc", "5"}, {"ABCD", "7"},
                             {"apple", "5"},  {"b", "100"}, {"xyz", "3"}};
    for (int r = 0; r < 6; r++) {
      const std::string n = std::to_string(r + 1);
      enter(("A" + n).c_str(), rows[r][0]);
      enter(("B" + n).c_str(), rows[r][1]);
      // Each record's formula reads its own row, such as =B2*2 in C2, so that moving or copying a
      // record shows what becomes of a relative reference.
      enter(("C" + n).c_str(), r == 0 ? "Twice" : "=B" + n + "*2");
    }
    recalc();
    doc_->stored_ranges[DB_RANGE_SLOT] = bounds("A1", "C6");
    saved_extract_ = db_extract_range;
  }
  void TearDown() override {
    db_extract_range = saved_extract_;
    SheetCommandTest::TearDown();
  }

  int run(uint8_t sub) {
    const uint8_t block[] = {sub, 0};
    return db_query_command(block);
  }
  // Criteria in E1 down (and F1 down for a second field).
  void criteria(const char *field, std::initializer_list<const char *> conditions,
                const char *second_field = nullptr, const char *second = nullptr) {
    enter("E1", field);
    int row = 2;
    for (const char *c : conditions) {
      // An empty condition enters nothing but still takes up a row, so {"", "xyz"} gives the range
      // E1 to E3 with E2 left blank.
      if (*c != '\0') enter(("E" + std::to_string(row)).c_str(), c);
      row++;
    }
    SheetBounds r = bounds("E1", ("E" + std::to_string(row - 1)).c_str());
    if (second_field != nullptr) {
      enter("F1", second_field);
      enter("F2", second);
      // The second field widens the range to column F. Its one condition stands in F2, beside the
      // first condition, so both belong to the same criteria row.
      r.last_column = 5;
    }
    doc_->stored_ranges[DB_CRITERIA_SLOT] = r;
  }
  // The record rows (1-based) the selection covers.
  std::set<int> selected_rows() {
    // Checks on the way that each selected range spans columns 0 to 2, the full width of a record,
    // and turns the rows into the numbers used in cell names.
    std::set<int> out;
    for (const SelectionItem *i = &tail_->sel.head; i != nullptr; i = i->next) {
      if (i->kind != SEL_ITEM_CELLS) continue;
      EXPECT_EQ(i->first_column, 0);
      EXPECT_EQ(i->last_column, 2);
      for (int r = i->first_row; r <= i->last_row; r++) out.insert(r + 1);
    }
    return out;
  }
  // Tells one joined range from several adjacent ones, which selected_rows can't do because it
  // merges them into a set.
  int items() {
    int n = 0;
    for (const SelectionItem *i = &tail_->sel.head; i != nullptr; i = i->next)
      n += i->kind == SEL_ITEM_CELLS;
    return n;
  }
  bool any_record_mark() {
    for (int r = 0; r < 6; r++)
      for (int c = 0; c < 3; c++) {
        // A cell without a slot gives null and can't carry a mark.
        CellSlot *s = cell_slot_find(doc_, doc_->current_sheet, r, c);
        if (s != nullptr && (s->marks & DB_RECORD_MARK)) return true;
      }
    return false;
  }

  SheetBounds saved_extract_{};
};

TEST_F(DbQueryTest, FindSelectsTheMatchingRecords) {
  struct Case {
    const char *field;
    std::initializer_list<const char *> conditions;
    std::set<int> rows;
  };
  const Case cases[] = {
      {"Name", {"~a*"}, {5, 6}},         // not beginning with a, either case
      {"Name", {"a?c"}, {2}},            // ABC-like, three letters only
      {"name", {"a*"}, {2, 3, 4}},       // field names ignore case
      {"Name", {"ABC"}, {2}},            // a text without wildcards: the whole text
      {"Qty", {"5"}, {2, 4}},            // numbers by equality
      {"Qty", {"=B2>6"}, {3, 5}},        // relative to the record under test
      {"Name", {"abc", "xyz"}, {2, 6}},  // rows are alternatives
      {"Name", {"", "xyz"}, {}},         // an empty row selects nothing and ends
      {"Nope", {"abc"}, {}},             // no field: nothing to satisfy
      {"Twice", {"10"}, {2, 4}},         // formula cells by their results
  };
  for (const Case &c : cases) {
    // Clearing matters for E2: criteria skips an empty condition, so the case {"", "xyz"} would
    // otherwise still find "abc" there from the case before.
    for (const char *cell : {"E2", "E3", "F1", "F2"})
      cell_clear(doc_, doc_->current_sheet, row_of(cell), column_of(cell));
    criteria(c.field, c.conditions);
    // A find that matches nothing also returns 1, so only the selection tells the cases apart. The
    // formula =B2>6 is written for the first record; for row 3 it reads B3, which is 7, and so
    // that record matches.
    ASSERT_EQ(run(DB_FIND), 1) << c.field << " " << *c.conditions.begin();
    EXPECT_EQ(selected_rows(), c.rows) << c.field << " " << *c.conditions.begin();
    EXPECT_FALSE(any_record_mark());
  }
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(DbQueryTest, FindJoinsAdjacentRecordsIntoOneRange) {
  criteria("Name", {"a*"});
  ASSERT_EQ(run(DB_FIND), 1);
  EXPECT_EQ(items(), 1);
  EXPECT_EQ(tail_->sel.head.first_row, 1);
  EXPECT_EQ(tail_->sel.head.last_row, 3);
}

TEST_F(DbQueryTest, CriteriaInOneRowMustAllHoldAndUnknownFieldsAreIgnored) {
  criteria("Name", {"a*"}, "Qty", "5");
  ASSERT_EQ(run(DB_FIND), 1);
  // The pattern alone gives rows 2, 3 and 4; ABCD in row 3 has the quantity 7 and drops out.
  EXPECT_EQ(selected_rows(), (std::set<int>{2, 4}));
  enter("F1", "Colour");  // no such field: only the name counts
  ASSERT_EQ(run(DB_FIND), 1);
  EXPECT_EQ(selected_rows(), (std::set<int>{2, 3, 4}));
}

TEST_F(DbQueryTest, ExtractIntoOneRowFillsDownwards) {
  enter("H1", "Twice");  // the extract's fields in another order
  enter("I1", "Name");
  enter("I9", "old");  // below the records extracted: kept
  // The quantities 5, 7, 5 and 100 pass, and xyz with 3 is left out, so four records are
  // extracted.
  criteria("Qty", {"=B2>4"});
  select({bounds("H1", "I1")});
  // Extraction returns 0 even when it succeeds, so the pending error has to be checked as well.
  ASSERT_EQ(run(DB_EXTRACT), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(db_extract_range.first_row, 0);
  // The range was the field row alone, row 0. Four records below it move its last row to 4.
  EXPECT_EQ(db_extract_range.last_row, 4) << "the last row written";
  const char *names[] = {"abc", "ABCD", "apple", "b"};
  const double twice[] = {10, 14, 10, 200};
  for (int k = 0; k < 4; k++) {
    const std::string n = std::to_string(k + 2);
    EXPECT_EQ(text(("I" + n).c_str()), names[k]);
    EXPECT_EQ(number(("H" + n).c_str()), twice[k]);
    EXPECT_FALSE(cell_is_formula(slot(("H" + n).c_str())->state)) << "values only";
  }
  EXPECT_EQ(text("I6"), "");
  EXPECT_EQ(text("I9"), "old");
  EXPECT_FALSE(any_record_mark());
  // Column 7 is H, where the extract range begins.
  EXPECT_EQ(tail_->sel.head.first_column, 7) << "the extract area is selected";
  EXPECT_EQ(tail_->sel.head.last_row, 4);
}

TEST_F(DbQueryTest, ExtractStopsWhereTheExtractRangeEnds) {
  enter("H1", "Name");
  criteria("Name", {"*"});
  // With more than one row selected the range is a limit: H1 holds the field and only H2 and H3
  // are left for the five matching records.
  select({bounds("H1", "H3")});
  ASSERT_EQ(run(DB_EXTRACT), 0);
  // Joining the three texts also shows that H4, just below the range, stays empty.
  EXPECT_EQ(text("H2") + text("H3") + text("H4"), "abcABCD");
  EXPECT_EQ(db_extract_range.last_row, 2);
  EXPECT_FALSE(any_record_mark()) << "records past the room are unmarked too";
}

TEST_F(DbQueryTest, DeletingRecordsTwoAndFourClosesTheGaps) {
  // The sum covers all five records from outside the database, so it shows whether cells that
  // moved or went are still counted correctly.
  enter("E10", "=SUM(B2..B6)");
  recalc();
  criteria("Name", {"ABCD", "b"});
  ASSERT_EQ(run(DB_DELETE), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  const char *names[] = {"abc", "apple", "xyz", "", ""};
  for (int k = 0; k < 5; k++) EXPECT_EQ(text(("A" + std::to_string(k + 2)).c_str()), names[k]) << k;
  recalc();
  // apple moves from row 4 to row 3, and its formula, which read B4, must now read B3: 5 * 2 = 10.
  EXPECT_EQ(number("C3"), 10) << "the moved formula reads its own row";
  EXPECT_EQ(number("E10"), 5 + 5 + 3);
  // The moved formulas and the cells they read are tracked at their new places.
  enter("B3", "50");
  recalc();
  EXPECT_EQ(number("C3"), 100);
  EXPECT_EQ(number("E10"), 5 + 50 + 3);
  EXPECT_FALSE(any_record_mark());
  EXPECT_EQ(tail_->sel.head.first_row, 0);
  // The range keeps its six rows although only three records are left, with the blank rows at its
  // end.
  EXPECT_EQ(tail_->sel.head.last_row, 5) << "the database range is selected";
}

TEST_F(DbQueryTest, ProtectionIsCheckedBeforeAnythingChanges) {
  criteria("Name", {"ABCD"});
  // A6 belongs to xyz, which the criteria don't match, but closing the gap left by ABCD would move
  // that record up a row.
  slot("A6")->state |= CELL_LOCKED;
  doc_->protection = 1;
  EXPECT_EQ(run(DB_DELETE), 0);
  EXPECT_EQ(pending_error.pending_code, MSG_LOCKED_CELLS);
  EXPECT_EQ(text("A3"), "ABCD") << "nothing deleted";
  EXPECT_FALSE(any_record_mark());

  pending_error = PendingError{};
  enter("H1", "Name");
  // H1 is unlocked so that H2 is the cell under test. The cast is needed because ~ gives an int.
  slot("H1")->state &= static_cast<uint8_t>(~CELL_LOCKED);
  select({bounds("H1", "H3")});
  // H2 is empty and may have no slot yet; room is made for row 1, column 7 so that the lock can be
  // set on it.
  cell_make_room(doc_, doc_->current_sheet, 1, 7, 7);
  slot("H2")->state |= CELL_LOCKED;
  EXPECT_EQ(run(DB_EXTRACT), 0);
  EXPECT_EQ(pending_error.pending_code, MSG_LOCKED_CELLS);
  EXPECT_EQ(text("H2"), "");
  EXPECT_FALSE(any_record_mark()) << "the records are unmarked though nothing was copied";
  doc_->protection = 0;
}

TEST_F(DbQueryTest, CommandErrors) {
  criteria("Name", {"abc"});
  // The field row alone: a database without a single record. The criteria further down are cut to
  // their field row in the same way.
  doc_->stored_ranges[DB_RANGE_SLOT] = bounds("A1", "C1");
  EXPECT_EQ(run(DB_FIND), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_DB_NO_RECORDS);

  pending_error = PendingError{};
  doc_->stored_ranges[DB_RANGE_SLOT] = bounds("A1", "C6");
  doc_->stored_ranges[DB_CRITERIA_SLOT] = bounds("E1", "E1");
  EXPECT_EQ(run(DB_FIND), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_DB_NO_CRITERIA);

  pending_error = PendingError{};
  // Columns 0 to DB_WIDTH_MAX are one more than allowed; the same selection one column narrower is
  // accepted as criteria below. A refused range leaves the stored one as it was.
  select({SheetBounds{0, 5, 0, DB_WIDTH_MAX}});
  EXPECT_EQ(run(DB_SET_DATABASE), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_DB_RANGE_WIDE);
  EXPECT_EQ(doc_->stored_ranges[DB_RANGE_SLOT].last_column, 2) << "kept";
  select({SheetBounds{0, 5, 0, DB_WIDTH_MAX - 1}});
  EXPECT_EQ(run(DB_SET_CRITERIA), 1);
  EXPECT_EQ(doc_->stored_ranges[DB_CRITERIA_SLOT].last_column, DB_WIDTH_MAX - 1);
  select({});
  EXPECT_EQ(run(DB_SET_DATABASE), 0);
}

// The criteria would match three records, yet a sub-command of 9 returns 0 without an error and
// leaves the cells alone.
TEST_F(DbQueryTest, OtherSubCommandsOnlyUnmark) {
  criteria("Name", {"a*"});
  ASSERT_EQ(run(9), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(text("A2"), "abc");
  EXPECT_FALSE(any_record_mark());
}

TEST_F(DbQueryTest, TheStatementsReachTheCommand) {
  select({bounds("E1", "E2")});
  enter("E1", "Qty");
  enter("E2", "5");
  EXPECT_EQ(run_script_text_ex("DATABASE CRITERIA", 1), 1);
  select({bounds("A1", "C6")});
  EXPECT_EQ(run_script_text_ex("DATABASE RANGE", 1), 1);
  EXPECT_EQ(run_script_text_ex("DATABASE FIND", 1), 1);
  EXPECT_EQ(selected_rows(), (std::set<int>{2, 4}));
  // The result is not checked, since a successful delete also returns 0. The texts show it
  // instead: the two records with the quantity 5 are gone and the other three have moved up.
  run_script_text_ex("DATABASE DELETE", 1);
  EXPECT_EQ(text("A2") + text("A3") + text("A4"), "ABCDbxyz");
}

TEST_F(DbQueryTest, DatabaseFunctionsAggregateTheMatchingRecords) {
  criteria("Name", {"a*"});
  struct Case {
    const char *formula;
    double value;
  };
  // Fields count from 0, so 1 is Qty and 2 is Twice. The pattern picks abc, ABCD and apple, with
  // the quantities 5, 7 and 5.
  const Case cases[] = {
      {"=DSUM(A1..C6,1,E1..E2)", 5 + 7 + 5},
      {"=DCOUNT(A1..C6,1,E1..E2)", 3},
      {"=DAVERAGE(A1..C6,2,E1..E2)", (10 + 14 + 10) / 3.0},
      {"=DMAX(A1..C6,1,E1..E2)", 7},
      {"=DSUM(A1..C6,1,E1..F2)", 17},  // F2 empty: ignored
  };
  for (const Case &c : cases) {
    enter("H1", c.formula);
    recalc();
    EXPECT_DOUBLE_EQ(number("H1"), c.value) << c.formula;
  }
}

TEST_F(DbQueryTest, DatabaseFunctionErrors) {
  enter("G1", "Qty");
  enter("G2", "5");
  // G1 to G2 are good criteria by themselves and would give 5 + 5 = 10, so the failure comes from
  // the nesting alone.
  criteria("Qty", {"=DSUM(A1..C6,1,G1..G2)>0"});  // a scan inside a scan
  struct Case {
    const char *formula;
    const char *shown;
  };
  // The database has the fields 0 to 2, so 3 is the first one past the end. In the last case the
  // failed condition matches no record, and the outer sum is 0 and not an error.
  const Case cases[] = {
      {"=DSUM(A1..C6,3,E1..E2)", "!12"},  // a field beyond the database
      {"=DSUM(A1..C6,-1,E1..E2)", "!12"},
      {"=DSUM(1,1,E1..E2)", "!13"},      // not a reference
      {"=DSUM(A1..C6,1,E1..E2)", "#0"},  // the nested one fails: nothing matches
  };
  for (const Case &c : cases) {
    enter("H1", c.formula);
    recalc();
    EXPECT_EQ(text("H1"), c.shown) << c.formula;
  }
}

}  // namespace
