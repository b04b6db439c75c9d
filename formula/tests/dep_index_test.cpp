// The dependents index: a change makes the passes walk only the roots
// above it, and the index follows formulas being erased and entered again,
// sheets inserted and deleted, names redefined, other documents and
// rebuilds.
#include "formula/dep_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formula/dep_graph.h"
#include "formula/tests/recalc_fixture.h"
#include "foundation/mem_fault.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_release.h"
#include "sheet/names.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"

namespace {

std::string cell_at(int row, int column) {
  return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
}

class DepIndexTest : public RecalcTest {
 protected:
  // rows x columns numbers (row + column) with a sum right of each row and
  // below each column: rows + columns roots.
  void make_grid(int rows, int columns) {
    for (int r = 0; r < rows; r++) {
      for (int c = 0; c < columns; c++) {
        ASSERT_EQ(enter(cell_at(r, c).c_str(), std::to_string(r + c)), 1);
      }
      ASSERT_EQ(enter(cell_at(r, columns).c_str(),
                      "=sum(" + cell_at(r, 0) + ".." + cell_at(r, columns - 1) + ")"),
                1);
    }
    for (int c = 0; c < columns; c++) {
      ASSERT_EQ(enter(cell_at(rows, c).c_str(),
                      "=sum(" + cell_at(0, c) + ".." + cell_at(rows - 1, c) + ")"),
                1);
    }
  }
  // Unrelated roots that a change must not walk.
  void make_bystanders(int count, int column = 20) {
    for (int r = 0; r < count; r++) {
      ASSERT_EQ(enter(cell_at(r, column).c_str(), "=" + cell_at(r, column + 1) + "+1"), 1);
    }
  }
  int sheet_id_at(int position) { return sheet_at_position(doc_, position); }
  // The sums right of the first row and below the first column of a
  // make_grid(size, size) hold what their cells add up to.
  void expect_first_sums(int size) {
    double row_sum = 0, column_sum = 0;
    for (int i = 0; i < size; i++) {
      row_sum += number(cell_at(0, i).c_str());
      column_sum += number(cell_at(i, 0).c_str());
    }
    ASSERT_EQ(number(cell_at(0, size).c_str()), row_sum);
    ASSERT_EQ(number(cell_at(size, 0).c_str()), column_sum);
  }
};

TEST_F(DepIndexTest, AChangeInAGridWalksOnlyTheSumsAboveIt) {
  make_grid(30, 10);
  run();
  ASSERT_EQ(enter("E13", "1000"), 1);  // was 12 + 4
  const RunCounts counts = counts_of_run();
  EXPECT_EQ(counts.evaluated, 2u);
  EXPECT_EQ(counts.roots, 2u);
  EXPECT_EQ(number("K13"), 1000 + (12 * 10 + 45) - 16);
  EXPECT_EQ(number("E31"), 1000 + (4 * 30 + 435) - 16);
  // The walk visits the two sums and their precedents, not the document.
  const uint64_t before = walk_items_visited;
  ASSERT_EQ(enter("E13", "16"), 1);
  run();
  EXPECT_LE(walk_items_visited - before, 2u * 2u * (1 + 10 + 30));
}

TEST_F(DepIndexTest, AChainWalksItsOneRoot) {
  ASSERT_EQ(enter("A1", "1"), 1);
  for (int r = 2; r <= 60; r++) {
    ASSERT_EQ(enter(("A" + std::to_string(r)).c_str(), "=A" + std::to_string(r - 1) + "+1"), 1);
  }
  make_bystanders(25);
  run();
  ASSERT_EQ(enter("A1", "100"), 1);
  const RunCounts counts = counts_of_run();
  EXPECT_EQ(counts.evaluated, 59u);
  EXPECT_EQ(counts.roots, 1u);
  EXPECT_EQ(number("A60"), 159);
  // Nothing changed: nothing walked.
  EXPECT_EQ(counts_of_run().roots, 0u);
}

TEST_F(DepIndexTest, LargeRangesAreFoundThroughTheirBuckets) {
  ASSERT_EQ(enter("C1", "=sum(A1..A2000)"), 1);
  ASSERT_EQ(enter("D1", "=sum(B1..B3000)"), 1);
  ASSERT_EQ(enter("E1", "=sum(A1..B1500)"), 1);
  make_bystanders(10);
  run();
  struct Case {
    const char *cell;
    uint64_t roots;
    double c1, d1, e1;
  } cases[] = {
      {"A1800", 1, 1, 0, 0},  // C1 only: E1 ends at row 1500
      {"A100", 2, 2, 0, 1},   // C1 and E1
      {"B2500", 1, 2, 1, 1},  // D1 only
      {"B3001", 0, 2, 1, 1},  // below every range
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.cell);
    ASSERT_EQ(enter(c.cell, "1"), 1);
    EXPECT_EQ(counts_of_run().roots, c.roots);
    EXPECT_EQ(number("C1"), c.c1);
    EXPECT_EQ(number("D1"), c.d1);
    EXPECT_EQ(number("E1"), c.e1);
  }
}

