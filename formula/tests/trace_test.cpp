// Tracing precedents and dependents of the current cell on real documents:
// which cells the trace leaves with the changed mark, through ranges,
// cells reached on several paths and cycles, and what it leaves behind for
// the next recalculation.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "formula/dep_walk.h"
#include "formula/recalc.h"
#include "formula/recalc_command.h"
#include "formula/tests/recalc_fixture.h"
#include "sheet/row_table.h"

namespace {

class TraceTest : public RecalcTest {
 protected:
  // Enters "cell=typed" pairs, then recalculates, so that the trace starts
  // from a document at rest.
  void build(std::initializer_list<std::pair<const char *, const char *>> cells) {
    for (const auto &[cell, typed] : cells) ASSERT_EQ(enter(cell, typed), 1) << cell;
    run();
    clear_changed();
  }

  void clear_changed() {
    for (int row = 0; row < 10; row++) {
      for (int column = 0; column < 10; column++) {
        CellSlot *s = cell_slot_find(doc_, 0, row, column);
        if (s != nullptr) s->marks &= static_cast<uint8_t>(~CELL_MARK_CHANGED);
      }
    }
  }

  // Traces from `cell` with `flags`; the cells of the first sheet's top left
  // corner left with the changed mark.
  std::set<std::string> trace(const char *cell, int flags) {
    const RangeRef r = at(doc_, 0, cell);
    current_document = doc_;
    current_sheet = 0;
    current_row = r.first_row;
    current_column = r.first_column;
    EXPECT_EQ(trace_walk(flags), 1);
    return changed();
  }
  std::set<std::string> changed() {
    std::set<std::string> cells;
    for (int row = 0; row < 10; row++) {
      for (int column = 0; column < 10; column++) {
        const CellSlot *s = cell_slot_find(doc_, 0, row, column);
        if (s != nullptr && (s->marks & CELL_MARK_CHANGED)) {
          cells.insert(std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1));
        }
      }
    }
    return cells;
  }
  // No walk marks left on the cells of the corner.
  void expect_no_walk_marks() {
    for (int row = 0; row < 10; row++) {
      for (int column = 0; column < 10; column++) {
        const CellSlot *s = cell_slot_find(doc_, 0, row, column);
        if (s == nullptr) continue;
        EXPECT_EQ(s->state & (CELL_PASS_MARK | CELL_WALK_PATH), 0) << row << "," << column;
      }
    }
  }

  using Cells = std::set<std::string>;
};

