// Recalculation: the dependency walk, the passes over the root queues, the
// driver's sweep and the rebuild of a stale document, on real documents
// whose formulas are entered as the entry line does.
#include "formula/recalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "formula/dep_walk.h"
#include "formula/recalc_command.h"
#include "formula/tests/recalc_fixture.h"
#include "foundation/value.h"
#include "sheet/names.h"

namespace {

TEST_F(RecalcTest, AChangeRecalculatesExactlyItsDependentsInOrder) {
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("C1", "=B1*2"), 1);  // entered before its precedent
  ASSERT_EQ(enter("B1", "=A1+1"), 1);
  ASSERT_EQ(enter("D1", "=7"), 1);
  ASSERT_EQ(enter("E1", "=D1+1"), 1);
  run();
  EXPECT_EQ(number("C1"), 4);
  EXPECT_EQ(number("E1"), 8);

  ASSERT_EQ(enter("A1", "5"), 1);
  EXPECT_EQ(evaluated_by_run(), 2u);  // B1 then C1; D1 and E1 untouched
  EXPECT_EQ(number("B1"), 6);
  EXPECT_EQ(number("C1"), 12);
  EXPECT_EQ(doc_recalc_phase(doc_), PHASE_IDLE);
  EXPECT_EQ(recalc_switches.pending, 0);
  // The reset pass leaves no dirty marks or pass marks behind.
  for (const char *cell : {"A1", "B1", "C1"}) {
    EXPECT_EQ(slot(cell)->marks & CELL_MARK_RECALC, 0) << cell;
    EXPECT_EQ(slot(cell)->state & (CELL_PASS_MARK | CELL_WALK_PATH), 0) << cell;
  }
}

TEST_F(RecalcTest, DependentsOnOtherSheetsFollow) {
  ASSERT_EQ(enter("B2", "3", 1), 1);
  ASSERT_EQ(enter("A1", "=Sheet2!B2*10"), 1);
  ASSERT_EQ(enter("A2", "=A1+Sheet3!C3", 0), 1);
  run();
  EXPECT_EQ(number("A2"), 30);
  ASSERT_EQ(enter("B2", "4", 1), 1);
  ASSERT_EQ(enter("C3", "1", 2), 1);
  EXPECT_EQ(evaluated_by_run(), 2u);
  EXPECT_EQ(number("A1"), 40);
  EXPECT_EQ(number("A2"), 41);
}

TEST_F(RecalcTest, ALongChainNeedsNoRecursion) {
  ASSERT_EQ(enter("A1", "1"), 1);
  const int rows = 3000;
  for (int r = 2; r <= rows; r++) {
    const std::string cell = "A" + std::to_string(r);
    ASSERT_EQ(enter(cell.c_str(), "=A" + std::to_string(r - 1) + "+1"), 1);
  }
  run();
  ASSERT_EQ(enter("A1", "10"), 1);
  EXPECT_EQ(evaluated_by_run(), static_cast<uint64_t>(rows - 1));
  EXPECT_EQ(number(("A" + std::to_string(rows)).c_str()), 10 + rows - 1);
}

// Three ranges of 1000 cells are walked cell by cell: the last cells sit
// more than 2047 items above their formula, so what they hand up reaches
// it through the item's extension.
TEST_F(RecalcTest, AFarPrecedentHandsItsFlagUp) {
  ASSERT_EQ(enter("A1", "=sum(B1..B1000)+sum(C1..C1000)+sum(D1..D1000)"), 1);
  ASSERT_EQ(enter("D999", "=A1+1"), 1);
  EXPECT_EQ(cycle_through(doc_, 0, 0), 1);
  ASSERT_EQ(enter("D999", "=E1*2"), 1);
  EXPECT_EQ(cycle_through(doc_, 0, 0), 0);
  ASSERT_EQ(enter("E1", "1"), 1);
  run();
  EXPECT_EQ(number("A1"), 2);
  ASSERT_EQ(enter("E1", "5"), 1);
  run();
  EXPECT_EQ(number("A1"), 10);
}

TEST_F(RecalcTest, TheCycleWalkFindsACycleThroughTheCell) {
  ASSERT_EQ(enter("A1", "=B1+1"), 1);
  ASSERT_EQ(enter("C1", "=A1"), 1);
  EXPECT_EQ(cycle_through(doc_, 0, 0), 0);
  ASSERT_EQ(enter("B1", "=A1+1"), 1);
  EXPECT_NE(shown_.find("B1"), std::string::npos);  // reported once stored
  EXPECT_EQ(cycle_through(doc_, 0, 0), 1);
  EXPECT_EQ(cycle_through(doc_, 0, 2), 1);  // a cell leading into one finds it too
}

