// The screen device's drawing slots on real pixels, at 24-bit TrueColor
// and 8-bit PseudoColor.

#include <gtest/gtest.h>

#include "graphics/colormap_plan.h"
#include "graphics/colour_alloc.h"
#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/pattern_bitmaps.h"
#include "graphics/preview_flags.h"
#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/units.h"
#include "graphics/xdev_color.h"
#include "graphics/xdev_draw_clip.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "graphics/xlayer.h"

namespace {

constexpr ColorSpec kBlack = COLOR_BLACK;
constexpr ColorSpec kWhite = COLOR_WHITE;
// An inch is 1440 twips, and 1440 / 72 is 20 twips a pixel. The tests' 60 is therefore a 3-pixel
// pen and their 240 a 12-pixel one.
constexpr int32_t kOnePixel = 20;  // twips at 72 dpi

// The parameter is the depth of the X server. Each test gets a scene of its own, but xdev and the
// preview globals outlive it, so a test that switches a mode there puts it back before it ends.
class XdevDraw : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // GoogleTest still runs TearDown after a skip in SetUp, so draw_scene_close also receives a
    // scene that failed to open.
    if (!draw_scene_open(GetParam(), 120, 80, &scene)) GTEST_SKIP() << "no Xvfb";
    xdev_set_pen(kBlack, kWhite, kOnePixel);
    xdev_set_fill(kBlack, kWhite);
  }
  void TearDown() override { draw_scene_close(&scene); }

  // The pixels that differ from white, as "x,y" cells in reading order.
  std::vector<std::pair<int, int>> marked() {
    // Cells are collected row by row, the same order box produces, so the two vectors can be
    // compared without sorting.
    std::vector<unsigned long> px = draw_scene_pixels(scene);
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < scene.height; y++)
      for (int x = 0; x < scene.width; x++)
        if (draw_scene_pixel(px, scene, x, y) != xdisplay.white_pixel) cells.emplace_back(x, y);
    return cells;
  }
  // Edges are inclusive and come as left, top, right, bottom, while the drawing calls take top,
  // left, bottom, right: xdev_draw_rect(10, 20, 19, 29, ...) matches box(20, 10, 29, 19, ...).
  static std::vector<std::pair<int, int>> box(int left, int top, int right, int bottom,
                                              bool border_only) {
    std::vector<std::pair<int, int>> cells;
    for (int y = top; y <= bottom; y++)
      for (int x = left; x <= right; x++)
        if (!border_only || x == left || x == right || y == top || y == bottom)
          cells.emplace_back(x, y);
    return cells;
  }
  bool is_marked(int x, int y) {
    // Reads the whole target back for one pixel. Tests that look at many pixels of one drawing
    // fetch them once and use draw_scene_pixel instead.
    std::vector<unsigned long> px = draw_scene_pixels(scene);
    return draw_scene_pixel(px, scene, x, y) != xdisplay.white_pixel;
  }

  DrawScene scene;
};

TEST_P(XdevDraw, FrameOfOnePixelPenCoversExactlyTheBorder) {
  // The last two arguments ask for the fill and the frame, here the frame alone. Both end edges
  // belong to the rectangle, so 10 to 19 is ten rows.
  xdev_draw_rect(10, 20, 19, 29, 0, 1);
  EXPECT_EQ(marked(), box(20, 10, 29, 19, true));
}

