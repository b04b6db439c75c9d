// Rounding of the painter's unit conversions and the choice and skipping
// of fills.
#include "graphics/port.h"
#include "sheetwin/tests/paint_fixture.h"

namespace {

// An inch is 1440 twips, so the result is dpi * twips / 1440. At 96 dpi 22 twips are 1.47 pixels
// and give 1, while 23 are 1.53 and give 2. A nonzero length that would round to 0 becomes one
// pixel of its sign, as 7 twips do, but 0 dpi gives 0.
TEST(PaintUnits, TwipsToPixelsRoundsHalfAwayAndNeverVanishes) {
  struct Case {
    int32_t dpi, twips, pixels;
  } cases[] = {
      {96, 1440, 96},
      {96, 15, 1},
      {96, 1, 1},
      {96, -1, -1},
      {96, 0, 0},
      {96, 7, 1},
      {96, 22, 1},
      {96, 23, 2},
      {96, -23, -2},
      {72, 10, 1},
      {96, 2000000000, 133333333},
      {0, 100, 0},
  };
  Port *saved = current_port;
  // The conversion consults the global port, so the table runs without one. The old port is put
  // back at the end, since twips_port dies with this function.
  current_port = nullptr;
  for (const Case &c : cases)
    EXPECT_EQ(twips_to_port_pixels(c.dpi, c.twips), c.pixels) << c.dpi << " " << c.twips;
  Port twips_port{};
  // A port laid out in twips takes lengths unconverted: 23 stays 23 instead of becoming 2.
  twips_port.layout_flags = PORT_LAYOUT_TWIPS;
  current_port = &twips_port;
  EXPECT_EQ(twips_to_port_pixels(96, 23), 23);
  current_port = saved;
}

// The result is value * num / den: 6 / 4 is 1.5 and gives 2, and 1 / 4 is raised to 1 rather than
// lost. The product needs more than 32 bits, 3000000000 is capped at 2147483647, and a zero den
// returns the value unchanged.
TEST(PaintUnits, ScaleRoundsHalfAwayInWideArithmetic) {
  struct Case {
    int32_t den, num, value, result;
  } cases[] = {
      {100, 200, 3, 6},
      {3, 1, 1, 1},
      {2, 1, 1, 1},
      {2, 1, -1, -1},
      {4, 1, 1, 1},
      {4, 1, 5, 1},
      {4, 1, 6, 2},
      {4, 1, -6, -2},
      {100, 1, 0, 0},
      {-2, 1, 3, -2},
      {1000, 3000, 1000000000, 2147483647},
      {1440, 96, 1000000000, 66666667},
      {0, 5, 7, 7},
  };
  for (const Case &c : cases)
    EXPECT_EQ(scale_round(c.den, c.num, c.value), c.result)
        << c.den << " " << c.num << " " << c.value;
}

TEST_F(PaintTest, FillsSkipTheColourUnderTheCells) {
  const ColorSpec red = color_spec(0x0000ff, PATTERN_SOLID);
  paint_state.document = doc_;
  paint_state.fill_override_on = 0;
  // The painted rectangle and the area are equal, so in the table the position never prevents a
  // fill.
  const int32_t rect[4] = {0, 0, 9, 9};
  std::copy(rect, rect + 4, paint_state.painted);
  std::copy(rect, rect + 4, paint_state.area);
  struct Case {
    int16_t style;
    ColorSpec under;
    int16_t force;
    bool filled;
  } cases[] = {
      {0, COLOR_WHITE, 0, false},  // format 0 over format 0
      {0, COLOR_WHITE, 1, true},   // forced
      {0, red, 0, true},
      {FILL_HEADING, COLOR_WHITE, 0, true},
      {FILL_SELECTED, COLOR_WHITE, 0, true},
  };
  for (const Case &c : cases) {
    recorded_calls.clear();
    paint_state.fill_style = c.style;
    paint_state.under_cells = ColorPair{c.under, COLOR_WHITE};
    paint_state.force_fill = c.force;
    paint_fill_area();
    EXPECT_EQ(!calls(31).empty(), c.filled) << c.style;
  }
  // An area outside the painted rectangle is not filled.
  recorded_calls.clear();
  // With the fill forced, the rectangle is the one thing left that can stop it.
  paint_state.force_fill = 1;
  const int32_t away[4] = {20, 20, 30, 30};
  std::copy(away, away + 4, paint_state.area);
  paint_fill_area();
  EXPECT_TRUE(calls(31).empty());
  paint_state.force_fill = 0;
}

// Answer 1 means the view hides the style, and no pen is set. Answer 2 means the line would be
// white, though its pen is still set. Page breaks are hidden along with the grid.
TEST_F(PaintTest, LineStyleAnswers) {
  paint_state.document = doc_;
  paint_state.tail = tail_;
  struct Case {
    int style;
    uint16_t view_flags;
    // With PATTERN_EMPTY the second colour decides: white there gives 2 even for a coloured line,
    // and black gives 0 even for a white one.
    ColorSpec colour, pattern;
    int answer;
  } cases[] = {
      {LINE_GRID, 0, kGrid, COLOR_WHITE, 0},
      {LINE_GRID, VIEW_GRID_HIDDEN, kGrid, COLOR_WHITE, 1},
      {LINE_PAGE_BREAK, VIEW_GRID_HIDDEN, kGrid, COLOR_WHITE, 1},
      {LINE_OUTLINE, VIEW_OUTLINE_HIDDEN, kGrid, COLOR_WHITE, 1},
      {LINE_TITLE, VIEW_TITLE_LINES_HIDDEN, kGrid, COLOR_WHITE, 1},
      {LINE_GRID, 0, COLOR_WHITE, COLOR_BLACK, 2},
      {LINE_GRID, 0, color_spec(0x123456, PATTERN_EMPTY), COLOR_WHITE, 2},
      {LINE_GRID, 0, color_spec(0xffffff, PATTERN_EMPTY), COLOR_BLACK, 0},
  };
  for (const Case &c : cases) {
    recorded_calls.clear();
    tail_->view.view_flags = c.view_flags;
    doc_->line_styles[c.style] = LineStyle{c.colour, c.pattern, 30};
    EXPECT_EQ(paint_set_line_style(c.style), c.answer) << c.style << " " << c.view_flags;
    const auto pens = calls(4);
    EXPECT_EQ(pens.size(), c.answer == 1 ? 0u : 1u);
    if (!pens.empty()) {
      EXPECT_EQ(pens[0].args,
                (std::vector<int64_t>{color_spec_word(c.colour), color_spec_word(c.pattern), 30}));
    }
  }
}

}  // namespace
