// The painter's main sequence on the recording device: what a paint
// draws, queues or leaves alone. Rows are 20 and columns 80 pixels with a
// 1-pixel grid band; the heading row spans pixels 1-20, the heading
// column 1-40; row r spans 21 + 20r to 40 + 20r, column c 41 + 80c to
// 120 + 80c.
#include <algorithm>

#include "sheetwin/entry_window.h"
#include "sheetwin/tests/paint_fixture.h"
#include "shell/window_registry.h"

namespace {

using Line = std::vector<int64_t>;

bool has(const std::vector<Line> &lines, const Line &line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(PaintTest, EverythingPaintsHeadingsCornerLinesAndBackground) {
  paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL);
  ASSERT_FALSE(recorded_calls.empty());
  EXPECT_EQ(recorded_calls.front().slot, 2);
  // The background, widened to the window's edges.
  EXPECT_TRUE(has(fills_in(COLOR_WHITE), Line{0, 0, 599, 799}));
  // Heading backgrounds in two merged runs: the heading row with the
  // corner, then the heading column below it.
  const auto headings = fills_in(kHeadingFill);
  ASSERT_EQ(headings.size(), 2u);
  EXPECT_EQ(headings[0], (Line{1, 1, 20, 799}));
  EXPECT_EQ(headings[1], (Line{21, 1, 599, 40}));
  const auto labels = texts();
  EXPECT_EQ(labels.front(), "A");
  EXPECT_NE(std::find(labels.begin(), labels.end(), "J"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "29"), labels.end());
  const auto outline = lines_in(kOutline);
  for (const Line &l : {Line{0, 0, 0, 799, 0}, Line{20, 0, 20, 799, 0}, Line{1, 120, 19, 120, 1},
                        Line{0, 40, 599, 40, 1}, Line{40, 1, 40, 39, 0}})
    EXPECT_TRUE(has(outline, l)) << l[0] << "," << l[1] << "," << l[2] << "," << l[3];
  EXPECT_TRUE(has(lines_in(kGrid), (Line{21, 120, 599, 120, 1})));
  EXPECT_TRUE(lines_in(kTitle).empty());
  const int32_t painted[4] = {20, 40, 599, 799};
  EXPECT_TRUE(std::equal(painted, painted + 4, tail_->paint.painted));
  // Clips are paired and the window's port is current again at the end.
  EXPECT_EQ(calls(25).size(), calls(29).size());
  EXPECT_EQ(recorded_calls.back().slot, 2);
}

TEST_F(PaintTest, CellsOnlyLeaveTheHeadingsAlone) {
  paint(0, 0x7fff, 0, 0x7fff, PAINT_ALL);
  EXPECT_TRUE(texts().empty());
  EXPECT_TRUE(calls(10).empty());
  EXPECT_TRUE(fills_in(kHeadingFill).empty());
  // The only outline is the first row's top band, drawn with the row
  // across its columns (the last one reaches past the window).
  for (const auto &l : lines_in(kOutline)) EXPECT_EQ(l, (Line{20, 41, 20, 840, 0}));
  EXPECT_FALSE(lines_in(kGrid).empty());
  const int32_t painted[4] = {20, 40, 599, 799};
  EXPECT_TRUE(std::equal(painted, painted + 4, tail_->paint.painted));
}

TEST_F(PaintTest, NoScrollableCellFillsOnlyTheContent) {
  tail_->layout.columns.title_count = tail_->layout.columns.count;
  paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL);
  EXPECT_EQ(recorded_slots(), (std::vector<int>{2, 5, 31}));
  EXPECT_EQ(fills_in(COLOR_WHITE), (std::vector<Line>{{0, 0, 599, 799}}));
}

TEST_F(PaintTest, RangeOutsideTheVisibleCellsPaintsNothing) {
  struct Case {
    int row1, row2, col1, col2;
  } cases[] = {{100, 200, 0, 3}, {0, 3, 50, 60}, {0, 0x7fff, 20, 0x7fff}};
  for (const Case &c : cases) {
    paint(c.row1, c.row2, c.col1, c.col2, PAINT_ALL);
    EXPECT_EQ(recorded_slots(), (std::vector<int>{2})) << c.row1 << " " << c.col1;
  }
}