TEST_F(DepIndexTest, ErasedAndReenteredFormulasLeaveTheIndex) {
  ASSERT_EQ(enter("B1", "=A1*2"), 1);
  ASSERT_EQ(enter("B2", "=A1*3"), 1);
  make_bystanders(5);
  run();
  ASSERT_EQ(enter("B1", "5"), 1);  // replaced by a number
  CellSlot *b2 = slot("B2");
  ASSERT_NE(b2, nullptr);
  cell_remove_content(doc_, b2, 1, 0, 1, 1);  // erased
  run_result();
  ASSERT_EQ(enter("A1", "4"), 1);
  RunCounts counts = counts_of_run();
  EXPECT_EQ(counts.roots, 0u);
  EXPECT_EQ(counts.evaluated, 0u);

  ASSERT_EQ(enter("B1", "=C1*2"), 1);  // entered again on another precedent
  run();
  ASSERT_EQ(enter("A1", "6"), 1);
  EXPECT_EQ(counts_of_run().roots, 0u);
  ASSERT_EQ(enter("C1", "21"), 1);
  counts = counts_of_run();
  EXPECT_EQ(counts.roots, 1u);
  EXPECT_EQ(counts.evaluated, 1u);
  EXPECT_EQ(number("B1"), 42);
}

TEST_F(DepIndexTest, AFormulaThatGainsDependentsLeadsToTheirRoot) {
  ASSERT_EQ(enter("B1", "=A1+1"), 1);
  make_bystanders(5);
  run();
  ASSERT_EQ(enter("C1", "=B1*10"), 1);  // B1 is no root any more
  run();
  ASSERT_EQ(enter("A1", "2"), 1);
  const RunCounts counts = counts_of_run();
  EXPECT_EQ(counts.roots, 1u);
  EXPECT_EQ(counts.evaluated, 2u);
  EXPECT_EQ(number("C1"), 30);
  ASSERT_EQ(enter("C1", "0"), 1);  // B1 is a root again
  run_result();
  ASSERT_EQ(enter("A1", "3"), 1);
  EXPECT_EQ(counts_of_run().roots, 1u);
  EXPECT_EQ(number("B1"), 4);
}

TEST_F(DepIndexTest, SheetsInsertedAndDeletedAreIndexedAgain) {
  // A1 adds B1 of every sheet from Sheet2 to Sheet3 in tab order.
  ASSERT_EQ(enter("B1", "1", 1), 1);
  ASSERT_EQ(enter("B1", "2", 2), 1);
  ASSERT_EQ(enter("A1", "=sum(Sheet2!B1..Sheet3!B1)"), 1);
  make_bystanders(5);
  run();
  EXPECT_EQ(number("A1"), 3);

  // Inserting a sheet changes the document wholesale: its structures are
  // rebuilt, which indexes them again.
  current_document = doc_;
  ASSERT_EQ(sheet_insert(current_document, 2, pstr_temp("Mid")), 1);
  const int mid = sheet_id_at(2);
  ASSERT_EQ(enter("B1", "10", mid), 1);
  doc_deps_state(doc_) = DEPS_REBUILD;
  run();
  EXPECT_EQ(number("A1"), 13);
  ASSERT_EQ(enter("B1", "20", mid), 1);  // the new sheet lies inside the span
  RunCounts counts = counts_of_run();
  EXPECT_EQ(counts.roots, 1u);
  EXPECT_EQ(number("A1"), 23);

  // Deleting it changes what references decode to: the first sweep after
  // walks every root, the index follows the sheets left.
  ASSERT_EQ(sheet_delete(nullptr, current_document, 2), 1);
  ASSERT_EQ(enter("B1", "5", 1), 1);
  run();
  EXPECT_EQ(number("A1"), 7);
  ASSERT_EQ(enter("B1", "6", 2), 1);
  counts = counts_of_run();
  EXPECT_EQ(counts.roots, 1u);
  EXPECT_EQ(counts.evaluated, 1u);
  EXPECT_EQ(number("A1"), 11);
}

