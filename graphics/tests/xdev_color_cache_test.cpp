// Pen and fill resolution and the context caches of the screen device, on
// real pixels at 24-bit TrueColor and 8-bit PseudoColor.

#include <gtest/gtest.h>

#include "graphics/colour_alloc.h"
#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/xdev_color.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "graphics/xlayer.h"

namespace {

// The low byte holds red and the third byte blue, so 0x0000ff is red here, not blue.
constexpr uint32_t kRed = 0x0000ff, kBlue = 0xff0000, kGreen = 0x00ff00;

// Runs the pen and fill tests on a 64 by 32 pixmap scene; the parameter is the depth handed to
// draw_scene_open.
class XdevColor : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // GoogleTest still calls TearDown after a skip here, so draw_scene_close has to accept a scene
    // that never opened.
    if (!draw_scene_open(GetParam(), 64, 32, &scene)) GTEST_SKIP() << "no Xvfb";
    xdev_set_pen(COLOR_BLACK, COLOR_WHITE, 20);
  }
  void TearDown() override { draw_scene_close(&scene); }

  // The pixels of a filled rectangle over the whole scene in the pair.
  std::vector<unsigned long> filled_with(ColorSpec color, ColorSpec background) {
    // Cleared first, so a fill that paints nothing reads back as white rather than as the previous
    // fill.
    draw_scene_clear(scene, xdisplay.white_pixel);
    xdev_set_fill(color, background);
    // The bottom and right edges are inclusive, hence the minus ones; the last two arguments ask
    // for a fill without a frame.
    xdev_draw_rect(0, 0, scene.height - 1, scene.width - 1, 1, 0);
    return draw_scene_pixels(scene);
  }
  // A scene of shapes with changing pens and fills.
  void draw_shapes() {
    // Neighbouring rounds differ in fill colour, fill pattern (1 to 4), pen colour and pen width
    // (20 to 80), so cached pen and fill values keep going out of date. The last round reaches
    // column 44, inside the 64 wide scene.
    for (int i = 0; i < 4; i++) {
      xdev_set_fill(color_spec(i % 2 ? kRed : kGreen, static_cast<uint8_t>(1 + i)),
                    color_spec(kBlue, 1));
      xdev_set_pen(color_spec(i % 2 ? kBlue : 0, 1), COLOR_WHITE, 20 * (1 + i));
      xdev_draw_rect(2 + i, 2 + 10 * i, 20 + i, 12 + 10 * i, 1, 1);
      xdev_draw_oval(4, 4 + 10 * i, 28, 14 + 10 * i, 1, 1);
      xdev_move_to(0, 0);
      xdev_line_to(30, 10 * i);
    }
  }

  DrawScene scene;
};

TEST_P(XdevColor, SameSolidFillResolvesOnce) {
  ColorSpec red = color_spec(kRed, PATTERN_SOLID);
  xdev_set_fill(red, COLOR_WHITE);
  // The count of X calls shows whether the second setting did any work: an equal count means the
  // cached fill was reused.
  uint64_t calls = xl_call_count;
  xdev_set_fill(red, COLOR_BLACK);  // a solid fill ignores its background
  EXPECT_EQ(xl_call_count, calls);
  // The port keeps the white background of the first call, because the repeated solid fill returns
  // without storing its own.
  EXPECT_EQ(color_spec_rgb(scene.port.fill_background), color_spec_rgb(COLOR_WHITE));
  xdev_set_fill(color_spec(kRed, 4), COLOR_BLACK);  // a pattern does not
  EXPECT_EQ(color_spec_rgb(scene.port.fill_background), color_spec_rgb(COLOR_BLACK));
}

TEST_P(XdevColor, ResolvedAgainAfterThePortsCacheIsMarkedStale) {
  ColorSpec red = color_spec(kRed, PATTERN_SOLID);
  xdev_set_pen(red, COLOR_WHITE, 20);
  // What a port change does: the cached pattern no longer matches.
  scene.port.pen_color.flag = static_cast<uint8_t>(~xdev.pen.pattern);
  // Overwritten so that the expected pixel can only come from resolving the pen again, not from
  // the value left by the first call.
  xdev.pen.foreground = 0;
  xdev_set_pen(red, COLOR_WHITE, 20);
  EXPECT_EQ(xdev.pen.foreground, color_pixel(kRed));
}

