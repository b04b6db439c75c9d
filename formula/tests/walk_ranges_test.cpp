// A change read through ranges: the sweep evaluates the formulas above the
// changed cell once each, the values are those a rebuild gives, and the
// next change evaluates no more than its own dependents (the marks of the
// cells walked are cleared behind the sweep).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/dep_index.h"
#include "formula/dependencies.h"
#include "formula/tests/recalc_fixture.h"
#include "sheet/formula_table.h"

namespace {

class WalkRangesTest : public RecalcTest {
 protected:
  // Enters a formula at (row, column) of sheet 0, for columns past Z.
  int enter_formula_at(int row, int column, const std::string &formula) {
    RangeRef where = at(doc_, 0, "A1");
    where.first_row = where.last_row = static_cast<int16_t>(row);
    where.first_column = where.last_column = static_cast<int16_t>(column);
    EntryRequest request{where, nullptr, nullptr, nullptr};
    request.formula = formula.c_str();
    current_document = doc_;
    const int result = enter_cell(&request);
    entry_release_held(nullptr);
    return result;
  }
  std::vector<double> values(const std::vector<std::string> &cells) {
    std::vector<double> v;
    for (const std::string &cell : cells) v.push_back(number(cell.c_str()));
    return v;
  }
  // Column A holds 1..rows, column B twice that.
  void enter_columns(int rows) {
    for (int row = 1; row <= rows; row++) {
      ASSERT_EQ(enter(("A" + std::to_string(row)).c_str(), std::to_string(row)), 1);
      ASSERT_EQ(enter(("B" + std::to_string(row)).c_str(), std::to_string(2 * row)), 1);
    }
  }
};

TEST_F(WalkRangesTest, ChangesReadThroughRangesEvaluateTheirDependentsOnce) {
  struct Change {
    const char *cell;
    uint64_t evaluated;
  };
  struct Case {
    const char *what;
    std::vector<std::pair<const char *, const char *>> sheet;
    std::vector<Change> changes;  // one after the other
  };
  const Case cases[] = {
      {"a small range", {{"C1", "=sum(A1..A3)"}}, {{"A2", 1}, {"A2", 1}}},
      {"a range of values read by two formulas",
       {{"C1", "=sum(A1..B10)"}, {"C2", "=average(A1..B10)"}},
       {{"B7", 2}, {"B7", 2}}},
      // A value beside the formulas, the formula below the other, above it.
      {"formulas in the range",
       {{"B1", "=A1*2"}, {"B9", "=A9*2"}, {"C1", "=sum(A1..B10)"}},
       {{"A5", 1}, {"A9", 2}, {"A1", 2}}},
      // In both ranges, in the outer one only.
      {"nested ranges",
       {{"C1", "=sum(A1..B10)"}, {"C2", "=sum(A1..A3)"}, {"D1", "=sum(C1..C2)+A5"}},
       {{"A2", 3}, {"B8", 2}, {"A2", 3}}},
      {"a range read below a root the second change reaches",
       {{"C1", "=sum(A1..B10)"}, {"C2", "=sum(A1..A3)"}, {"D1", "=C2+B7"}},
       {{"A2", 3}, {"B7", 2}}},
      {"ranges read by a chain",
       {{"C1", "=sum(A1..B10)"}, {"C2", "=C1+sum(A1..A10)"}},
       {{"A4", 2}, {"A4", 2}}},
  };
  std::vector<std::string> all;
  for (const char column : {'A', 'B', 'C', 'D'}) {
    for (int row = 1; row <= 10; row++) all.push_back(column + std::to_string(row));
  }
  // After each change: the marks one left would show in what the next
  // evaluates.
  for (const Case &c : cases) {
    for (size_t changes = 1; changes <= c.changes.size(); changes++) {
      SCOPED_TRACE(std::string(c.what) + ", changes " + std::to_string(changes));
      fresh_document();
      for (int row = 1; row <= 10; row++) {
        ASSERT_EQ(enter(("A" + std::to_string(row)).c_str(), std::to_string(row)), 1);
        ASSERT_EQ(enter(("B" + std::to_string(row)).c_str(), std::to_string(10 * row)), 1);
      }
      for (const auto &[cell, typed] : c.sheet) ASSERT_EQ(enter(cell, typed), 1);
      run();
      for (size_t change = 0; change < changes; change++) {
        ASSERT_EQ(enter(c.changes[change].cell, std::to_string(100 + change)), 1);
        EXPECT_EQ(evaluated_by_run(), c.changes[change].evaluated) << change;
      }
      const std::vector<double> swept = values(all);
      doc_deps_state(doc_) = DEPS_REBUILD;
      run();
      EXPECT_EQ(values(all), swept);
    }
  }
}

// A cycle through a range: the sweep after a change evaluates the cycle's
// formulas as it did before the change (each pass of an iteration once).
TEST_F(WalkRangesTest, ACycleThroughARangeIsEvaluatedAsBefore) {
  for (int row = 1; row <= 10; row++) {
    ASSERT_EQ(enter(("A" + std::to_string(row)).c_str(), std::to_string(row)), 1);
  }
  ASSERT_EQ(enter("B1", "=sum(A1..B10)/4"), 1);
  ASSERT_EQ(enter("B2", "=B1+A2"), 1);
  doc_max_passes(doc_) = 3;
  run();
  for (const char *typed : {"20", "2"}) {
    ASSERT_EQ(enter("A3", typed), 1);
    const uint64_t evaluated = evaluated_by_run();
    const double b1 = number("B1"), b2 = number("B2");
    ASSERT_EQ(enter("A3", typed), 1);
    EXPECT_EQ(evaluated_by_run(), evaluated) << typed;
    EXPECT_GT(evaluated, 2u) << typed;
    EXPECT_NE(number("B1"), b1) << typed;  // a further pass of the iteration
    EXPECT_NE(number("B2"), b2) << typed;
  }
}

}  // namespace