TEST_F(DepIndexTest, AChangeInAnotherDocumentReachesItsDependents) {
  ASSERT_EQ(new_test_document("Other", 1, &other_), 1);
  other_->next = doc_list;
  doc_list = other_;
  ASSERT_EQ(enter_in(other_, 0, "B2", "3"), 1);
  ASSERT_EQ(enter("A1", "=Other:B2*2"), 1);
  ASSERT_EQ(enter("A2", "=A1+1"), 1);
  make_bystanders(5);
  run();
  EXPECT_EQ(number("A2"), 7);
  ASSERT_EQ(enter_in(other_, 0, "B2", "10"), 1);
  const RunCounts counts = counts_of_run();
  EXPECT_EQ(counts.roots, 1u);
  EXPECT_EQ(counts.evaluated, 2u);
  EXPECT_EQ(number("A2"), 21);
}

// A change crossing between two documents and back marks cells of each in
// turn; the marks are all cleared after the sweep, so a second change
// reaches every one of them again.
TEST_F(DepIndexTest, AChangeCrossingDocumentsAndBackIsFollowedEveryTime) {
  ASSERT_EQ(new_test_document("Other", 1, &other_), 1);
  other_->next = doc_list;
  doc_list = other_;
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter_in(other_, 0, "B1", "=Book:A1+1"), 1);
  ASSERT_EQ(enter("A2", "=Other:B1*2"), 1);
  ASSERT_EQ(enter_in(other_, 0, "B2", "=Book:A2+1"), 1);
  ASSERT_EQ(enter("A3", "=Other:B2+1"), 1);
  run();
  EXPECT_EQ(number("A3"), 6);
  for (const int input : {10, 20}) {
    ASSERT_EQ(enter("A1", std::to_string(input)), 1);
    run();
    EXPECT_EQ(number("B1", 0, other_), input + 1);
    EXPECT_EQ(number("A3"), 2 * (input + 1) + 2);
  }
}

TEST_F(DepIndexTest, NamesLeadToTheirUsersAndFollowARedefinition) {
  current_document = doc_;
  ASSERT_EQ(name_define(pstr_temp("base"), pstr_temp("A1")), 1);
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("A2", "100"), 1);
  ASSERT_EQ(enter("B1", "=base+1"), 1);
  ASSERT_EQ(enter("C1", "=base*3"), 1);
  make_bystanders(5);
  run();
  ASSERT_EQ(enter("A1", "2"), 1);
  RunCounts counts = counts_of_run();
  EXPECT_EQ(counts.roots, 2u);
  EXPECT_EQ(number("B1"), 3);
  EXPECT_EQ(number("C1"), 6);

  current_document = doc_;
  ASSERT_EQ(name_define(pstr_temp("base"), pstr_temp("A2")), 1);
  run();
  EXPECT_EQ(number("B1"), 101);
  ASSERT_EQ(enter("A2", "200"), 1);
  counts = counts_of_run();
  EXPECT_EQ(counts.roots, 2u);
  EXPECT_EQ(number("C1"), 600);
  ASSERT_EQ(enter("A1", "5"), 1);  // no longer the name's cell
  EXPECT_EQ(counts_of_run().roots, 0u);
}

