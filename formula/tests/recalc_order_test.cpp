// The recalculation driver's calculation orders by rows and by columns and
// its iteration test: how many passes a sweep makes with and without a
// test cell, and which cells see which values in each order.
#include <gtest/gtest.h>

#include "formula/recalc_command.h"
#include "formula/tests/recalc_fixture.h"
#include "sheet/user_hooks.h"

namespace {

class RecalcOrderTest : public RecalcTest {
 protected:
  void SetUp() override {
    RecalcTest::SetUp();
    doc_->test_row = RECALC_NO_TEST_ROW;
    doc_->max_change = 0;
    doc_max_passes(doc_) = 0;
  }
  // B1 uses A2, which uses C3: in row order B1 comes before A2, in column
  // order after it.
  void make_crossed() {
    ASSERT_EQ(enter("C3", "1"), 1);
    ASSERT_EQ(enter("A2", "=C3*1"), 1);
    ASSERT_EQ(enter("B1", "=A2+1"), 1);
    run();
    ASSERT_EQ(number("B1"), 2);
  }
};

TEST_F(RecalcOrderTest, ByRowsEvaluatesEveryFormulaInRowOrder) {
  make_crossed();
  doc_calc_order(doc_) = 2;
  ASSERT_EQ(enter("C3", "5"), 1);
  EXPECT_EQ(evaluated_by_run(), 2u);
  EXPECT_EQ(number("A2"), 5);
  EXPECT_EQ(number("B1"), 2);  // evaluated before A2 changed
  EXPECT_EQ(doc_recalc_phase(doc_), PHASE_IDLE);
}

TEST_F(RecalcOrderTest, ByColumnsEvaluatesEveryFormulaInColumnOrder) {
  make_crossed();
  doc_calc_order(doc_) = 1;
  doc_->last_recalc_column = 0;  // computed from the used range
  ASSERT_EQ(enter("C3", "5"), 1);
  EXPECT_EQ(evaluated_by_run(), 2u);
  EXPECT_EQ(number("A2"), 5);
  EXPECT_EQ(number("B1"), 6);
  EXPECT_EQ(doc_->last_recalc_column, 2);
}

TEST_F(RecalcOrderTest, AnOrderedWalkStoppedByInputGoesOnWhereItStopped) {
  for (int r = 1; r <= 12; r++) {
    const std::string cell = "A" + std::to_string(r);
    ASSERT_EQ(enter(cell.c_str(), "=B" + std::to_string(r) + "*2"), 1);
  }
  ASSERT_EQ(enter("B1", "1"), 1);
  run();
  for (int order : {1, 2}) {
    SCOPED_TRACE(order);
    doc_calc_order(doc_) = static_cast<int16_t>(order);
    ASSERT_EQ(enter("B12", std::to_string(order * 10)), 1);
    const auto saved_probe = user_hooks.input_waiting;
    user_hooks.input_waiting = [] { return true; };
    recalc_state.foreground = 0;
    recalc_state.poll_interval = 3;
    const uint64_t evaluated = evaluated_by_run();
    user_hooks.input_waiting = saved_probe;
    recalc_state.foreground = 1;
    // Each formula once, however often the walk stopped.
    EXPECT_EQ(evaluated, 12u);
    EXPECT_EQ(number("A12"), order * 20);
  }
}

TEST_F(RecalcOrderTest, PassesWithoutATestCellAreTheMaximum) {
  doc_->auto_recalc = 1;
  ASSERT_EQ(enter("A1", "=B1/2+1"), 1);
  ASSERT_EQ(enter("B1", "=A1"), 1);
  struct Case {
    int16_t passes;
    uint64_t evaluated;
  } cases[] = {{0, 2}, {1, 2}, {100, 200}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.passes);
    doc_max_passes(doc_) = c.passes;
    ASSERT_EQ(enter("C1", "0"), 1);
    ASSERT_EQ(enter("A1", "=B1/2+1+C1"), 1);
    EXPECT_EQ(evaluated_by_run(), c.evaluated);
  }
  EXPECT_NEAR(number("A1"), 2, 1e-9);
}

// Without a cycle the second pass evaluates nothing, and the sweep ends
// there however many passes the document allows (workbooks often allow
// 100): the roots are walked twice, not 100 times.
TEST_F(RecalcOrderTest, APassThatEvaluatesNothingEndsTheSweep) {
  doc_->auto_recalc = 1;
  ASSERT_EQ(enter("C1", "3"), 1);
  ASSERT_EQ(enter("B1", "=C1*2"), 1);
  ASSERT_EQ(enter("A1", "=B1+1"), 1);
  doc_max_passes(doc_) = 100;
  ASSERT_EQ(enter("C1", "4"), 1);
  EXPECT_EQ(evaluated_by_run(), 2u);
  EXPECT_EQ(recalc_state.iteration, 2);
  EXPECT_EQ(number("A1"), 9);
}

// The change halves every pass: a handful of passes, not 100. Falling
// values change by less than minus the maximum change: those too ask for
// another pass until the fall is within it.
TEST_F(RecalcOrderTest, ATestCellStopsTheIterationOnceItSettles) {
  const struct {
    const char *formula;
    double settles_at;
  } cases[] = {{"=B1/2+1", 2}, {"=B1/2-1", -2}};
  for (const auto &c : cases) {
    doc_->auto_recalc = 1;
    ASSERT_EQ(enter("A1", c.formula), 1);
    ASSERT_EQ(enter("B1", "=A1"), 1);
    doc_max_passes(doc_) = 100;
    doc_->test_row = 0;  // A1
    doc_->test_column = 0;
    doc_->max_change = 0.01;
    const uint64_t evaluated = evaluated_by_run();
    EXPECT_GT(evaluated, 4u) << c.formula;
    EXPECT_LT(evaluated, 40u) << c.formula;
    EXPECT_LT(recalc_state.iteration, 20) << c.formula;
    EXPECT_NEAR(number("A1"), c.settles_at, 0.05) << c.formula;
  }
}

}  // namespace
