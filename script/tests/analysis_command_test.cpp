// The analysis command's operations on selected ranges: hand-computed
// cases, the errors and what they leave unchanged, and random matrices
// checked against numpy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/messages.h"
#include "formats/tests/peer_tools.h"
#include "formula/vm_math.h"
#include "script/analysis_hooks.h"
#include "script/run_script.h"
#include "script/tests/analysis_fixture.h"
#include "sheet/oprec.h"
#include "sheet/undo.h"

namespace {

using Matrix = std::vector<std::vector<double>>;

// Drives the command through its two-byte block: select the ranges, run, then read the cells and
// error() back. The order of the ranges gives them their roles: sources first, then the
// destination.
class AnalysisCommandTest : public AnalysisTest {
 protected:
  void run(uint8_t operation, uint8_t option = 0) {
    const uint8_t block[2] = {operation, option};
    // The command returns 1 even when it refuses, so a failure shows only in pending_error and
    // each test has to look at error().
    ASSERT_EQ(analysis_command(block), 1);
  }
  // Runs the operation on the ranges selected in order.
  void run_on(uint8_t operation, const std::vector<Rect4> &ranges) {
    select(ranges);
    run(operation);
  }
  // Reads through number_at, which fails the test on a cell that is not a number, so a comparison
  // of blocks also proves that each cell was written.
  Matrix block_at(int row, int column, int rows, int columns) {
    Matrix m(rows, std::vector<double>(columns));
    for (int i = 0; i < rows; i++) {
      for (int j = 0; j < columns; j++) m[i][j] = number_at(row + i, column + j);
    }
    return m;
  }
  // Turns a size into inclusive bounds: at(5, 3, 2, 2) is rows 5 to 6 and columns 3 to 4. Rect4
  // takes both rows before both columns.
  Rect4 at(int row, int column, int rows = 1, int columns = 1) {
    return Rect4{row, row + rows - 1, column, column + columns - 1};
  }
};

// The first case gives 3 * 6 - 8 * 4 = -14, so the third column plays no part. The exchanged rows
// give (3 * 2 - 8 * 1) * 2 = -4 against 4 before, which shows that a row exchange must flip the
// sign.
TEST_F(AnalysisCommandTest, DeterminantCases) {
  const struct {
    const char *what;
    Matrix m;
    int rows, columns;  // the selection
    double expected;
  } cases[] = {
      {"2 x 3 takes its leading square", {{3, 8, 100}, {4, 6, 100}}, 2, 3, -14},
      {"a zero column", {{1, 0, 2}, {3, 0, 4}, {5, 0, 6}}, 3, 3, 0},
      {"the same with two rows exchanged", {{3, 8, 0}, {1, 2, 0}, {0, 0, 2}}, 3, 3, -4},
      {"before the exchange", {{1, 2, 0}, {3, 8, 0}, {0, 0, 2}}, 3, 3, 4},
      {"1 x 1", {{-2.5}}, 1, 1, -2.5},
  };
  for (const auto &c : cases) {
    // A new document for each case, so that the modified flag and the cells around the destination
    // start clean.
    fresh_book();
    fill(0, 0, c.m);
    // The destination is selected as 2 x 2 on purpose: a determinant fills one cell whatever the
    // size of the selection.
    run_on(ANALYSIS_DETERMINANT, {at(0, 0, c.rows, c.columns), at(10, 10, 2, 2)});
    EXPECT_EQ(error(), 0) << c.what;
    EXPECT_NEAR(number_at(10, 10), c.expected, 1e-12) << c.what;
    // The same format that arange_store_number leaves on a cell.
    EXPECT_EQ(cell_at(10, 10).format, 18) << c.what;
    EXPECT_TRUE(empty_at(11, 11)) << c.what << ": only the top-left cell";
    EXPECT_EQ(doc_->modified, 1) << c.what;
  }
}

// The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is {{6, -7}, {-2, 4}} / 10. The
// destination is one cell; the size of the block comes from the source.
TEST_F(AnalysisCommandTest, InverseFillsTheSquareAtTheDestination) {
  fill(0, 0, {{4, 7}, {2, 6}});
  run_on(ANALYSIS_INVERSE, {at(0, 0, 2, 2), at(5, 3)});
  EXPECT_EQ(error(), 0);
  const Matrix inverse = block_at(5, 3, 2, 2);
  const Matrix expected = {{0.6, -0.7}, {-0.2, 0.4}};
  for (int i = 0; i < 2; i++) {
    for (int j = 0; j < 2; j++) EXPECT_NEAR(inverse[i][j], expected[i][j], 1e-15);
  }
}

// A pivot of 1e-13 is not zero, yet it has to count as zero, or the results would be divided by it
// and grow to about 1e13. Each operation posts its own error and leaves the destination empty.
TEST_F(AnalysisCommandTest, TinySecondPivotIsSingular) {
  const struct {
    uint8_t operation;
    int source_columns;
    int error;
  } cases[] = {{ANALYSIS_INVERSE, 2, ERR_INVERSE_SINGULAR},
               {ANALYSIS_SOLVE, 3, ERR_SOLVE_SINGULAR}};
  for (const auto &c : cases) {
    // Both cases share one document, so the error of the first must not be taken for that of the
    // second.
    pending_error = PendingError{};
    // The inverse takes the first two columns; the solution also takes the third as its right-hand
    // side.
    fill(0, 0, {{1, 0, 1}, {0, 1e-13, 1}});
    run_on(c.operation, {at(0, 0, 2, c.source_columns), at(5, 0)});
    EXPECT_EQ(error(), c.error);
    EXPECT_TRUE(empty_at(5, 0));
    EXPECT_TRUE(empty_at(6, 0));
  }
}

// The last column of the selection is the right-hand side. The shape of the destination gives only
// the direction: one cell runs down, one row of two cells runs along.
TEST_F(AnalysisCommandTest, SolutionRunsDownAColumnOrAlongARow) {
  // x + y + z = 6, 2y + 5z = -4, 2x + 5y - z = 27: x 5, y 3, z -2.
  fill(0, 0, {{1, 1, 1, 6}, {0, 2, 5, -4}, {2, 5, -1, 27}});
  run_on(ANALYSIS_SOLVE, {at(0, 0, 3, 4), at(5, 0)});
  // Two cells are selected but three values are written, since the number of unknowns sets the
  // length.
  run_on(ANALYSIS_SOLVE, {at(0, 0, 3, 4), at(10, 2, 1, 2)});
  EXPECT_EQ(error(), 0);
  const double x[] = {5, 3, -2};
  for (int j = 0; j < 3; j++) {
    EXPECT_NEAR(number_at(5 + j, 0), x[j], 1e-12);
    EXPECT_NEAR(number_at(10, 2 + j), x[j], 1e-12);
  }
  // The cell below the start of the row stays empty, so the second solution did not also run down.
  EXPECT_TRUE(empty_at(11, 2));
}

// Three rows need four columns. The matrix has determinant -3, so it is not singular and only its
// shape can be the reason for the refusal.
TEST_F(AnalysisCommandTest, SolveNeedsOneColumnMoreThanRows) {
  fill(0, 0, {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}});
  run_on(ANALYSIS_SOLVE, {at(0, 0, 3, 3), at(5, 0)});
  EXPECT_EQ(error(), ERR_COPY_SHEETS);
  EXPECT_TRUE(empty_at(5, 0));
}