TEST_P(XdevDraw, WidePensAreNarrowedToStayInsideTheRectangle) {
  struct Case {
    int32_t pen_twips;
    int32_t top, left, bottom, right;
  };
  const Case cases[] = {
      {240, 10, 20, 19, 29},  // 12 pixels on 10 x 10: narrowed to 9, fills it
      {100, 10, 20, 12, 22},  // 5 pixels on 3 x 3: narrowed to 2
      {60, 10, 20, 11, 40},   // 3 pixels on 2 rows: narrowed to 1
      {80, 10, 20, 30, 50},   // 4 pixels fit: a thick frame inside
  };
  for (const Case &c : cases) {
    // Without this, marked() would also return the previous case's frame, which lies outside some
    // of the later rectangles.
    draw_scene_clear(scene, xdisplay.white_pixel);
    xdev_set_pen(kBlack, kWhite, c.pen_twips);
    xdev_draw_rect(c.top, c.left, c.bottom, c.right, 0, 1);
    for (auto [x, y] : marked()) {
      EXPECT_GE(x, c.left) << c.pen_twips;
      EXPECT_LE(x, c.right) << c.pen_twips;
      EXPECT_GE(y, c.top) << c.pen_twips;
      EXPECT_LE(y, c.bottom) << c.pen_twips;
    }
    // The corners are always covered.
    EXPECT_TRUE(is_marked(c.left, c.top));
    EXPECT_TRUE(is_marked(c.right, c.bottom));
  }
  // The bounds and corners checked above would also hold for a frame with a hole in it. The first
  // case is drawn again to show that its narrowed pen covers the full 10 x 10 cells.
  draw_scene_clear(scene, xdisplay.white_pixel);
  xdev_set_pen(kBlack, kWhite, 240);
  xdev_draw_rect(10, 20, 19, 29, 0, 1);
  EXPECT_EQ(marked(), box(20, 10, 29, 19, false));
}

TEST_P(XdevDraw, PenWidthsInPixels) {
  // At 20 twips a pixel, 240 gives 12; -80 counts by its magnitude and gives 4; 1 is a fraction of
  // a pixel and is raised to 1; 2000000000 would be 100,000,000 pixels and is held at 65535.
  const int32_t cases[][2] = {{20, 1}, {240, 12}, {-80, 4}, {1, 1}, {2000000000, 65535}};
  for (const auto &c : cases) {
    xdev_set_pen(kBlack, kWhite, c[0]);
    EXPECT_EQ(scene.port.pen_width_pixels, c[1]) << c[0];
    EXPECT_EQ(xdev.centring_offset, xdev_centring_offset(c[1]));
  }
}

TEST_P(XdevDraw, MirroredRectangleIsDrawnAsItsMirror) {
  // Top and left are 5, bottom and right 4. The edges are swapped rather than the rectangle
  // dropped, so rows and columns 4 to 5 are filled.
  xdev_draw_rect(5, 5, 4, 4, 1, 0);
  EXPECT_EQ(marked(), box(4, 4, 5, 5, false));
  draw_scene_clear(scene, xdisplay.white_pixel);
  xdev_draw_rect(5, 5, 5, 5, 1, 0);
  EXPECT_EQ(marked(), box(5, 5, 5, 5, false));
}

TEST_P(XdevDraw, CornerSizes) {
  struct Case {
    Rect rect;
    int width, height;
  };
  // Each Rect is top, left, bottom, right with inclusive edges, so {0, 0, 19, 99} is 20 rows by
  // 100 columns.
  const Case cases[] = {
      {{0, 0, 19, 99}, 14, 14},  // 100 x 20 at 72 dpi: 27 and 14 become the smaller, 14
      {{0, 0, 3, 3}, 4, 4},      // small corners are 4 pixels
      {{0, 0, 199, 199}, 26, 26},
  };
  for (const Case &c : cases) {
    xdev_corner_size(&c.rect);
    EXPECT_EQ(xdev.corner_width, c.width);
    EXPECT_EQ(xdev.corner_height, c.height);
  }
  // In the print preview the corners follow its scale, still even.
  print_preview_drawing = 1;
  print_preview_scale = 0.55;
  xdev_corner_size(&cases[0].rect);
  EXPECT_EQ(xdev.corner_width, 6);  // trunc(14 x 0.55) = 7, made even
  // The preview flag and scale are globals that TearDown does not touch; left set, they would
  // reach the tests that run next.
  print_preview_drawing = 0;
  print_preview_scale = 1.0;
}

TEST_P(XdevDraw, ZeroHeightOvalIsOnePointAtItsCorner) {
  // The port's origin is added to the coordinates: top 10 + 3 is row 13 and left 20 + 4 is column
  // 24. The oval's width of 40 plays no part once top equals bottom.
  scene.port.origin_v = 3;
  scene.port.origin_h = 4;
  EXPECT_EQ(xdev_draw_oval(10, 20, 10, 60, 1, 1), 1);
  EXPECT_EQ(marked(), box(24, 13, 24, 13, false));
}

