#include "formula/dependencies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "formula/range_deps.h"
#include "formula/tests/deps_fixture.h"
#include "testsupport/fuzz_rounds.h"

namespace {

TEST_F(DepsTest, AFormulaCountsTheCellsItRefersTo) {
  ASSERT_EQ(enter("C3", "=A1+A1+B2"), 1);
  // An empty cell gets a slot to carry its count.
  EXPECT_EQ(dependents("A1"), 2);
  EXPECT_EQ(dependents("B2"), 1);
  // Nothing refers to C3: it is a root of class 0.
  EXPECT_TRUE(queued("C3"));
  EXPECT_EQ(live(0), 1);
}

// A small range counts each of its cells once, whether its row holds all
// of it or some cells must be made, and a formula among them leaves its
// queue.
TEST_F(DepsTest, ASmallRangeCountsEachOfItsCells) {
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("B1", "=A1"), 1);
  ASSERT_EQ(enter("C1", "2"), 1);
  ASSERT_EQ(enter("B2", "=C1"), 1);
  ASSERT_EQ(enter("D1", "=SUM(A1..C1)"), 1);     // the row holds the range
  ASSERT_EQ(enter("D2", "=SUM(A2..C2)"), 1);     // the row holds only B2
  ASSERT_EQ(enter("D3", "=SUM(B1..B2)*B1"), 1);  // down a column, and a cell again
  const struct {
    const char *cell;
    int dependents;
  } counts[] = {{"A1", 2}, {"B1", 3}, {"C1", 2}, {"A2", 1}, {"B2", 2}, {"C2", 1}};
  for (const auto &c : counts) EXPECT_EQ(dependents(c.cell), c.dependents) << c.cell;
  EXPECT_FALSE(queued("B1"));
  EXPECT_FALSE(queued("B2"));
  EXPECT_EQ(live(0), 3) << "D1, D2 and D3 are the roots";
}

TEST_F(DepsTest, ReplacingOrErasingTheFormulaGivesTheCountsBack) {
  ASSERT_EQ(enter("C3", "=A1+A1"), 1);
  ASSERT_EQ(enter("C3", "5"), 1);
  EXPECT_EQ(dependents("A1"), 0);
  EXPECT_FALSE(queued("C3"));
  EXPECT_EQ(live(0), 0);

  ASSERT_EQ(enter("C4", "=A1"), 1);
  CellSlot *s = slot("C4");
  ASSERT_NE(s, nullptr);
  cell_remove_content(doc_, s, 1, 0, 3, 2);
  EXPECT_EQ(dependents("A1"), 0);
  EXPECT_EQ(live(0), 0);
}

TEST_F(DepsTest, AFormulaReferredToLeavesItsQueueAndComesBack) {
  ASSERT_EQ(enter("B1", "=A1"), 1);
  ASSERT_EQ(enter("C1", "=B1*2"), 1);
  EXPECT_FALSE(queued("B1"));
  EXPECT_EQ(dependents("B1"), 1);
  EXPECT_TRUE(queued("C1"));
  EXPECT_EQ(live(0), 1);
  ASSERT_EQ(enter("C1", "7"), 1);
  EXPECT_TRUE(queued("B1"));
  EXPECT_EQ(live(0), 1);
  // Its int holds its queue entry, which holds its position.
  const QueueEntry &e = doc_->deps_table->queues[0].entries[slot("B1")->dep_link];
  EXPECT_EQ(e.sheet, 0);
  EXPECT_EQ(e.cell.row, 0);
  EXPECT_EQ(e.cell.column, 1);
}

