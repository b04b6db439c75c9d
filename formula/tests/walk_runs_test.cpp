// Long chains of formulas of one precedent each, which the walk keeps as
// runs rather than an item a link: a change at the foot evaluates each
// link above it once and gives the values a link by link reckoning does,
// through branches, far steps and a link whose value holds; and a cycle
// through a long chain is found and iterated as through a short one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formula/tests/recalc_fixture.h"

namespace {

constexpr int kRows = 3000;

std::string cell(char column, int row) { return column + std::to_string(row); }

// A sheet of chains down columns A and B (each cell the one above plus 1),
// and what may break them.
struct ChainSheet {
  int branch_every;  // every such row of A also adds the cell of B beside it; 0: never
  bool continued;    // column C goes on from the foot of A
  int holding_row;   // a row of A whose formula gives its row number whatever A1 is; 0: none
  int a1, b1;        // the inputs
};

// The values a sheet's formulas give, link by link.
struct ChainValues {
  std::vector<double> a, b, c;  // index = row; C empty unless continued
};

ChainValues expected_values(const ChainSheet &sheet) {
  ChainValues v;
  v.a.assign(kRows + 1, 0);
  v.b.assign(kRows + 1, 0);
  v.a[1] = sheet.a1;
  v.b[1] = sheet.b1;
  for (int r = 2; r <= kRows; r++) {
    v.b[r] = v.b[r - 1] + 1;
    const bool branch = sheet.branch_every != 0 && r % sheet.branch_every == 0;
    v.a[r] = r == sheet.holding_row ? r : v.a[r - 1] + (branch ? v.b[r] : 1);
  }
  if (sheet.continued) {
    v.c.assign(kRows + 1, 0);
    v.c[1] = v.a[kRows] + 1;
    for (int r = 2; r <= kRows; r++) v.c[r] = v.c[r - 1] + 1;
  }
  return v;
}

class WalkRunsTest : public RecalcTest {
 protected:
  // A column of links from row 2 down, each the one above plus 1.
  void chain(char column) {
    // Without blocks kept from earlier walks, the walk up a chain folds
    // its links when it reaches the edge of the first block.
    walk_stack_free();
    for (int r = 2; r <= kRows; r++) {
      ASSERT_EQ(enter(cell(column, r).c_str(), "=" + cell(column, r - 1) + "+1"), 1);
    }
  }
  void enter_sheet(const ChainSheet &sheet) {
    ASSERT_EQ(enter("A1", std::to_string(sheet.a1)), 1);
    ASSERT_EQ(enter("B1", std::to_string(sheet.b1)), 1);
    chain('A');
    chain('B');
    for (int r = sheet.branch_every; sheet.branch_every != 0 && r <= kRows;
         r += sheet.branch_every) {
      const std::string above = cell('A', r - 1);
      ASSERT_EQ(enter(cell('A', r).c_str(), "=" + above + "+" + cell('B', r)), 1);
    }
    if (sheet.holding_row != 0) {
      const std::string typed =
          "=" + cell('A', sheet.holding_row - 1) + "*0+" + std::to_string(sheet.holding_row);
      ASSERT_EQ(enter(cell('A', sheet.holding_row).c_str(), typed), 1);
    }
    if (sheet.continued) {
      ASSERT_EQ(enter("C1", "=" + cell('A', kRows) + "+1"), 1);
      chain('C');
    }
  }
  void expect_values(const ChainSheet &sheet) {
    const ChainValues v = expected_values(sheet);
    for (int r = 1; r <= kRows; r++) {
      ASSERT_EQ(number(cell('A', r).c_str()), v.a[r]) << "A" << r;
      ASSERT_EQ(number(cell('B', r).c_str()), v.b[r]) << "B" << r;
      if (sheet.continued) {
        ASSERT_EQ(number(cell('C', r).c_str()), v.c[r]) << "C" << r;
      }
    }
  }
};

TEST_F(WalkRunsTest, AChangeAtTheFootOfAChainEvaluatesEachLinkAboveOnce) {
  struct Case {
    const char *what;
    ChainSheet sheet;
    const char *changed;  // A1 or B1, to 10
    uint64_t evaluated;
  };
  const Case cases[] = {
      {"a chain", {0, false, 0, 1, 1}, "A1", kRows - 1},
      {"a chain beside the one changed", {0, false, 0, 1, 1}, "B1", kRows - 1},
      // A changed B reaches A at rows 500, 1000 ... and every link above them.
      {"a chain reading another at every 500th link",
       {500, false, 0, 1, 1},
       "B1",
       (kRows - 1) + (kRows - 499)},
      {"a chain continued at the top of the next column",
       {0, true, 0, 1, 1},
       "A1",
       (kRows - 1) + kRows},
      // Every link the change reaches is marked: those above the one that holds too.
      {"a chain with a link whose value holds", {0, false, 1500, 1, 1}, "A1", kRows - 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fresh_document();
    enter_sheet(c.sheet);
    run();
    expect_values(c.sheet);
    // The second change finds the marks of the first cleared behind it.
    ChainSheet changed = c.sheet;
    for (const int input : {10, 20}) {
      ASSERT_EQ(enter(c.changed, std::to_string(input)), 1);
      EXPECT_EQ(evaluated_by_run(), c.evaluated) << input;
      (c.changed[0] == 'A' ? changed.a1 : changed.b1) = input;
      expect_values(changed);
    }
  }
}

class WalkRunsCycleTest : public WalkRunsTest {
 protected:
  // Column A made a cycle: A1 reads the foot of the chain.
  void enter_cycle() {
    chain('A');
    ASSERT_EQ(enter("A1", "=" + cell('A', kRows) + "+1"), 1);
  }
  // Walking round from A1, the values go up by 1 at every link but one,
  // where the walk closed the cycle.
  void expect_one_step_back() {
    int breaks = 0;
    for (int r = 1; r <= kRows; r++) {
      const double next = number(cell('A', r == kRows ? 1 : r + 1).c_str());
      if (next != number(cell('A', r).c_str()) + 1) breaks++;
    }
    EXPECT_EQ(breaks, 1);
  }
};

TEST_F(WalkRunsCycleTest, TheCycleWalkFindsACycleThroughALongChain) {
  enter_cycle();
  ASSERT_EQ(enter("D1", "=A2000*2"), 1);  // leads into the cycle
  ASSERT_EQ(enter("B1", "1"), 1);
  chain('B');
  ASSERT_EQ(enter("E1", "=B2999+A5"), 1);  // a long chain beside it, then into it
  ASSERT_EQ(enter("F1", "=B3000"), 1);
  const struct {
    const char *cell;
    int found;
  } cases[] = {{"A1", 1}, {"A2", 1}, {"A1500", 1}, {"A3000", 1},
               {"D1", 1}, {"E1", 1}, {"F1", 0},    {"B3000", 0}};
  for (const auto &c : cases) {
    const RangeRef where = at(doc_, 0, c.cell);
    EXPECT_EQ(cycle_through(doc_, where.first_row, where.first_column), c.found) << c.cell;
  }
}

TEST_F(WalkRunsCycleTest, PassesIterateACycleThroughALongChain) {
  struct Case {
    int passes;
  } cases[] = {{1}, {3}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.passes);
    fresh_document();
    doc_->auto_recalc = 1;  // nothing evaluated on entry
    doc_max_passes(doc_) = static_cast<int16_t>(c.passes);
    doc_->test_row = RECALC_NO_TEST_ROW;
    enter_cycle();
    run();
    // Each pass evaluates each link once: the last gives the values after
    // those of the passes before it.
    double low = number("A1"), high = low;
    for (int r = 2; r <= kRows; r++) {
      low = std::min(low, number(cell('A', r).c_str()));
      high = std::max(high, number(cell('A', r).c_str()));
    }
    EXPECT_EQ(low, double{kRows} * (c.passes - 1) + 1);
    EXPECT_EQ(high, double{kRows} * c.passes);
    expect_one_step_back();
  }
}

}  // namespace