namespace {

// Formulas far apart, on two sheets, read one by one and through ranges:
// the walk finds each cell it comes back to (the one below far off, on
// another sheet, or a range moving on), evaluates each formula once and
// leaves no mark behind.
TEST_F(WalkRangesTest, FarCellsAndOtherSheetsAreWalkedAndLeftClean) {
  const std::pair<const char *, const char *> sheet[] = {
      {"A700", "=A1+1"},
      {"Z700", "=A700*2"},
      {"C3", "=Sheet2!B2+A700+Z700"},
      {"D1", "=A1"},
      {"D2", "=A1*2"},
      {"D3", "=A1*3"},
      {"D4", "=A1*4"},
      {"D5", "=A1*5"},
      {"E1", "=sum(D1..D5)+C3"},
      {"F1", "=sum(D1..D1200)"},
      {"Y900", "=A1*3"},
      {"G1", "=Y900+A1"},
      {"H1", "=AZ1+1"},
      {"Z1", "=E1+F1+G1+H1"},
  };
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("B2", "=Sheet1!Z700+1", 1), 1);
  ASSERT_EQ(enter_formula_at(0, 51, "=A1+100"), 1);  // AZ1
  for (const auto &[cell, typed] : sheet) ASSERT_EQ(enter_in(doc_, 0, cell, typed), 1) << cell;
  run();
  EXPECT_EQ(number("Z1"), 40 + 107);
  for (const int a : {3, -2}) {
    ASSERT_EQ(enter("A1", std::to_string(a)), 1);
    run();
    EXPECT_EQ(number("C3"), 5 * a + 6) << a;
    EXPECT_EQ(number("E1"), 20 * a + 6) << a;
    EXPECT_EQ(number("Z1"), 40 * a + 107) << a;
    for (int s = 0; s < 2; s++) {
      const SheetRecord *record = sheet_record_of(doc_, s);
      for (int row = 0; record != nullptr && row <= record->last_row; row++) {
        RowVector *vector = record->rows[row];
        for (int column = vector != nullptr ? vector->first : 1;
             vector != nullptr && column <= vector->last; column++) {
          EXPECT_EQ(row_slot(vector, column)->state & (CELL_PASS_MARK | CELL_WALK_PATH), 0)
              << s << " " << row << " " << column;
        }
      }
    }
  }
}

}  // namespace