TEST_F(DepsTest, RangesUpTo1000CellsAreCountedBeyondThatListed) {
  struct Case {
    const char *formula;
    int list_entries;
    int list_uses;
    int counted;  // dependents of A1
  } cases[] = {
      {"=sum(A1..J100)", 0, 0, 1},   // exactly 1000 cells
      {"=sum(A1..A1001)", 1, 1, 0},  // 1001 cells
      {"=sum(A1..A1001)+sum(A1..A1001)", 1, 2, 0},
      {"=sum(A1..A1001)+sum(A2..A1002)+sum(A1..A1001)", 2, 3, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    ASSERT_EQ(enter("M1", c.formula), 1);
    int used = 0, uses = 0;
    for (int i = 0; i < doc_->range_list_count; i++) {
      if (doc_->range_list_keys[i] != 0) continue;
      used++;
      uses += doc_range_list_uses(doc_, i);
    }
    EXPECT_EQ(used, c.list_entries);
    EXPECT_EQ(uses, c.list_uses);
    EXPECT_EQ(std::max(dependents("A1"), 0), c.counted);
    EXPECT_EQ(doc_range_list_contains(doc_, 0, 500, 0), c.list_entries > 0 ? 1 : 0);
    ASSERT_EQ(enter("M1", "0"), 1);
    for (int i = 0; i < doc_->range_list_count; i++) EXPECT_EQ(doc_->range_list_keys[i], -1);
    EXPECT_EQ(std::max(dependents("A1"), 0), 0);
  }
}

TEST_F(DepsTest, ReferencesToOtherSheetsCountOnThoseSheets) {
  ASSERT_EQ(enter("A1", "=Sheet2!B2+sum(Sheet2!A1..Sheet3!A2)"), 1);
  EXPECT_EQ(dependents("B2", 1), 1);
  EXPECT_EQ(dependents("A1", 1), 1);
  EXPECT_EQ(dependents("A2", 2), 1);
  EXPECT_EQ(slot("B2", 0), nullptr);
  ASSERT_EQ(enter("A1", "1"), 1);
  EXPECT_EQ(dependents("A2", 2), 0);
}

TEST_F(DepsTest, ACellOfAnotherDocumentIsMarkedNotCounted) {
  ASSERT_EQ(new_test_document("Other", 1, &other_), 1);
  other_->next = doc_list;
  doc_list = other_;
  ASSERT_EQ(enter("A1", "=Other:B2"), 1);
  CellSlot *s = slot_in(other_, 0, "B2");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->dep_link, 0);
  EXPECT_TRUE(s->link_flags & DEPS_REFERENCED_ELSEWHERE);
  // The other document now lists this one among its back links.
  EXPECT_EQ(doc_link_find(other_, doc_, 0) >= 0, true);
  doc_->recalc_phase = DEPS_CONSISTENT;
  ASSERT_EQ(enter("A1", "1"), 1);
  // Unregistering across documents asks for the classes again.
  EXPECT_EQ(doc_->recalc_phase, DEPS_CLASSES);
}

TEST_F(DepsTest, ACycleIsReportedOnceWithTheClosingCell) {
  ASSERT_EQ(enter("A1", "=B1"), 1);
  EXPECT_EQ(shown_, "");
  ASSERT_EQ(enter("B1", "=A1"), 1);
  EXPECT_NE(shown_.find("Circular reference"), std::string::npos) << shown_;
  EXPECT_NE(shown_.find("B1"), std::string::npos) << shown_;
  EXPECT_EQ(shown_.find('|'), shown_.size() - 1);  // once
  EXPECT_EQ(live(2), 1);
  EXPECT_EQ(doc_->deps_table->queues[2].entries[0].cell.column, 1);
  EXPECT_TRUE(queued("B1"));
  // No pass mark is left behind.
  EXPECT_FALSE(slot("A1")->state & CELL_PASS_MARK);
  EXPECT_FALSE(slot("B1")->state & CELL_PASS_MARK);
}

// The search runs down a chain longer than one block of its list, after a
// jump across the sheet: it finds no cycle while the chain ends in a
// value, then the one its closing cell makes; it leaves no mark behind.
TEST_F(DepsTest, ACycleSearchFollowsALongChain) {
  constexpr int kRows = 5000;
  const auto a = [](int row) { return "A" + std::to_string(row); };
  ASSERT_EQ(enter("C1", ("=" + a(kRows)).c_str()), 1);
  for (int row = 2; row <= kRows; row++) {
    ASSERT_EQ(enter(a(row).c_str(), ("=" + a(row - 1) + "+1").c_str()), 1);
  }
  EXPECT_EQ(shown_, "");
  for (int row = 2; row <= kRows; row++) {
    ASSERT_FALSE(slot(a(row).c_str())->state & CELL_PASS_MARK) << row;
  }
  ASSERT_EQ(enter("A1", "=C1"), 1);
  EXPECT_NE(shown_.find("Circular reference"), std::string::npos) << shown_;
  EXPECT_NE(shown_.find("A1"), std::string::npos) << shown_;
  EXPECT_TRUE(queued("A1"));
  for (int row = 1; row <= kRows; row++) {
    ASSERT_FALSE(slot(a(row).c_str())->state & CELL_PASS_MARK) << row;
  }
  EXPECT_FALSE(slot("C1")->state & CELL_PASS_MARK);
}

