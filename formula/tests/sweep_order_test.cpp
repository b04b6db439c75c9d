// A full recalculation of a document whose dependencies did not change
// since its last full sweep evaluates every formula in that sweep's order,
// without a rebuild or a walk; any change that could alter the order makes
// it rebuild and walk as before, with the same values.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "formula/tests/recalc_fixture.h"
#include "sheet/names.h"

namespace {

class SweepOrderTest : public RecalcTest {
 protected:
  // A chain entered from its end, so that its order is not the order of
  // entry; a sum over it, a formula reading both and a text.
  void make_sheet() {
    for (int r = 12; r >= 2; r--) {
      ASSERT_EQ(enter(("A" + std::to_string(r)).c_str(), "=A" + std::to_string(r - 1) + "*2"), 1);
    }
    ASSERT_EQ(enter("A1", "3"), 1);
    ASSERT_EQ(enter("B1", "=sum(A1..A12)"), 1);
    ASSERT_EQ(enter("C1", "=B1-A12+A1"), 1);
    ASSERT_EQ(enter("D1", "=\"n\"&C1"), 1);
    // The first full recalculation rebuilds, evaluates every formula and
    // takes the order (the stored order, or the walk's where a document
    // has a name).
    EXPECT_GE(full().evaluated, kFormulas);
    EXPECT_TRUE(doc_->deps_table->order.valid);
  }

  void define(const char *name, const char *reference) {
    LenString name_text[PSTR_MAX_LEN + 2];
    LenString reference_text[PSTR_MAX_LEN + 2];
    current_document = doc_;
    ASSERT_EQ(name_define(to_pstr(name, name_text), to_pstr(reference, reference_text)), 1);
  }

  std::vector<double> values() {
    std::vector<double> out;
    for (const char *cell : {"A1", "A2", "A12", "B1", "C1"}) out.push_back(number(cell));
    return out;
  }

  // What a full recalculation evaluated and walked.
  struct Full {
    uint64_t evaluated;
    uint64_t walked;
  };
  Full full() {
    const uint64_t evaluated = recalc_cells_evaluated;
    const uint64_t walked = walk_items_visited;
    EXPECT_EQ(recalc_everything(doc_), 1);
    return {recalc_cells_evaluated - evaluated, walk_items_visited - walked};
  }

