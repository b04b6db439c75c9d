// Many formulas reading the same range: the walk answers later readers
// from what it found of the range's finished cells, and number lookups of
// a finished ascending table halve their way to the match. What the
// readers compute, and the classes they get, must be what reading every
// cell gives.
#include "formula/walk_summary.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "formula/dep_walk.h"
#include "formula/lookup_index.h"
#include "formula/tests/recalc_fixture.h"

namespace {

class WalkSummaryTest : public RecalcTest {
 protected:
  static std::string cell(const char *column, int row) { return column + std::to_string(row); }
  // Readers in A1..A<count>: `formula` plus their row.
  void enter_readers(int count, const std::string &formula) {
    for (int r = 1; r <= count; r++) {
      ASSERT_EQ(enter(cell("A", r).c_str(), formula + "+" + std::to_string(r)), 1);
    }
  }
  int class_of(const char *at) { return slot(at)->link_flags & CELL_LINK_DEP_CLASS; }
  // The error a cell holds, or -1 when it holds none.
  int error_in(const char *at) {
    const RangeRef r = this->at(doc_, 0, at);
    cell_lookup(doc_, 0, r.first_row, r.first_column);
    const CellImage &image = cell_lookup_state.image;
    return cell_kind(image.state) == CELL_ERROR ? image.value.error : -1;
  }
};

// Ranges read cell by cell (20 cells) and as one walk item (1500 cells).
TEST_F(WalkSummaryTest, EveryReaderSeesAChangeInTheRange) {
  for (int rows : {20, 1500}) {
    fresh_document();
    for (int r = 1; r <= 20; r++) ASSERT_EQ(enter(cell("B", r).c_str(), std::to_string(r)), 1);
    ASSERT_EQ(enter("C1", "=B3*10"), 1);  // a formula among the range's cells
    ASSERT_EQ(enter(cell("C", rows).c_str(), "=C1+1"), 1);
    const int readers = 30;
    enter_readers(readers, "=sum(B1..C" + std::to_string(rows) + ")");
    run();
    // 210 + 30 + 31.
    EXPECT_EQ(number("A1"), 272) << rows;
    EXPECT_EQ(number("A30"), 301) << rows;

    ASSERT_EQ(enter("B20", "40"), 1);  // a value of the range
    EXPECT_EQ(evaluated_by_run(), static_cast<uint64_t>(readers)) << rows;
    EXPECT_EQ(number("A30"), 321) << rows;

    ASSERT_EQ(enter("B3", "4"), 1);  // under the range's formulas
    EXPECT_EQ(evaluated_by_run(), static_cast<uint64_t>(readers + 2)) << rows;
    EXPECT_EQ(number("A1"), 272 + 20 + 1 + 20);
    EXPECT_EQ(number("A30"), 321 + 1 + 20) << rows;
  }
}

// Statistics of a finished range are taken once per start and function.
TEST_F(WalkSummaryTest, StatisticsOfASharedRangeFollowTheirOwnStart) {
  for (int r = 1; r <= 20; r++) ASSERT_EQ(enter(cell("B", r).c_str(), std::to_string(r)), 1);
  struct Reader {
    const char *formula;
    double value;
  };
  const Reader readers[] = {{"=sum(B1..B20)", 210},         {"=sum(0.5,B1..B20)", 210.5},
                            {"=sum(B1..B20,B1..B20)", 420}, {"=max(B1..B20)", 20},
                            {"=min(B1..B20)", 1},           {"=max(100,B1..B20)", 100},
                            {"=count(B1..B20)", 20},        {"=var(B1..B20)", 35}};
  int row = 1;
  for (int copy = 0; copy < 3; copy++) {
    for (const Reader &reader : readers) {
      ASSERT_EQ(enter(cell("A", row++).c_str(), reader.formula), 1);
    }
  }
  run();
  for (int r = 1; r < row; r++) {
    const Reader &reader = readers[(r - 1) % std::size(readers)];
    EXPECT_DOUBLE_EQ(number(cell("A", r).c_str()), reader.value) << reader.formula;
  }
  ASSERT_EQ(enter("B20", "120"), 1);
  run();
  EXPECT_EQ(number("A17"), 310);  // the third copy's sum
  EXPECT_EQ(number("A20"), 120);  // and its max
}

// Readers of large ranges that grow or shrink from one another, so that
// each but the first is answered from what is known of the rows it shares
// with another: a formula and changed values below the shared rows reach
// exactly the readers whose ranges hold them, in either order of reading.
TEST_F(WalkSummaryTest, ReadersOfNestedRangesSeeWhatLiesBelowTheSharedRows) {
  constexpr int kRows = 1000;
  constexpr int kReaders = 10;
  for (bool growing : {false, true}) {
    fresh_document();
    for (int r = 1; r <= kRows; r++) {
      ASSERT_EQ(enter(cell("B", r).c_str(), "1"), 1);
      ASSERT_EQ(enter(cell("C", r).c_str(), "2"), 1);
    }
    ASSERT_EQ(enter("C950", "=B3*10"), 1);
    // Reader k (A1..A10) sums rows 1..last(k), 1000 down to 910 or up.
    auto last = [&](int k) { return growing ? kRows - 10 * (kReaders - k) : kRows - 10 * (k - 1); };
    for (int k = 1; k <= kReaders; k++) {
      const std::string sum = "=sum(B1..C" + std::to_string(last(k)) + ")";
      ASSERT_EQ(enter(cell("A", k).c_str(), sum), 1);
    }
    run();
    // 3 a row, the formula's row 10 instead of 3.
    auto expected = [&](int k, double b3, double b990) {
      const int rows = last(k);
      double sum = 3.0 * rows + (b3 - 1) + (rows >= 950 ? 10 * b3 - 2 : 0);
      return rows >= 990 ? sum + b990 - 1 : sum;
    };
    for (int k = 1; k <= kReaders; k++)
      EXPECT_EQ(number(cell("A", k).c_str()), expected(k, 1, 1)) << growing << " A" << k;
    ASSERT_EQ(enter("B990", "5"), 1);
    run();
    for (int k = 1; k <= kReaders; k++)
      EXPECT_EQ(number(cell("A", k).c_str()), expected(k, 1, 5)) << growing << " A" << k;
    ASSERT_EQ(enter("B3", "4"), 1);
    run();
    for (int k = 1; k <= kReaders; k++)
      EXPECT_EQ(number(cell("A", k).c_str()), expected(k, 4, 5)) << growing << " A" << k;
  }
}

TEST_F(WalkSummaryTest, ReadersOfAVolatileRangeShareItsClass) {
  for (int rows : {20, 1500}) {
    fresh_document();
    ASSERT_EQ(enter("B2", "=now()"), 1);
    ASSERT_EQ(enter(cell("B", rows).c_str(), "=B2*0+1"), 1);
    enter_readers(12, "=count(B1..B" + std::to_string(rows) + ")");
    run();
    for (int r = 2; r <= 12; r++) {
      EXPECT_EQ(class_of(cell("A", r).c_str()), class_of("A1")) << rows << " A" << r;
    }
    EXPECT_EQ(class_of("A1"), RECALC_CLASS_VOLATILE) << rows;
    EXPECT_EQ(number("A12"), 14) << rows;
  }
}

TEST_F(WalkSummaryTest, NumberLookupsHalveAnAscendingTable) {
  // Column B ascends with repeats, texts among the numbers; C beside it.
  const double numbers[] = {2, 4, 4, 7, 9, 9, 9, 12, 15, 20, 21, 30, 31, 40, 41, 50, 60, 61};
  int row = 1;
  for (double n : numbers) {
    if (row == 5) {
      ASSERT_EQ(enter(cell("B", row++).c_str(), "apple"), 1);
    }
    ASSERT_EQ(enter(cell("C", row).c_str(), std::to_string(row)), 1);
    ASSERT_EQ(enter(cell("B", row++).c_str(), std::to_string(n)), 1);
  }
  const std::string table = "B1..C" + std::to_string(row - 1);
  struct Case {
    double wanted;
    double row;  // the row whose C the lookup gives; 0 for no match
  };
  // Rows: 2 at 1, 4 at 2-3, "text" at 5, 7 at 4... every number after row 4 one row on.
  const Case cases[] = {{1, 0},  {2, 1},  {3, 1},     {4, 3},   {5, 3},     {7, 4}, {9, 8},
                        {10, 8}, {12, 9}, {20.5, 11}, {61, 19}, {1000, 19}, {-5, 0}};
  int r = 1;
  for (const Case &c : cases) {
    ASSERT_EQ(
        enter(cell("A", r++).c_str(), "=vlookup(" + std::to_string(c.wanted) + "," + table + ",1)"),
        1);
  }
  const uint64_t halvings = lookup_index_halvings;
  run();
  r = 1;
  for (const Case &c : cases) {
    const std::string at = cell("A", r++);
    if (c.row == 0) {
      EXPECT_EQ(error_in(at.c_str()), 6) << c.wanted;
    } else {
      EXPECT_EQ(number(at.c_str()), c.row) << c.wanted;
    }
  }
  EXPECT_GT(lookup_index_halvings, halvings);
}

TEST_F(WalkSummaryTest, ANumberOutOfOrderLeavesTheScanItsFirstStop) {
  // 1..20 with 100 at row 8: the scan stops at 100 for anything below it.
  for (int r = 1; r <= 20; r++) {
    ASSERT_EQ(enter(cell("B", r).c_str(), r == 8 ? "100" : std::to_string(r)), 1);
  }
  for (int r = 1; r <= 10; r++) {
    ASSERT_EQ(enter(cell("A", r).c_str(), "=vlookup(" + std::to_string(r + 8) + ",B1..B20,0)"), 1);
  }
  run();
  for (int r = 1; r <= 10; r++) EXPECT_EQ(number(cell("A", r).c_str()), 7) << r;
}

}  // namespace
