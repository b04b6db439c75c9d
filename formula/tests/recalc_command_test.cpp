// The recalculation command on real documents: its sub-commands as
// compiled statements carry them, range recalculation in row order, and
// the marking rules of the trace.
#include "formula/recalc_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/tests/recalc_fixture.h"
#include "script/recalc_command.h"
#include "script/tests/arg_test_util.h"
#include "sheet/links.h"

namespace {

class RecalcCommandTest : public RecalcTest {
 protected:
  // A command block after the command number: the sub-command, then
  // items.
  using Block = ArgBlock;
  static Block sub(int s) { return Block{}.byte(s); }

  int command(const Block &block) { return recalc_command(block.bytes.data()); }
};

TEST_F(RecalcCommandTest, SettingsSubCommandsSetTheDocumentAndCountTheChange) {
  struct Case {
    Block block;
    int16_t *field;
    int16_t expected;
  };
  const Case cases[] = {
      {sub(RECALC_CMD_AUTOMATIC).byte(0), &doc_->auto_recalc, 0},
      {sub(RECALC_CMD_AUTOMATIC).byte(1), &doc_->auto_recalc, 1},
      {sub(RECALC_CMD_ORDER).byte(2), &doc_calc_order(doc_), 2},
      {sub(RECALC_CMD_PASSES).number(50), &doc_max_passes(doc_), 50},
      {sub(RECALC_CMD_LINK_COPIES).byte(1), &doc_->shadow_links, 1},
  };
  for (const Case &c : cases) {
    doc_->modified = 0;
    const int16_t counter = doc_->change_counter;
    EXPECT_EQ(command(c.block), 1);
    EXPECT_EQ(*c.field, c.expected) << int(c.block.bytes[0]);
    EXPECT_EQ(doc_->modified, 1);
    EXPECT_EQ(doc_->change_counter, counter + 1);
  }
}

TEST_F(RecalcCommandTest, MaximumPassesRemovesTheTestCell) {
  doc_->test_row = 3;
  ASSERT_EQ(command(sub(RECALC_CMD_PASSES).number(7)), 1);
  EXPECT_EQ(doc_->test_row, -2);
  EXPECT_EQ(doc_max_passes(doc_), 7);
}

TEST_F(RecalcCommandTest, IterationTakesAllThreeArgumentsOrNone) {
  doc_max_passes(doc_) = 1;
  doc_->max_change = 0.5;
  ASSERT_EQ(command(sub(RECALC_CMD_ITERATION).text("C4..B2").number(0.001).number(100)), 1);
  EXPECT_EQ(doc_->test_row, 1);  // the first cell of the range put in order
  EXPECT_EQ(doc_->test_column, 1);
  EXPECT_DOUBLE_EQ(doc_->max_change, 0.001);
  EXPECT_EQ(doc_max_passes(doc_), 100);

  // A range on another sheet does not decode: nothing changes.
  pending_error = PendingError{};
  EXPECT_EQ(command(sub(RECALC_CMD_ITERATION).text("Sheet2!A1").number(0.1).number(5)), 0);
  EXPECT_NE(pending_error.pending_code, 0);
  EXPECT_DOUBLE_EQ(doc_->max_change, 0.001);
  EXPECT_EQ(doc_max_passes(doc_), 100);
}

TEST_F(RecalcCommandTest, ForegroundIsProgramWideAndLeavesTheDocument) {
  doc_->modified = 0;
  const int16_t counter = doc_->change_counter;
  EXPECT_EQ(command(sub(RECALC_CMD_FOREGROUND).byte(0)), 1);
  EXPECT_EQ(recalc_state.foreground, 0);
  EXPECT_EQ(doc_->modified, 0);
  EXPECT_EQ(doc_->change_counter, counter);

  // With 1 and a recalculation pending it recalculates at once.
  ASSERT_EQ(enter("A1", "2"), 1);
  ASSERT_EQ(enter("B1", "=A1*3"), 1);
  run();
  ASSERT_EQ(enter("A1", "5"), 1);
  recalc_switches.pending = 1;
  doc_recalc_requested(doc_) = 1;
  EXPECT_EQ(command(sub(RECALC_CMD_FOREGROUND).byte(1)), 1);
  EXPECT_EQ(number("B1"), 15);
}

TEST_F(RecalcCommandTest, PollIntervalIsProgramWide) {
  EXPECT_EQ(command(sub(RECALC_CMD_POLL).number(25)), 1);
  EXPECT_EQ(recalc_state.poll_interval, 25);
}

TEST_F(RecalcCommandTest, RecalculateNowNeedsSomethingToDo) {
  recalc_switches.pending = 0;
  recalc_state.foreground = 0;
  ASSERT_EQ(command(sub(RECALC_CMD_NOW)), 1);
  EXPECT_EQ(recalc_switches.pending, 0);  // no formulas, links or dependency work

  ASSERT_EQ(enter("A1", "=1+1"), 1);
  ASSERT_EQ(command(sub(RECALC_CMD_NOW)), 1);
  EXPECT_EQ(recalc_switches.pending, 1);
  EXPECT_EQ(doc_recalc_requested(doc_), 1);

  // While the document is being read nothing happens but the change count.
  recalc_switches.pending = 0;
  doc_->reader_busy = 1;
  const int16_t counter = doc_->change_counter;
  ASSERT_EQ(command(sub(RECALC_CMD_NOW)), 1);
  EXPECT_EQ(recalc_switches.pending, 0);
  EXPECT_EQ(doc_->change_counter, counter + 1);
  doc_->reader_busy = 0;
}

TEST_F(RecalcCommandTest, LinkCopiesOnWithForwardLinksScheduleARebuild) {
  ASSERT_EQ(command(sub(RECALC_CMD_LINK_COPIES).byte(1)), 1);
  EXPECT_EQ(doc_deps_state(doc_), DEPS_CONSISTENT);  // no links: nothing to make

  LenString name[PSTR_MAX_LEN + 2];
  ASSERT_EQ(doc_find_or_add_link(doc_, to_pstr("Other", name)), 1);
  ASSERT_EQ(command(sub(RECALC_CMD_LINK_COPIES).byte(1)), 1);
  EXPECT_EQ(doc_deps_state(doc_), DEPS_REBUILD);
  ASSERT_EQ(command(sub(RECALC_CMD_LINK_COPIES).byte(0)), 1);
  EXPECT_EQ(doc_->shadow_links, 0);
}

TEST_F(RecalcCommandTest, UnknownSubCommandsOnlyCountTheChange) {
  const int16_t counter = doc_->change_counter;
  EXPECT_EQ(command(sub(11)), 1);
  EXPECT_EQ(doc_->change_counter, counter + 1);
}

TEST_F(RecalcCommandTest, RangeRecalculationGoesRowByRowWhateverTheDependencies) {
  doc_->auto_recalc = 1;  // nothing evaluated on entry
  ASSERT_EQ(enter("A1", "=B2+1"), 1);
  ASSERT_EQ(enter("B1", "=A1*10"), 1);
  ASSERT_EQ(enter("A2", "=B1+1"), 1);
  ASSERT_EQ(enter("B2", "=7"), 1);
  recalc_switches.pending = 0;
  current_row = 9;
  current_column = 9;
  const char *cells[] = {"A1", "B1", "A2", "B2"};
  uint8_t marks_before[4];
  for (int i = 0; i < 4; i++) marks_before[i] = slot(cells[i])->marks & CELL_MARK_RECALC;
  ASSERT_EQ(command(sub(RECALC_CMD_RANGE).text("A1..B2")), 1);
  EXPECT_EQ(number("A1"), 1);   // B2 was not evaluated yet
  EXPECT_EQ(number("B1"), 10);  // A1 already was
  EXPECT_EQ(number("A2"), 11);
  EXPECT_EQ(number("B2"), 7);
  // The current cell, the pending flag and the dirty marks are as before.
  EXPECT_EQ(current_row, 9);
  EXPECT_EQ(current_column, 9);
  EXPECT_EQ(current_document, doc_);
  EXPECT_EQ(recalc_switches.pending, 0);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(slot(cells[i])->marks & CELL_MARK_RECALC, marks_before[i]) << cells[i];
  }
}

