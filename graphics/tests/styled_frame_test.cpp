// Styled frames on the recording device: the insets each kind takes, and
// the slot calls each kind makes through the current table.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/tests/recording_table.h"
#include "graphics/xdev_ops.h"
#include "print/ps_device.h"
#include "sheet/border_style.h"
#include "testsupport/recording_device.h"

namespace {

// Slot numbers of the device table. A recorded row starts with the slot number and continues with
// the arguments, so the tests draw a frame, pick out rows by slot and compare them with literal
// lists. recorded() keeps the order across slots, while recorded_of() shows the rows of one slot
// alone.
constexpr int SLOT_SET_PEN = 4;
constexpr int SLOT_SET_FILL = 5;
constexpr int SLOT_LINE_TO = 7;
// Move-to and line-to rows carry the vertical coordinate first: {SLOT_MOVE, 37, 0} is row 37,
// column 0.
constexpr int SLOT_MOVE = 8;
constexpr int SLOT_PUSH_CLIP = 25;
constexpr int SLOT_EXCLUDE = 27;
constexpr int SLOT_POP_CLIP = 29;
// Rectangle rows hold top, left, bottom, right and then two flags, the first for filling and the
// second for drawing the line.
constexpr int SLOT_RECT = 31;
constexpr int SLOT_ROUND_RECT = 32;
constexpr int SLOT_POLYGON = 33;
constexpr int SLOT_CORNER_SIZE = 49;

constexpr ColorSpec kRed = color_spec(0x0000ff, PATTERN_SOLID);
// Each channel is 0x80, the 128 in the lightening sum of the shadow intensity test.
constexpr ColorSpec kGrey = color_spec(0x808080, PATTERN_SOLID);

// A colour port at 72 dpi, not zoomed, whose fill follows the fill slot as
// the devices' ports do.
class StyledFrame : public RecordingTable {
 protected:
  void SetUp() override {
    RecordingTable::SetUp();
    saved_port_ = current_port;
    // At 72 dpi and 100 percent zoom a width of 20 units is one pixel (20 * 72 / 1440). The
    // expected pixel numbers below depend on it: an offset of 60 gives 3 pixels, one of 40 gives
    // 2.
    port_.resolution_x = port_.resolution_y = 72;
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = 72;
    port_.zoom_percent = 100;
    port_.color_flag = 1;
    current_port = &port_;
    // Replaced after the base set-up, so that a fill reaches the port as well as the record. It
    // works through the global current_port and needs no capture, and it passes the call on to the
    // recording device, without which the fill rows would be missing.
    dev_ops->set_fill = [](ColorSpec c, ColorSpec b) {
      current_port->fill_color = c;
      current_port->fill_background = b;
      return recording_device_ops().set_fill(c, b);
    };
  }
  void TearDown() override {
    // port_ is destroyed together with the fixture, so the global pointer must stop referring to
    // it here.
    current_port = saved_port_;
    RecordingTable::TearDown();
  }

  // The flag bytes of the two background colours carry more than a pattern: that of the fill
  // background holds the border kind and its option bits, that of the shadow background the
  // shadow's intensity, here full. The shadow offsets stay zero, so a shadow bit takes no room
  // until a test sets shadow_h or shadow_v.
  static BorderStyle style_of(uint8_t flags) {
    BorderStyle s{};
    s.fill = kRed;
    s.fill_background = color_spec(0xffffff, flags);
    s.shadow = kGrey;
    s.shadow_background = color_spec(0xffffff, 255);
    s.line = COLOR_BLACK;
    s.line_background = COLOR_WHITE;
    s.line_width = 20;
    return s;
  }