TEST_F(DepIndexTest, ARebuildEvaluatesEveryFormulaOnceAndTheIndexAfterwards) {
  make_grid(8, 4);
  run();
  doc_deps_state(doc_) = DEPS_REBUILD;
  RunCounts counts = counts_of_run();
  // The evaluation follows the order the class pass found, without a walk.
  EXPECT_EQ(counts.roots, 0u);
  EXPECT_EQ(counts.evaluated, 12u);
  ASSERT_EQ(enter("B2", "50"), 1);
  counts = counts_of_run();
  EXPECT_EQ(counts.roots, 2u);
  EXPECT_EQ(number("E2"), 50 + 1 + 3 + 4);
}

// A formula entered asks for its document's recalculation classes again;
// the class pass walks every root, but the evaluation after it evaluates
// only the new formula and what depends on it, whether the sheet was read
// in bulk (and rebuilt) or entered cell by cell, and again when the same
// cell is entered once more.
TEST_F(DepIndexTest, AFormulaEnteredEvaluatesItselfAndItsDependentsOnly) {
  struct Case {
    const char *cell;
    const char *typed;
    uint64_t evaluated;  // each time it is entered
    const char *shows;
    double value;
  };
  const Case cases[] = {
      {"H1", "=A1*2", 1, "H1", 2},           // beside the chain, reading its input
      {"H2", "=A40+B1", 1, "H2", 40 + 820},  // reading its end and its sum
      {"A40", "=A39+2", 2, "B1", 820 + 1},   // its last link: the sum follows
      {"A39", "=A38+2", 3, "A40", 40 + 1},   // and the link after it
  };
  for (const bool bulk : {true, false}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(bulk ? "bulk " : "cell by cell ") + c.cell + " " + c.typed);
      fresh_document();
      if (bulk) entry_bulk_begin(doc_);
      ASSERT_EQ(enter("A1", "1"), 1);
      for (int r = 1; r < 40; r++) {
        ASSERT_EQ(enter(cell_at(r, 0).c_str(), "=" + cell_at(r - 1, 0) + "+1"), 1);
      }
      ASSERT_EQ(enter("B1", "=sum(A1..A40)"), 1);
      if (bulk) entry_bulk_end(doc_);
      run();
      ASSERT_EQ(number("B1"), 820);
      for (int round = 0; round < 2; round++) {
        ASSERT_EQ(enter(c.cell, c.typed), 1);
        EXPECT_EQ(counts_of_run().evaluated, c.evaluated);
        EXPECT_EQ(number(c.shows), c.value);
      }
    }
  }
}

TEST_F(DepIndexTest, AnInterruptedPassResumesAtTheTouchedRoots) {
  make_grid(10, 5);
  make_bystanders(20);
  run();
  ASSERT_EQ(enter("A1", "100"), 1);
  ASSERT_EQ(enter("C5", "100"), 1);
  // Input is always pending and the countdown runs out every other root:
  // the forced run breaks the pass off and resumes it again and again.
  const auto saved_probe = user_hooks.input_waiting;
  user_hooks.input_waiting = [] { return true; };
  recalc_state.foreground = 0;
  recalc_state.poll_interval = 1;
  const RunCounts counts = counts_of_run();
  user_hooks.input_waiting = saved_probe;
  // A resumed pass walks the root it stopped at again (finished, it
  // evaluates nothing); the bystanders are never walked.
  EXPECT_GE(counts.roots, 4u);
  EXPECT_LE(counts.roots, 8u);
  EXPECT_EQ(counts.evaluated, 4u);
  EXPECT_EQ(number("F1"), 100 + 1 + 2 + 3 + 4);
  EXPECT_EQ(number("C11"), 2 + 3 + 4 + 5 + 100 + 7 + 8 + 9 + 10 + 11);
}

// Input pending from the n-th look on.
int input_after_looks = 0;
int input_looks = 0;
bool input_after_some_looks() { return input_looks++ >= input_after_looks; }

