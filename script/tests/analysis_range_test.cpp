// The analysis ranges: taken from the selection in order, sized, trimmed,
// checked, read as reals and written as numbers.
#include <gtest/gtest.h>

#include "data/messages.h"
#include "script/tests/analysis_fixture.h"
#include "sheet/range_walk.h"

namespace {

using AnalysisRangeTest = AnalysisTest;

// Takes both rows and then both columns, all inclusive, and narrows them to the 16 bits of the
// fields; the largest index, 0x7fff, still fits.
AnalysisRange range(int r1, int r2, int c1, int c2, WorksheetDocument *d, int transposed = 0) {
  return AnalysisRange{static_cast<int16_t>(r1),         static_cast<int16_t>(r2),
                       static_cast<int16_t>(c1),         static_cast<int16_t>(c2),
                       static_cast<int16_t>(transposed), d};
}

// Each call takes the next range that collect() gathered, so the order of the calls gives the
// ranges their roles. The third call finds none left, returns 0 and posts the error.
TEST_F(AnalysisRangeTest, RangesComeInSelectionOrderThen1016) {
  collect({{4, 6, 1, 2}, {0, 0, 5, 5}});
  AnalysisRange a{}, b{}, c{};
  ASSERT_EQ(arange_from_selection(&a), 1);
  ASSERT_EQ(arange_from_selection(&b), 1);
  EXPECT_EQ(a.first_row, 4);
  EXPECT_EQ(a.last_col, 2);
  EXPECT_EQ(a.transposed, 0);
  EXPECT_EQ(a.doc, doc_);
  EXPECT_EQ(b.first_col, 5);
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(arange_from_selection(&c), 0);
  EXPECT_EQ(error(), ERR_ANALYSIS_TOO_FEW_RANGES);
}

// Rows 2 to 4 and columns 1 to 5 are 3 x 5. The flag changes only how the range is seen; its
// bounds stay as they are.
TEST_F(AnalysisRangeTest, LogicalSizeExchangesWhenTransposed) {
  const struct { int transposed, rows, columns; } cases[] = {{0, 3, 5}, {1, 5, 3}};
  for (const auto &c : cases) {
    const AnalysisRange r = range(2, 4, 1, 5, doc_, c.transposed);
    EXPECT_EQ(arange_rows(&r), c.rows);
    EXPECT_EQ(arange_columns(&r), c.columns);
  }
}

// The first row and column stay and only the far bound moves: rows 3 to 8 over two columns become
// rows 3 to 4. The result is the side of the square.
TEST_F(AnalysisRangeTest, MakeSquareTrimsTheLongerSide) {
  const struct {
    Rect4 in, out;
    int side;
  } cases[] = {
      {{0, 1, 0, 2}, {0, 1, 0, 1}, 2},  // wide: the last column moves in
      {{3, 8, 4, 5}, {3, 4, 4, 5}, 2},  // tall: the last row moves up
      {{0, 2, 0, 2}, {0, 2, 0, 2}, 3},
  };
  for (const auto &c : cases) {
    AnalysisRange r =
        range(c.in.first_row, c.in.last_row, c.in.first_column, c.in.last_column, doc_);
    EXPECT_EQ(arange_make_square(&r), c.side);
    EXPECT_EQ(r.first_row, c.out.first_row);
    EXPECT_EQ(r.last_row, c.out.last_row);
    EXPECT_EQ(r.first_col, c.out.first_column);
    EXPECT_EQ(r.last_col, c.out.last_column);
  }
}

// Any negative bound is refused, be it a first or a last one. A bound past 0x7fff becomes negative
// in 16 bits, as 0x8000 turns into -32768, so this test catches it too.
TEST_F(AnalysisRangeTest, NegativeBoundsPost1004) {
  const struct {
    Rect4 r;
    int ok;
  } cases[] = {{{0, 0, 0, 0}, 1}, {{-1, 4, 0, 0}, 0}, {{0, 0, 2, -1}, 0}, {{0, 0x7fff, 0, 3}, 1}};
  for (const auto &c : cases) {
    pending_error = PendingError{};
    const AnalysisRange r =
        range(c.r.first_row, c.r.last_row, c.r.first_column, c.r.last_column, doc_);
    EXPECT_EQ(arange_check_bounds(&r), c.ok);
    EXPECT_EQ(error(), c.ok ? 0 : ERR_BEYOND_SHEET);
  }
}

// The bounds are inclusive, so ranges that both hold row 4 and column 4 overlap, while one
// starting at row 5 does not. Both orders of the arguments must agree.
TEST_F(AnalysisRangeTest, OverlapInOneDocumentPosts1005) {
  ASSERT_EQ(new_test_document("Other", 1, &other_), 1);
  const AnalysisRange a = range(2, 4, 2, 4, doc_);
  const struct {
    Rect4 b;
    bool other_document;
    int ok;
  } cases[] = {
      {{4, 6, 4, 6}, false, 0},  // shares a corner cell
      {{0, 9, 3, 3}, false, 0},  // crosses
      {{5, 6, 2, 4}, false, 1},  // just below
      {{2, 4, 5, 5}, false, 1},  // just right
      {{2, 4, 2, 4}, true, 1},   // same cells of another document
  };
  for (const auto &c : cases) {
    pending_error = PendingError{};
    const AnalysisRange b = range(c.b.first_row, c.b.last_row, c.b.first_column, c.b.last_column,
                                  c.other_document ? other_ : doc_);
    EXPECT_EQ(arange_check_disjoint(&a, &b), c.ok);
    EXPECT_EQ(arange_check_disjoint(&b, &a), c.ok);
    EXPECT_EQ(error(), c.ok ? 0 : ERR_COPY_OVERLAP);
  }
}

// A lock counts only while the document is protected, and only for a range that holds the locked
// cell: columns 2 to 4 include it, columns 4 to 6 do not.
TEST_F(AnalysisRangeTest, LockedCellsOfAProtectedDocumentPost1020) {
  put(3, 3, 1);
  cell_lookup(doc_, doc_->current_sheet, 3, 3);
  cell_lookup_state.slot->state |= CELL_LOCKED;
  const AnalysisRange holding = range(2, 4, 2, 4, doc_);
  const AnalysisRange beside = range(2, 4, 4, 6, doc_);
  EXPECT_EQ(arange_check_unprotected(&holding), 1) << "an unprotected document";
  doc_->protection = 1;
  EXPECT_EQ(arange_check_unprotected(&beside), 1);
  EXPECT_EQ(error(), 0);
  EXPECT_EQ(arange_check_unprotected(&holding), 0);
  EXPECT_EQ(error(), MSG_LOCKED_CELLS);
  doc_->protection = 0;
}

// The value alone does not tell the cases apart: a text, an erased cell and a missing cell all
// read as 0. Callers need the two flags, and a text sets neither of them.
TEST_F(AnalysisRangeTest, ReadNumberTellsEmptyAndNumberCells) {
  put(1, 1, 2.5);
  ASSERT_EQ(enter("C2", "text"), 1);
  ASSERT_EQ(enter("D2", "=B2*4"), 1);
  put(1, 4, 7);
  cell_lookup(doc_, doc_->current_sheet, 1, 4);
  // The slot still exists after this, but the cell must read as empty and its 7 as 0.
  cell_lookup_state.slot->state |= CELL_ERASED;
  const AnalysisRange r = range(1, 1, 1, 5, doc_);
  const struct {
    int j;
    double value;
    bool empty, number;
  } cases[] = {
      {0, 2.5, false, true},  // a constant
      {1, 0, false, false},   // text
      {2, 10, false, true},   // a formula's result
      {3, 0, true, false},    // erased
      {4, 0, true, false},    // no cell
  };
  // j counts from the first column of the range, so 0 is column B.
  for (const auto &c : cases) {
    ArangeCellInfo info{};
    EXPECT_EQ(arange_read_number(&r, 0, c.j, &info), c.value) << c.j;
    EXPECT_EQ(info.empty, c.empty) << c.j;
    EXPECT_EQ(info.is_number, c.number) << c.j;
  }
}

// Logical row i of a transposed range is column first_col + i of the sheet: i = 2 lands in row 5,
// column 4, and reading with the same indices finds the 12 again.
TEST_F(AnalysisRangeTest, TransposedRangeAddressesAlongTheRow) {
  const AnalysisRange r = range(5, 5, 2, 4, doc_, 1);
  for (int i = 0; i < 3; i++) ASSERT_EQ(arange_store_number(&r, i, 0, 10 + i), 1);
  for (int i = 0; i < 3; i++) EXPECT_EQ(number_at(5, 2 + i), 10 + i);
  ArangeCellInfo info{};
  EXPECT_EQ(arange_read_number(&r, 2, 0, &info), 12);
}

// Covers the three things a result can land on: a text, a formula and a cell that does not exist
// yet.
TEST_F(AnalysisRangeTest, StoreReplacesContentWithATwoDecimalNumber) {
  ASSERT_EQ(enter("A1", "a longer text than nine"), 1);
  ASSERT_EQ(enter("A2", "=A3+1"), 1);
  const AnalysisRange r = range(0, 2, 0, 0, doc_);
  ASSERT_EQ(arange_store_number(&r, 0, 0, 1.25), 1);
  ASSERT_EQ(arange_store_number(&r, 2, 0, 4), 1);
  // Refers to the shared lookup image, so the checks on it are done before the next store or
  // lookup can change it.
  const CellImage &a1 = cell_at(0, 0);
  EXPECT_EQ(cell_kind(a1.state), CELL_NUMBER);
  EXPECT_FALSE(a1.state & CELL_FORMULA);
  EXPECT_EQ(a1.format, 18);
  EXPECT_EQ(a1.style, 0);
  EXPECT_EQ(a1.value.number, 1.25);
  ASSERT_EQ(arange_store_number(&r, 1, 0, -3), 1);
  EXPECT_FALSE(cell_at(1, 0).state & CELL_FORMULA) << "the formula is removed";
  EXPECT_EQ(number_at(1, 0), -3);
  // Overwriting the only formula must also take it out of the document's count.
  EXPECT_EQ(doc_->formula_cell_count, 0);
}

}  // namespace
