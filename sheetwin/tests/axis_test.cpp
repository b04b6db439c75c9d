// Row and column axes at 100 % and 200 % zoom: sizes from the run lists,
// building, pixel-to-index fractions, index-to-pixel and range extents.
#include "sheetwin/axis.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/port.h"
#include "graphics/units.h"
#include "sheet/sheets.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_registry.h"

namespace {

// Checks the conversion between sheet indexes and window pixels against sizes worked out by hand.
// The fixture points the document at run lists owned by the test, build lays out one axis from
// them, and the tests compare lookups in both directions with the entries produced. A run's first
// number is the last index it covers, so a run of size 0 hides its rows. At 96 dots per inch 15
// twips are one pixel, making a row 20 pixels and a column 80 at 100 %, and twice that at 200 %.
constexpr int kDpi = 96;
constexpr int32_t kGridTwips = 15;

// Rows of 300 twips with row 5 hidden; the heading 300 twips.
const std::vector<SizeRun> kRows = {{-1, 300}, {4, 300}, {5, 0}, {0x7fff, 300}};
// Columns of 1200 twips; the heading 600 twips.
const std::vector<SizeRun> kColumns = {{-1, 600}, {0x7fff, 1200}};

// The parameter is the zoom in percent. Expected pixel values are written as multiples of z_, so
// one set of cases serves both zooms.
class AxisTest : public SheetWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    // The original pointers and counts are kept because the document's lists are about to point
    // into vectors it does not own.
    saved_rows_ = {doc_->row_heights, doc_->row_height_count};
    saved_columns_ = {doc_->column_widths, doc_->column_width_count};
    saved_area_ = doc_->area;
    z_ = GetParam() / 100;
    Port &port = window_->port;
    port.zoom_percent = static_cast<int16_t>(GetParam());
    port.zoomed_resolution_x = port.zoomed_resolution_y = kDpi * z_;
    port.zoomed_screen_resolution_x = port.zoomed_screen_resolution_y = kDpi * z_;
    set_runs(kRows, kColumns);
  }
  void TearDown() override {
    // Must come before the base TearDown, so that the document never outlives its borrowed lists
    // while still pointing at them.
    doc_->row_heights = saved_rows_.first;
    doc_->row_height_count = saved_rows_.second;
    doc_->column_widths = saved_columns_.first;
    doc_->column_width_count = saved_columns_.second;
    doc_->area = saved_area_;
    // One test switches the port to a twips layout, so the flag is cleared for the next.
    window_->port.layout_flags = 0;
    SheetWindowTest::TearDown();
  }

  // The document's lists point at the test's runs until the test ends.
  void set_runs(const std::vector<SizeRun> &rows, const std::vector<SizeRun> &columns) {
    // The vectors are copied into members first, so callers may pass temporaries. The pointers
    // taken below hold until the next call.
    rows_ = rows;
    columns_ = columns;
    doc_->row_heights = rows_.data();
    doc_->row_height_count = static_cast<int16_t>(rows_.size());
    doc_->column_widths = columns_.data();
    doc_->column_width_count = static_cast<int16_t>(columns_.size());
  }

  // Lays an axis out as the layout does: the heading, then the scrolling
  // part from `scroll` to the active area's end, over 800 x 600 pixels.
  void build(int is_row, int scroll, int32_t grid_twips) {
    SheetAxis *axis = is_row ? &tail_->layout.rows : &tail_->layout.columns;
    AxisSizeFn size = is_row ? sheetwin_row_height_px : sheetwin_col_width_px;
    // A test may build the same axis more than once, so entries from an earlier build are released
    // first.
    axis_free(axis);
    axis->start = 0;
    axis->end = is_row ? 599 : 799;
    // 15 twips give a gap of 1 pixel at 100 % and 2 at 200 %; 0 stands for no grid lines.
    axis->gap = axis->gap_device = grid_twips ? twips_to_pixels(kDpi * z_, grid_twips) : 0;
    axis->scroll_index = static_cast<int16_t>(scroll);
    // Index -1 is the heading. It is built first and counted as the title part; the second call,
    // with 1 as its last argument, appends the scrolling part behind it.
    axis_build(window_, axis, -1, -1, size, is_row, 0);
    axis->title_count = axis->count;
    // The area's end is read here, so a test that shortens the area must do so before building.
    const int last = is_row ? doc_->area.last_row : doc_->area.last_column;
    axis_build(window_, axis, scroll, last, size, is_row, 1);
    axis_keep_entries(axis);
  }

  // Null means the index was not laid out, as for a hidden row or one scrolled off.
  const AxisEntry *entry_of(const SheetAxis &axis, int index) {
    for (int i = 0; i < axis.count; i++)
      if (axis.entries[i].index == index) return &axis.entries[i];
    return nullptr;
  }

  int z_ = 1;
  std::vector<SizeRun> rows_, columns_;
  std::pair<SizeRun *, int16_t> saved_rows_, saved_columns_;
  SheetBounds saved_area_{};
};

