// The worksheet window layout: gaps, the edit bar and tab bar above the
// axes, the frozen and scrolling parts, anchoring, panes and the scaled
// mapping, on the headless window of the fixture (800 x 600 at 96 dpi).
#include "sheetwin/layout.h"

#include <gtest/gtest.h>

#include "graphics/port.h"
#include "graphics/zoom.h"
#include "objects/object_items.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// These flags hide things, so a test shows a bar or a title strip by leaving its flag out.
constexpr uint16_t kNoBars = VIEW_EDIT_BAR_HIDDEN | VIEW_TAB_BAR_HIDDEN;
constexpr uint16_t kNoTitles = VIEW_NO_TITLE_ROWS | VIEW_NO_TITLE_COLUMNS;

// Starts each test from bare axes, without bars or titles, and with a grid width of 15 twips,
// which is one pixel at 96 dpi (1440 / 96 = 15). The tests change the view or the document, call
// run_layout and read the result from the window's layout. Grid width and line styles belong to
// the document and are put back.
class LayoutTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    saved_grid_ = doc_->grid_width;
    for (int i = 0; i < 4; i++) saved_styles_[i] = doc_->line_styles[i];
    doc_->grid_width = 15;
    tail_->view.view_flags = kNoBars | kNoTitles;
  }
  void TearDown() override {
    // The metric is shared by whatever draws on the recording device, so a test that changed it
    // must not leave it so.
    recording_metric = 10;
    doc_->grid_width = saved_grid_;
    for (int i = 0; i < 4; i++) doc_->line_styles[i] = saved_styles_[i];
    SheetWindowTest::TearDown();
  }

  // Draws (pattern 1) or hides (0) the outline, title and grid lines.
  void set_lines(int outline, int title, int grid) {
    // The styles are found by position: 0 is the outline, 1 the title line, 2 the grid. The fourth
    // is left as it is.
    doc_->line_styles[0].color.flag = static_cast<uint8_t>(outline);
    doc_->line_styles[1].color.flag = static_cast<uint8_t>(title);
    doc_->line_styles[2].color.flag = static_cast<uint8_t>(grid);
  }

  SheetLayout &layout() { return tail_->layout; }

  int16_t saved_grid_ = 0;
  LineStyle saved_styles_[4] = {};
};

// The order is top, left, bottom, right. A failure is reported at these lines, so the caller has
// to be told from the test's name or trace.
void expect_rect(const int32_t *r, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  EXPECT_EQ(r[0], top);
  EXPECT_EQ(r[1], left);
  EXPECT_EQ(r[2], bottom);
  EXPECT_EQ(r[3], right);
}

// The gap is the width in twips times the zoomed resolution over 1440. At 200 percent that is 15 *
// 192 / 1440 = 2 pixels. One twip would come to less than a pixel and is raised to 1, while 0
// stays 0.
TEST_F(LayoutTest, GapsFollowTheGridLineWidth) {
  struct Case {
    int16_t twips;
    int zoom;
    int32_t gap;
  } cases[] = {{0, 100, 0}, {1, 100, 1}, {15, 100, 1}, {15, 200, 2}, {30, 100, 2}};
  for (const Case &c : cases) {
    Port &port = window_->port;
    port.zoom_percent = static_cast<int16_t>(c.zoom);
    // Nothing else in the test rescales the port, so percentage and resolutions are set together
    // to agree.
    port.zoomed_resolution_x = port.zoomed_resolution_y = 96 * c.zoom / 100;
    port.zoomed_screen_resolution_x = port.zoomed_screen_resolution_y = 96 * c.zoom / 100;
    doc_->grid_width = c.twips;
    run_layout(LAYOUT_FULL);
    EXPECT_EQ(layout().rows.gap, c.gap) << c.twips;
    EXPECT_EQ(layout().columns.gap, c.gap) << c.twips;
    // The layout also copies the grid width into each of the document's line styles.
    for (const LineStyle &style : doc_->line_styles) EXPECT_EQ(style.width, c.twips);
    EXPECT_EQ(layout().rows.entries[0].first_pixel, c.gap);
  }
}