TEST_F(RecalcCommandTest, RangeRecalculationOfADocumentWithoutFormulasSucceeds) {
  ASSERT_EQ(enter("A1", "3"), 1);
  RangeRef range = at(doc_, 0, "A1");
  EXPECT_EQ(recalc_range(&range), 1);
  EXPECT_EQ(command(sub(RECALC_CMD_WALK).text("A1..C9")), 1);
}

TEST_F(RecalcCommandTest, TraceDecisionsFollowTheFlags) {
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("A2", "=A1"), 1);
  CellSlot *value_cell = slot("A1");
  CellSlot *formula_cell = slot("A2");
  auto changed = [](const CellSlot *s) { return (s->marks & CELL_MARK_CHANGED) != 0; };
  auto reset = [&] {
    value_cell->marks &= static_cast<uint8_t>(~(CELL_MARK_CHANGED | CELL_MARK_RECALC));
    formula_cell->marks &= static_cast<uint8_t>(~(CELL_MARK_CHANGED | CELL_MARK_RECALC));
  };

  // Precedents: every cell but the trace cell is marked; direct only stops
  // at depth 2.
  reset();
  trace_state = {TRACE_PRECEDENTS, doc_, 1, 0};
  EXPECT_EQ(trace_cell_finished(doc_, value_cell, 0, 0, 1, 3), 1);
  EXPECT_TRUE(changed(value_cell));
  EXPECT_EQ(trace_cell_finished(doc_, formula_cell, 1, 0, 0, 0), 0);
  EXPECT_FALSE(changed(formula_cell));
  reset();
  trace_state.flags = TRACE_PRECEDENTS | TRACE_DIRECT_ONLY;
  trace_cell_finished(doc_, value_cell, 0, 0, 0, 2);
  EXPECT_FALSE(changed(value_cell));
  trace_cell_finished(doc_, value_cell, 0, 0, 0, 1);
  EXPECT_TRUE(changed(value_cell));

  // Trace mode: dirty cells of the trace document, and the answer.
  reset();
  trace_state = {TRACE_MODE, doc_, 0, 0};
  EXPECT_EQ(trace_cell_finished(doc_, formula_cell, 1, 0, 0, 1), 0);  // not dirty
  formula_cell->marks |= CELL_MARK_RECALC;
  EXPECT_EQ(trace_cell_finished(doc_, formula_cell, 1, 0, 0, 1), 1);
  EXPECT_TRUE(changed(formula_cell));
  trace_state.flags = TRACE_MODE | TRACE_DIRECT_ONLY;
  EXPECT_EQ(trace_cell_finished(doc_, formula_cell, 1, 0, 0, 1), 0);
  value_cell->marks |= CELL_MARK_RECALC;
  EXPECT_EQ(trace_cell_finished(doc_, value_cell, 0, 0, 0, 0), 1);  // the trace cell
  EXPECT_FALSE(changed(value_cell));

  // Flag 0x08: reached cells are marked; empty cells answer 1.
  reset();
  trace_state = {TRACE_MARK_REACHED, doc_, 5, 5};
  EXPECT_EQ(trace_cell_finished(doc_, value_cell, 0, 0, 1, 1), 0);
  EXPECT_TRUE(changed(value_cell));
  CellSlot *empty = cell_slot_obtain(doc_, 0, 7, 7);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(trace_cell_finished(doc_, empty, 7, 7, 0, 1), 1);

  // Flag 0x10: cells met below the first level lose the mark.
  trace_state = {TRACE_UNMARK_VALUES, doc_, 5, 5};
  EXPECT_EQ(trace_cell_finished(doc_, value_cell, 0, 0, 1, 0), 1);
  EXPECT_TRUE(changed(value_cell));
  EXPECT_EQ(trace_cell_finished(doc_, value_cell, 0, 0, 0, 1), 0);
  EXPECT_FALSE(changed(value_cell));
}

TEST_F(RecalcCommandTest, TraceClearsItsRunFlagsAndRestoresTheWalker) {
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(enter("B1", "=A1+1"), 1);
  run();
  current_row = 0;
  current_column = 1;
  EXPECT_EQ(trace_walk(TRACE_PRECEDENTS | TRACE_MARK_REACHED), 1);
  EXPECT_EQ(trace_state.flags, TRACE_MARK_REACHED);  // 0x01, 0x02, 0x04 cleared
  EXPECT_EQ(trace_state.document, doc_);
  EXPECT_EQ(recalc_state.trace, 0);
  // The walk's marks are gone.
  EXPECT_EQ(slot("A1")->state & (CELL_PASS_MARK | CELL_WALK_PATH), 0);
  EXPECT_EQ(slot("B1")->state & (CELL_PASS_MARK | CELL_WALK_PATH), 0);
}

}  // namespace