TEST_F(DepIndexTest, ASweepLeftByABackgroundRunIsAbandonedAndStartedAgain) {
  make_grid(10, 5);
  make_bystanders(10);
  run();
  ASSERT_EQ(enter("A1", "100"), 1);
  ASSERT_EQ(enter("C5", "100"), 1);
  // A background run that meets input after its first roots: the pass is
  // left broken off.
  const auto saved_probe = user_hooks.input_waiting;
  user_hooks.input_waiting = input_after_some_looks;
  input_looks = 0;
  input_after_looks = 4;
  recalc_state.foreground = 0;
  recalc_state.poll_interval = 1;
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) doc_recalc_requested(d) = 1;
  recalculate(0);
  user_hooks.input_waiting = saved_probe;
  ASSERT_EQ(recalc_pass_interrupted(doc_), 1);
  // Another change, then a run that abandons the broken pass and sweeps.
  ASSERT_EQ(enter("E10", "100"), 1);
  const RunCounts counts = counts_of_run();
  EXPECT_EQ(recalc_pass_interrupted(doc_), 0);
  EXPECT_LE(counts.roots, 6u);
  EXPECT_EQ(number("F1"), 100 + 1 + 2 + 3 + 4);
  EXPECT_EQ(number("C11"), 2 + 3 + 4 + 5 + 100 + 7 + 8 + 9 + 10 + 11);
  EXPECT_EQ(number("F10"), 9 + 10 + 11 + 12 + 100);
  EXPECT_EQ(number("E11"), 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 100);
  // Nothing is left marked.
  for (const char *cell : {"A1", "F1", "A11", "C5", "F5", "C11", "E10", "F10", "E11"}) {
    EXPECT_EQ(slot(cell)->marks & CELL_MARK_RECALC, 0) << cell;
    EXPECT_EQ(slot(cell)->state & (CELL_PASS_MARK | CELL_WALK_PATH), 0) << cell;
    EXPECT_EQ(slot(cell)->link_flags & DEPS_REACHED, 0) << cell;
  }
}

TEST_F(DepIndexTest, RootsEvaluatedOnEveryPassAreWalkedEveryPass) {
  ASSERT_EQ(enter("D1", "=C1*2"), 1);
  ASSERT_EQ(enter("Z1", "=rand()"), 1);     // class 1
  ASSERT_EQ(enter("Y1", "=Gone:A1+1"), 1);  // a link to no open document
  make_bystanders(10);
  run();
  ASSERT_EQ(enter("C1", "4"), 1);
  const RunCounts counts = counts_of_run();
  // D1 for the change; the random number and the reference that does not
  // decode as on every pass; no bystander.
  EXPECT_EQ(counts.roots, 3u);
  EXPECT_EQ(counts.evaluated, 3u);
  EXPECT_EQ(number("D1"), 8);
}

// Random edits on a sheet whose formulas refer only to rows above them
// (no cycles): after every sweep the values are those a rebuild, which
// evaluates every formula, gives.
TEST_F(DepIndexTest, RandomEditsGiveWhatAFullRecalculationGives) {
  constexpr int kRows = 24;
  constexpr int kColumns = 6;
  std::mt19937 random(20261212);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // Also a range of more than 1000 cells over the whole block, and its user.
  ASSERT_EQ(enter("H1200", "=sum(A1..F1100)"), 1);
  ASSERT_EQ(enter("H1201", "=H1200*2"), 1);
  auto values = [&] {
    std::vector<double> v;
    for (int r = 0; r < kRows; r++) {
      for (int c = 0; c < kColumns; c++) v.push_back(number(cell_at(r, c).c_str()));
    }
    v.push_back(number("H1201"));
    return v;
  };
  for (int step = 0; step < 300; step++) {
    const int row = pick(kRows);
    const int column = pick(kColumns);
    std::string typed;
    switch (row == 0 ? 0 : pick(4)) {
      case 0:
        typed = std::to_string(pick(100));
        break;
      case 1: {  // a cell above
        typed = "=" + cell_at(pick(row), pick(kColumns)) + "+" + std::to_string(pick(9));
        break;
      }
      case 2: {  // a range above
        const int top = pick(row);
        typed =
            "=sum(" + cell_at(top, 0) + ".." + cell_at(top + pick(row - top), pick(kColumns)) + ")";
        break;
      }
      default:  // erased
        typed = "0";
        break;
    }
    SCOPED_TRACE(cell_at(row, column) + " " + typed);
    ASSERT_EQ(enter(cell_at(row, column).c_str(), typed), 1);
    run_result();
    if (step % 25 != 24) continue;
    const std::vector<double> incremental = values();
    doc_deps_state(doc_) = DEPS_REBUILD;
    run();
    ASSERT_EQ(values(), incremental) << "step " << step;
  }
}