// The last column shows the sums: 1 * 2 + 2 * 3 = 8, 3 * 2 + 4 * 3 = 18 and 5 * 2 + 6 * 3 = 28.
// The two empty cells checked lie just below and just right of the 3 x 3 result.
TEST_F(AnalysisCommandTest, ProductIntoOneCellFillsRowsOfATimesColumnsOfB) {
  fill(0, 0, {{1, 2}, {3, 4}, {5, 6}});  // 3 x 2
  fill(0, 4, {{1, 0, 2}, {0, 1, 3}});    // 2 x 3
  run_on(ANALYSIS_PRODUCT, {at(0, 0, 3, 2), at(0, 4, 2, 3), at(10, 0)});
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(block_at(10, 0, 3, 3), (Matrix{{1, 2, 8}, {3, 4, 18}, {5, 6, 28}}));
  EXPECT_TRUE(empty_at(13, 0));
  EXPECT_TRUE(empty_at(10, 3));
}

// A has 3 columns and B has 2 rows, so no row of A can be paired with a column of B, although both
// ranges have the same size.
TEST_F(AnalysisCommandTest, ProductOfMismatchedSizesPosts1021) {
  fill(0, 0, {{1, 2, 3}, {4, 5, 6}});
  fill(5, 0, {{1, 2, 3}, {4, 5, 6}});
  run_on(ANALYSIS_PRODUCT, {at(0, 0, 2, 3), at(5, 0, 2, 3), at(10, 0)});
  EXPECT_EQ(error(), ERR_PRODUCT_SIZES);
  EXPECT_TRUE(empty_at(10, 0));
}