  static constexpr uint64_t kFormulas = 14;  // A2..A12, B1, C1, D1
};

TEST_F(SweepOrderTest, AnUnchangedSheetIsEvaluatedInTheLastSweepsOrderWithoutAWalk) {
  make_sheet();
  if (HasFatalFailure()) return;
  const std::vector<double> expected = values();
  EXPECT_EQ(expected[2], 3 * 2048);
  for (int round = 0; round < 2; round++) {
    const Full f = full();
    EXPECT_EQ(f.evaluated, kFormulas);
    EXPECT_EQ(f.walked, 0u);
    EXPECT_EQ(values(), expected);
  }
  // The chain comes first, down column A from A2, in dependency order.
  const SweepOrder &order = doc_->deps_table->order;
  ASSERT_TRUE(order.valid);
  EXPECT_EQ(order.cells.cells, static_cast<int32_t>(kFormulas));
  TrailCursor cursor{};
  for (int row = 1; row <= 11; row++) {
    ASSERT_TRUE(cell_trail_next(&order.cells, &cursor));
    EXPECT_EQ(cursor.cell.row, row);
    EXPECT_EQ(cursor.cell.column, 0);
  }
}

TEST_F(SweepOrderTest, AValueChangedAndSweptKeepsTheOrder) {
  make_sheet();
  if (HasFatalFailure()) return;
  ASSERT_EQ(enter("A1", "5"), 1);
  run();
  const std::vector<double> expected = values();
  EXPECT_EQ(expected[2], 5 * 2048);
  const Full f = full();
  EXPECT_EQ(f.walked, 0u);
  EXPECT_EQ(values(), expected);
}

// Each change walks again (and gives the values of a rebuild); the full
// recalculation after that one replays the order it took.
TEST_F(SweepOrderTest, AChangeThatMayAlterTheOrderRebuildsOnce) {
  struct Case {
    const char *what;
    std::function<void()> change;
    double a12;
    double c1;
  };
  const Case cases[] = {
      {"a value not yet recalculated", [this] { enter("A1", "4"); }, 4 * 2048,
       4 * 4095 - 4 * 2048 + 4},
      {"a formula entered", [this] { enter("A2", "=A1*3"); }, 3 * 3 * 1024,
       3 + 9 * 2047 - 9 * 1024 + 3},
      {"a formula erased", [this] { enter("C1", "7"); }, 3 * 2048, 7},
      {"a name in use defined again", [this] { define("top", "A12"); }, 3 * 2048,
       3 * 4095 - 3 * 2048 + 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh_document();
    define("top", "A1");
    ASSERT_EQ(enter("E1", "=top*10"), 1);
    make_sheet();
    if (HasFatalFailure()) return;
    c.change();
    const Full rebuilt = full();
    EXPECT_GT(rebuilt.walked, 0u);
    EXPECT_EQ(number("A12"), c.a12);
    EXPECT_EQ(number("C1"), c.c1);
    const Full replayed = full();
    EXPECT_EQ(replayed.walked, 0u);
    EXPECT_EQ(number("A12"), c.a12);
    EXPECT_EQ(number("C1"), c.c1);
  }
}

TEST_F(SweepOrderTest, KeptOrdersServeTheFirstFullRecalculation) {
  recalc_switches.keep_orders = 1;
  ASSERT_EQ(enter("A1", "2"), 1);
  ASSERT_EQ(enter("A2", "=A1*5"), 1);
  ASSERT_EQ(enter("A3", "=A2+A1"), 1);
  doc_deps_state(doc_) = DEPS_REBUILD;
  run();
  const Full f = full();
  EXPECT_EQ(f.walked, 0u);
  EXPECT_EQ(f.evaluated, 2u);
  EXPECT_EQ(number("A3"), 12);
}

// Formulas sharing one large table, as lookups and sums over it do: each
// replay reads the table as it is now, so a table value changed between
// sweeps reaches every formula over it.
TEST_F(SweepOrderTest, FormulasOverOneTableReadItAnewInEveryReplay) {
  constexpr int kTable = 20;
  constexpr int kRows = 30;
  for (int r = 1; r <= kTable; r++) {
    ASSERT_EQ(enter(("N" + std::to_string(r)).c_str(), std::to_string(r)), 1);
    ASSERT_EQ(enter(("O" + std::to_string(r)).c_str(), std::to_string(10 * r)), 1);
  }
  for (int r = 1; r <= kRows; r++) {
    const std::string row = std::to_string(r);
    ASSERT_EQ(enter(("A" + row).c_str(), std::to_string(1 + r % kTable)), 1);
    ASSERT_EQ(enter(("B" + row).c_str(), "=vlookup(A" + row + ",$N$1..$O$20,1)"), 1);
    ASSERT_EQ(enter(("C" + row).c_str(), "=sum($N$1..$N$20)-A" + row), 1);
  }
  // The first full recalculation evaluates every formula and takes the order.
  EXPECT_EQ(full().evaluated, 2u * kRows);
  ASSERT_TRUE(doc_->deps_table->order.valid);
  struct Round {
    double five;    // B4 and B24: key 5
    double twenty;  // B19: key 20
    double sum;     // of N1..N20
  };
  // After the first round key 5 finds 7, and key 20 becomes 40, so that
  // 20 finds 19's row.
  const Round rounds[] = {{50, 200, 210}, {7, 190, 230}};
  for (const Round &round : rounds) {
    const Full f = full();
    EXPECT_EQ(f.walked, 0u);
    EXPECT_EQ(f.evaluated, 2u * kRows);
    EXPECT_EQ(number("B4"), round.five);
    EXPECT_EQ(number("B24"), round.five);
    EXPECT_EQ(number("B19"), round.twenty);
    EXPECT_EQ(number("C4"), round.sum - 5);
    ASSERT_EQ(enter("O5", "7"), 1);
    ASSERT_EQ(enter("N20", "40"), 1);
    run();
  }
}

TEST_F(SweepOrderTest, ACycleTakesNoOrder) {
  ASSERT_EQ(enter("A1", "=B1+1"), 1);
  ASSERT_EQ(enter("B1", "=A1+1"), 1);
  ASSERT_EQ(enter("C1", "=A1"), 1);
  EXPECT_GT(full().walked, 0u);
  EXPECT_FALSE(doc_->deps_table->order.valid);
  EXPECT_GT(full().walked, 0u);
}

}  // namespace
