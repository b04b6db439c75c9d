// Horizontal lines and cell borders of painted rows, as the pixels the
// recorded line calls cover.
#include <set>
#include <utility>

#include "sheetwin/tests/paint_cells_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels band(int y1, int x1, int y2, int x2) {
  Pixels out;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) out.insert({y, x});
  return out;
}

Pixels join(std::initializer_list<Pixels> parts) {
  Pixels out;
  for (const Pixels &p : parts) out.insert(p.begin(), p.end());
  return out;
}

class PaintBordersTest : public CellRowTest {
 protected:
  // Only the outline (border) style draws.
  void borders_only() {
    for (int k : {LINE_TITLE, LINE_GRID, LINE_PAGE_BREAK})
      doc_->line_styles[k].color.flag = PATTERN_NONE;
    tail_->view.view_flags |= VIEW_HEADINGS_OFF;
  }
};

TEST_F(PaintBordersTest, OutlineAroundARangeHasClosedCorners) {
  borders_only();
  // B2:C3 with its outline: left 1, right 2, top 4, bottom 8.
  put_number(1, 1, 1, 0, 0x05);
  put_number(1, 2, 1, 0, 0x06);
  put_number(2, 1, 1, 0, 0x09);
  put_number(2, 2, 1, 0, 0x0a);
  paint(0, 3, 0, 3);
  const Pixels outline = join({band(40, 120, 40, 280), band(80, 120, 80, 280),
                               band(40, 120, 80, 120), band(40, 280, 80, 280)});
  EXPECT_EQ(line_pixels(), outline);
}

TEST_F(PaintBordersTest, TopOfTheLowerAndBottomOfTheUpperCellShareOneBand) {
  borders_only();
  struct Case {
    int row, borders;  // the cell in column B holding the border
    int row1, row2;    // painted rows
  };
  const Case cases[] = {
      {1, 0x04, 0, 3}, {0, 0x08, 0, 3},  // both rows painted
      {1, 0x04, 0, 0}, {0, 0x08, 0, 0},  // only the upper row
      {1, 0x04, 1, 1}, {0, 0x08, 1, 1},  // only the lower row reads the upper's bits
  };
  for (const Case &c : cases) {
    doc_free_sheets(doc_);
    ASSERT_EQ(doc_create_sheets(doc_, 1), 1);
    put_number(c.row, 1, 1, 0, static_cast<uint8_t>(c.borders));
    recorded_calls.clear();
    paint(c.row1, c.row2, 0, 3);
    EXPECT_EQ(line_pixels(), band(40, 121, 40, 200)) << c.row << " " << c.row1 << ".." << c.row2;
  }
}

TEST_F(PaintBordersTest, HiddenOutlineDrawsNoBorders) {
  borders_only();
  tail_->view.view_flags |= VIEW_OUTLINE_HIDDEN;
  put_number(1, 1, 1, 0, 0x0f);
  paint(0, 3, 0, 3);
  EXPECT_TRUE(line_pixels().empty());
}

TEST_F(PaintBordersTest, PageBreakRowGetsItsLineAtItsBottom) {
  borders_only();
  doc_->line_styles[LINE_OUTLINE].color.flag = PATTERN_NONE;
  doc_->line_styles[LINE_PAGE_BREAK].color.flag = PATTERN_SOLID;
  tail_->view.view_flags &= static_cast<uint16_t>(~VIEW_HEADINGS_OFF);
  tail_->layout.rows.entries[2].flags |= AXIS_PAGE_END;  // row 2 ends a page
  paint(0, 3, 0, 2);
  // Nothing is drawn left of A, so the line reaches into that band.
  EXPECT_EQ(line_pixels(), band(60, 40, 60, 280));
  tail_->layout.rows.entries[2].flags = 0;
}

TEST_F(PaintBordersTest, GridRunsAreOneLinePerRow) {
  doc_->line_styles[LINE_OUTLINE].color.flag = PATTERN_NONE;
  paint(1, 1, 0, 4);
  int horizontal = 0;
  for (const DeviceCall &call : recorded_calls) horizontal += call.slot == 6 && call.args[4] == 0;
  EXPECT_EQ(horizontal, 2);  // above the row and under it, each one run
  EXPECT_EQ(line_pixels(), join({band(40, 40, 40, 440), band(60, 40, 60, 440)}));
}

}  // namespace