  Port port_{};
  Port *saved_port_ = nullptr;
};

TEST_F(StyledFrame, InsetsFollowTheKindTheLineAndTheShadow) {
  struct Case {
    uint8_t flags;
    int32_t line_width, shadow_h, shadow_v;
    Rect insets;  // top, left, bottom, right
  };
  // A shadow adds its offset to the line's inset on the side it falls on: with -60 and 40, the
  // left side takes 1 + 3 = 4 and the bottom 1 + 2 = 3. A double frame takes 5, its inner line
  // lying 4 pixels inside and being 1 wide. The bevel with a shadow bit keeps its 2 pixels, so
  // offsets give it no extra room.
  const Case cases[] = {
      {BORDER_KIND_NONE, 20, 60, 60, {0, 0, 0, 0}},
      {BORDER_KIND_SINGLE, 20, 0, 0, {1, 1, 1, 1}},
      {BORDER_KIND_SINGLE | BORDER_SHADOW_FLAT, 20, 60, 0, {1, 1, 1, 4}},
      {BORDER_KIND_SINGLE | BORDER_SHADOW_SOLID, 20, -60, 40, {1, 4, 3, 1}},
      {BORDER_KIND_SINGLE | BORDER_SHADOW_ROOM, 20, 0, -40, {3, 1, 1, 1}},
      {BORDER_KIND_SINGLE, 20, 60, 60, {1, 1, 1, 1}},  // no shadow, no room
      {BORDER_KIND_DOUBLE, 20, 0, 0, {5, 5, 5, 5}},
      {BORDER_KIND_THIN_THICK, 40, 0, 0, {9, 9, 9, 9}},
      {BORDER_KIND_THICK_THIN, 20, 0, 0, {7, 7, 7, 7}},
      {BORDER_KIND_BEVEL, 20, 0, 0, {2, 2, 2, 2}},
      {BORDER_KIND_BEVEL | BORDER_OUTER, 20, 0, 0, {4, 4, 4, 4}},
      {BORDER_KIND_BEVEL | BORDER_SHADOW_FLAT, 20, 60, 60, {2, 2, 2, 2}},
      {BORDER_KIND_SUNKEN, 20, 0, 0, {2, 2, 2, 2}},
      {BORDER_KIND_ETCHED, 20, 0, 0, {2, 2, 2, 2}},
  };
  for (const Case &c : cases) {
    BorderStyle s = style_of(c.flags);
    s.line_width = c.line_width;
    s.shadow_h = c.shadow_h;
    s.shadow_v = c.shadow_v;
    // Starting from -1 shows that the call writes all four fields, even for the kind whose insets
    // are zero.
    Rect in{-1, -1, -1, -1};
    EXPECT_EQ(xdev_border_insets(&s, &in), 1);
    const Rect &e = c.insets;
    EXPECT_EQ((std::vector<int32_t>{in.top, in.left, in.bottom, in.right}),
              (std::vector<int32_t>{e.top, e.left, e.bottom, e.right}))
        << "flags " << int{c.flags} << " shadow " << c.shadow_h << "," << c.shadow_v;
  }
  // Measuring the insets must not touch the device.
  EXPECT_TRUE(recorded_calls.empty());
}

TEST_F(StyledFrame, UnderTheMappingTheTopAndBottomInsetsAreExchanged) {
  BorderStyle s = style_of(BORDER_KIND_SINGLE | BORDER_SHADOW_FLAT);
  // Unmapped, this offset would give a bottom inset of 1 + 3 = 4 and a top inset of 1. With the
  // mapping on, the two change places.
  s.shadow_v = 60;
  const int16_t saved = gfx_mapping_on;
  gfx_mapping_on = 1;
  Rect in{};
  xdev_border_insets(&s, &in);
  gfx_mapping_on = saved;
  EXPECT_EQ(in.top, 4);
  EXPECT_EQ(in.bottom, 1);
}

TEST_F(StyledFrame, ASingleFrameFillsThenFramesItsRectangle) {
  const BorderStyle s = style_of(BORDER_KIND_SINGLE);
  EXPECT_EQ(xdev_draw_styled_frame(&s, 3, 4, 40, 90), 1);
  // The order matters: the fill comes before the line, which would otherwise be painted over. The
  // shadow colour is set even though this style has no shadow, and the pen width is passed on in
  // style units, not in pixels.
  const Calls expected = {
      {SLOT_SET_PEN, color_spec_word(COLOR_BLACK), color_spec_word(COLOR_WHITE), 20},
      {SLOT_SET_FILL, color_spec_word(kGrey), color_spec_word(s.shadow_background)},
      {SLOT_SET_FILL, color_spec_word(kRed), color_spec_word(s.fill_background)},
      {SLOT_RECT, 3, 4, 40, 90, 1, 0},
      {SLOT_RECT, 3, 4, 40, 90, 0, 1},
  };
  EXPECT_EQ(recorded(), expected);
}

TEST_F(StyledFrame, TheFaceBitFillsWithTheInterfaceFaceColour) {
  // ui_colors is shared with the other tests, so the background is put back right after the
  // drawing and before the checks.
  const ColorSpec saved = ui_colors.background.color;
  ui_colors.background.color = color_spec(0x123456, PATTERN_SOLID);
  const BorderStyle s = style_of(BORDER_KIND_SINGLE | BORDER_FACE_OR_PRESSED);
  xdev_draw_styled_frame(&s, 3, 4, 40, 90);
  ui_colors.background.color = saved;
  const Calls fills = recorded_of(SLOT_SET_FILL);
  ASSERT_EQ(fills.size(), 2u);
  // The first fill is the shadow colour, the second the face. The expected word has the solid flag
  // in its top byte over the colour 0x123456, in place of the style's own red.
  EXPECT_EQ(fills[1][1], 0x01123456);
}

TEST_F(StyledFrame, WithoutLineColourNoKindDrawsLines) {
  for (uint8_t kind :
       {BORDER_KIND_NONE, BORDER_KIND_SINGLE, BORDER_KIND_DOUBLE, BORDER_KIND_THIN_THICK,
        BORDER_KIND_THICK_THIN, BORDER_KIND_BEVEL, BORDER_KIND_SUNKEN, BORDER_KIND_ETCHED}) {
    recorded_calls.clear();
    BorderStyle s = style_of(kind);
    // Changing the flag alone is enough to switch lines off; the line's colour and width stay set.
    // The bevelled kinds lose their bands too, as the polygon count below shows.
    s.line.flag = PATTERN_NONE;
    xdev_draw_styled_frame(&s, 3, 4, 40, 90);
    // Only the fill of the face remains.
    EXPECT_EQ(recorded_of(SLOT_RECT).size(), 1u) << int{kind};
    EXPECT_EQ(recorded_of(SLOT_POLYGON).size(), 0u) << int{kind};
  }
}

TEST_F(StyledFrame, AnOffsetOverHalfTheWidthIsLimitedToHalf) {
  BorderStyle s = style_of(BORDER_KIND_SINGLE | BORDER_SHADOW_FLAT);
  s.shadow_h = 1000;  // 50 pixels on a rectangle 40 wide
  s.shadow_v = -1000;
  // The offsets are cut to 20 across and 15 down. The shadow goes right and up, so the frame keeps
  // the lower left quarter, rows 15 to 30 and columns 0 to 20, which is also the area excluded
  // while the shadow is drawn.
  xdev_draw_styled_frame(&s, 0, 0, 30, 40);
  const Calls rects = recorded_of(SLOT_RECT);
  ASSERT_EQ(rects.size(), 3u);
  // The shadow, 20 to the right and 15 up; then the frame's fill and line.
  EXPECT_EQ(rects[0], (std::vector<int64_t>{SLOT_RECT, 0, 20, 15, 40, 1, 0}));
  EXPECT_EQ(rects[1], (std::vector<int64_t>{SLOT_RECT, 15, 0, 30, 20, 1, 0}));
  EXPECT_EQ(recorded_of(SLOT_EXCLUDE), (Calls{{SLOT_EXCLUDE, 15, 0, 30, 20}}));
}

TEST_F(StyledFrame, TheIntensityLightensTheShadowTowardWhite) {
  struct Case {
    int intensity;
    std::vector<int64_t> shadow_fills;  // the shadow's own fill colours
    size_t shadow_rects;
  };
  // The middle case gives (6528 + 52020) / 255 = 229, or 0xe5, in each channel. Intensity 0 leaves
  // out the shadow's rectangle altogether instead of drawing it in white.
  const Case cases[] = {
      {0, {}, 0},                                           // no shadow
      {255, {}, 1},                                         // the shadow colour itself
      {51, {color_spec_word(color_spec(0xe5e5e5, 1))}, 1},  // (128 * 51 + 255 * 204) / 255
  };
  for (const Case &c : cases) {
    recorded_calls.clear();
    BorderStyle s = style_of(BORDER_KIND_NONE | BORDER_SHADOW_FLAT);
    s.shadow_background = color_spec(0xffffff, static_cast<uint8_t>(c.intensity));
    s.shadow_h = s.shadow_v = 60;
    xdev_draw_styled_frame(&s, 0, 0, 30, 40);
    const Calls fills = recorded_of(SLOT_SET_FILL);
    std::vector<int64_t> lightened;
    // Skips the first fill, the plain shadow colour, and the last two, leaving just a lightened
    // colour if there is one. Writing i + 2 on the left keeps the unsigned size from wrapping when
    // there are fewer than two fills.
    for (size_t i = 1; i + 2 < fills.size(); i++) lightened.push_back(fills[i][1]);
    EXPECT_EQ(lightened, c.shadow_fills) << c.intensity;
    EXPECT_EQ(fills[0][1], color_spec_word(kGrey)) << c.intensity;
    // The extra rectangle is the fill of the face; this kind draws no line.
    EXPECT_EQ(recorded_of(SLOT_RECT).size(), c.shadow_rects + 1) << c.intensity;
  }
}

TEST_F(StyledFrame, AnExtrusionJoinsTheFrameAndItsShadowAlongTheDiagonal) {
  BorderStyle s = style_of(BORDER_KIND_SINGLE | BORDER_SHADOW_SOLID);
  s.shadow_h = s.shadow_v = 60;  // 3 pixels right and down
  // The frame shrinks to rows 0 to 37 and columns 0 to 57, and the shadow is the same rectangle
  // moved by 3. The side face runs from the frame's lower left and upper right corners to the
  // matching corners of the shadow.
  xdev_draw_styled_frame(&s, 0, 0, 40, 60);
  const Calls expected = {
      {SLOT_MOVE, 37, 0},    {SLOT_LINE_TO, 0, 57}, {SLOT_LINE_TO, 3, 60},
      {SLOT_LINE_TO, 40, 3}, {SLOT_LINE_TO, 37, 0},  // the side face
      {SLOT_MOVE, 38, 1},    {SLOT_LINE_TO, 41, 3},  // the joining edges
      {SLOT_MOVE, 0, 56},    {SLOT_LINE_TO, 4, 59},
  };
  Calls moves;
  for (const auto &row : recorded())
    if (row[0] == SLOT_MOVE || row[0] == SLOT_LINE_TO) moves.push_back(row);
  EXPECT_EQ(moves, expected);
  // The frame is excluded first, then the inside of the shadow within its one-pixel line, so that
  // later drawing leaves both alone.
  EXPECT_EQ(recorded_of(SLOT_EXCLUDE),
            (Calls{{SLOT_EXCLUDE, 0, 0, 37, 57}, {SLOT_EXCLUDE, 4, 4, 39, 59}}));
  const std::vector<int> slots = recorded_slots();
  // The push and the pop must balance, or the exclusions would go on clipping whatever is drawn
  // next.
  EXPECT_EQ(std::count(slots.begin(), slots.end(), SLOT_PUSH_CLIP), 1);
  EXPECT_EQ(std::count(slots.begin(), slots.end(), SLOT_POP_CLIP), 1);
}

TEST_F(StyledFrame, RoundedCornersUseRoundShapesSizedFromTheInnerRectangle) {
  const BorderStyle s = style_of(BORDER_KIND_DOUBLE | BORDER_ROUNDED);
  // The corner size is set once, from the inner rectangle, and serves the outer shape as well. The
  // round shapes come in the order outer fill, outer line, inner line.
  xdev_draw_styled_frame(&s, 0, 0, 40, 60);
  // The inner rectangle lies 1 + 3 pixels inside.
  EXPECT_EQ(recorded_of(SLOT_CORNER_SIZE), (Calls{{SLOT_CORNER_SIZE, 4, 4, 36, 56}}));
  EXPECT_TRUE(recorded_of(SLOT_RECT).empty());
  EXPECT_EQ(recorded_of(SLOT_ROUND_RECT), (Calls{{SLOT_ROUND_RECT, 0, 0, 40, 60, 1, 0},
                                                 {SLOT_ROUND_RECT, 0, 0, 40, 60, 0, 1},
                                                 {SLOT_ROUND_RECT, 4, 4, 36, 56, 0, 1}}));
}

TEST_F(StyledFrame, ABevelDrawsLightThenDarkBandsAndTheFace) {
  struct Case {
    uint8_t flags;
    std::vector<int64_t> rects;  // the rectangles filled, four numbers each
  };
  // The plain bevel fills the top band, the left band and then the face, 2 pixels inside. The
  // outlined one fills its whole area first, draws the outline as four thin rectangles, and starts
  // its bands 3 pixels inside.
  const Case cases[] = {
      {BORDER_KIND_BEVEL, {10, 20, 12, 80, 10, 20, 50, 22, 12, 22, 48, 78}},
      {BORDER_KIND_BEVEL | BORDER_OUTER,
       {10, 20, 50, 80,  // the face under the outline
        10, 20, 50, 20, 10, 20, 10, 80, 50, 21, 50, 80, 10, 80, 50, 80,  // the outline
        13, 23, 15, 77, 13, 23, 47, 25, 15, 25, 45, 75}},
  };
  for (const Case &c : cases) {
    recorded_calls.clear();
    const BorderStyle s = style_of(c.flags);
    xdev_draw_styled_frame(&s, 10, 20, 50, 80);
    std::vector<int64_t> rects;
    for (const auto &row : recorded_of(SLOT_RECT)) {
      EXPECT_EQ(row[5], 1);
      rects.insert(rects.end(), row.begin() + 1, row.begin() + 5);
    }
    EXPECT_EQ(rects, c.rects) << int{c.flags};
    // The two dark sides are one filled polygon without a line, so they do not appear among the
    // rectangles.
    EXPECT_EQ(recorded_of(SLOT_POLYGON), (Calls{{SLOT_POLYGON, 1, 0}})) << int{c.flags};
  }
}

// The calls with every rectangle and point mirrored across the row
// `rows_sum` / 2: what the three-dimensional kinds draw in device pixels
// under the mapping, whose world top is the device's bottom.
Calls mirrored(const Calls &calls, int64_t rows_sum) {
  Calls out = calls;
  for (auto &row : out) {
    if (row[0] == SLOT_RECT || row[0] == SLOT_ROUND_RECT) {
      // Top and bottom trade places when mirrored, so the old top is kept before it is
      // overwritten. With rows_sum 150, rows 60 to 62 become 88 to 90, and the top stays the
      // smaller.
      const int64_t top = row[1];
      row[1] = rows_sum - row[3];
      row[3] = rows_sum - top;
    } else if (row[0] == SLOT_MOVE || row[0] == SLOT_LINE_TO) {
      row[1] = rows_sum - row[1];
    }
  }
  return out;
}

TEST_F(StyledFrame, UnderTheMappingTheThreeDimensionalKindsExchangeTopAndBottomBands) {
  ASSERT_EQ(gfx_push_state(), 1);
  const Rect viewport{0, 0, 100, 200};
  ASSERT_EQ(gfx_push_viewport(&viewport), 1);
  gfx_set_mapping(0, 0, 100, 200, 0);
  const Rect world{10, 20, 40, 60};
  // The same rectangle in device pixels, worked out while the mapping is set up. If it did not
  // move, the comparison below would prove little.
  Rect device = world;
  gfx_map_rect(gfx_device_mapping, &device);
  ASSERT_NE(device.top, world.top);
  for (uint8_t flags : {uint8_t{BORDER_KIND_BEVEL}, uint8_t{BORDER_KIND_BEVEL | BORDER_OUTER},
                        uint8_t{BORDER_KIND_BEVEL | BORDER_FACE_OR_PRESSED},
                        uint8_t{BORDER_KIND_SUNKEN}, uint8_t{BORDER_KIND_ETCHED}}) {
    const BorderStyle s = style_of(flags);
    // Each kind is drawn twice: with the mapping off at the device rectangle, then with it on at
    // the world rectangle. The second record must be the first one mirrored, with the order of
    // calls unchanged.
    gfx_mapping_on = 0;
    recorded_calls.clear();
    xdev_draw_styled_frame(&s, device.top, device.left, device.bottom, device.right);
    const Calls unmapped = recorded();
    gfx_mapping_on = 1;
    recorded_calls.clear();
    xdev_draw_styled_frame(&s, world.top, world.left, world.bottom, world.right);
    // Drawing must leave the mapping flag on for its caller.
    EXPECT_EQ(gfx_mapping_on, 1);
    EXPECT_EQ(recorded(), mirrored(unmapped, device.top + device.bottom)) << int{flags};
  }
  // Unwinds the pushed states until none is left. The flag is then cleared so that later tests
  // draw unmapped.
  while (gfx_pop_state()) {
  }
  gfx_mapping_on = 0;
}

TEST_F(StyledFrame, ThePostScriptTableSharesTheFramesAndMakesTheSameCalls) {
  const DeviceOps saved_screen = device_tables[DEVICE_SCREEN];
  const DeviceOps saved_ps = device_tables[DEVICE_POSTSCRIPT];
  // The screen's frame slots are filled before the PostScript device is installed, whose table is
  // then expected to hold the same two functions.
  device_tables[DEVICE_SCREEN].border_insets = xdev_border_insets;
  device_tables[DEVICE_SCREEN].styled_frame = xdev_draw_styled_frame;
  ps_install_device();
  EXPECT_EQ(device_tables[DEVICE_POSTSCRIPT].border_insets, xdev_border_insets);
  EXPECT_EQ(device_tables[DEVICE_POSTSCRIPT].styled_frame, xdev_draw_styled_frame);
  std::vector<std::vector<int>> runs;
  for (int table : {DEVICE_SCREEN, DEVICE_POSTSCRIPT}) {
    // The table's own frame slots over recording slots.
    DeviceOps ops = recording_device_ops();
    ops.border_insets = device_tables[table].border_insets;
    ops.styled_frame = device_tables[table].styled_frame;
    device_tables[table] = ops;
    dev_select(table);
    recorded_calls.clear();
    for (uint8_t flags :
         {uint8_t{BORDER_KIND_THIN_THICK | BORDER_SHADOW_SOLID}, uint8_t{BORDER_KIND_BEVEL},
          uint8_t{BORDER_KIND_SUNKEN}, uint8_t{BORDER_KIND_ETCHED}}) {
      BorderStyle s = style_of(flags);
      s.shadow_h = s.shadow_v = 40;
      dev_ops->styled_frame(&s, 10, 20, 50, 80);
    }
    runs.push_back(recorded_slots());
    // Each call must be made while the selected table is the current one; a frame that drew
    // through a fixed table would fail here.
    for (const DeviceCall &call : recorded_calls) EXPECT_EQ(call.current, &device_tables[table]);
  }
  device_tables[DEVICE_SCREEN] = saved_screen;
  device_tables[DEVICE_POSTSCRIPT] = saved_ps;
  // Two empty runs would also compare equal, so the first must hold something. The runs compare
  // slot numbers, not arguments.
  EXPECT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(StyledFrame, ASunkenBoxWithoutLinesOnlyFills) {
  // A text box's frame: the background pattern over white, no lines.
  BorderStyle style{};
  style.fill = color_spec(0x102030, PATTERN_EMPTY);
  style.fill_background = color_spec(0xffffff, BORDER_KIND_SUNKEN);
  EXPECT_EQ(xdev_draw_styled_frame(&style, 3, 4, 40, 90), 1);
  // With a zeroed line and shadow, neither the pen nor the shadow colour is set, unlike in the
  // single frame above.
  ASSERT_EQ(recorded_slots(), (std::vector<int>{SLOT_SET_FILL, SLOT_RECT}));
  EXPECT_EQ(recorded_calls[0].args, (std::vector<int64_t>{color_spec_word(style.fill),
                                                          color_spec_word(style.fill_background)}));
  EXPECT_EQ(recorded_calls[1].args, (std::vector<int64_t>{3, 4, 40, 90, 1, 0}));
}

TEST_F(StyledFrame, NoStyleDrawsNothing) {
  EXPECT_EQ(xdev_draw_styled_frame(nullptr, 3, 4, 40, 90), 1);
  // A missing style counts as success with no insets: the fives must be overwritten with zeros.
  Rect in{5, 5, 5, 5};
  EXPECT_EQ(xdev_border_insets(nullptr, &in), 1);
  EXPECT_EQ(in.top + in.left + in.bottom + in.right, 0);
  EXPECT_TRUE(recorded_calls.empty());
}

}  // namespace