INSTANTIATE_TEST_SUITE_P(Zoom, AxisTest, ::testing::Values(100, 200));

TEST_P(AxisTest, SumSizesFollowTheRunsAndGiveTheDefaultPastTheList) {
  const std::vector<SizeRun> list = {{-1, 300}, {4, 200}, {9, 0}, {0x7fff, 100}};
  const std::vector<SizeRun> short_list = {{-1, 300}, {4, 200}};
  // Sizes the lists do not cover come from the default font: at 12 points a row would be 20 * 12 +
  // 40 = 280 twips and a column 1400 + 80 = 1480.
  const int32_t default_row = 20 * app_default_font_points + 40;
  const int32_t default_column = 1400 * app_default_font_points / 12 + 80;
  // Positions leave out the heading. Rows 0 to 4 take 5 * 200 = 1000 twips and hidden rows add
  // nothing, so row 12 starts at 1000 + 2 * 100 = 1200. A count of 0 ignores the list and uses
  // defaults throughout.
  struct Case {
    const std::vector<SizeRun> *runs;
    int count, index, is_row;
    int32_t size, position;
  } cases[] = {
      {&list, 4, -1, 1, 300, 0},  // the heading: position 0, the first run's size
      {&list, 4, 0, 1, 200, 0},
      {&list, 4, 3, 1, 200, 600},
      {&list, 4, 7, 1, 0, 1000},  // hidden
      {&list, 4, 10, 1, 100, 1000},
      {&list, 4, 12, 1, 100, 1200},
      {&short_list, 2, 6, 1, default_row, 1000 + default_row},
      {&short_list, 2, 6, 0, default_column, 1000 + default_column},
      {&list, 0, 2, 1, default_row, 2 * default_row},
  };
  for (const Case &c : cases) {
    // An unlikely starting value shows that the function really stores a position, even when the
    // answer is 0.
    int32_t position = -7;
    EXPECT_EQ(axis_sum_sizes(window_, c.runs->data(), c.count, c.index, &position, c.is_row),
              c.size)
        << c.index;
    EXPECT_EQ(position, c.position) << c.index;
  }
}

TEST_P(AxisTest, AHiddenRowHasNoEntryAndMapsToTheNextVisibleRow) {
  build(1, 0, kGridTwips);
  const SheetAxis &rows = tail_->layout.rows;
  const int g = rows.gap;
  EXPECT_EQ(g, z_);
  EXPECT_EQ(entry_of(rows, 5), nullptr);
  ASSERT_NE(entry_of(rows, 6), nullptr);
  EXPECT_EQ(rows.entries[0].index, -1);
  EXPECT_EQ(rows.entries[0].first_pixel, g);
  EXPECT_EQ(entry_of(rows, 4)->last_pixel + 1, entry_of(rows, 6)->first_pixel);
  // Six entries precede row 6, the heading and rows 0 to 4, each 20 * z_ pixels. At 100 % that is
  // 1 + 120 = 121.
  EXPECT_EQ(entry_of(rows, 6)->first_pixel, g + 20 * z_ * 6);
  EXPECT_EQ(sheetwin_row_to_y(5, FRACTION_LEADING, 0), entry_of(rows, 6)->first_pixel);
  // Every laid out pixel is tried, so no position can lead to the hidden row.
  for (int32_t y = entry_of(rows, 0)->first_pixel; y < rows.limit; y++) {
    int16_t row = -9;
    uint8_t fraction = 0;
    EXPECT_EQ(sheetwin_y_to_row(y, &row, &fraction), 1) << y;
    EXPECT_NE(row, 5) << y;
  }
}