// Formulas reading the same range share one range vertex; a small range
// is indexed cell by cell. A vertex leaves with its last user.
TEST_F(DepIndexTest, FormulasReadingOneRangeShareOneVertex) {
  for (int r = 0; r < 10; r++) {
    ASSERT_EQ(enter(cell_at(r, 0).c_str(), std::to_string(r + 1)), 1);
    ASSERT_EQ(enter(cell_at(r, 1).c_str(), std::to_string(10 * r)), 1);
  }
  constexpr int kUsers = 30;
  for (int r = 0; r < kUsers; r++) {
    ASSERT_EQ(enter(cell_at(r, 3).c_str(),
                    "=vlookup(C" + std::to_string(r + 1) + ",$A$1..$B$10,1)+sum(A1..A2)"),
              1);
  }
  run();
  ASSERT_EQ(enter("C5", "4"), 1);  // builds the index
  EXPECT_EQ(counts_of_run().evaluated, 1u);
  EXPECT_EQ(number("D5"), 30 + 3);
  const DepGraphSize size = dep_graph_size();
  EXPECT_EQ(size.ranges, 1);
  // Per user: the key, the range vertex and the two cells of A1..A2.
  EXPECT_LE(size.edges, kUsers * 4 + 4);
  ASSERT_EQ(enter("B4", "99"), 1);  // in the table: every user
  EXPECT_EQ(counts_of_run().evaluated, static_cast<uint64_t>(kUsers));
  EXPECT_EQ(number("D5"), 99 + 3);
  for (int r = 0; r < kUsers; r++) ASSERT_EQ(enter(cell_at(r, 3).c_str(), "0"), 1);
  run_result();
  ASSERT_EQ(enter("B4", "7"), 1);
  EXPECT_EQ(counts_of_run().evaluated, 0u);
  EXPECT_EQ(dep_graph_size().nodes, 0);
  EXPECT_EQ(dep_graph_size().edges, 0);
}

// Formulas entered again and again leave dead edges that the index
// compacts away, many times over: every change still reaches exactly its
// dependents, through cells, a range vertex and a name, and the value of
// each is right.
TEST_F(DepIndexTest, FormulasEnteredAgainKeepTheirDependentsThroughCompaction) {
  constexpr int kRows = 100;
  current_document = doc_;
  ASSERT_EQ(name_define(pstr_temp("top"), pstr_temp("A1..A20")), 1);
  std::vector<double> a(kRows + 1), factor(kRows + 1, 1);  // 1-based rows
  for (int r = 1; r <= kRows; r++) {
    a[r] = r;
    ASSERT_EQ(enter(("A" + std::to_string(r)).c_str(), std::to_string(r)), 1);
  }
  // B(r) = A(r) * factor(r) + A(r + 1); 0 for an erased one.
  auto enter_b = [&](int r) {
    const std::string typed = factor[r] == 0 ? "0"
                                             : "=A" + std::to_string(r) + "*" +
                                                   std::to_string(static_cast<int>(factor[r])) +
                                                   "+A" + std::to_string(r + 1);
    return enter(("B" + std::to_string(r)).c_str(), typed);
  };
  for (int r = 1; r < kRows; r++) ASSERT_EQ(enter_b(r), 1);
  ASSERT_EQ(enter("C1", "=sum(A1..A100)"), 1);
  ASSERT_EQ(enter("D1", "=sum(top)"), 1);
  run();
  for (int round = 0; round < 6; round++) {
    for (int r = 1 + round % 3; r < kRows; r += 3) {
      factor[r] = (r + round) % 7 == 0 ? 0 : round + 2;  // some erased, some entered again
      ASSERT_EQ(enter_b(r), 1);
    }
    run();
    for (int changed : {1, 20, 21, 64, 65, 100}) {
      SCOPED_TRACE("round " + std::to_string(round) + " A" + std::to_string(changed));
      a[changed] += 1000;
      ASSERT_EQ(enter(("A" + std::to_string(changed)).c_str(), std::to_string(a[changed])), 1);
      uint64_t dependents = 1 + (changed <= 20 ? 1 : 0);  // C1, D1
      for (int r : {changed - 1, changed}) {
        if (r >= 1 && r < kRows && factor[r] != 0) dependents++;
      }
      EXPECT_EQ(counts_of_run().evaluated, dependents);
      for (int r : {changed - 1, changed}) {
        if (r < 1 || r >= kRows) continue;
        EXPECT_EQ(number(("B" + std::to_string(r)).c_str()),
                  a[r] * factor[r] + a[r + 1] * (factor[r] != 0));
      }
      double sum = 0, top = 0;
      for (int r = 1; r <= kRows; r++) sum += a[r];
      for (int r = 1; r <= 20; r++) top += a[r];
      EXPECT_EQ(number("C1"), sum);
      EXPECT_EQ(number("D1"), top);
    }
  }
}