TEST_F(DepsTest, NothingIsCountedWhileARebuildIsPending) {
  doc_->recalc_phase = DEPS_REBUILD;
  ASSERT_EQ(enter("C3", "=A1"), 1);
  EXPECT_EQ(dependents("A1"), -1);
  EXPECT_EQ(live(0), 0);
}

TEST_F(DepsTest, QueuesReuseFreedEntriesAndReportTheirState) {
  int32_t a = recalc_queue_add(doc_, 0, 0, 1, 1);
  int32_t b = recalc_queue_add(doc_, 0, 0, 2, 2);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(doc_->recalc_phase, DEPS_CONSISTENT);  // queue 0 keeps the classes valid
  recalc_queue_remove(doc_, a, 0, 1, 1);
  EXPECT_EQ(live(0), 1);
  EXPECT_EQ(recalc_queue_add(doc_, 0, 0, 3, 3), a);  // the freed entry first
  // A wrong position frees nothing.
  recalc_queue_remove(doc_, b, 0, 9, 9);
  EXPECT_EQ(live(0), 2);
  int32_t moved = recalc_queue_move(doc_, 0, b, 3);
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(live(0), 1);
  EXPECT_EQ(live(3), 1);
  EXPECT_EQ(doc_->recalc_phase, DEPS_CLASSES);
  doc_->recalc_phase = DEPS_CONSISTENT;
  recalc_queue_add(doc_, 2, 0, 4, 4);
  recalc_queue_remove_key(doc_, 0, 4, 4);
  EXPECT_EQ(live(2), 0);
  EXPECT_EQ(doc_->recalc_phase, DEPS_CLASSES);
}

TEST_F(DepsTest, AQueueThatCannotGrowAnswersMinusOne) {
  ASSERT_EQ(deps_table_create(doc_), 1);
  RecalcQueue &queue = doc_->deps_table->queues[0];
  queue.used = queue.capacity = INT32_MAX / 2 + 1;  // no room, no free entry
  EXPECT_EQ(recalc_queue_add(doc_, 0, 0, 1, 1), -1);
  EXPECT_EQ(doc_->recalc_phase, DEPS_NO_MEMORY);
  queue.used = queue.capacity = 0;
}

TEST_F(DepsTest, SchedulingFollowsTheFormulaFlags) {
  struct Case {
    const char *formula;
    int16_t state;
  } cases[] = {
      {"=1+2", DEPS_CONSISTENT},  // only class-0 roots: the classes stay valid
      {"=B1+1", DEPS_CLASSES},    // reads cells of its document
      {"=now()", DEPS_CLASSES},   // evaluated on every pass
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    doc_->recalc_phase = DEPS_CONSISTENT;
    ASSERT_EQ(enter("A1", c.formula), 1);
    EXPECT_EQ(doc_->recalc_phase, c.state);
    ASSERT_EQ(enter("A1", "0"), 1);
  }
}

TEST_F(DepsTest, RangesOfNamesAreTakenOutAndPutBack) {
  RangeRef r = at(doc_, 0, "A1");
  r.last_row = 2;  // A1..A3
  deps_register_range(doc_, &r);
  EXPECT_EQ(dependents("A2"), 1);
  EXPECT_TRUE(slot("A2")->marks & CELL_MARK_RECALC);
  deps_unregister_range(doc_, &r);
  EXPECT_EQ(dependents("A2"), 0);
}

TEST_F(DepsTest, FreeingTheTableEmptiesEverything) {
  ASSERT_EQ(enter("C3", "=A1"), 1);
  deps_table_clear(doc_, 0);
  EXPECT_EQ(live(0), 0);
  EXPECT_EQ(doc_->deps_table->queues[0].free_head, QUEUE_NO_FREE);
  recalc_free_document_state(doc_, 1);
  EXPECT_EQ(doc_->deps_table, nullptr);
}