namespace {

// What happens between a change and the sweep after it.
enum class Before {
  kNothing,
  kRebuild,       // the dependencies are rebuilt with it
  kIndexDropped,  // the dependents index is dropped and built again
  kMarksLost,     // another document's index is dropped, which clears every reached mark
};

// How many formulas a run read the precedents of.
int64_t formulas_read = 0;
int count_reads(WorksheetDocument *document, unsigned index, int sheet, int row, int column,
                int mark_links, WalkRefVisitor visit, void *context) {
  formulas_read++;
  return walk_refs_from_list(document, index, sheet, row, column, mark_links, visit, context);
}

// Changes under sums of ranges of 300 to 600 cells: the sweep evaluates
// the same cells to the same values as one that walks below every formula
// of the roots it walks (the reached marks said to be lost), change after
// change, and the values are those a rebuild gives.
TEST_F(WalkRangesTest, ChangesUnderLargeRangesEvaluateAsAFullWalk) {
  struct Case {
    const char *what;
    std::vector<std::pair<const char *, const char *>> sheet;
    std::vector<const char *> changes;  // one after the other
    Before before;                      // the first change's
    const char *late;                   // a formula made late, or null
    bool settles = true;                // a rebuild gives the same values (no cycle)
  };
  const Case cases[] = {
      {"sums of columns under a total",
       {{"C1", "=sum(A1..A300)"}, {"C2", "=sum(B1..B300)"}, {"C3", "=sum(C1..C2)"}},
       {"A5", "B7", "A5"},
       Before::kNothing,
       nullptr},
      {"dirty formulas above and below in a range",
       {{"A1", "=A2*3"}, {"B300", "=A299+1"}, {"C1", "=sum(A1..B300)"}, {"D1", "=sum(B1..B300)"}},
       {"A2", "A299", "B5"},
       Before::kNothing,
       nullptr},
      {"nested ranges",
       {{"C1", "=sum(A1..B300)"},
        {"C2", "=sum(A1..A50)"},
        {"C3", "=sum(B100..B300)"},
        {"D1", "=sum(C1..C3)+sum(B1..B300)"}},
       {"A20", "B200", "A100"},
       Before::kNothing,
       nullptr},
      {"a volatile formula in a range",
       {{"B20", "=now()*0+1"}, {"C1", "=sum(A1..B300)"}, {"C2", "=sum(A1..A300)"}},
       {"A5", "A6"},
       Before::kNothing,
       nullptr},
      // D1 reads D2 and D3, and D3 reads D2 and is volatile: the class walk
      // leaves D1 in class 0 (it meets D2 finished last), so only a walk
      // below it evaluates D3 and D1 when C1 changes.
      {"a volatile formula below an ordinary one",
       {{"C1", "=sum(A1..A300)"},
        {"D2", "=B9*2"},
        {"D3", "=now()*0+D2"},
        {"D1", "=D2+D3"},
        {"E1", "=D1+C1"}},
       {"A5", "A6"},
       Before::kNothing,
       nullptr},
      {"a late formula in a range",
       {{"B30", "=A30*7"}, {"C1", "=sum(A1..B300)"}, {"C2", "=sum(A1..A300)"}},
       {"A5", "A6"},
       Before::kNothing,
       "B30"},
      {"a cycle through a range under iteration",
       {{"C1", "=sum(A1..A300)"}, {"B1", "=sum(A1..B300)/1000"}, {"B2", "=B1+A2"}},
       {"A3", "A3", "A7"},
       Before::kNothing,
       nullptr,
       false},
      {"after a rebuild",
       {{"C1", "=sum(A1..A300)"}, {"C2", "=sum(B1..B300)"}, {"C3", "=sum(C1..C2)"}},
       {"A5", "B7"},
       Before::kRebuild,
       nullptr},
      {"after the index is dropped",
       {{"C1", "=sum(A1..A300)"}, {"C2", "=sum(B1..B300)"}, {"C3", "=sum(C1..C2)"}},
       {"A5", "B7"},
       Before::kIndexDropped,
       nullptr},
      {"after the reached marks are cleared",
       {{"C1", "=sum(A1..A300)"}, {"C2", "=sum(B1..B300)"}, {"C3", "=sum(C1..C2)"}},
       {"A5", "B7"},
       Before::kMarksLost,
       nullptr},
  };
  struct Sweep {
    uint64_t evaluated;
    std::vector<double> values;
    bool operator==(const Sweep &) const = default;
  };
  for (const Case &c : cases) {
    std::vector<std::string> cells = {"A1", "A2", "A3", "B1", "B2", "B300", "C1",
                                      "C2", "C3", "D1", "D2", "D3", "E1"};
    std::vector<Sweep> sweeps[2];
    for (const bool full : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (full ? ", walking below every formula" : ""));
      fresh_document();
      if (other_ == nullptr) {
        ASSERT_EQ(new_test_document("Other", 1, &other_), 1);
      }
      other_->next = doc_;
      doc_list = other_;
      ASSERT_EQ(enter_in(other_, 0, "A1", "=B1+1"), 1);
      enter_columns(300);
      for (const auto &[cell, typed] : c.sheet) ASSERT_EQ(enter(cell, typed), 1);
      doc_max_passes(doc_) = 3;
      if (c.late != nullptr) {
        formula_record(doc_, slot(c.late)->formula)->flags |= FORMULA_FLAG_LATE_VOLATILE;
        doc_deps_state(doc_) = DEPS_REBUILD;
      }
      run();
      for (size_t i = 0; i < c.changes.size(); i++) {
        ASSERT_EQ(enter(c.changes[i], std::to_string(1000 + i)), 1);
        const Before before = i == 0 ? c.before : Before::kNothing;
        if (before == Before::kRebuild) doc_deps_state(doc_) = DEPS_REBUILD;
        if (before == Before::kIndexDropped) dep_index_drop_owned(doc_);
        if (before == Before::kMarksLost) dep_index_drop_owned(other_);
        if (full) doc_->deps_table->reached_lost = 1;
        const uint64_t evaluated = evaluated_by_run();
        sweeps[full].push_back({evaluated, values(cells)});
      }
      if (!c.settles) continue;
      doc_deps_state(doc_) = DEPS_REBUILD;
      run();
      EXPECT_EQ(values(cells), sweeps[full].back().values);
    }
    EXPECT_EQ(sweeps[0], sweeps[1]) << c.what;
  }
}