// An inverse needs a source and a destination; here the source is the only range selected.
TEST_F(AnalysisCommandTest, TooFewRangesPost1016) {
  fill(0, 0, {{1, 2}, {3, 4}});
  run_on(ANALYSIS_INVERSE, {at(0, 0, 2, 2)});
  EXPECT_EQ(error(), ERR_ANALYSIS_TOO_FEW_RANGES);
}

// The destination cell is the last cell of the source. It must keep its 4; a written inverse would
// have put -2 there.
TEST_F(AnalysisCommandTest, OverlappingDestinationPosts1005) {
  fill(0, 0, {{1, 2}, {3, 4}});
  run_on(ANALYSIS_INVERSE, {at(0, 0, 2, 2), at(1, 1)});
  EXPECT_EQ(error(), ERR_COPY_OVERLAP);
  EXPECT_EQ(number_at(1, 1), 4);
}

// A destination block that would pass the last row or column is refused
// before any cell is written.
TEST_F(AnalysisCommandTest, BlockPastTheLastRowOrColumnPosts1004) {
  // The last row and column are 0x7fff. Three cells from 0x7ffe would end at 0x8000, one too far,
  // although the selected destination itself lies on the sheet.
  const struct {
    const char *what;
    uint8_t operation;
    std::vector<Rect4> ranges;
  } cases[] = {
      {"inverse rows", ANALYSIS_INVERSE, {at(0, 0, 3, 3), at(0x7ffe, 0)}},
      {"inverse columns", ANALYSIS_INVERSE, {at(0, 0, 3, 3), at(5, 0x7ffe)}},
      {"solution down", ANALYSIS_SOLVE, {at(0, 0, 3, 4), at(0x7ffe, 0)}},
      {"solution along", ANALYSIS_SOLVE, {at(0, 0, 3, 4), at(5, 0x7ffe, 1, 2)}},
      {"product", ANALYSIS_PRODUCT, {at(0, 0, 3, 3), at(0, 0, 3, 3), at(0x7ffe, 0)}},
  };
  // A diagonal of 2, 3 and 4 can be inverted and solved, so the position of the destination is the
  // only ground for an error.
  fill(0, 0, {{2, 0, 0, 1}, {0, 3, 0, 1}, {0, 0, 4, 1}});
  for (const auto &c : cases) {
    pending_error = PendingError{};
    // Counted anew for each case: an equal count afterwards shows that no new cell was stored
    // anywhere in the block, not just at its corner.
    const int32_t cells = doc_->cell_count;
    run_on(c.operation, c.ranges);
    EXPECT_EQ(error(), ERR_BEYOND_SHEET) << c.what;
    EXPECT_EQ(doc_->cell_count, cells) << c.what;
    // The destination is the last range in each of the cases.
    const Rect4 &d = c.ranges.back();
    EXPECT_TRUE(empty_at(d.first_row, d.first_column)) << c.what;
  }
}

// Only the last cell of the 2 x 2 result is locked, and it lies outside the one selected cell. The
// check must therefore cover the whole block and come before the first write, or three of the 9s
// would be lost.
TEST_F(AnalysisCommandTest, ProtectedDestinationPosts1020AndChangesNothing) {
  fill(0, 0, {{4, 7}, {2, 6}});
  fill(5, 0, {{9, 9}, {9, 9}});
  // The lookup leaves the cell's slot in cell_lookup_state, where the flag can be set; the fill
  // above made sure that there is a slot.
  cell_lookup(doc_, doc_->current_sheet, 6, 1);
  cell_lookup_state.slot->state |= CELL_LOCKED;
  doc_->protection = 1;
  run_on(ANALYSIS_INVERSE, {at(0, 0, 2, 2), at(5, 0)});
  doc_->protection = 0;
  EXPECT_EQ(error(), MSG_LOCKED_CELLS);
  EXPECT_EQ(block_at(5, 0, 2, 2), (Matrix{{9, 9}, {9, 9}}));
}