TEST_P(XdevColor, PatternZeroDrawsNothing) {
  std::vector<unsigned long> white = filled_with(COLOR_WHITE, COLOR_WHITE);
  // The pen gets pattern zero as well, so the shapes below, drawn with both fill and frame, must
  // leave the white scene untouched.
  xdev_set_pen(color_spec(kRed, PATTERN_NONE), COLOR_WHITE, 20);
  EXPECT_EQ(filled_with(color_spec(kRed, PATTERN_NONE), COLOR_BLACK), white);
  xdev_draw_rect(2, 2, 20, 20, 1, 1);
  xdev_draw_oval(2, 2, 20, 20, 1, 1);
  xdev_draw_round_rect(2, 2, 20, 20, 1, 1);
  EXPECT_EQ(draw_scene_pixels(scene), white);
}

// The red of the fill must not show up anywhere, and the background's own pattern number, 7, makes
// no difference: the result is plain blue.
TEST_P(XdevColor, PatternTwentyPaintsTheBackgroundOnly) {
  std::vector<unsigned long> px =
      filled_with(color_spec(kRed, PATTERN_EMPTY), color_spec(kBlue, 7));
  for (unsigned long p : px) ASSERT_EQ(p, color_pixel(kBlue));
}

TEST_P(XdevColor, PatternIndexesAboveThirtyEightWrap) {
  const ColorSpec background = color_spec(kBlue, 1);
  // Indexes repeat after 38 patterns: 39 gives the pixels of 1, and 40 those of 2.
  EXPECT_EQ(filled_with(color_spec(kRed, 39), background),
            filled_with(color_spec(kRed, 1), background));
  std::vector<unsigned long> two = filled_with(color_spec(kRed, 2), background);
  EXPECT_EQ(filled_with(color_spec(kRed, 40), background), two);
  // Pattern 2's first row is dd: set bits in the colour, clear ones in the
  // background, least significant bit leftmost.
  EXPECT_EQ(draw_scene_pixel(two, scene, 0, 0), color_pixel(kRed));
  EXPECT_EQ(draw_scene_pixel(two, scene, 1, 0), color_pixel(kBlue));
  EXPECT_EQ(draw_scene_pixel(two, scene, 0, 1), color_pixel(kRed));
}

// Draws the same shapes with warm and with invalidated contexts. The pixels must agree, and only
// the number of X calls may differ.
TEST_P(XdevColor, ContextCacheOffGivesTheSamePixelsWithMoreRequests) {
  draw_shapes();
  std::vector<unsigned long> cached = draw_scene_pixels(scene);
  uint64_t start = xl_call_count;
  // The second run is the one counted, since the first also pays for bringing the contexts up to
  // date.
  draw_shapes();
  uint64_t with_cache = xl_call_count - start;

  draw_scene_clear(scene, xdisplay.white_pixel);
  // Invalidated after the clear and just before counting, so the count covers the shapes alone.
  // draw_scene_open sets the flag again for the next test.
  xdev.gc_cache_valid = false;
  start = xl_call_count;
  draw_shapes();
  uint64_t without_cache = xl_call_count - start;
  EXPECT_EQ(draw_scene_pixels(scene), cached);
  // Drawing once more over the finished scene must change nothing, which also checks the contexts
  // rebuilt by the run before.
  draw_shapes();
  EXPECT_EQ(draw_scene_pixels(scene), cached);
  EXPECT_GT(without_cache, with_cache);
}

TEST_P(XdevColor, UnchangedPenFillAndClipCostOneRequestPerShape) {
  xdev_set_fill(color_spec(kRed, 1), COLOR_WHITE);
  // Drawn with fill and frame before counting starts, so that both contexts are already settled
  // when the loops begin.
  xdev_draw_rect(1, 1, 5, 5, 1, 1);
  uint64_t start = xl_call_count;
  for (int i = 0; i < 50; i++) xdev_draw_rect(1, i, 5, i + 4, 1, 0);
  EXPECT_EQ(xl_call_count - start, 50u);
  start = xl_call_count;
  for (int i = 0; i < 50; i++) xdev_draw_rect(1, i, 5, i + 4, 1, 1);
  EXPECT_EQ(xl_call_count - start, 100u);  // a fill and a frame
}