TEST_F(DepsTest, TheLinkClosureTakesEveryLinkedDocumentAlong) {
  ASSERT_EQ(new_test_document("Other", 1, &other_), 1);
  other_->next = doc_list;
  doc_list = other_;
  ASSERT_EQ(enter("A1", "=Other:B2"), 1);
  for (WorksheetDocument *d : {doc_, other_}) {
    d->deps_state = RECALC_PHASE_LINKS;
    d->recalc_phase = DEPS_CONSISTENT;
  }
  // Started from the referred-to document, the closure reaches the
  // referring one through its back link.
  EXPECT_EQ(doc_link_closure(other_), 1);
  for (WorksheetDocument *d : {doc_, other_}) {
    EXPECT_EQ(d->deps_state, RECALC_PHASE_LINKED);
    EXPECT_EQ(d->recalc_phase, DEPS_CLASSES);
  }
  doc_->deps_state = other_->deps_state = 0;
}

TEST_F(DepsTest, FormulasOfTextObjectsCountAndFlagTheirUser) {
  ASSERT_EQ(enter("A1", "=now()+B1"), 1);
  CellImage image{};
  cell_unpack(slot("A1"), &image);
  int user = 0;
  deps_register_name_use(doc_, image.formula, &user, 0);
  deps_register_name_use(doc_, image.formula, &user, 1);  // the table only
  EXPECT_EQ(dependents("B1"), 2);
  ASSERT_EQ(doc_->deps_table->user_count, 1);
  EXPECT_EQ(doc_->deps_table->users[0].uses, 2);
  EXPECT_EQ(doc_->deps_table->flagged_users, 1);
  deps_unregister_user(doc_, image.formula, &user);
  deps_unregister_user(doc_, image.formula, &user);
  EXPECT_EQ(doc_->deps_table->users[0].user, nullptr);
  EXPECT_EQ(doc_->deps_table->flagged_users, 0);
}

// Ranges of 8 to 1000 cells holding no formula are counted as a whole;
// formulas entered into them, replaced and cleared in any order leave
// every cell with the count a cell-by-cell count gives, and every formula
// nobody refers to queued.
TEST_F(DepsTest, RangesCountedAsAWholeKeepEveryCellsCount) {
  struct Live {
    int first_row, last_row, first_column, last_column;
  };
  constexpr int kRows = 30, kColumns = 6;
  std::map<std::pair<int, int>, Live> formulas;  // (row, column): its range
  std::mt19937 random(75);
  auto name = [](int row, int column) {
    return std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
  };
  // Formulas name rows below their own only: no cycle.
  auto expect_counts = [&] {
    for (int row = 0; row < kRows + 9; row++) {
      for (int column = 0; column < kColumns + 2; column++) {
        int expected = 0;
        for (const auto &[cell, r] : formulas) {
          expected += row >= r.first_row && row <= r.last_row && column >= r.first_column &&
                      column <= r.last_column;
        }
        const std::string cell = name(row, column);
        if (formulas.count({row, column}) != 0) {
          ASSERT_EQ(queued(cell.c_str()), expected == 0) << cell;
          if (expected == 0) continue;
        }
        ASSERT_EQ(std::max(dependents(cell.c_str()), 0), expected) << cell;
      }
    }
  };
  FuzzBudget budget(2);
  for (int round = 0; budget.more(round); round++) {
    for (int step = 0; step < 300; step++) {
      const int row = static_cast<int>(random() % kRows);
      const int column = static_cast<int>(random() % kColumns);
      const std::string cell = name(row, column);
      if (random() % 5 < 2) {
        ASSERT_EQ(enter(cell.c_str(), random() % 2 ? "7" : ""), 1);
        formulas.erase({row, column});
        continue;
      }
      // From 2 to 40 cells: small ranges are counted cell by cell.
      const int rows = 1 + static_cast<int>(random() % 8);
      const int first_column = static_cast<int>(random() % kColumns);
      const int columns = 1 + static_cast<int>(random() % 5);
      const Live r{row + 1, row + rows, first_column, first_column + columns - 1};
      const std::string typed = "=sum(" + name(r.first_row, r.first_column) + ".." +
                                name(r.last_row, r.last_column) + ")";
      ASSERT_EQ(enter(cell.c_str(), typed), 1) << typed;
      formulas[{row, column}] = r;
      if (step % 60 == 59) expect_counts();
    }
    expect_counts();
    // Written out, every count is in its cell.
    deps_count_all_ranges(doc_);
    EXPECT_EQ(doc_->deps_table->counted.count, 0);
    expect_counts();
  }
}

}  // namespace