TEST_F(AnalysisCommandTest, TransposeMovesCellsAndSelectsTheResult) {
  // A 2 x 5 range at A1: B1 holds a formula that must move unchanged.
  fill(0, 0, {{1, 0, 3, 4, 5}, {6, 7, 8, 9, 10}});
  ASSERT_EQ(enter("B1", "=A1+100"), 1);
  CellSlot *formula = slot("B1");
  ASSERT_NE(formula, nullptr);
  // Kept as a copy, because the command moves slots and the pointer need not lead to this cell
  // afterwards.
  const CellSlot before = *formula;
  // The window layer is asked to select the moved range.
  static std::vector<int> selected;
  // Static, since the hook is a lambda without captures; it is therefore emptied here before use.
  selected.clear();
  const AnalysisHooks saved_hooks = analysis_hooks;
  // The hook gets the first corner and then the last one, while `selected` keeps both rows first,
  // as Rect4 does.
  analysis_hooks.select_range = [](int first_row, int first_column, int last_row, int last_column) {
    selected = {first_row, last_row, first_column, last_column};
  };
  run_on(ANALYSIS_TRANSPOSE, {at(0, 0, 2, 5)});
  // The hooks are global, so they are put back before the checks, where an ASSERT could leave the
  // test early.
  analysis_hooks = saved_hooks;
  EXPECT_EQ(error(), 0);
  // B1 is row 0, column 1, so it goes to row 1, column 0, which is A2.
  CellSlot *moved = slot("A2");
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->formula, before.formula) << "the slot moved, not a copy";
  EXPECT_TRUE(moved->state & CELL_FORMULA);
  EXPECT_EQ(block_at(0, 0, 1, 2), (Matrix{{1, 6}}));
  EXPECT_EQ(block_at(2, 0, 3, 2), (Matrix{{3, 8}, {4, 9}, {5, 10}}));
  EXPECT_EQ(number_at(1, 1), 7);
  // Five columns became two, so C to E of both rows must have been emptied.
  for (int j = 2; j < 5; j++) EXPECT_TRUE(empty_at(0, j) && empty_at(1, j)) << j;
  // Rows 0 to 4 and columns 0 to 1: the 5 x 2 result, not the 2 x 5 source.
  EXPECT_EQ(selected, (std::vector<int>{0, 4, 0, 1}));
}

// The top-left cell stays in place both ways. The 4 x 2 range takes rows 3 to 4 and columns 2 to
// 5, and the second run must empty what the first one added on the right.
TEST_F(AnalysisCommandTest, TransposeTallRangeAndBackAgain) {
  const Matrix m = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  fill(3, 2, m);
  run_on(ANALYSIS_TRANSPOSE, {at(3, 2, 4, 2)});
  EXPECT_EQ(block_at(3, 2, 2, 4), (Matrix{{1, 3, 5, 7}, {2, 4, 6, 8}}));
  EXPECT_TRUE(empty_at(5, 2));
  run_on(ANALYSIS_TRANSPOSE, {at(3, 2, 2, 4)});
  EXPECT_EQ(block_at(3, 2, 4, 2), m);
  EXPECT_TRUE(empty_at(3, 4));
}

// Three columns would become rows 0x7ffe to 0x8000. The refusal must come before any cell moves,
// so the 3 is still at the end of its row.
TEST_F(AnalysisCommandTest, TransposePastTheLastRowPosts1033) {
  fill(0x7ffe, 0, {{1, 2, 3}});
  run_on(ANALYSIS_TRANSPOSE, {at(0x7ffe, 0, 1, 3)});
  EXPECT_EQ(error(), ERR_TRANSPOSE_BEYOND_SHEET);
  EXPECT_EQ(number_at(0x7ffe, 2), 3);
}

