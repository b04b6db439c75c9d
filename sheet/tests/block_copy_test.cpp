// Block copy: the source repeated across and down the destination, a
// single destination cell taking the source's size, the fill from a shared
// corner, and the refusals of destinations that overlap the source at
// another corner or reach past the last row or column.
#include "sheet/block_copy.h"

#include <gtest/gtest.h>

#include "data/messages.h"
#include "formula/cmdfile.h"
#include "sheet/cell_copy.h"
#include "sheet/tests/cells_fixture.h"

namespace {

constexpr int kLast = 0x7fff;

class BlockCopyTest : public CellsTest {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(load_built_commands(), 1); }
  static void TearDownTestSuite() { cmdfile_unload(); }

  // The source A1:C2, two rows of three: 1 2 3 / 4 5 6.
  void SetUp() override {
    CellsTest::SetUp();
    for (int k = 0; k < 6; k++) ASSERT_EQ(store_number(0, k / 3, k % 3, k + 1), 1);
  }

  int copy(int row1, int row2, int col1, int col2, int to_row1, int to_row2, int to_col1,
           int to_col2, int mode = COPY_WHOLE) {
    const int16_t rows[2] = {static_cast<int16_t>(row1), static_cast<int16_t>(row2)};
    const int16_t columns[2] = {static_cast<int16_t>(col1), static_cast<int16_t>(col2)};
    const int16_t to_rows[2] = {static_cast<int16_t>(to_row1), static_cast<int16_t>(to_row2)};
    const int16_t to_columns[2] = {static_cast<int16_t>(to_col1), static_cast<int16_t>(to_col2)};
    const int16_t sheets[2] = {0, 0};
    return sheet_copy_block(rows, columns, doc_, sheets, to_rows, to_columns, doc_, sheets, mode);
  }
  int copy_source_to(int to_row1, int to_row2, int to_col1, int to_col2) {
    return copy(0, 1, 0, 2, to_row1, to_row2, to_col1, to_col2);
  }

  double number(int row, int column) {
    double value = -1;
    cell_number_value(doc_, 0, row, column, &value);
    return value;
  }
  // What the source cell at the destination offset holds, 0 outside.
  static double tile(int row, int column) { return 3 * (row % 2) + column % 3 + 1; }
  bool source_intact() {
    for (int k = 0; k < 6; k++) {
      if (number(k / 3, k % 3) != k + 1) return false;
    }
    return true;
  }
};

TEST_F(BlockCopyTest, TheSourceIsRepeatedAcrossAndDown) {
  ASSERT_EQ(copy_source_to(10, 14, 3, 10), 1);
  for (int r = 10; r <= 14; r++) {
    for (int c = 3; c <= 10; c++) EXPECT_EQ(number(r, c), tile(r - 10, c - 3)) << r << "," << c;
  }
  EXPECT_EQ(number(15, 3), 0);
  EXPECT_EQ(number(10, 11), 0);
}

TEST_F(BlockCopyTest, ASingleCellTakesTheSourcesSize) {
  ASSERT_EQ(copy_source_to(20, 20, 7, 7), 1);
  for (int k = 0; k < 6; k++) EXPECT_EQ(number(20 + k / 3, 7 + k % 3), k + 1);
  EXPECT_EQ(number(22, 7), 0);
  EXPECT_EQ(number(20, 10), 0);
}

TEST_F(BlockCopyTest, ADestinationFromTheSourcesCornerIsFilledAround) {
  ASSERT_EQ(copy_source_to(0, 4, 0, 4), 1);
  for (int r = 0; r <= 4; r++) {
    for (int c = 0; c <= 4; c++) EXPECT_EQ(number(r, c), tile(r, c)) << r << "," << c;
  }
  // The source over itself copies nothing and says nothing.
  pending_error = PendingError{};
  EXPECT_EQ(copy_source_to(0, 1, 0, 2), 0);
  EXPECT_EQ(pending_error.error_count, 0);
}

TEST_F(BlockCopyTest, RefusedDestinationsChangeNothing) {
  ASSERT_EQ(store_number(0, 2, 2, 9), 1);  // C3, inside the first destination
  struct Case {
    int row1, row2, col1, col2;
    int error;
  } cases[] = {
      {1, 2, 1, 2, ERR_COPY_OVERLAP},                  // B2:C3 meets the source at B2
      {0, 0, 1, 1, ERR_COPY_OVERLAP},                  // B1 alone, taking the size B1:D2
      {1, 1, 0, 0, ERR_COPY_OVERLAP},                  // A2 alone
      {kLast, kLast, 4, 4, ERR_BEYOND_SHEET},          // would end a row past the last
      {4, 4, kLast - 1, kLast - 1, ERR_BEYOND_SHEET},  // a column past
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.row1 << "," << c.col1);
    pending_error = PendingError{};
    EXPECT_EQ(copy_source_to(c.row1, c.row2, c.col1, c.col2), 0);
    EXPECT_EQ(pending_error.pending_code, c.error);
    EXPECT_TRUE(source_intact());
    EXPECT_EQ(number(2, 2), 9);
    EXPECT_EQ(number(1, 3), 0);
    EXPECT_EQ(number(kLast, 4), 0);
    EXPECT_EQ(number(4, kLast), 0);
  }
}

TEST_F(BlockCopyTest, ADestinationEndingOnTheLastRowAndColumnFits) {
  ASSERT_EQ(copy_source_to(kLast - 1, kLast - 1, kLast - 2, kLast - 2), 1);
  EXPECT_EQ(number(kLast, kLast), 6);
}

