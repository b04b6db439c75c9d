// The selection list's current item; the cell under a point through the
// axes.
#include <gtest/gtest.h>

#include "sheet/document.h"
#include "sheetwin/tests/selection_fixture.h"

namespace {

constexpr ItemSpec cells(int r1, int r2, int c1, int c2) {
  return {SEL_ITEM_CELLS, r1, r2, c1, c2};
}

struct CurrentCase {
  int mode;
  int current;  // index into the list; -1 an item not in the list
  int pointer[2];
  int chosen;
};

// List: A1:B2, D4:E5, F6 (the last item).
const CurrentCase kCurrent[] = {
    {0, 1, {0, 0}, 1},   // in the list: stays
    {0, -1, {3, 3}, 2},  // not in the list: the last
    {1, 0, {3, 3}, 0},   // in the list: stays, whatever holds the pointer
    {1, -1, {3, 3}, 1},  // the range holding the pointer
    {1, -1, {9, 9}, 2},  // none holds it: the last
    {1, -1, {5, 5}, 2},  // only the last holds it: it is never tested, but is the fallback
    {2, 0, {4, 4}, 1},   // the range holding the pointer, over the current
    {2, 0, {9, 9}, 0},   // none: as mode 0
    {2, 0, {5, 5}, 0},   // the last is never tested
    {2, -1, {9, 9}, 2},
};

TEST_F(SelectionTest, CurrentItemByMode) {
  for (const CurrentCase &c : kCurrent) {
    set_list({cells(0, 1, 0, 1), cells(3, 4, 3, 4), cells(5, 5, 5, 5)});
    SelectionItem stranger{};
    tail_->sel.current = c.current < 0 ? &stranger : item_at(c.current);
    set_pointer(c.pointer[0], c.pointer[1]);
    SelectionItem *got = sel_list_current(window_, c.mode);
    EXPECT_EQ(got, item_at(c.chosen)) << "mode " << c.mode << " current " << c.current;
    EXPECT_EQ(tail_->sel.current, got);
  }
}

struct PixelCase {
  int position;
  int limit;
  int last_full;  // -1: as laid out
  int index;
  bool flag_kept;
};

// Columns: heading 1..40, column k at 41 + 80k .. 120 + 80k; columns 0
// to 9 built (9 cut off at 799), 0 to 8 whole.
const PixelCase kPixels[] = {
    {10, 799, -1, -1, true},     // the heading
    {40, 799, -1, -1, true},     // its last pixel
    {41, 799, -1, 0, true},      // the first pixel of column 0
    {120, 799, -1, 0, true},     // its grid line
    {121, 799, -1, 1, true},     //
    {760, 799, -1, 8, true},     //
    {790, 799, -1, 9, true},     // the cut-off column still counts
    {805, 799, -1, 9, false},    // beyond the limit: last full + 1
    {700, 650, -1, 9, false},    // beyond a narrower limit
    {900, 2000, -1, 9, false},   // beyond the last entry
    {900, 2000, 20, 21, false},  // last full + 1 when greater than the last built
    {900, 2000, 0x7fff, 0x7fff, false},
};

TEST_F(SelectionTest, IndexAtPixel) {
  for (const PixelCase &c : kPixels) {
    SheetAxis axis = tail_->layout.columns;
    if (c.last_full >= 0) axis.last_full = static_cast<int16_t>(c.last_full);
    int16_t index = 12345;
    int flags = 0xf000;
    axis_index_at_pixel(&axis, c.position, c.limit, &index, &flags, 0xefff);
    EXPECT_EQ(index, c.index) << "position " << c.position;
    EXPECT_EQ(flags, c.flag_kept ? 0xf000 : 0xe000) << "position " << c.position;
  }
  SheetAxis empty{};
  int16_t index = 0;
  int flags = 0xf000;
  axis_index_at_pixel(&empty, 50, 799, &index, &flags, 0xefff);
  EXPECT_EQ(index, 0x7fff);
}

TEST_F(SelectionTest, CellAtPoint) {
  struct Case {
    int horizontal, vertical;
    int last_row, last_column;  // of the active area
    int row, column, flags;
  } const cases[] = {
      {130, 45, 0x7fff, 0xff, 1, 1, 0xf000},
      {10, 45, 0x7fff, 0xff, 1, -1, 0xf000},    // the row heading
      {130, 5, 0x7fff, 0xff, -1, 1, 0xf000},    // the column heading
      {850, 45, 0x7fff, 0xff, 1, 9, 0xe000},    // right of the window
      {130, 650, 0x7fff, 0xff, 29, 1, 0xd000},  // below it: last full + 1
      {790, 590, 0x7fff, 0xff, 28, 9, 0xf000},  // the cut-off cells
      {790, 590, 20, 5, 20, 5, 0xf000},         // clamped to the active area
  };
  for (const Case &c : cases) {
    doc_->area.last_row = static_cast<int16_t>(c.last_row);
    doc_->area.last_column = static_cast<int16_t>(c.last_column);
    int16_t row = 0, column = 0;
    int flags = 0xf000;
    sheetwin_cell_at_point(window_, c.horizontal, c.vertical, &row, &column, &flags);
    EXPECT_EQ(row, c.row) << c.horizontal << "," << c.vertical;
    EXPECT_EQ(column, c.column) << c.horizontal << "," << c.vertical;
    EXPECT_EQ(flags, c.flags) << c.horizontal << "," << c.vertical;
  }
}

}  // namespace