// A bulk entry registers nothing and recalculates nothing cell by cell,
// even with manual recalculation; the next run rebuilds once and gives
// what entering cell by cell gives.
TEST_F(DepIndexTest, ABulkEntryIsRebuiltOnceBeforeItsRecalculation) {
  doc_->auto_recalc = 0;
  const uint64_t evaluated = recalc_cells_evaluated;
  entry_bulk_begin(doc_);
  ASSERT_EQ(enter("A1", "1"), 1);
  for (int r = 1; r < 40; r++) {
    ASSERT_EQ(enter(cell_at(r, 0).c_str(), "=" + cell_at(r - 1, 0) + "+1"), 1);
  }
  ASSERT_EQ(enter("B1", "=sum(A1..A40)"), 1);
  entry_bulk_end(doc_);
  EXPECT_EQ(recalc_cells_evaluated, evaluated);
  EXPECT_EQ(doc_deps_state(doc_), DEPS_REBUILD);
  doc_->auto_recalc = 1;
  run();
  EXPECT_EQ(number("A40"), 40);
  EXPECT_EQ(number("B1"), 40 * 41 / 2);
  ASSERT_EQ(enter("A1", "2"), 1);  // registered now: only the dependents
  EXPECT_EQ(counts_of_run().evaluated, 40u);
  EXPECT_EQ(number("B1"), 40 * 41 / 2 + 40);
}

// Memory running out anywhere while a change builds the index leaves the
// document to be rebuilt: the next run gives the right values all the same.
TEST_F(DepIndexTest, AnIndexShortOfMemoryIsMadeGoodByARebuild) {
  constexpr int kSize = 12;  // sums of 12 cells: range vertices
  make_grid(kSize, kSize);
  ASSERT_EQ(enter("P1", "=A1+B2"), 1);
  run();
  for (long n = 1;; n++) {
    SCOPED_TRACE(n);
    dep_index_free();  // the change below builds it again
    mem_fault_arm(n, false);
    enter("A1", std::to_string(n));
    const long failed = mem_fault_disarm();
    run_result();
    ASSERT_NO_FATAL_FAILURE(expect_first_sums(kSize));
    ASSERT_EQ(number("P1"), number("A1") + number("B2"));
    if (failed == 0) break;
  }
}