// A transposed range may reach the last row or column, never past it.
TEST_F(AnalysisCommandTest, TransposeReachesTheLastRowAndColumnButNotPast) {
  struct Case {
    int row, column, rows, columns;
    int error;
  } const cases[] = {
      {0x7ffd, 0, 1, 3, 0},
      {0x7ffe, 0, 1, 3, ERR_TRANSPOSE_BEYOND_SHEET},
      {0, 0x7ffd, 3, 1, 0},
      {0, 0x7ffe, 3, 1, ERR_TRANSPOSE_BEYOND_SHEET},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    pending_error = PendingError{};
    // Numbered from 1 row by row, so the far corner holds rows * columns, here 3, and can be
    // recognised wherever it ends up.
    Matrix m(size_t(c.rows), std::vector<double>(size_t(c.columns)));
    for (int i = 0; i < c.rows * c.columns; i++)
      m[size_t(i / c.columns)][size_t(i % c.columns)] = i + 1;
    fill(c.row, c.column, m);
    run_on(ANALYSIS_TRANSPOSE, {at(c.row, c.column, c.rows, c.columns)});
    EXPECT_EQ(error(), c.error);
    // The far corner's value: moved to the transposed place, or left.
    const int moved_row = c.error ? c.row + c.rows - 1 : c.row + c.columns - 1;
    const int moved_column = c.error ? c.column + c.columns - 1 : c.column + c.rows - 1;
    // A transposed corner swaps its offsets: in the first case the 3 goes from column 2 of row
    // 0x7ffd to column 0 of row 0x7fff.
    EXPECT_EQ(number_at(moved_row, moved_column), c.rows * c.columns);
  }
}

// Frequency: data in column A, bins in column C, counts into column D.
class FrequencyTest : public AnalysisCommandTest {
 protected:
  // Options 1 and 2 store the current selection in the document as the data and the bins. Option 0
  // then counts from the stored ranges, so the tests clear the selection before it.
  void set_ranges(const Rect4 &data, const Rect4 &bins) {
    select({data});
    run(ANALYSIS_FREQUENCY, 1);
    select({bins});
    run(ANALYSIS_FREQUENCY, 2);
  }
};

// A value belongs to the first bin that is not below it: 5 and 10 count for 10, 15 for 20, none
// for 30. The 35 goes to the extra count below the last bin, and the text is left out.
TEST_F(FrequencyTest, CountsIntoTheColumnRightOfTheBins) {
  fill(0, 0, {{5}, {10}, {15}, {35}});
  ASSERT_EQ(enter("A5", "text"), 1);
  fill(0, 2, {{10}, {20}, {30}});
  set_ranges(at(0, 0, 5, 1), at(0, 2, 3, 1));
  EXPECT_EQ(doc_->frequency_ranges[FREQUENCY_DATA].last_row, 4);
  EXPECT_EQ(doc_->frequency_ranges[FREQUENCY_BINS].first_column, 2);
  select({});
  run(ANALYSIS_FREQUENCY, 0);
  EXPECT_EQ(error(), 0);
  // Four counts for three bins, starting beside the first bin.
  EXPECT_EQ(block_at(0, 3, 4, 1), (Matrix{{2}, {1}, {0}, {1}}));
}

// Bins must rise strictly. The error names the cell where the order breaks: for a gap that is the
// number after it, C3, and not the empty C2.
TEST_F(FrequencyTest, BadBinsPost1014NamingTheCell) {
  const struct {
    const char *what;
    std::vector<double> bins;  // NaN: no cell
    std::string cell;
  } cases[] = {
      {"not ascending", {10, 30, 20}, "C3"},
      {"a gap", {10, NAN, 30}, "C3"},
      {"equal", {10, 10}, "C2"},
  };
  for (const auto &c : cases) {
    fresh_book();
    for (size_t i = 0; i < c.bins.size(); i++) {
      // A NaN entry stores nothing, which makes the gap.
      if (!std::isnan(c.bins[i])) put(static_cast<int>(i), 2, c.bins[i]);
    }
    put(0, 0, 1);
    set_ranges(at(0, 0), at(0, 2, static_cast<int>(c.bins.size()), 1));
    // Cleared after the ranges are set, so the error checked below comes from the counting run.
    pending_error = PendingError{};
    select({});
    run(ANALYSIS_FREQUENCY, 0);
    EXPECT_EQ(error(), ERR_FREQ_BAD_BIN) << c.what;
    EXPECT_NE(error_text().find(c.cell), std::string::npos) << c.what << ": " << error_text();
    EXPECT_TRUE(empty_at(0, 3)) << c.what;
  }
}

// The ranges are checked in a fixed order: data first, then bins, then the position of the bins.
// Each step here supplies what the step before lacked.
TEST_F(FrequencyTest, UnsetOrEdgeRangesPostTheirErrors) {
  put(0, 0, 1);
  select({});
  run(ANALYSIS_FREQUENCY, 0);
  EXPECT_EQ(error(), ERR_FREQ_NO_DATA);
  pending_error = PendingError{};
  select({at(0, 0)});
  run(ANALYSIS_FREQUENCY, 1);
  select({});
  run(ANALYSIS_FREQUENCY, 0);
  EXPECT_EQ(error(), ERR_FREQ_NO_BINS);
  pending_error = PendingError{};
  // The bins are in the last column, so there is no column to their right for the counts.
  select({at(0, 0x7fff)});
  run(ANALYSIS_FREQUENCY, 2);
  select({});
  run(ANALYSIS_FREQUENCY, 0);
  EXPECT_EQ(error(), ERR_FREQ_BINS_AT_EDGE);
}