TEST_P(AxisTest, PixelsInsideARowGiveItsFractions) {
  build(1, 0, kGridTwips);
  const SheetAxis &rows = tail_->layout.rows;
  // A row's s pixels are its content followed by g pixels of grid line: 19 + 1 at 100 %, 38 + 2 at
  // 200 %.
  const int s = 20 * z_, g = rows.gap;
  const int last_content = z_ == 1 ? 241 : 247;
  const int middle = z_ == 1 ? 121 : 128;
  for (int row : {0, 2, 7}) {
    const int32_t f = entry_of(rows, row)->first_pixel;
    struct Case {
      int32_t y;
      int row, fraction;
    } cases[] = {
        {f, row, FRACTION_LEADING},         {f + (s - g) / 2, row, middle},
        {f + s - g - 1, row, last_content}, {f + s - g, row, FRACTION_BEYOND},
        {f + s - 1, row, FRACTION_BEYOND},  {f + s, row == 4 ? 6 : row + 1, FRACTION_LEADING},
    };
    for (const Case &c : cases) {
      int16_t index = -9;
      uint8_t fraction = 0;
      EXPECT_EQ(sheetwin_y_to_row(c.y, &index, &fraction), 1);
      EXPECT_EQ(index, c.row) << c.y;
      EXPECT_EQ(fraction, c.fraction) << c.y;
    }
    EXPECT_EQ(sheetwin_row_to_y(row, FRACTION_LEADING, 0), f);
    EXPECT_EQ(sheetwin_row_to_y(row, FRACTION_LAST_CONTENT, 0), f + s - g - 1);
    // Beyond a row means the middle of its own grid line, and before it the middle of the previous
    // row's. With consecutive rows, one row's beyond is the next one's before.
    EXPECT_EQ(sheetwin_row_to_y(row, FRACTION_BEYOND, 0), f - 1 + s - g / 2);
    EXPECT_EQ(sheetwin_row_to_y(row, FRACTION_BEFORE, 0), f - 1 - g / 2);
  }
}

TEST_P(AxisTest, WithoutGridLinesNoPixelIsBeyondItsRow) {
  build(1, 0, 0);
  const SheetAxis &rows = tail_->layout.rows;
  EXPECT_EQ(rows.gap, 0);
  const int s = 20 * z_;
  const int32_t f = entry_of(rows, 1)->first_pixel;
  int16_t row = -9;
  uint8_t fraction = 0;
  sheetwin_y_to_row(f + s - 1, &row, &fraction);
  // With no gap the row's last pixel is still content, so its fraction stays below the beyond
  // value and the next pixel opens row 2.
  EXPECT_EQ(row, 1);
  EXPECT_EQ(fraction, z_ == 1 ? 241 : 248);
  sheetwin_y_to_row(f + s, &row, &fraction);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(fraction, FRACTION_LEADING);
}

TEST_P(AxisTest, PixelsLeftOfTheScrollingPartWalkBackToTheFirstActiveColumn) {
  build(0, 3, kGridTwips);
  const SheetAxis &columns = tail_->layout.columns;
  const int s = 80 * z_;
  // The first entry after the title part is column 3. Columns 0 to 2 have no entries, so lookups
  // to the left must work back through their sizes.
  const int32_t p0 = columns.entries[columns.title_count].position;
  EXPECT_EQ(columns.entries[columns.title_count].index, 3);
  struct Case {
    int first_active;
    int32_t x;
    int result, column, fraction;
  } cases[] = {
      {0, p0 - 1, 1, 2, FRACTION_BEYOND},          // the grid band of column 2
      {0, p0 - s, 1, 2, FRACTION_LEADING},         // scrolled off
      {0, p0 - 3 * s, 1, 0, FRACTION_LEADING},     // the first active column
      {0, p0 - 3 * s - 1, 1, 0, FRACTION_BEFORE},  // just before it
      {0, p0 - 3 * s - 2, 0, 0, FRACTION_BEFORE}, {2, p0 - s - 1, 1, 2, FRACTION_BEFORE},
      {2, p0 - s - 3, 0, 2, FRACTION_BEFORE},
  };
  for (const Case &c : cases) {
    // Changed after the build, because the lookup itself reads the active area.
    doc_->area.first_column = static_cast<int16_t>(c.first_active);
    int16_t column = -9;
    uint8_t fraction = 7;
    EXPECT_EQ(sheetwin_x_to_col(c.x, &column, &fraction), c.result) << c.x;
    EXPECT_EQ(column, c.column) << c.x;
    EXPECT_EQ(fraction, c.fraction) << c.x;
  }
}