// Checks the tile pixel by pixel against pattern 4. The tile belongs to the caller, so the test
// frees the pixmap itself.
TEST_P(XdevColor, PatternTileHoldsBothColoursOfThePattern) {
  ResolvedColor slot{};
  xdev_make_pattern_tile(color_spec(kRed, 4), color_spec(kGreen, 1), &slot);
  ASSERT_NE(slot.tile, 0u);
  XImage *image = XGetImage(scene.display, slot.tile, 0, 0, 8, 8, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  bool one_bit = image->depth == 1;
  for (int y = 0; y < 8; y++) {
    for (int x = 0; x < 8; x++) {
      // The least significant bit is the leftmost pixel: row 0 is 0xaa, so x = 0 is clear and
      // green while x = 1 is set and red; row 1 is the reverse.
      bool set = ((y % 2 == 0 ? 0xaa : 0x55) >> x) & 1;  // pattern 4: aa55...
      unsigned long want = set ? color_pixel(kRed) : color_pixel(kGreen);
      // A tile of depth 1 holds bits instead of display pixels, with 1 standing for black.
      if (one_bit) want = want == xdisplay.black_pixel;
      EXPECT_EQ(XGetPixel(image, x, y), want) << x << "," << y;
    }
  }
  XDestroyImage(image);
  XFreePixmap(scene.display, slot.tile);
}

TEST_P(XdevColor, InexactColoursAreDitheredFromTheirTwoPixels) {
  const uint32_t rgb = 0x996633;
  std::vector<unsigned long> px = filled_with(color_spec(rgb, PATTERN_SOLID), COLOR_WHITE);
  // An exact colour must fill the scene with its single pixel. Otherwise each pixel has to be one
  // of the dither pair, in whatever arrangement.
  if (color_is_exact(rgb)) {
    for (unsigned long p : px) ASSERT_EQ(p, color_pixel(rgb));
    return;
  }
  unsigned long first = 0, second = 0;
  int stipple = 0;
  color_dither_spec(rgb, &first, &second, &stipple);
  for (unsigned long p : px) ASSERT_TRUE(p == first || p == second);
}

TEST_P(XdevColor, TextImageAndScratchContexts) {
  scene.port.text_color = color_spec(kBlue, PATTERN_SOLID);
  xdev_prepare_text_gc(FillSolid, None, -1, -1);
  XGCValues v{};
  // XGetGCValues answers from Xlib's own copy of the context, so these checks need no drawing.
  XGetGCValues(scene.display, xdev.gc[GC_TEXT], GCForeground | GCFillStyle, &v);
  EXPECT_EQ(v.foreground, color_pixel(kBlue));
  EXPECT_EQ(v.fill_style, FillSolid);

  xdev_prepare_image_gc(GXinvert, FillSolid, None, 0, 0, None, 0, 0);
  XGetGCValues(scene.display, xdev.gc[GC_IMAGE], GCFunction | GCPlaneMask | GCForeground, &v);
  EXPECT_EQ(v.function, GXinvert);
  // Inverting only the planes in which black and white differ swaps those two pixels: black ^
  // (black ^ white) is white.
  EXPECT_EQ(v.plane_mask, xdisplay.black_pixel ^ xdisplay.white_pixel);
  EXPECT_EQ(v.foreground, xdisplay.black_pixel);
  xdev_prepare_image_gc(GXcopy, FillSolid, None, 0, 0, None, 0, 0);
  XGetGCValues(scene.display, xdev.gc[GC_IMAGE], GCFunction | GCPlaneMask, &v);
  EXPECT_EQ(v.function, GXcopy);
  // The copy must widen the plane mask again; with the mask left from the inversion, images would
  // lose the other planes.
  EXPECT_EQ(v.plane_mask, AllPlanes);

  xdev_scratch_gc_mode(0);
  XGetGCValues(scene.display, xdev.scratch_gc, GCForeground, &v);
  EXPECT_EQ(v.foreground, 1u);
  xdev_scratch_gc_mode(2);
  // Mode 0 gave foreground 1 and mode 2 gives 0, so the 0 read below shows that mode 1 changed
  // nothing.
  xdev_scratch_gc_mode(1);  // left as it is
  XGetGCValues(scene.display, xdev.scratch_gc, GCForeground, &v);
  EXPECT_EQ(v.foreground, 0u);
}

// Each pair is a size and its offset: half the size rounded down, less one, and not below zero. A
// size of 7 gives 3 - 1 = 2. No display is needed, so this is a plain test outside the fixture.
TEST(XdevCentring, OffsetKeepsFramesInside) {
  const int expected[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 2}, {7, 2}};
  for (const auto &c : expected) EXPECT_EQ(xdev_centring_offset(c[0]), c[1]) << c[0];
}

// Each XdevColor test runs once per depth, 24 and 8.
INSTANTIATE_TEST_SUITE_P(Depths, XdevColor, ::testing::Values(24, 8));

}  // namespace