// The margins differ, 3 above and 4 at the left, so that swapped axes would show up. A box that
// isn't laid out has -2 on all four edges.
TEST_F(LayoutTest, TheEditBarAndTabBarComeBeforeTheRows) {
  layout().margins[0] = 3;
  layout().margins[1] = 4;
  run_layout(LAYOUT_FULL);
  // Neither bar: the axes start at the margins.
  EXPECT_EQ(layout().rows.start, 3);
  EXPECT_EQ(layout().columns.start, 4);
  expect_rect(layout().direction_pad, -2, -2, -2, -2);
  expect_rect(layout().edit_text_copy, -2, -2, -2, -2);

  // The edit bar alone, measured with metrics of 10: buttons of 23.
  tail_->view.view_flags = VIEW_TAB_BAR_HIDDEN | kNoTitles;
  run_layout(LAYOUT_FULL);
  EXPECT_EQ(layout().button_size, 23);
  // The edges are inclusive. The pad begins 2 pixels inside the margins (3 + 2 and 4 + 2) and is
  // two buttons high with 3 pixels between them: 2 * 23 + 3 = 49, from 5 to 53. The button bar
  // takes the upper of these rows, the reference box and second group the lower.
  expect_rect(layout().direction_pad, 5, 6, 53, 54);
  expect_rect(layout().button_bar, 5, 58, 27, 261);
  expect_rect(layout().reference_box, 31, 58, 53, 212);
  expect_rect(layout().second_group, 31, 213, 53, 261);
  expect_rect(layout().edit_text, 5, 263, 54, 797);
  expect_rect(layout().edit_text_copy, 5, 263, 54, 797);
  EXPECT_EQ(layout().rows.start, 53 + 4);

  // Both: the tab bar begins 1 pixel below the pad, the rows after it.
  tail_->view.view_flags = kNoTitles;
  run_layout(LAYOUT_FULL);
  EXPECT_EQ(layout().tab_bar[0], 53 + 1);
  EXPECT_EQ(layout().rows.start, layout().tab_bar[2] + 1);
  EXPECT_EQ(layout().rows.entries[0].first_pixel, layout().rows.start + layout().rows.gap);

  // The tab bar alone starts at the margin.
  tail_->view.view_flags = VIEW_EDIT_BAR_HIDDEN | kNoTitles;
  run_layout(LAYOUT_FULL);
  EXPECT_EQ(layout().tab_bar[0], 3);
  EXPECT_EQ(layout().rows.start, layout().tab_bar[2] + 1);
}

// The larger metrics follow 2 * metric + 15: 8 gives 31 and 20 gives 55. For 7 this would be 29,
// which is raised to 30.
TEST_F(LayoutTest, TheTabBarIsAtLeast30High) {
  tail_->view.view_flags = VIEW_EDIT_BAR_HIDDEN | kNoTitles;
  struct Case {
    int32_t metric, height;
  } cases[] = {{2, 30}, {7, 30}, {8, 31}, {20, 55}};
  for (const Case &c : cases) {
    recording_metric = c.metric;
    run_layout(LAYOUT_FULL);
    const int32_t *bar = layout().tab_bar;
    EXPECT_EQ(bar[2] - bar[0], c.height) << c.metric;
    expect_rect(layout().nav_buttons[1], bar[0] + 5, 20, bar[2] - 8, 40);
    // The boxes are placed from the right edge of the window: the first begins at 799 - 48 = 751,
    // and the second ends at 751 + 24 + 20 = 795.
    EXPECT_EQ(layout().status_boxes[0][1], 799 - 48);
    EXPECT_EQ(layout().status_boxes[1][3], 799 - 48 + 24 + 20);
    // The boxes sit 2 pixels above the middle of the bar, with integer division. At a height of 31
    // that is 11 / 2 - 2 = 3 pixels below its top.
    EXPECT_EQ(layout().status_boxes[0][0], bar[0] + (c.height - 20) / 2 - 2);
  }
}

// The three frozen entries are the heading and title rows 0 and 1, so entry 3 is the first that
// scrolls.
TEST_F(LayoutTest, ScrollingRowsNeverMovesTheTitleRows) {
  tail_->view.view_flags = kNoBars | VIEW_NO_TITLE_COLUMNS;
  tail_->view.title_rows[0] = 0;
  tail_->view.title_rows[1] = 1;
  run_layout(LAYOUT_FULL);
  SheetAxis &rows = layout().rows;
  ASSERT_EQ(rows.title_count, 3);
  // This is a copy, while rows is a reference to the live axis; the next layouts rewrite the
  // entries it is compared with.
  const AxisEntry title = rows.entries[2];
  EXPECT_EQ(title.index, 1);
  EXPECT_EQ(layout().first_scrollable_row, 2);
  EXPECT_EQ(rows.entries[3].index, 2);

  // A scroll is asked for by setting scroll_index and laying out the rows again. The layout
  // settles the index and writes it to the view's first_row.
  rows.scroll_index = 10;
  run_layout(LAYOUT_ROWS);
  EXPECT_EQ(rows.entries[2].index, title.index);
  EXPECT_EQ(rows.entries[2].first_pixel, title.first_pixel);
  EXPECT_EQ(rows.entries[3].index, 10);
  EXPECT_EQ(rows.entries[3].first_pixel, title.last_pixel + 1);
  EXPECT_EQ(tail_->view.first_row, 10);

  // Below the first scrollable row: raised to it.
  rows.scroll_index = 0;
  run_layout(LAYOUT_ROWS);
  EXPECT_EQ(rows.scroll_index, 2);
  EXPECT_EQ(rows.entries[3].index, 2);
  EXPECT_EQ(tail_->view.first_row, 2);
}