// The sweep after a change reads the precedents of the formulas the change
// reaches, not those of the sums beside them that their totals read.
TEST_F(WalkRangesTest, AChangeReadsThePrecedentsOfWhatItReachesOnly) {
  enter_columns(300);
  const char *sums[] = {"C1", "C2", "C3", "C4", "C5", "C6"};
  for (const char *sum : sums) {
    // Column A or B, from a row of its own.
    const std::string column = sum[1] % 2 != 0 ? "A" : "B";
    ASSERT_EQ(enter(sum, "=sum(" + column + (sum + 1) + ".." + column + "300)"), 1);
  }
  ASSERT_EQ(enter("D1", "=sum(C1..C6)"), 1);
  run();
  const WalkRefSource saved = walk_ref_source;
  walk_ref_source = count_reads;
  formulas_read = 0;
  ASSERT_EQ(enter("A3", "10"), 1);  // in C1's and C3's ranges
  const uint64_t evaluated = evaluated_by_run();
  walk_ref_source = saved;
  EXPECT_EQ(evaluated, 3u);
  // In the evaluation and in the reset after it: D1, C1 and C3.
  EXPECT_EQ(formulas_read, 2 * 3);
  const double swept = number("D1");
  doc_deps_state(doc_) = DEPS_REBUILD;
  run();
  EXPECT_EQ(number("D1"), swept);
}

}  // namespace