TEST_F(TraceTest, PrecedentsAreMarkedToTheBottomOrOnlyTheFirstLevel) {
  // C1 uses A1 and B1; A1 uses D1; E1 and F1 stand apart.
  build({{"D1", "3"}, {"A1", "=D1*2"}, {"B1", "5"}, {"C1", "=A1+B1"}, {"E1", "7"}, {"F1", "=E1"}});
  struct Case {
    int flags;
    Cells marked;
  };
  const Case cases[] = {
      {TRACE_PRECEDENTS, {"A1", "B1", "D1"}},
      {TRACE_PRECEDENTS | TRACE_DIRECT_ONLY, {"A1", "B1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    clear_changed();
    EXPECT_EQ(trace("C1", c.flags), c.marked);
    expect_no_walk_marks();
    EXPECT_EQ(slot("A1")->marks & CELL_MARK_RECALC, 0);  // the reset walk clears dirt
  }
  EXPECT_EQ(number("C1"), 11);  // nothing was evaluated
}

TEST_F(TraceTest, ACellReachedFirstBelowTheFirstLevelIsStillADirectPrecedent) {
  // D1 is reached through A1 (depth 2) before the walk comes back to it as
  // C1's own precedent (depth 1): the decision is made on both paths.
  build({{"D1", "3"}, {"A1", "=D1*2"}, {"C1", "=D1+A1"}});
  EXPECT_EQ(trace("C1", TRACE_PRECEDENTS | TRACE_DIRECT_ONLY), (Cells{"A1", "D1"}));
}

TEST_F(TraceTest, AChainDeeperThanTheLevelsToldApartKeepsItsFirstLevel) {
  // The 100 cells of the corner, row by row, each one more than the one
  // before: J10's precedents reach 99 levels down.
  Cells all;
  std::string before;
  for (int row = 0; row < 10; row++) {
    for (int column = 0; column < 10; column++) {
      const std::string name =
          std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
      const std::string typed = before.empty() ? "1" : "=" + before + "+1";
      ASSERT_EQ(enter(name.c_str(), typed.c_str()), 1) << name;
      if (name != "J10") all.insert(name);
      before = name;
    }
  }
  run();
  clear_changed();
  EXPECT_EQ(trace("J10", TRACE_PRECEDENTS | TRACE_DIRECT_ONLY), (Cells{"I10"}));
  clear_changed();
  EXPECT_EQ(trace("J10", TRACE_PRECEDENTS), all);
  expect_no_walk_marks();
  EXPECT_EQ(number("J10"), 100);
}

TEST_F(TraceTest, PrecedentsInARangeAreMarkedCellByCell) {
  build({{"A1", "1"}, {"A2", "2"}, {"B1", "=A3*2"}, {"A3", "4"}, {"C1", "=SUM(A1..A3)"}});
  EXPECT_EQ(trace("C1", TRACE_PRECEDENTS), (Cells{"A1", "A2", "A3"}));
  clear_changed();
  EXPECT_EQ(trace("B1", TRACE_PRECEDENTS), (Cells{"A3"}));
}

TEST_F(TraceTest, DependentsAreMarkedWithoutEvaluating) {
  // B1 and F1 use A1 directly, C1 through B1; D1 and E1 do not use it.
  build({{"A1", "1"},
         {"B1", "=A1+1"},
         {"C1", "=B1*2"},
         {"D1", "5"},
         {"E1", "=D1+1"},
         {"F1", "=A1+D1"}});
  struct Case {
    int flags;
    Cells marked;
  };
  const Case cases[] = {
      {TRACE_MODE, {"B1", "C1", "F1"}},
      {TRACE_MODE | TRACE_DIRECT_ONLY, {"B1", "F1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    clear_changed();
    EXPECT_EQ(trace("A1", c.flags), c.marked);
    EXPECT_EQ(trace_state.flags & (TRACE_PRECEDENTS | TRACE_MODE | TRACE_DIRECT_ONLY), 0);
    EXPECT_EQ(recalc_state.trace, 0);
    EXPECT_EQ(number("C1"), 4);
    EXPECT_EQ(number("F1"), 6);
  }
  // Tracing a cell nothing uses marks nothing.
  clear_changed();
  EXPECT_EQ(trace("E1", TRACE_MODE), Cells{});
}

TEST_F(TraceTest, ARangeOfMoreThan1000CellsPassesOnOnlyItsDirtyCell) {
  // The walk steps through the large range as one item; in trace mode each
  // of its cells answers for itself, so C1 (using A7 only) stays unmarked.
  for (int row = 1; row <= 1200; row += 3) {
    ASSERT_EQ(enter(("A" + std::to_string(row)).c_str(), "1"), 1);
  }
  build({{"B1", "=SUM(A1..A1200)"}, {"C1", "=A7+0"}, {"D1", "=B1"}});
  EXPECT_EQ(trace("A4", TRACE_MODE), (Cells{"B1", "D1"}));
  expect_no_walk_marks();
  EXPECT_EQ(slot("A1000")->state & CELL_PASS_MARK, 0);
}

TEST_F(TraceTest, ADirtyCellMetAgainPassesItsDirtOn) {
  // B1 is finished (and dirty) on the walk of the first root above it; the
  // walk of the second root meets it again and must still mark its root.
  build({{"A1", "1"}, {"B1", "=A1"}, {"C1", "=B1+1"}, {"D1", "=B1+2"}, {"E1", "=D1+C1"}});
  EXPECT_EQ(trace("A1", TRACE_MODE), (Cells{"B1", "C1", "D1", "E1"}));
  clear_changed();
  EXPECT_EQ(trace("A1", TRACE_MODE | TRACE_DIRECT_ONLY), (Cells{"B1"}));
}

TEST_F(TraceTest, DependentsOfACycleAreMarkedAndTheWalkEnds) {
  // A1 and B1 refer to each other; A1 also uses D1, and C1 uses A1.
  build({{"D1", "1"}, {"A1", "=B1+D1"}, {"B1", "=A1+1"}, {"C1", "=A1"}});
  // One trace pass does not go round a cycle: B1, where the walk closes it,
  // is finished before the dirt of D1 reaches A1, as an evaluation pass
  // evaluates it there with A1's old value.
  const Cells dependents = trace("D1", TRACE_MODE);
  EXPECT_EQ(dependents.count("A1"), 1u);
  EXPECT_EQ(dependents.count("C1"), 1u);
  EXPECT_EQ(dependents.count("D1"), 0u);
  expect_no_walk_marks();
  clear_changed();
  // The precedents of a cell on the cycle: the cycle's other cell and what
  // the cycle uses, never the trace cell itself.
  EXPECT_EQ(trace("A1", TRACE_PRECEDENTS), (Cells{"B1", "D1"}));
  expect_no_walk_marks();
}

TEST_F(TraceTest, MarkingReachedCellsFollowsTheEmptyPrecedents) {
  // With flag 0x08 a cell is marked when one of its precedents answered:
  // an empty cell does, a cell with content does not.
  build({{"B1", "5"}, {"C1", "=A1+B1"}, {"D1", "=B1"}, {"E1", "=D1+C1"}});
  EXPECT_EQ(trace("E1", TRACE_PRECEDENTS | TRACE_MARK_REACHED), (Cells{"C1"}));
  expect_no_walk_marks();
}

TEST_F(TraceTest, UnmarkingLeavesOnlyValuesNoFormulaUses) {
  build({{"A1", "1"}, {"B1", "2"}, {"C1", "=A1"}, {"D1", "=C1+B1"}, {"E1", "9"}});
  const Cells marked = trace("A1", TRACE_MODE | TRACE_UNMARK_VALUES);
  EXPECT_EQ(marked.count("E1"), 1u);
  EXPECT_EQ(marked.count("A1"), 0u);
  EXPECT_EQ(marked.count("B1"), 0u);
}

TEST_F(TraceTest, TheNextRecalculationAfterATraceIsComplete) {
  build({{"A1", "1"}, {"B1", "=A1+1"}, {"C1", "=B1*2"}, {"D1", "5"}, {"E1", "=D1+1"}});
  trace("A1", TRACE_MODE);
  trace("D1", TRACE_MODE);
  // Every cell is at rest again but for the changed marks.
  expect_no_walk_marks();
  ASSERT_EQ(enter("A1", "10"), 1);
  ASSERT_EQ(enter("D1", "20"), 1);
  run();
  EXPECT_EQ(number("B1"), 11);
  EXPECT_EQ(number("C1"), 22);
  EXPECT_EQ(number("E1"), 21);
  // And the one after it walks only what changed.
  ASSERT_EQ(enter("D1", "30"), 1);
  EXPECT_EQ(evaluated_by_run(), 1u);
  EXPECT_EQ(number("E1"), 31);
}

// What a recalculation waiting in the document consists of.
struct Waiting {
  int16_t needed;
  int16_t requested;
  int16_t change_flags;
  int16_t pending;
  bool operator==(const Waiting &) const = default;
};

Waiting waiting(WorksheetDocument *d) {
  return {doc_needs_recalc(d), doc_recalc_requested(d), doc_change_flags(d),
          recalc_switches.pending};
}

TEST_F(TraceTest, ATraceLeavesAWaitingManualRecalculationWaiting) {
  build({{"A1", "1"}, {"B1", "=A1+1"}, {"C1", "=B1*2"}, {"D1", "5"}, {"E1", "=D1+1"}});
  doc_->auto_recalc = 0;
  struct Case {
    const char *from;
    int flags;
    Cells marked;
  };
  const Case cases[] = {
      {"D1", TRACE_MODE, {"E1"}},
      {"D1", TRACE_MODE | TRACE_DIRECT_ONLY, {"E1"}},
      {"C1", TRACE_PRECEDENTS, {"A1", "B1"}},
      {"E1", TRACE_PRECEDENTS | TRACE_MARK_REACHED, {}},
  };
  double value = 10;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    ASSERT_EQ(enter("A1", std::to_string(static_cast<int>(value))), 1);
    const Waiting before = waiting(doc_);
    ASSERT_EQ(before.needed, 1);
    const double stale = number("B1");
    clear_changed();
    // The change of A1 is not the trace cell's: its dependents stay unmarked.
    EXPECT_EQ(trace(c.from, c.flags), c.marked);
    EXPECT_EQ(waiting(doc_), before);
    EXPECT_NE(slot("A1")->marks & CELL_MARK_RECALC, 0);
    EXPECT_EQ(slot("D1")->marks & CELL_MARK_RECALC, 0);
    expect_no_walk_marks();
    EXPECT_EQ(number("B1"), stale);  // nothing evaluated
    run();
    EXPECT_EQ(number("B1"), value + 1);
    EXPECT_EQ(number("C1"), (value + 1) * 2);
    value++;
  }
}

TEST_F(TraceTest, TwoTracesInARowMarkTheSameCells) {
  build({{"A1", "1"}, {"B1", "=A1+1"}, {"C1", "=B1*2"}, {"D1", "5"}, {"E1", "=D1+1"}});
  doc_->auto_recalc = 0;
  ASSERT_EQ(enter("A1", "10"), 1);
  for (int flags : {TRACE_MODE, TRACE_PRECEDENTS}) {
    SCOPED_TRACE(flags);
    const char *from = flags == TRACE_MODE ? "D1" : "E1";
    clear_changed();
    const Cells first = trace(from, flags);
    clear_changed();
    EXPECT_EQ(trace(from, flags), first);
    EXPECT_EQ(first, (Cells{flags == TRACE_MODE ? "E1" : "D1"}));
  }
  run();
  EXPECT_EQ(number("C1"), 22);
}

TEST_F(TraceTest, InAutomaticModeTheTraceFinishesTheWaitingRecalculationFirst) {
  build({{"A1", "1"}, {"B1", "=A1+1"}, {"C1", "=B1*2"}, {"D1", "5"}, {"E1", "=D1+1"}});
  doc_->auto_recalc = 1;
  ASSERT_EQ(enter("A1", "10"), 1);
  recalc_switches.pending = 1;  // as the scheduler leaves it after the entry
  clear_changed();
  EXPECT_EQ(trace("D1", TRACE_MODE), (Cells{"E1"}));
  EXPECT_EQ(number("C1"), 22);
  EXPECT_EQ(waiting(doc_), (Waiting{0, 0, 0, 0}));
  EXPECT_EQ(slot("A1")->marks & CELL_MARK_RECALC, 0);
  expect_no_walk_marks();
}

}  // namespace