TEST_P(XdevDraw, RoundRectSmallerThanItsPenDrawsNothing) {
  // A 12-pixel pen on a 2 x 2 rectangle. The plain rectangle narrows such a pen to fit, whereas
  // the rounded one reports 0 and leaves the target untouched.
  xdev_set_pen(kBlack, kWhite, 20 * 12);
  EXPECT_EQ(xdev_draw_round_rect(10, 10, 11, 11, 0, 1), 0);
  EXPECT_TRUE(marked().empty());
  xdev_set_pen(kBlack, kWhite, kOnePixel);
  EXPECT_EQ(xdev_draw_round_rect(10, 10, 40, 60, 1, 1), 1);
  EXPECT_TRUE(is_marked(35, 25));   // filled inside
  EXPECT_FALSE(is_marked(10, 10));  // the corner is cut
  EXPECT_TRUE(is_marked(35, 10));   // the top edge
}

TEST_P(XdevDraw, XorArcIsSentInSixtyFourthsOfADegree) {
  xdev.xor_mode = 1;
  // The device takes angles in tenths of a degree and X in sixty-fourths: 900 is 90 degrees, and
  // 90 x 64 is 5760. Width and height are the plain differences of the edges, 70 - 10 and 50 - 10.
  EXPECT_EQ(xdev_draw_arc(10, 10, 50, 70, 900, 900), 1);
  std::vector<unsigned long> drawn = draw_scene_pixels(scene);
  draw_scene_clear(scene, xdisplay.white_pixel);
  // The reference arc goes through the same XOR context onto a cleared target, so the two pictures
  // can be compared pixel for pixel.
  XDrawArc(scene.display, scene.target, xdev.gc[GC_XOR], 10, 10, 60, 40, 5760, 5760);
  EXPECT_EQ(drawn, draw_scene_pixels(scene));
  EXPECT_EQ(xdev_draw_arc(10, 10, 10, 70, 900, 900), 0);  // flat
  EXPECT_EQ(xdev_draw_arc(10, 10, 50, 70, 900, 0), 0);    // no sweep
  xdev.xor_mode = 0;
}

TEST_P(XdevDraw, XorFeedbackDrawnTwiceLeavesNoTrace) {
  std::vector<unsigned long> before = draw_scene_pixels(scene);
  xdev.xor_mode = 1;
  for (int pass = 0; pass < 2; pass++) {
    xdev_draw_rect(10, 10, 40, 60, 0, 1);
    xdev_draw_oval(12, 70, 50, 110, 0, 1);
    xdev_draw_round_rect(45, 10, 75, 60, 0, 1);
    xdev_move_to(5, 5);
    xdev_line_to(70, 115);
    // Checked after the first pass, because the final comparison would also succeed if nothing had
    // been drawn at all.
    if (pass == 0) {
      EXPECT_NE(draw_scene_pixels(scene), before);
    }
  }
  xdev.xor_mode = 0;
  EXPECT_EQ(draw_scene_pixels(scene), before);
}

TEST_P(XdevDraw, MovesSplitARecordedPolygonIntoPolylines) {
  // Points are given as v, h. The first path ends at row 30, column 30 and the second starts at
  // row 10, column 60; a line joining them would pass through column 45, row 20, which is the
  // pixel tested as unmarked.
  xdev_begin_polygon();
  xdev_move_to(10, 10);
  xdev_line_to(10, 30);
  xdev_line_to(30, 30);
  xdev_move_to(10, 60);
  xdev_line_to(30, 60);
  xdev_end_polygon();
  EXPECT_EQ(xdev_draw_polygon(0, 1), 1);
  EXPECT_TRUE(is_marked(20, 10));
  EXPECT_TRUE(is_marked(30, 20));
  EXPECT_TRUE(is_marked(60, 20));
  EXPECT_FALSE(is_marked(45, 20));  // no joint from the first path to the second
  EXPECT_FALSE(is_marked(31, 40));
  xdev_begin_polygon();
  xdev_move_to(10, 10);
  // The new recording has dropped the five earlier points, and a single point is not enough to
  // draw.
  EXPECT_EQ(xdev_draw_polygon(1, 1), 0);  // one point
}