TEST_F(BlockCopyTest, A2x2BlockRepeatsOverD5ToH9) {
  ASSERT_EQ(copy(0, 1, 0, 1, 4, 8, 3, 7), 1);  // A1:B2 (1 2 / 4 5) onto D5:H9
  const struct {
    int row, column;
    double value;
  } cells[] = {{4, 3, 1}, {4, 5, 1}, {4, 7, 1}, {6, 3, 1}, {8, 7, 1},  // D5 F5 H5 D7 H9: A1
               {5, 4, 5}, {7, 6, 5},                                   // E6 G8: B2
               {4, 4, 2}, {5, 3, 4}, {9, 3, 0}, {4, 8, 0}};
  for (const auto &c : cells)
    EXPECT_EQ(number(c.row, c.column), c.value) << c.row << "," << c.column;
}

TEST_F(BlockCopyTest, FillsFromTheSharedCorner) {
  // A1 onto A1:A5: A2:A5 take A1.
  ASSERT_EQ(copy(0, 0, 0, 0, 0, 4, 0, 0), 1);
  for (int r = 0; r <= 4; r++) EXPECT_EQ(number(r, 0), 1) << r;
  EXPECT_EQ(number(1, 1), 5) << "columns outside stay";
  // A1:B1 onto A1:D3: C1:D1 first, then A2:D3 whole.
  ASSERT_EQ(copy(0, 0, 0, 1, 0, 2, 0, 3), 1);
  const double expected[3][4] = {{1, 2, 1, 2}, {1, 2, 1, 2}, {1, 2, 1, 2}};
  for (int r = 0; r < 3; r++) {
    for (int c = 0; c < 4; c++) EXPECT_EQ(number(r, c), expected[r][c]) << r << "," << c;
  }
}

TEST_F(BlockCopyTest, OverlapsAtAnotherCornerOrPastTheSheetAreRefused) {
  struct Case {
    int rows[2], columns[2], to_rows[2], to_columns[2];
    int result, error;
  } cases[] = {
      {{0, 2}, {0, 2}, {1, 1}, {1, 1}, 0, ERR_COPY_OVERLAP},  // A1:C3 onto B2
      {{0, 2}, {0, 2}, {0, 1}, {0, 1}, 0, 0},                 // onto A1:B2: nothing to do
      {{0, 9}, {0, 0}, {32760, 32760}, {5, 5}, 0, ERR_BEYOND_SHEET},
      {{0, 9}, {0, 0}, {32758, 32767}, {5, 5}, 1, 0},  // a range keeps its size
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.to_rows[0] << "," << c.to_columns[0]);
    pending_error = PendingError{};
    EXPECT_EQ(copy(c.rows[0], c.rows[1], c.columns[0], c.columns[1], c.to_rows[0], c.to_rows[1],
                   c.to_columns[0], c.to_columns[1]),
              c.result);
    EXPECT_EQ(pending_error.pending_code, c.error);
    EXPECT_TRUE(source_intact());
  }
}

TEST_F(BlockCopyTest, ASourceReachingPastItsSheetsRowsRepeatsWithItsGaps) {
  // A1:B10 holds rows 1 and 2 only; onto D1:E20 its second repetition
  // starts at row 11, and the destination's old cells go.
  ASSERT_EQ(sheet(0)->last_row, 1);
  ASSERT_EQ(store_number(0, 15, 3, 9), 1);
  ASSERT_EQ(copy(0, 9, 0, 1, 0, 19, 3, 4), 1);
  EXPECT_EQ(number(10, 3), 1);
  EXPECT_EQ(number(11, 4), 5);
  EXPECT_EQ(number(15, 3), 0);
}

TEST_F(BlockCopyTest, ArithmeticModesCombineWithTheDestination) {
  struct Case {
    int mode;
    double source, dest;  // dest < 0: an empty destination
    bool error;
    double expected;
  } cases[] = {
      {COPY_ADD, 3, 10, false, 13},      {COPY_SUBTRACT, 3, 10, false, 7},
      {COPY_MULTIPLY, 3, 10, false, 30}, {COPY_DIVIDE, 4, 10, false, 2.5},
      {COPY_DIVIDE, 0, 10, true, 0},     {COPY_SUBTRACT, 3, -1, false, -3},
  };
  int row = 10;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " row " << row);
    ASSERT_EQ(store_number(0, row, 0, c.source, 2), 1);
    if (c.dest >= 0) {
      ASSERT_EQ(store_number(0, row, 3, c.dest, 1), 1);
    }
    ASSERT_EQ(copy(row, row, 0, 0, row, row, 3, 3, c.mode), 1);
    cell_lookup(doc_, 0, row, 3);
    const CellImage image = cell_lookup_state.image;
    if (c.error) {
      EXPECT_EQ(cell_kind(image.state), CELL_ERROR);
      EXPECT_EQ(image.value.error, 9);
    } else {
      EXPECT_EQ(image.value.number, c.expected);
      EXPECT_EQ(image.style, c.dest >= 0 ? 1 : 0) << "no style comes with a number";
    }
    row++;
  }
}

TEST_F(BlockCopyTest, LockedCellsOfAProtectedDocumentStopTheCopy) {
  ASSERT_EQ(store_number(0, 20, 0, 7), 1);
  cell_lookup(doc_, 0, 20, 0);
  cell_lookup_state.slot->state |= CELL_LOCKED;
  doc_->protection = 1;
  pending_error = PendingError{};
  EXPECT_EQ(copy_source_to(20, 20, 0, 0), 0);
  EXPECT_EQ(pending_error.pending_code, 1020);
  EXPECT_EQ(number(20, 0), 7);
  EXPECT_EQ(number(20, 1), 0);
  doc_->protection = 0;
}

}  // namespace