TEST_F(RecalcTest, ACycleIsEvaluatedWhereTheWalkClosesIt) {
  doc_->auto_recalc = 1;  // nothing evaluated on entry
  ASSERT_EQ(enter("A1", "=B1+1"), 1);
  ASSERT_EQ(enter("B1", "=A1+1"), 1);
  run();
  // One pass: each cell is evaluated once, one of them with the other's old value.
  const double a = number("A1");
  const double b = number("B1");
  EXPECT_TRUE((a == 1 && b == 2) || (b == 1 && a == 2)) << a << " " << b;
  EXPECT_GT(live(RECALC_CLASS_CYCLE), 0);
  EXPECT_EQ(recalc_circular, 1);
}

TEST_F(RecalcTest, MorePassesIterateACycle) {
  doc_->auto_recalc = 1;
  ASSERT_EQ(enter("A1", "=B1+1"), 1);
  ASSERT_EQ(enter("B1", "=A1+1"), 1);
  doc_max_passes(doc_) = 3;
  doc_->test_row = RECALC_NO_TEST_ROW;
  run();
  // Passes give {1, 2}, {3, 4}, {5, 6}.
  EXPECT_EQ(number("A1") + number("B1"), 11);
  EXPECT_EQ(std::max(number("A1"), number("B1")), 6);
}

TEST_F(RecalcTest, ARangeOfMoreThan1000CellsIsOneWalkItem) {
  ASSERT_EQ(enter("A1", "=sum(B1..B2000)"), 1);
  ASSERT_EQ(enter("B5", "2"), 1);
  ASSERT_EQ(enter("B1500", "3"), 1);
  run();
  EXPECT_EQ(number("A1"), 5);
}

TEST_F(RecalcTest, AStaleDocumentIsRebuilt) {
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("B1", "=A1+A1"), 1);
  ASSERT_EQ(enter("C1", "=B1+1"), 1);
  run();
  EXPECT_EQ(number("C1"), 3);
  // Wholesale change: bookkeeping is stale (as after reading a file).
  slot("A1")->dep_link = 17;
  slot("A1")->value.number = 4;
  doc_deps_state(doc_) = DEPS_REBUILD;
  EXPECT_EQ(evaluated_by_run(), 2u);  // every formula is dirty after a rebuild
  EXPECT_EQ(number("C1"), 9);
  EXPECT_EQ(dependents("A1"), 2);
  EXPECT_EQ(doc_deps_state(doc_), DEPS_CONSISTENT);
  // Incremental tracking works again afterwards.
  ASSERT_EQ(enter("A1", "2"), 1);
  EXPECT_EQ(evaluated_by_run(), 2u);
  EXPECT_EQ(number("C1"), 5);
}

// A rebuild counts a range of values once for all the formulas reading
// it, a range holding a formula formula by formula: the counts, the roots
// and the values come out as entering the formulas one by one made them.
TEST_F(RecalcTest, ARebuildCountsRangesAsEntryDid) {
  for (int r = 1; r <= 12; r++) {
    ASSERT_EQ(enter(("B" + std::to_string(r)).c_str(), std::to_string(r)), 1);
  }
  ASSERT_EQ(enter("C1", "=B1*2"), 1);  // a formula inside B1..C10
  for (int r = 1; r <= 5; r++) {
    const std::string row = std::to_string(r);
    ASSERT_EQ(enter(("A" + row).c_str(), "=sum(B1..B12)+sum(B1..C10)+" + row), 1);
  }
  ASSERT_EQ(enter("D1", "=sum(B1..B12)"), 1);
  run();
  const char *cells[] = {"B1", "B2", "B3", "B10", "B12", "C1", "C5", "C11"};
  std::vector<int> counts;
  for (const char *cell : cells) counts.push_back(dependents(cell));
  EXPECT_EQ(counts, (std::vector<int>{12, 11, 11, 11, 6, 5, 5, -1}));
  doc_deps_state(doc_) = DEPS_REBUILD;
  run();
  for (size_t i = 0; i < std::size(cells); i++) {
    EXPECT_EQ(dependents(cells[i]), counts[i]) << cells[i];
  }
  EXPECT_FALSE(queued("C1"));
  EXPECT_TRUE(queued("A5"));
  ASSERT_EQ(enter("B3", "103"), 1);
  run();
  EXPECT_EQ(number("A5"), 178 + 157 + 5);
  EXPECT_EQ(number("D1"), 178);
}