TEST_P(XdevDraw, ThickArcLeavesThePenColoursAsFill) {
  ColorSpec red = color_spec(0x0000ff, PATTERN_SOLID);
  xdev_set_pen(red, kWhite, 60);
  EXPECT_EQ(xdev_draw_arc(10, 10, 60, 60, 0, 1800), 1);
  // The port's fill is overwritten by a thick arc, so a caller that needs its own fill afterwards
  // has to set it again.
  EXPECT_EQ(color_spec_word(scene.port.fill_color), color_spec_word(red));
  EXPECT_EQ(color_spec_rgb(scene.port.fill_background), color_spec_rgb(kWhite));
  std::vector<unsigned long> px = draw_scene_pixels(scene);
  EXPECT_EQ(draw_scene_pixel(px, scene, 35, 11), color_pixel(0x0000ff));  // the band's top
  EXPECT_EQ(draw_scene_pixel(px, scene, 35, 45), xdisplay.white_pixel);   // not the inside
}

TEST_P(XdevDraw, WedgeOfNoSweepIsNothing) {
  EXPECT_EQ(xdev_draw_wedge(10, 10, 50, 50, 0, 0, 1, 1), 0);
  EXPECT_TRUE(marked().empty());
  // A sweep of 900 is 90 degrees counterclockwise from three o'clock. The centre is at 30, 30, so
  // x 40, y 20 lies in the wedge and x 20, y 40 is opposite it.
  EXPECT_EQ(xdev_draw_wedge(10, 10, 50, 50, 0, 900, 1, 1), 1);
  EXPECT_TRUE(is_marked(40, 20));   // inside the upper-right quarter
  EXPECT_FALSE(is_marked(20, 40));  // not the lower-left one
}

TEST_P(XdevDraw, PenOfWidthZeroDrawsNothing) {
  // X itself draws a thin line for a line width of 0, so the device has to stop these calls
  // instead of passing the width on.
  xdev_set_pen(kBlack, kWhite, 0);
  xdev_draw_rect(10, 10, 30, 30, 0, 1);
  xdev_move_to(5, 5);
  xdev_line_to(50, 70);
  xdev_draw_hv_line(40, 10, 40, 60, 0);
  xdev_draw_oval(10, 10, 30, 50, 0, 1);
  xdev_draw_arc(10, 10, 30, 50, 0, 900);
  EXPECT_TRUE(marked().empty());
}

TEST_P(XdevDraw, HugeCoordinatesClampInsteadOfWrapping) {
  xdev_draw_rect(10, 100, 12, 70000, 1, 0);  // 70000 would wrap to 4464
  xdev_draw_rect(20, -70000, 22, 10, 1, 0);  // -70000 would wrap to -4464
  xdev_move_to(-1000000, -1000000);          // a diagonal far beyond 16 bits
  xdev_line_to(1000000, 1000000);
  xdev_move_to(0, -2000000);  // wrapped, this line would miss the pixmap
  // The line crosses 3,000,000 columns in 100 rows. At column 60 it is 2,000,060 columns along,
  // which is row 66.7, so the pixel in row 67 is black and the one in row 69 stays white.
  xdev_line_to(100, 1000000);
  std::vector<unsigned long> px = draw_scene_pixels(scene);
  const unsigned long black = xdisplay.black_pixel, white = xdisplay.white_pixel;
  EXPECT_EQ(draw_scene_pixel(px, scene, 119, 11), black);
  EXPECT_EQ(draw_scene_pixel(px, scene, 99, 11), white);
  EXPECT_EQ(draw_scene_pixel(px, scene, 0, 21), black);
  EXPECT_EQ(draw_scene_pixel(px, scene, 11, 21), white);
  EXPECT_EQ(draw_scene_pixel(px, scene, 50, 50), black);
  EXPECT_EQ(draw_scene_pixel(px, scene, 70, 70), black);
  EXPECT_EQ(draw_scene_pixel(px, scene, 70, 60), white);
  EXPECT_EQ(draw_scene_pixel(px, scene, 60, 67), black);
  EXPECT_EQ(draw_scene_pixel(px, scene, 60, 69), white);
}