TEST_P(AxisTest, PixelsPastTheActiveAreaGiveItsLastRow) {
  // Set before build, which takes the end of the rows from the area.
  doc_->area.last_row = 10;
  build(1, 0, kGridTwips);
  const SheetAxis &rows = tail_->layout.rows;
  EXPECT_EQ(rows.last_built, 10);
  EXPECT_EQ(rows.limit, entry_of(rows, 10)->last_pixel + 1);
  int16_t row = -9;
  uint8_t fraction = 0;
  // Past the end the call returns 0 but still fills in the last row, so a caller gets a usable
  // index along with the failure.
  EXPECT_EQ(sheetwin_y_to_row(rows.limit + 3, &row, &fraction), 0);
  EXPECT_EQ(row, 10);
  EXPECT_EQ(fraction, FRACTION_BEYOND);
}

TEST_P(AxisTest, TheLastEntryMayReachPastTheAxis) {
  const int g = z_, s = 20 * z_;
  // At 100 % the three rows end on pixel 60, the last of them being row 2's grid line. An axis
  // ending at 59 still counts row 2 as full, at 58 it does not, and at 60 row 3 is built although
  // it starts at 61.
  const int32_t last2 = g + 3 * s - 1;  // last pixel of the third entry (row 2)
  struct Case {
    int32_t end;
    int last_built, last_full, partial;
  } cases[] = {
      {last2 - 1, 2, 2, 1},      // only its grid line cut
      {last2 - g - 1, 2, 1, 0},  // its content cut
      {last2, 3, 2, 0},          // row 3 begins on the pixel after the end
  };
  for (const Case &c : cases) {
    // A local axis built without a heading; its entries are freed at the end of each case.
    SheetAxis axis{};
    axis.end = c.end;
    axis.gap = axis.gap_device = g;
    axis_build(window_, &axis, 0, 0x7fff, sheetwin_row_height_px, 1, 0);
    EXPECT_EQ(axis.last_built, c.last_built) << c.end;
    EXPECT_EQ(axis.last_full, c.last_full) << c.end;
    EXPECT_EQ(axis.partial, c.partial) << c.end;
    EXPECT_EQ(axis.limit, c.end + 1) << c.end;
    axis_keep_entries(&axis);
    // Keeping the entries trims the storage to exactly the number in use.
    EXPECT_EQ(axis.capacity, axis.count);
    axis_free(&axis);
  }
  EXPECT_GE(axis_scratch_capacity(), 256);
}

TEST_P(AxisTest, RangeExtentsAreInTwipsAndMinusOneFrom32767) {
  build(1, 0, kGridTwips);
  build(0, 0, kGridTwips);
  // Four fractions packed one to a byte, as two pairs of leading edge (1) and beyond (255). The
  // top byte is shifted as unsigned because 255 does not fit there in a signed int.
  const uint32_t leading_to_beyond = 1 | 255 << 8 | 1 << 16 | 255u << 24;
  int32_t out[2] = {0, 0};
  // Rows 0 to 9 (row 5 hidden): nine rows of 300 twips, from the leading
  // edge to the middle of the last grid line.
  EXPECT_EQ(sheetwin_range_extent(out, 0 | 9 << 16, 0, leading_to_beyond), out);
  // The same number is expected at both zooms, as the extent is in twips and not in pixels.
  EXPECT_EQ(out[0], 2686);
  // Both directions overflow: 200 visible rows of 300 twips make 60000, and 41 columns of 1200
  // make 49200. The result is then -1, not a wrapped number.
  sheetwin_range_extent(out, 0 | 200 << 16, 0 | 40 << 16, leading_to_beyond);
  EXPECT_EQ(out[0], -1);
  EXPECT_EQ(out[1], -1);
}

TEST_P(AxisTest, ExtentsInATwipsPortReachExactly32767) {
  window_->port.layout_flags = PORT_LAYOUT_TWIPS;
  tail_->view.drawing_flags = 1;
  struct Case {
    int32_t width, extent;
  } cases[] = {{100, 100}, {32767, 32767}, {32768, -1}};
  const uint32_t leading_to_beyond = 1 | 255 << 8 | 1 << 16 | 255u << 24;
  for (const Case &c : cases) {
    // Only column 0 varies. With no grid lines its extent equals its width exactly, which lets the
    // cases sit on either side of 32767 while the row extent stays at 300.
    set_runs(kRows, {{-1, 600}, {0, c.width}, {0x7fff, 1200}});
    build(0, 0, 0);
    build(1, 0, 0);
    int32_t out[2] = {0, 0};
    sheetwin_range_extent(out, 0, 0, leading_to_beyond);
    EXPECT_EQ(out[1], c.extent) << c.width;
    EXPECT_EQ(out[0], 300);
  }
}

}  // namespace
