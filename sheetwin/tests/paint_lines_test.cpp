// Sheet lines on the recording device: page-break columns and the band a
// pixel-copying scroll leaves between frozen and scrolling columns.
#include <algorithm>

#include "sheetwin/tests/paint_fixture.h"

namespace {

using Line = std::vector<int64_t>;

bool has(const std::vector<Line> &lines, const Line &line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(PaintTest, PageBreakColumnsTakeTheBreakStyle) {
  struct Case {
    uint16_t view_flags;
    ColorSpec break_colour;
    ColorSpec expected;
  } cases[] = {
      {0, kBreak, kBreak},
      {VIEW_BREAKS_UNMARKED, kBreak, kGrid},
      {0, color_spec(0, PATTERN_NONE), kGrid},
  };
  // Column 1 (entry 2) ends a page: its line stands at pixel 200.
  tail_->layout.columns.entries[2].flags |= AXIS_PAGE_END;
  for (const Case &c : cases) {
    tail_->view.view_flags = c.view_flags;
    doc_->line_styles[LINE_PAGE_BREAK].color = c.break_colour;
    paint(0, 0x7fff, 0, 0x7fff, PAINT_ALL);
    EXPECT_TRUE(has(lines_in(c.expected), (Line{21, 200, 599, 200, 1}))) << c.view_flags;
    EXPECT_TRUE(has(lines_in(kGrid), (Line{21, 120, 599, 120, 1})));
  }
}

// Columns 0 and 1 frozen after the heading; the scrolling part starts at
// column 10 at pixel 201, so the band between them is pixel 200.
class ScrolledPaintTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    SheetAxis &columns = tail_->layout.columns;
    columns.title_count = 3;
    for (int p = 3; p < columns.count; p++)
      columns.entries[p].index = static_cast<int16_t>(10 + p - 3);
    tail_->view.view_flags = VIEW_NO_TITLE_COLUMNS;
  }
};

TEST_F(ScrolledPaintTest, NewColumnsRepaintTheScrolledBand) {
  tail_->sel.columns_scrolled = 1;
  paint(0, 0x7fff, 14, 0x7fff, PAINT_ALL);
  EXPECT_EQ(tail_->sel.columns_scrolled, 0);
  // The band is filled, its grid line drawn, and its cells painted inside
  // a clip of the band alone.
  EXPECT_TRUE(has(fills_in(COLOR_WHITE), (Line{21, 200, 599, 200})));
  EXPECT_TRUE(has(lines_in(kGrid), (Line{21, 200, 599, 200, 1})));
  const auto clips = calls(26);
  EXPECT_TRUE(std::any_of(clips.begin(), clips.end(), [](const DeviceCall &c) {
    return c.args[1] == 200 && c.args[3] == 200;
  }));
  EXPECT_EQ(calls(25).size(), calls(29).size());
}

TEST_F(ScrolledPaintTest, VisibleBoundaryNeedsNoBandRepaint) {
  tail_->view.view_flags = 0;  // a title line marks the boundary
  tail_->sel.columns_scrolled = 1;
  paint(0, 0x7fff, 14, 0x7fff, PAINT_ALL);
  EXPECT_FALSE(has(fills_in(COLOR_WHITE), (Line{21, 200, 599, 200})));
  const auto clips = calls(26);
  EXPECT_FALSE(std::any_of(clips.begin(), clips.end(), [](const DeviceCall &c) {
    return c.args[1] == 200 && c.args[3] == 200;
  }));
}

TEST_F(ScrolledPaintTest, TitleColumnsGetTitleLines) {
  tail_->view.view_flags = 0;
  paint(-1, 0x7fff, -1, 0x7fff, PAINT_ALL);
  const auto title = lines_in(kTitle);
  // Column 0's line and the boundary after column 1.
  EXPECT_TRUE(has(title, (Line{20, 120, 599, 120, 1})));
  EXPECT_TRUE(has(title, (Line{20, 200, 599, 200, 1})));
  EXPECT_TRUE(has(lines_in(kGrid), (Line{21, 280, 599, 280, 1})));
}

}  // namespace