// The title ranges stay set throughout, so the view flags alone decide which strips exist. A strip
// that is left out has -2 as its first index, and the corner has rows or columns only as far as
// the matching title strip does.
TEST_F(LayoutTest, PanesTakeTheTitleRangesOrNone) {
  struct Case {
    uint16_t flags;
    int16_t title_rows, title_columns;  // first index of the strips, -2 when none
  } cases[] = {
      {kNoTitles, -2, -2},
      {VIEW_NO_TITLE_COLUMNS, 0, -2},
      {VIEW_NO_TITLE_ROWS, -2, 0},
      {0, 0, 0},
  };
  tail_->view.title_rows[0] = 0;
  tail_->view.title_rows[1] = 1;
  tail_->view.title_columns[0] = 0;
  tail_->view.title_columns[1] = 0;
  for (const Case &c : cases) {
    tail_->view.view_flags = kNoBars | c.flags;
    run_layout(LAYOUT_FULL);
    const SheetPane *p = layout().panes;
    const SheetAxis &rows = layout().rows, &columns = layout().columns;
    EXPECT_EQ(p[PANE_SCROLLING].rows[0], rows.scroll_index);
    EXPECT_EQ(p[PANE_SCROLLING].rows[1], rows.last_built);
    EXPECT_EQ(p[PANE_SCROLLING].columns[0], columns.scroll_index);
    // The axis limit is one past the last pixel, while pane edges are inclusive.
    EXPECT_EQ(p[PANE_SCROLLING].pixels[3], columns.limit - 1);
    EXPECT_EQ(p[PANE_TOP].rows[0], c.title_rows) << c.flags;
    EXPECT_EQ(p[PANE_CORNER].rows[0], c.title_rows) << c.flags;
    EXPECT_EQ(p[PANE_LEFT].columns[0], c.title_columns) << c.flags;
    EXPECT_EQ(p[PANE_CORNER].columns[0], c.title_columns) << c.flags;
    EXPECT_EQ(p[PANE_TOP].columns[0], columns.scroll_index);
    EXPECT_EQ(p[PANE_LEFT].rows[0], rows.scroll_index);
    // This pane covers titles and cells together, so it starts at 0 with titles and at the scroll
    // index without.
    EXPECT_EQ(p[PANE_ALL].rows[0], c.title_rows == 0 ? 0 : rows.scroll_index);
    EXPECT_EQ(p[PANE_ALL].columns[0], c.title_columns == 0 ? 0 : columns.scroll_index);
    EXPECT_EQ(p[PANE_ALL].rows[1], rows.last_built);
  }
}

// The gap before the first scrolling column may hold an outline, a title line or a plain grid
// line. Only in the last case does the pane start earlier to take it in, by one pixel at this grid
// width. The title pattern counts only while a title strip is shown, which is why the last two
// cases differ.
TEST_F(LayoutTest, TheGridLineBeforeTheScrollingCellsBelongsToThemWithoutOtherLines) {
  struct Case {
    int outline, title, grid;
    uint16_t flags;
    bool moved;
  } cases[] = {
      {0, 0, 1, kNoTitles, true},                      // only grid lines
      {1, 0, 1, kNoTitles, false},                     // the outline is drawn there
      {0, 0, 1, kNoTitles | VIEW_GRID_HIDDEN, false},  // nothing but the heading
      {0, 1, 1, VIEW_NO_TITLE_ROWS, false},            // a title line is drawn
      {0, 1, 1, kNoTitles, true},                      // the title line goes with the titles
  };
  tail_->view.title_columns[0] = 0;
  tail_->view.title_columns[1] = 1;
  for (const Case &c : cases) {
    set_lines(c.outline, c.title, c.grid);
    tail_->view.view_flags = kNoBars | c.flags;
    run_layout(LAYOUT_FULL);
    const SheetAxis &columns = layout().columns;
    // The frozen entries come first, so the entry at title_count is the first scrolling column.
    const AxisEntry &first = columns.entries[columns.title_count];
    const int32_t shift = c.moved ? columns.gap : 0;
    EXPECT_EQ(layout().panes[PANE_SCROLLING].pixels[1], first.first_pixel - shift)
        << c.outline << c.title << c.grid << " " << c.flags;
  }
}