// Formulas entered while a rebuild is pending name cells that do not exist
// yet: the rebuild makes them as it registers, widening the row it reads
// and adding rows below, and still registers every formula once.
TEST_F(RecalcTest, ARebuildMakesTheCellsItsFormulasName) {
  doc_deps_state(doc_) = DEPS_REBUILD;
  ASSERT_EQ(enter("A1", "=Z1+1"), 1);  // right of the row
  ASSERT_EQ(enter("B1", "=A1*2"), 1);
  ASSERT_EQ(enter("C1", "=A40+B1"), 1);  // below the last row
  ASSERT_EQ(enter("A2", "=C1+Z2"), 1);
  run();
  EXPECT_EQ(number("A2"), 2);
  EXPECT_EQ(dependents("Z1"), 1);
  EXPECT_EQ(dependents("A40"), 1);
  EXPECT_EQ(dependents("C1"), 1);
  EXPECT_TRUE(queued("A2"));
  EXPECT_FALSE(queued("B1"));
  ASSERT_EQ(enter("Z1", "10"), 1);
  ASSERT_EQ(enter("A40", "5"), 1);
  run();
  EXPECT_EQ(number("C1"), 27);
  EXPECT_EQ(number("A2"), 27);
}

TEST_F(RecalcTest, ARebuildCountsNameUsesFromZero) {
  LenString name[PSTR_MAX_LEN + 2];
  LenString reference[PSTR_MAX_LEN + 2];
  current_document = doc_;
  ASSERT_EQ(name_define(to_pstr("base", name), to_pstr("A1", reference)), 1);
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("B1", "=base+1"), 1);
  ASSERT_EQ(enter("C1", "=base*3"), 1);
  run();
  const int index = name_find(to_pstr("base", name), doc_);
  ASSERT_GE(index, 0);
  const uint16_t uses = doc_->names[index]->usage;
  EXPECT_EQ(uses, 2);
  doc_deps_state(doc_) = DEPS_NO_MEMORY;  // a stale document
  run();
  EXPECT_EQ(doc_->names[index]->usage, uses);  // counted again from 0, not doubled
  EXPECT_EQ(dependents("A1"), 1);              // the name's range registered once
  ASSERT_EQ(enter("A1", "5"), 1);
  run();
  EXPECT_EQ(number("B1"), 6);
  EXPECT_EQ(number("C1"), 15);
}

// Each distinct range of more than 1000 cells takes an entry of the
// document's range list, whose count is 16 bits wide; more uses of it
// only count on its entry. A sheet whose distinct ranges fill the list is
// recalculated; one range more is refused with its error, at entry and at
// every rebuild, rather than leaving every formula unevaluated unsaid.
TEST_F(RecalcTest, TheRangeListHoldsItsLastDistinctRangeAndRefusesOneMore) {
  // The ranges of row m are on Sheet2, rows m to m+500 of the column pairs
  // A:B to O:P: 1002 cells each, not read one by one.
  auto range = [](int m, int pair) {
    const char first = static_cast<char>('A' + 2 * pair);
    return "rows(Sheet2!" + std::string(1, first) + std::to_string(m) + ".." +
           std::string(1, static_cast<char>(first + 1)) + std::to_string(m + 500) + ")";
  };
  auto ranges = [&](int m, int n) {
    std::string formula = "=" + range(m, 0);
    for (int pair = 1; pair < n; pair++) formula += "+" + range(m, pair);
    return formula;
  };
  constexpr int kPerFormula = 8;
  constexpr int kFull = UINT16_MAX / kPerFormula;  // rows of 8, then one of 7
  for (int row = 1; row <= kFull + 1; row++) {
    const std::string cell = "M" + std::to_string(row);
    ASSERT_EQ(
        enter(cell.c_str(), ranges(row, row <= kFull ? kPerFormula : UINT16_MAX % kPerFormula)), 1);
  }
  // One more use of a listed range takes no entry.
  ASSERT_EQ(enter("N1", "=" + range(1, 0)), 1);
  doc_deps_state(doc_) = DEPS_REBUILD;
  run();
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(doc_->range_list_count, UINT16_MAX);
  EXPECT_EQ(number("M1"), kPerFormula * 501);
  EXPECT_EQ(number("M8192"), UINT16_MAX % kPerFormula * 501);
  EXPECT_EQ(number("N1"), 501);

  enter("N2", "=rows(Sheet2!A1..B502)");  // distinct from every listed range
  EXPECT_EQ(pending_error.pending_code, ERR_TOO_MANY_LARGE_RANGES);
  pending_error = PendingError{};
  doc_deps_state(doc_) = DEPS_REBUILD;
  run();
  EXPECT_EQ(pending_error.pending_code, ERR_TOO_MANY_LARGE_RANGES);
}