// An empty selection is no error and does not reset the stored range. The bins, not set in this
// test, still hold BOUNDS_UNSET.
TEST_F(FrequencyTest, SettingARangeWithNothingSelectedKeepsTheOld) {
  select({at(2, 0, 4, 1)});
  run(ANALYSIS_FREQUENCY, 1);
  select({});
  run(ANALYSIS_FREQUENCY, 1);
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(doc_->frequency_ranges[FREQUENCY_DATA].first_row, 2);
  EXPECT_EQ(doc_->frequency_ranges[FREQUENCY_BINS].first_row, BOUNDS_UNSET);
}

// Values near the limits, negative bins with empty bins cells after them,
// and repeated runs over cells the last run wrote: the binary search must
// give what a scan from the first bin gives.
TEST_F(FrequencyTest, CountsMatchAScanFromTheFirstBin) {
  const std::vector<double> bins = {-30, -20, -10.5, 1e-300, 7};
  // Some values differ from a bin only by rounding, such as -30.000000000000004 beside -30, so the
  // expected counts must use the tolerant comparison too.
  const std::vector<double> data = {
      -40,     -30, -30.000000000000004, -29.999, -20,    -11, -10.5, -5, 0, 1e-300,
      6.99999, 7,   7.0000000000000009,  8,       -1e-300};
  for (size_t i = 0; i < data.size(); i++) put(static_cast<int>(i), 0, data[i]);
  for (size_t i = 0; i < bins.size(); i++) put(static_cast<int>(i), 2, bins[i]);
  // Two more bins cells than bins: they count as limits of 0.
  set_ranges(at(0, 0, static_cast<int>(data.size()), 1), at(0, 2, 7, 1));
  std::vector<double> limits = bins;
  // The two zeros stand for the empty bins cells. They follow 7, so a value that gets to them is
  // above them as well: 8 passes both and ends in the last count.
  limits.push_back(0);
  limits.push_back(0);
  std::vector<double> scan(limits.size() + 1, 0);
  for (double v : data) {
    // Moves on while the value is above the limit and stops at the first limit that holds it, or
    // past the end, for which `scan` has one more element.
    size_t i = 0;
    while (i < limits.size() && real_compare_tolerant(limits[i], v) > 0) i++;
    scan[i]++;
  }
  // The second run finds the counts of the first in column D and must replace them, not add to
  // them.
  for (int pass = 0; pass < 2; pass++) {
    select({});
    run(ANALYSIS_FREQUENCY, 0);
    EXPECT_EQ(error(), 0);
    for (size_t i = 0; i < scan.size(); i++)
      EXPECT_EQ(number_at(static_cast<int>(i), 3), scan[i]) << i;
  }
}

// Two bins give three counts in D1 to D3, just where the data is. Writing them would destroy the
// values being counted, so the run is refused and the data stays.
TEST_F(FrequencyTest, CountsThatWouldFallOnTheDataAreRefused) {
  fill(0, 3, {{5}, {15}, {25}});
  fill(0, 2, {{10}, {20}});
  set_ranges(at(0, 3, 3, 1), at(0, 2, 2, 1));
  select({});
  run(ANALYSIS_FREQUENCY, 0);
  EXPECT_EQ(error(), ERR_COPY_OVERLAP);
  EXPECT_EQ(block_at(0, 3, 3, 1), (Matrix{{5}, {15}, {25}}));
}

