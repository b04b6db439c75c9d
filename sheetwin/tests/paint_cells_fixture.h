// Painting cell rows of the shared test window one row at a time, as the
// sheet painter does: rows of 20 and columns of 80 pixels with a 1-pixel
// grid band behind headings of 20 x 40 (column index c covers pixels
// 41 + 80c to 120 + 80c, row index r 21 + 20r to 40 + 20r), texts 8 pixels
// a character, a cell margin of 2 pixels.
#ifndef VORLA_SHEETWIN_TESTS_PAINT_CELLS_FIXTURE_H
#define VORLA_SHEETWIN_TESTS_PAINT_CELLS_FIXTURE_H

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sheetwin/paint_impl.h"
#include "sheetwin/tests/sheet_window_fixture.h"

class CellRowTest : public SheetWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Stores a text, a number or a blank cell with a format word, a style
  // index and border marks (bits 1 left, 2 right, 4 top, 8 bottom).
  void put_text(int row, int column, const std::string &text, uint16_t format = 0,
                uint16_t style = 0, uint8_t borders = 0);
  void put_number(int row, int column, double value, uint16_t format = 0, uint8_t borders = 0,
                  uint16_t style = 0);
  // Paints sheet rows row1..row2, columns col1..col2, as the painter's
  // row loop does (edge arrays cleared first).
  void paint(int row1, int row2, int col1, int col2);

  struct DrawnText {
    std::string text;
    int32_t baseline, anchor;
    int flags;
    bool clipped;
    std::vector<int64_t> clip;  // {top, left, bottom, right} when clipped
    uint32_t colour;            // of the last font selected before it
  };
  std::vector<DrawnText> drawn_texts() const;
  // Every pixel the line calls covered, as (y, x).
  std::set<std::pair<int, int>> line_pixels() const;

  std::vector<PaintItem> items_;
  std::vector<uint8_t> previous_, next_;
};

#endif