// Formulas entered again run the index short of memory anywhere in
// forgetting, registering and compacting: whatever failed, once the
// formulas are entered again a change reaches every sum above it.
TEST_F(DepIndexTest, AnIndexShortOfMemoryWhileFormulasAreEnteredAgainRecovers) {
  constexpr int kSize = 12;  // sums of 12 cells: range vertices
  make_grid(kSize, kSize);
  run();
  ASSERT_EQ(enter("A1", "0"), 1);  // builds the index
  run();
  // Sums over `width` cells; narrower ones make new range vertices, and
  // every round leaves dead edges that some later entry compacts.
  auto enter_sums = [&](int width) {
    for (int i = 0; i < kSize; i++) {
      enter(cell_at(i, kSize).c_str(),
            "=sum(" + cell_at(i, 0) + ".." + cell_at(i, width - 1) + ")");
      enter(cell_at(kSize, i).c_str(),
            "=sum(" + cell_at(0, i) + ".." + cell_at(width - 1, i) + ")");
    }
  };
  long compactions = 0;
  for (long n = 1;; n++) {
    SCOPED_TRACE(n);
    const int32_t dead = dep_graph.dead_edges;
    mem_fault_arm(n, false);
    for (int round = 0; round < 4; round++) enter_sums(round % 2 == 0 ? kSize - 1 : kSize);
    const long failed = mem_fault_disarm();
    if (dep_graph.dead_edges < dead + 4 * 2 * kSize) compactions++;
    enter_sums(kSize);
    run_result();
    ASSERT_EQ(enter("A1", std::to_string(n)), 1);
    run_result();
    ASSERT_NO_FATAL_FAILURE(expect_first_sums(kSize));
    if (failed == 0) break;
  }
  EXPECT_GT(compactions, 0);
}

// A change reaching most of a long chain leaves it to a pass walking every
// root (here the chain's one), with the same values.
TEST_F(DepIndexTest, AChangeReachingMostFormulasWalksEveryRoot) {
  constexpr int kRows = 17000;
  entry_bulk_begin(doc_);
  ASSERT_EQ(enter("A1", "1"), 1);
  for (int r = 1; r < kRows; r++) {
    ASSERT_EQ(enter(cell_at(r, 0).c_str(), "=" + cell_at(r - 1, 0) + "+1"), 1);
  }
  entry_bulk_end(doc_);
  make_bystanders(3);
  run();
  ASSERT_EQ(enter("A1", "5"), 1);
  const RunCounts counts = counts_of_run();
  EXPECT_EQ(counts.evaluated, static_cast<uint64_t>(kRows - 1));
  EXPECT_EQ(counts.roots, 4u);  // the chain's and the bystanders'
  EXPECT_EQ(number(cell_at(kRows - 1, 0).c_str()), kRows + 4);
}

TEST_F(DepIndexTest, ARootSetFindsItsEntriesInOrder) {
  ASSERT_EQ(deps_table_create(doc_), 1);
  const std::vector<int32_t> entries = {3, 64, 65, 5000, 300000};
  for (int32_t e : entries) dep_index_touch_root(doc_, e);
  dep_index_touch_root(doc_, 64);  // once only
  const DependencyTable *table = doc_->deps_table;
  EXPECT_EQ(table->touched.count, static_cast<int32_t>(entries.size()));
  std::vector<int32_t> found;
  for (int32_t e = dep_index_next_root(table, 0); e >= 0; e = dep_index_next_root(table, e + 1)) {
    found.push_back(e);
  }
  EXPECT_EQ(found, entries);
  EXPECT_EQ(dep_index_next_root(table, 300001), -1);
  dep_index_sweep_done(doc_);
  EXPECT_EQ(dep_index_next_root(doc_->deps_table, 0), -1);
}

}  // namespace

namespace {

// The touched roots' words grow but their summary cannot: the words go
// back to none (nothing is left that no size records), and the next pass
// walks every root.
TEST_F(DepIndexTest, RootsThatCannotGrowKeepNoWords) {
  ASSERT_EQ(deps_table_create(doc_), 1);
  const RootSet &set = doc_->deps_table->touched;
  mem_fault_arm(2, false);  // the words, then their summary
  dep_index_touch_root(doc_, 0);
  EXPECT_EQ(mem_fault_disarm(), 1);
  EXPECT_EQ(set.words, 0);
  EXPECT_EQ(set.bits, nullptr);
  EXPECT_EQ(doc_->deps_table->walk_all, 1);
  dep_index_touch_root(doc_, 0);
  EXPECT_EQ(set.count, 1);
}

}  // namespace