// The results of each operation, and the cells they replaced, change
// places at each undo: what was there (a text, a number, nothing) comes
// back whole, and the results come back at the next.
TEST_F(AnalysisCommandTest, ResultsAreUndoneAndRedoneAsOneOperation) {
  const struct {
    const char *what;
    uint8_t operation;
    std::vector<Rect4> ranges;
    Rect4 written;  // covers every result cell
  } cases[] = {
      {"inverse", ANALYSIS_INVERSE, {at(0, 0, 2, 2), at(5, 3)}, at(5, 3, 2, 2)},
      {"determinant", ANALYSIS_DETERMINANT, {at(0, 0, 2, 2), at(5, 4)}, at(5, 4)},
      {"product", ANALYSIS_PRODUCT, {at(0, 0, 2, 2), at(0, 0, 2, 2), at(6, 3)}, at(6, 3, 2, 2)},
      {"regression with its table",
       ANALYSIS_REGRESSION,
       {at(0, 0, 4, 2), at(5, 3), at(9, 0)},
       at(5, 0, 26, 8)},
  };
  for (const auto &c : cases) {
    fresh_book();
    // The inverse and the product read only the first two rows; the regression takes all four as
    // its observations.
    fill(0, 0, {{1, 2}, {3, 5}, {4, 7}, {6, 8}});
    // The number in D6 and the text in E7 lie in the result blocks of some cases, while the
    // determinant's cell E6 is empty, so all three kinds of old content get replaced.
    put(5, 3, 99);
    ASSERT_EQ(enter("E7", "kept"), 1);
    // Takes down the written block as texts, numbers to six decimals, so that two states can be
    // compared as a whole.
    auto picture = [&] {
      std::vector<std::string> cells;
      for (int row = c.written.first_row; row <= c.written.last_row; row++) {
        for (int column = c.written.first_column; column <= c.written.last_column; column++) {
          // The reference leads to the shared lookup image, which empty_at fills again; that does
          // no harm, as it looks up the same cell.
          const CellImage &cell = cell_at(row, column);
          cells.push_back(cell_kind(cell.state) == CELL_NUMBER ? std::to_string(cell.value.number)
                          : empty_at(row, column)              ? ""
                                                               : "text");
        }
      }
      return cells;
    };
    const auto before = picture();
    run_on(c.operation, c.ranges);
    ASSERT_EQ(error(), 0) << c.what;
    const auto results = picture();
    // If the operation had changed nothing, the undo check below would pass without proving
    // anything.
    ASSERT_NE(results, before) << c.what;
    EXPECT_EQ(operation_record.kind, OPREC_ANALYSIS) << c.what;
    ASSERT_EQ(undo_command(), 1) << c.what;
    EXPECT_EQ(picture(), before) << c.what << ": undone";
    // The same command serves both ways: the second call swaps the results back in.
    ASSERT_EQ(undo_command(), 1) << c.what;
    EXPECT_EQ(picture(), results) << c.what << ": done again";
    // Ends the record of this operation before the next case replaces the document.
    oprec_end(0);
  }
}

// The statements reach the operations with their codes and options.
TEST_F(AnalysisCommandTest, StatementsRunTheOperations) {
  fill(0, 0, {{1, 2}, {3, 4}});
  select({at(0, 0, 2, 2), at(5, 5)});
  EXPECT_EQ(run_script_text("ANALYSIS DETERMINANT"), 1) << error_text();
  EXPECT_EQ(number_at(5, 5), -2);
  select({at(0, 0, 2, 1)});
  EXPECT_EQ(run_script_text("ANALYSIS FREQUENCY DATA"), 1);
  select({at(0, 1, 2, 1)});
  EXPECT_EQ(run_script_text("ANALYSIS FREQUENCY BINS"), 1);
  EXPECT_EQ(run_script_text("ANALYSIS FREQUENCY"), 1) << error_text();
  EXPECT_EQ(block_at(0, 2, 3, 1), (Matrix{{1}, {1}, {0}}));
  select({at(0, 0, 2, 2)});
  EXPECT_EQ(run_script_text("ANALYSIS TRANSPOSE"), 1);
  // The transpose ran in place, so A1:B2 now holds {{1, 3}, {2, 4}}. Its determinant is still -2,
  // and the inverse below starts with 4 / -2 = -2.
  EXPECT_EQ(number_at(0, 1), 3);
  select({at(0, 0, 2, 2), at(5, 7)});
  EXPECT_EQ(run_script_text("ANALYSIS INVERSE"), 1);
  EXPECT_EQ(number_at(5, 7), -2);
}