TEST_F(PaintTest, DeferredOrExposedAreasAreQueued) {
  // The window reaches beyond the laid-out cells.
  window_->port.view = Rect{0, 0, 699, 899};
  struct Case {
    uint16_t flags, extra;
    int expose;
    int row2, col2;
    Line queued;
  } cases[] = {
      {PAINT_ALL | PAINT_DEFER, 0, 0, 2, 1, {21, 41, 80, 200}},
      {PAINT_ALL, PAINT_DEFER, 0, 2, 1, {21, 41, 80, 200}},
      {PAINT_ALL, 0, 1, 2, 1, {21, 41, 80, 200}},
      // A full repaint of the last column and row reaches the window edges;
      // a partial one stays on the cells.
      {PAINT_ALL, 0, 1, 0x7fff, 0x7fff, {21, 41, 699, 899}},
      {PAINT_ALL, 0, 1, 0x7fff, 3, {21, 41, 699, 360}},
      {PAINT_CELLS, 0, 1, 0x7fff, 0x7fff, {21, 41, 599, 799}},
  };
  for (const Case &c : cases) {
    paint_extra_flags = c.extra;
    expose_pending = c.expose;
    paint(0, c.row2, 0, c.col2, c.flags);
    const auto queued = calls(RECORDED_UPDATE_SLOT + 0);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].args, c.queued);
    EXPECT_TRUE(calls(31).empty());
  }
}

TEST_F(PaintTest, PageWindowQueuesNothingAndFillsNoBackground) {
  tail_->layout.continuous = 0;
  expose_pending = 1;
  paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL | PAINT_DEFER);
  EXPECT_TRUE(calls(RECORDED_UPDATE_SLOT + 0).empty());
  EXPECT_TRUE(fills_in(COLOR_WHITE).empty());
  EXPECT_FALSE(texts().empty());
}

TEST_F(PaintTest, ZeroGridWidthDropsTheVerticalLines) {
  doc_->grid_width = 0;
  paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL);
  // The hand-made axes keep their 1-pixel row bands: only vertical lines count.
  for (const auto &l : lines_in(kGrid)) EXPECT_EQ(l[4], 0);
  EXPECT_TRUE(lines_in(kTitle).empty());
  EXPECT_FALSE(lines_in(kOutline).empty());
}

TEST_F(PaintTest, HiddenOutlineLetsTheGridDrawTheBoundary) {
  tail_->view.view_flags = VIEW_OUTLINE_HIDDEN;
  paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL);
  EXPECT_TRUE(lines_in(kOutline).empty());
  EXPECT_TRUE(has(lines_in(kGrid), (Line{20, 40, 599, 40, 1})));
  EXPECT_TRUE(has(lines_in(kTitle), (Line{20, 40, 599, 40, 1})));
}

TEST_F(PaintTest, HiddenOrClosedWindowsAreNotPainted) {
  const uint16_t states[] = {WIN_HIDDEN, WIN_ICONIFIED};
  for (uint16_t state : states) {
    window_->flags |= state;
    paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL);
    EXPECT_TRUE(recorded_calls.empty());
    window_->flags &= static_cast<uint16_t>(~state);
  }
  screen_updating[0] = 0;
  paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL);
  EXPECT_TRUE(recorded_calls.empty());
}

TEST_F(PaintTest, ScrolledFlagsAreClearedByAPaint) {
  tail_->sel.rows_scrolled = tail_->sel.columns_scrolled = 1;
  paint(3, 5, 2, 4, PAINT_ALL);
  EXPECT_EQ(tail_->sel.rows_scrolled, 0);
  EXPECT_EQ(tail_->sel.columns_scrolled, 0);
}

TEST_F(PaintTest, TextSettingsArePutBack) {
  uint8_t settings[4] = {7, 7, 7, 7};
  std::copy(settings, settings + 4, window_->port.text_attributes);
  tail_->view.drawing_flags = 4;
  paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL);
  EXPECT_TRUE(std::equal(settings, settings + 4, window_->port.text_attributes));
}

}  // namespace

namespace {

TEST_F(PaintTest, HiddenCellsShowTheHeadingBackground) {
  tail_->view.view_flags = VIEW_CELLS_HIDDEN;
  paint(0, 0x7fff, 0, 0x7fff, PAINT_ALL);
  EXPECT_TRUE(has(fills_in(kHeadingFill), (Line{20, 40, 599, 799})));
  EXPECT_TRUE(lines_in(kGrid).empty());
  // A heading background of the window's colour leaves the cells as they are.
  doc_->heading_color = COLOR_WHITE;
  paint(0, 0x7fff, 0, 0x7fff, PAINT_ALL);
  EXPECT_FALSE(has(fills_in(COLOR_WHITE), (Line{20, 40, 599, 799})));
}

}  // namespace