// The window grows from 600 to 900 pixels. Anchoring keeps the last full row and fills the new
// space from above, so the scroll index falls below 100.
TEST_F(LayoutTest, AnchoringAfterGrowthKeepsTheLastFullRowAtTheBottom) {
  layout().rows.scroll_index = 100;
  run_layout(LAYOUT_FULL);
  SheetAxis &rows = layout().rows;
  const int16_t last_full = rows.last_full;
  ASSERT_GT(last_full, 100);
  // The bottom edge is inclusive, so it is one less than the height, and both have to change
  // together.
  window_->port.view.bottom = 899;
  window_->port.view_height = 900;
  run_layout(LAYOUT_ROWS_FROZEN | LAYOUT_ROWS_ANCHOR);
  EXPECT_EQ(rows.end, 899);
  EXPECT_LT(rows.scroll_index, 100);
  EXPECT_EQ(rows.last_full, last_full);
  // No further row above would still fit.
  const int32_t above = sheetwin_row_height_px(window_, rows.scroll_index - 1);
  // Adds up the frozen part, the row just above the scroll index and the rows down to the last
  // full one. The sum must pass the axis end, or the layout stopped scrolling back too early.
  int32_t bottom = rows.entries[rows.title_count - 1].last_pixel + above;
  for (int r = rows.scroll_index; r <= last_full; r++) bottom += sheetwin_row_height_px(window_, r);
  EXPECT_GT(bottom, rows.end);
  EXPECT_EQ(tail_->view.first_row, rows.scroll_index);
}

// The source rectangle is in the axes' unscaled positions and the destination in pixels. Both
// reach from the heading entry to the end of the last one built, and the destination's far edges
// are one past the last pixel.
TEST_F(LayoutTest, TheScaledMappingCoversTheAxesAndIsPoppedAgain) {
  run_layout(LAYOUT_FULL);
  const SheetAxis &rows = layout().rows, &columns = layout().columns;
  const AxisEntry &rn = rows.entries[rows.count - 1], &cn = columns.entries[columns.count - 1];
  const ScaledMapping &m = layout().mapping;
  EXPECT_EQ(m.source[0], rows.entries[0].position);
  EXPECT_EQ(m.source[3], cn.position + cn.size);
  expect_rect(m.destination, rows.entries[0].first_pixel, columns.entries[0].first_pixel,
              rn.last_pixel + 1, cn.last_pixel + 1);
  EXPECT_EQ(m.source_resolution[0], 96);
  EXPECT_EQ(m.destination_resolution[1], 96);
  // A zoom depth of 0 and the old right edge show that the layout left no zoom pushed on the port.
  EXPECT_EQ(zoom_depth(&window_->port), 0);
  EXPECT_EQ(window_->port.view.right, 799);
  recorded_calls.clear();
  // The call arrives as slot 18, so dev_ops again leads to the recording device after the layout.
  dev_ops->font_height();
  EXPECT_EQ(recorded_slots(), std::vector<int>{18});
}

// The flags would allow both bars, but a page layout leaves them out and its rows start at 0.
// Points are rounded to whole pixels by adding half of 72: (300 + 36) / 72 = 4. Back in a
// continuous window the value is 1.
TEST_F(LayoutTest, APageWindowHasNoBarsAndPrinterPoints) {
  layout().continuous = 0;
  doc_->print_config.resolution_h = 300;
  tail_->view.view_flags = kNoTitles;
  run_layout(LAYOUT_PAGE);
  EXPECT_EQ(layout().pixels_per_point, (300 + 36) / 72);
  EXPECT_EQ(layout().rows.start, 0);
  expect_rect(layout().edit_text, -2, -2, -2, -2);
  layout().continuous = 1;
  tail_->view.view_flags = kNoBars | kNoTitles;
  run_layout(LAYOUT_FULL);
  EXPECT_EQ(layout().pixels_per_point, 1);
}

TEST_F(LayoutTest, TheWindowBecomesCurrentAndAnUnopenedPortIsLeftAlone) {
  // No window is current beforehand, so the check below can only be met by the layout itself.
  sheetwin_make_current(nullptr);
  // A zoomed resolution of 0 marks the port as not opened; the layout then builds no entries on
  // either axis.
  window_->port.zoomed_resolution_x = 0;
  run_layout(LAYOUT_FULL);
  EXPECT_EQ(current_sheet_window, window_);
  EXPECT_EQ(layout().rows.count, 0);
  EXPECT_EQ(layout().columns.count, 0);
}

// With nothing selected the result is null; otherwise the list is followed from the head to its
// last item.
TEST_F(LayoutTest, ObjectItemsGiveTheLastSelectionItem) {
  EXPECT_EQ(sheetwin_build_object_items(), nullptr);
  SelectionItem second{};
  second.kind = SEL_ITEM_CELLS;
  tail_->sel.head.kind = SEL_ITEM_CELLS;
  tail_->sel.head.next = &second;
  EXPECT_EQ(sheetwin_build_object_items(), &second);
  // The second item lives on this test's stack, so the head is reset before teardown can follow
  // the link to it.
  tail_->sel.head = SelectionItem{};
}

}  // namespace