// Random well-conditioned matrices (diagonally dominant) against numpy.
TEST_F(AnalysisCommandTest, RandomMatricesAgreeWithNumpy) {
  if (command_output("/usr/bin/python3 -c 'import numpy; print(1)' 2>/dev/null") != "1\n")
    GTEST_SKIP() << "python3 with numpy is missing";
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 random(41);
  std::uniform_real_distribution<double> uniform(-1, 1);
  const int sizes[] = {2, 3, 9, 50};
  std::ostringstream script;
  // 17 significant digits bring a double back exactly, so numpy works on the same values as the
  // sheet.
  script.precision(17);
  script << "import numpy as np\nnp.set_printoptions(precision=17, threshold=10**6)\n";
  struct Case {
    int n;
    Matrix a, b;
  };
  std::vector<Case> cases;
  for (int n : sizes) {
    Case c{n, Matrix(n, std::vector<double>(n + 1)), Matrix(n, std::vector<double>(n))};
    for (int i = 0; i < n; i++) {
      // Adding n puts the diagonal at n - 1 or more, while the other n - 1 elements of the
      // square's row are each at most 1 in size. Column n is the right-hand side and gets no
      // addition.
      for (int j = 0; j <= n; j++) c.a[i][j] = uniform(random) + (i == j ? n : 0);
      for (int j = 0; j < n; j++) c.b[i][j] = uniform(random);
    }
    auto literal = [&](const Matrix &m, int columns) {
      script << "np.array([";
      for (const auto &row : m) {
        script << "[";
        for (int j = 0; j < columns; j++) script << row[j] << ",";
        script << "],";
      }
      script << "])";
    };
    script << "a = ";
    literal(c.a, n + 1);
    script << "\nb = ";
    literal(c.b, n);
    // Prints four lines for each case: determinant, inverse, solution and product, matrices row by
    // row. The reads below depend on this order.
    script << "\ns = a[:, :" << n << "]\n"
           << "for v in [[np.linalg.det(s)], np.linalg.inv(s).ravel(), "
              "np.linalg.solve(s, a[:, "
           << n << "]), (s @ b).ravel()]:\n  print(' '.join(repr(float(x)) for x in v))\n";
    cases.push_back(c);
  }
  const std::string path = testing::TempDir() + "analysis_numpy.py";
  FILE *f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(script.str().c_str(), f);
  std::fclose(f);
  std::istringstream expected(command_output("/usr/bin/python3 " + path));
  std::remove(path.c_str());
  // Takes one line of the output. A missing or short line fails the count, and the resize then
  // fills up with zeros so that the indexing below stays within the vector.
  auto next_values = [&](size_t count) {
    std::string line;
    std::getline(expected, line);
    std::istringstream in(line);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    EXPECT_EQ(v.size(), count);
    v.resize(count);
    return v;
  };
  auto close = [](double got, double want, const std::string &what) {
    // The tolerance is relative for values above 1 and a plain 1e-9 below, where a relative one
    // would be too strict near zero.
    EXPECT_LE(std::fabs(got - want), 1e-9 * std::max(1.0, std::fabs(want))) << what;
  };
  for (const Case &c : cases) {
    const int n = c.n;
    fresh_book();
    fill(0, 0, c.a);
    // The widest first matrix ends in column 50, so column 60 is free. The results start 100 rows
    // apart, more than the 50 rows that the largest of them needs.
    fill(0, 60, c.b);
    const Rect4 square = at(0, 0, n, n);
    run_on(ANALYSIS_DETERMINANT, {square, at(100, 0)});
    run_on(ANALYSIS_INVERSE, {square, at(200, 0)});
    run_on(ANALYSIS_SOLVE, {at(0, 0, n, n + 1), at(300, 0)});
    run_on(ANALYSIS_PRODUCT, {square, at(0, 60, n, n), at(400, 0)});
    ASSERT_EQ(error(), 0);
    const std::string size = "n " + std::to_string(n);
    // These calls read the stream, so they must stay in the order in which the script prints.
    const double det = next_values(1)[0];
    // Relative only: for n = 50 the determinant is near 50 to the 50th power, about 1e85.
    EXPECT_LE(std::fabs(number_at(100, 0) - det), 1e-9 * std::fabs(det)) << size << " determinant";
    const std::vector<double> inverse = next_values(n * n);
    const std::vector<double> x = next_values(n);
    const std::vector<double> product = next_values(n * n);
    for (int i = 0; i < n; i++) {
      close(number_at(300 + i, 0), x[i], size + " solution");
      for (int j = 0; j < n; j++) {
        close(number_at(200 + i, j), inverse[i * n + j], size + " inverse");
        close(number_at(400 + i, j), product[i * n + j], size + " product");
      }
    }
  }
}

}  // namespace
