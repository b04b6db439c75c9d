// Arrows through the recording device: the head's outline from its shape,
// its pen made solid and narrowed to the head, the port's pen and fill set
// back, and the arrow of the drawing statement reached through the
// kernel's hook.
#include "objects/arrow_head.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/arrow_hook.h"
#include "graphics/device.h"
#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/tests/recording_table.h"

namespace {

constexpr ColorSpec kFill = color_spec(0x3366cc, PATTERN_SOLID);
constexpr ColorSpec kPen = color_spec(0x102030, PATTERN_SOLID);
constexpr int64_t kFillWord = color_spec_word(kFill), kPenWord = color_spec_word(kPen);

// The device calls that trace a closed outline: a move and lines.
Calls traced(const std::vector<Point> &points) {
  Calls out;
  for (size_t i = 0; i < points.size(); i++)
    out.push_back({i == 0 ? 8 : 7, points[i].v, points[i].h});
  return out;
}

// At 1440 dpi a twip is a pixel: a head of size 315 has the shape's own
// coordinates.
class ArrowHead : public RecordingTable {
 protected:
  void SetUp() override {
    RecordingTable::SetUp();
    saved_port_ = current_port;
    port_ = Port{};
    port_.resolution_x = port_.resolution_y = 1440;
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = 1440;
    port_.pen_color = kPen;
    port_.pen_background = color_spec(0xffffff, 0);
    port_.pen_width_twips = 1;
    port_.fill_color = kFill;
    port_.fill_background = COLOR_WHITE;
    current_port = &port_;
    gfx_mapping_on = 0;
    recorded_calls.clear();
  }
  void TearDown() override {
    current_port = saved_port_;
    RecordingTable::TearDown();
  }
  // The port's pen and fill set again after drawing.
  Calls restored() const {
    return {{5, kFillWord, 0x01ffffff},
            {4, kPenWord, color_spec_word(port_.pen_background), port_.pen_width_twips}};
  }

  Port *saved_port_ = nullptr;
  Port port_{};
};

TEST_F(ArrowHead, TheOutlineIsTheShapeTurnedToTheLine) {
  struct Case {
    const char *name;
    int32_t va, ha, vb, hb;
    std::vector<Point> outline;
  };
  const Case cases[] = {
      {"pointing right",
       100,
       0,
       100,
       1000,
       {{100, 775}, {10, 685}, {55, 820}, {100, 1000}, {145, 820}, {190, 685}, {100, 775}}},
      {"pointing down",
       0,
       500,
       1000,
       500,
       {{775, 500}, {685, 590}, {820, 545}, {1000, 500}, {820, 455}, {685, 410}, {775, 500}}},
  };
  for (const Case &c : cases) {
    recorded_calls.clear();
    draw_arrow_head(315, c.va, c.ha, c.vb, c.hb);
    const Calls expected =
        calls_joined({{{5, kFillWord, 0x01ffffff}, {34}},
                      traced(c.outline),
                      {{33, 1, 0}, {4, kPenWord, 0x01ffffff, 1}},  // solid, one pixel: thin
                      traced(c.outline),
                      restored()});
    EXPECT_EQ(recorded(), expected) << c.name;
  }
}

TEST_F(ArrowHead, ThePenIsSolidAndNoWiderThanTheHeadAtItsBends) {
  struct Case {
    uint8_t style;
    int32_t width;
    int64_t drawn_style, drawn_width;
  };
  // Size 540 pointing right: the bends lie 77 twips either side.
  const Case cases[] = {
      {0x00, 5, 0x01, 5},
      {line_style_byte(3, 2, 1), 5, line_style_byte(1, 0, 1), 5},
      {0x00, 400, 0x01, 154},
  };
  for (const Case &c : cases) {
    port_.pen_background = color_spec(0xffffff, c.style);
    port_.pen_width_twips = c.width;
    recorded_calls.clear();
    draw_arrow_head(540, 100, 0, 100, 1000);
    std::vector<int64_t> pen;
    for (const DeviceCall &call : recorded_calls)
      if (call.slot == 4 && pen.empty()) pen = call.args;
    EXPECT_EQ(pen, (std::vector<int64_t>{kPenWord, 0xffffff | c.drawn_style << 24, c.drawn_width}))
        << c.width;
  }
}

TEST_F(ArrowHead, AWidePenMitresEveryCorner) {
  // 90 pixels wide: the outline is six quadrilaterals that meet in
  // miters even at the sharp barbs, after the fill.
  port_.pen_width_twips = 90;
  draw_arrow_head(315, 100, 0, 100, 1000);
  int polygons = 0;
  for (const DeviceCall &call : recorded_calls) polygons += call.slot == 34 ? 1 : 0;
  EXPECT_EQ(polygons, 1 + 6);
  gfx_begin_polyline();  // and the switch is off for other lines
  for (Point p : {Point{50, 10}, Point{50, 110}, Point{56, 10}}) gfx_polyline_add_point(p.v, p.h);
  recorded_calls.clear();
  const GfxPen pen{kPen, color_spec(0xffffff, LINE_DASH_WIDE), 4};
  gfx_draw_polyline(nullptr, &pen, 0, nullptr, nullptr);
  polygons = 0;
  for (const DeviceCall &call : recorded_calls) polygons += call.slot == 34 ? 1 : 0;
  EXPECT_EQ(polygons, 3);  // two segments and a bevel
}

TEST_F(ArrowHead, NothingWithoutLengthNoFillOrPenOfKindZero) {
  draw_arrow_head(315, 10, 10, 10, 10);
  EXPECT_TRUE(recorded_calls.empty());
  port_.fill_color.flag = PATTERN_NONE;
  port_.pen_color.flag = PATTERN_NONE;
  draw_arrow_head(315, 100, 0, 100, 1000);
  port_.fill_color.flag = PATTERN_SOLID;  // what the restore sets back
  port_.pen_color.flag = PATTERN_SOLID;
  Calls expected = restored();
  expected[0][1] &= 0xffffff;
  expected[1][1] &= 0xffffff;
  EXPECT_EQ(recorded(), expected);
}

TEST_F(ArrowHead, TheDrawingStatementsArrowDrawsShaftAndHead) {
  gfx_draw_arrow(315, 100, 0, 100, 1000);
  const std::vector<Point> outline = {{100, 775}, {10, 685},  {55, 820}, {100, 1000},
                                      {145, 820}, {190, 685}, {100, 775}};
  const Calls expected = calls_joined({{{4, kPenWord, 0xffffff, 1}, {8, 100, 0}, {7, 100, 1000}},
                                       restored(),
                                       {{5, kFillWord, 0x01ffffff}, {34}},
                                       traced(outline),
                                       {{33, 1, 0}, {4, kPenWord, 0x01ffffff, 1}},
                                       traced(outline),
                                       restored()});
  EXPECT_EQ(recorded(), expected);
}

}  // namespace