TEST_P(XdevDraw, FarPolygonEdgesAreClippedAroundTheDrawable) {
  xdev_begin_polygon();
  xdev_move_to(10, -30000);
  xdev_line_to(30000, 10);
  xdev_line_to(-30000, 30000);
  xdev_end_polygon();
  // The triangle surrounds the whole pixmap, so two opposite corners must both be filled although
  // no vertex is near them.
  EXPECT_EQ(xdev_draw_polygon(1, 0), 1);
  std::vector<unsigned long> px = draw_scene_pixels(scene);
  EXPECT_EQ(draw_scene_pixel(px, scene, 0, 0), xdisplay.black_pixel);
  EXPECT_EQ(draw_scene_pixel(px, scene, 119, 79), xdisplay.black_pixel);

  std::vector<XPoint> clipped;
  const WidePoint far[] = {{-100000, 0}, {100000, 50}, {0, 100000}};
  xdev_clip_polygon(far, 3, &clipped);
  // Clipping can add vertices, so the count has a lower bound, not an exact value. An empty result
  // would make the loop below pass without checking anything.
  ASSERT_GE(clipped.size(), 3u);
  for (const XPoint &p : clipped) {
    EXPECT_GE(p.x, XDEV_LINE_MIN);
    EXPECT_LE(p.x, XDEV_LINE_MAX);
    EXPECT_GE(p.y, XDEV_LINE_MIN);
    EXPECT_LE(p.y, XDEV_LINE_MAX);
  }
  WidePoint a{-100000, -5}, b{-90000, 5};
  EXPECT_FALSE(xdev_clip_segment(&a, &b));  // wholly outside
}

TEST_P(XdevDraw, HorizontalAndVerticalLinesArePenWide) {
  xdev_set_pen(kBlack, kWhite, 60);  // 3 pixels
  // With 0 as the last argument the line is horizontal and the bottom of 99 is ignored; with 1 it
  // is vertical and the right edge of 99 is. The pen's 3 pixels extend down or to the right from
  // the given corner.
  xdev_draw_hv_line(10, 20, 99, 40, 0);
  EXPECT_EQ(marked(), box(20, 10, 40, 12, false));
  draw_scene_clear(scene, xdisplay.white_pixel);
  xdev_draw_hv_line(10, 20, 30, 99, 1);
  EXPECT_EQ(marked(), box(20, 10, 22, 30, false));
}

TEST_P(XdevDraw, TextSlotsMoveThePenAsTheyShould) {
  // A LenString starts with its length, followed by the characters without a terminator.
  const LenString empty[1] = {0};
  const LenString abc[4] = {3, 'a', 'b', 'c'};
  scene.port.pen_v = scene.port.pen_h = 1;
  // A null pointer or a count of 0 is refused before the pen moves. The pstring slot below
  // differs: it moves the pen and returns 1 for an empty or null string.
  EXPECT_EQ(xdev_draw_text_at(20, 30, nullptr, 3), 0);
  EXPECT_EQ(xdev_draw_text_at(20, 30, "abc", 0), 0);
  EXPECT_EQ(scene.port.pen_v, 1);  // not moved
  EXPECT_EQ(xdev_draw_text_at(20, 30, "abc", 3), 1);
  EXPECT_EQ(scene.port.pen_v, 20);
  EXPECT_EQ(scene.port.pen_h, 30);
  EXPECT_EQ(xdev_draw_pstring_at(40, 50, empty), 1);  // moves even when empty
  EXPECT_EQ(scene.port.pen_v, 40);
  EXPECT_EQ(scene.port.pen_h, 50);
  EXPECT_EQ(xdev_draw_pstring_at(41, 51, nullptr), 1);
  EXPECT_EQ(scene.port.pen_h, 51);
  EXPECT_EQ(xdev_draw_pstring(abc), 1);
  EXPECT_EQ(xdev_draw_text(nullptr, 4), 1);
  EXPECT_EQ(xdev_draw_text_aligned(5, 6, abc, 0x22), 1);
  EXPECT_EQ(scene.port.pen_h, 51);  // aligned text leaves the pen
}

INSTANTIATE_TEST_SUITE_P(Depths, XdevDraw, ::testing::Values(24, 8));

}  // namespace