// Formulas naming one large range share its entry of the range list,
// counted by use: the range stays listed, and a change in it reaches the
// formulas left, until the last of them goes.
TEST_F(RecalcTest, FormulasSharingALargeRangeShareOneListEntry) {
  constexpr int kUsers = 24;
  auto user = [](int row) { return "C" + std::to_string(row); };
  for (int row = 1; row <= kUsers; row++) {
    ASSERT_EQ(enter(user(row).c_str(), "=sum(A1..A1001)+" + std::to_string(row)), 1);
  }
  run();
  auto entries = [&] {
    int used = 0;
    for (int i = 0; i < doc_->range_list_count; i++) used += doc_->range_list_keys[i] >= 0;
    return used;
  };
  ASSERT_EQ(entries(), 1);
  for (int gone = 1; gone <= kUsers; gone++) {
    SCOPED_TRACE(gone);
    ASSERT_EQ(enter("A500", std::to_string(100 * gone)), 1);
    run();
    for (int row = gone; row <= kUsers; row++)
      EXPECT_EQ(number(user(row).c_str()), 100 * gone + row);
    ASSERT_EQ(enter(user(gone).c_str(), "0"), 1);
    EXPECT_EQ(entries(), gone < kUsers ? 1 : 0);
    EXPECT_EQ(doc_range_list_contains(doc_, 0, 499, 0), gone < kUsers ? 1 : 0);
  }
}

TEST_F(RecalcTest, ANestedRunDoesNothing) {
  recalc_state.busy = 1;
  EXPECT_EQ(recalculate(1), 1);
  recalc_state.busy = 0;
}

TEST_F(RecalcTest, TheWalkRejectsAnUnknownModeAndWalksAMissingCell) {
  EXPECT_EQ(deps_walk(doc_, 0, 0, 0, 6), 0);
  EXPECT_EQ(deps_walk(doc_, 0, 50, 50, WALK_EVALUATE), 1);
  EXPECT_EQ(deps_walk(doc_, 0, 50, 50, WALK_CYCLE), 0);
}

}  // namespace

namespace {

class ArrayResultTest : public RecalcTest {
 protected:
  // Stores a rows x columns array of 1, 2, 3 ... (row by row) as the result
  // of a formula in `cell`.
  void store_array(const char *cell, int rows, int columns) {
    ASSERT_EQ(enter(cell, "=1"), 1);
    ValueRecord array = {};
    const uint16_t extents[3] = {static_cast<uint16_t>(rows), static_cast<uint16_t>(columns), 0};
    ASSERT_EQ(val_make_array(&array, 2, extents), 1);
    double n = 1;
    for (uint16_t i = 0; i < rows; i++) {
      for (uint16_t j = 0; j < columns; j++, n++) {
        const uint16_t subs[3] = {i, j, 0};
        val_array_set_number(&array, subs, &n);
      }
    }
    make_current(cell);
    store_array_result(slot(cell), &array);
    val_clear(&array);
  }
};

TEST_F(ArrayResultTest, ElementsFillTheCellsBelowAndRight) {
  store_array("D1", 2, 2);
  EXPECT_EQ(number("D1"), 1);
  EXPECT_EQ(number("E1"), 2);
  EXPECT_EQ(number("D2"), 3);
  EXPECT_EQ(number("E2"), 4);
}

// A formula in the way keeps its cell; the anchor shows error 39 and the
// array spreads nowhere.
TEST_F(ArrayResultTest, AFormulaInTheWayIsKept) {
  ASSERT_EQ(enter("E2", "=7"), 1);
  ASSERT_EQ(enter("E1", "9"), 1);
  run();
  store_array("D1", 2, 2);
  cell_lookup(doc_, 0, 0, 3);
  EXPECT_EQ(cell_lookup_state.image.state & CELL_KIND_MASK, CELL_ERROR);
  EXPECT_EQ(cell_lookup_state.image.value.error, 39);
  cell_lookup(doc_, 0, 1, 4);
  EXPECT_TRUE(cell_is_formula(cell_lookup_state.image.state));
  EXPECT_EQ(number("E2"), 7);
  EXPECT_EQ(number("E1"), 9);  // nothing spread
  cell_lookup(doc_, 0, 1, 3);
  EXPECT_EQ(cell_lookup_state.image.state, CELL_EMPTY);
}

TEST_F(ArrayResultTest, ElementsPastTheSheetEdgeAreDropped) {
  // Rows 32766 to 32770 asked for; the sheet ends at row 32768.
  store_array("A32766", 5, 2);
  EXPECT_EQ(number("A32766"), 1);
  EXPECT_EQ(number("B32767"), 4);
  EXPECT_EQ(number("A32768"), 5);
  EXPECT_EQ(number("B32768"), 6);
}

}  // namespace
