// Text bitmaps and turned text on real pixels of the private 24-bit
// server: a text rendered into a bitmap is the text drawn on the screen,
// a bitmap is drawn in the text colour with its corner at the point, and
// vertical text is the horizontal rendering turned a quarter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/colour_alloc.h"
#include "graphics/glyph_bitmap.h"
#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdisplay.h"

namespace {

constexpr uint32_t kInk = 0x2040c0;

struct PStr {
  LenString b[PSTR_MAX_LEN + 2];
  explicit PStr(const char *text) { c_to_pstr(text, b); }
};

class TurnedTextX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!draw_scene_open(24, 160, 120, &scene)) GTEST_SKIP() << "no Xvfb";
    PStr face("Helvetica");
    FontRequest request{color_spec(kInk, PATTERN_SOLID), 14, 0, 0, face.b};
    ASSERT_EQ(dev_ops->set_font(&request), 1);
  }
  void TearDown() override { draw_scene_close(&scene); }

  // Whether the scene's pixel (x, y) shows ink; fails on a colour that is
  // neither the ink nor the white background.
  bool inked(const std::vector<unsigned long> &px, int x, int y) {
    const unsigned long p = draw_scene_pixel(px, scene, x, y);
    EXPECT_TRUE(p == ink() || p == xdisplay.white_pixel) << x << "," << y;
    return p == ink();
  }
  static unsigned long ink() { return color_pixel(kInk); }

  DrawScene scene;
};

TEST_F(TurnedTextX, ATextBitmapIsTheTextAsTheScreenDrawsIt) {
  for (const char *text : {"Wg", "Hello, jolly", "|"}) {
    draw_scene_clear(scene, xdisplay.white_pixel);
    const PStr s(text);
    GlyphBitmap b{};
    ASSERT_EQ(xdev_text_to_bitmap(&b, s.b), 1) << text;
    EXPECT_EQ(b.width, xdev_text_width(s.b)) << text;
    EXPECT_EQ(b.rows, xdev_font_height() + xdev_font_leading()) << text;
    const int ascent = xdev_font_ascent(), left = 7, baseline = 40;
    xdev_draw_text_at(baseline, left, text, static_cast<int16_t>(s.b[0]));
    const std::vector<unsigned long> px = draw_scene_pixels(scene);
    int set = 0;
    for (int y = 0; y < b.rows; y++)
      for (int x = 0; x < b.width; x++) {
        set += glyph_bitmap_pixel(&b, x, y);
        ASSERT_EQ(glyph_bitmap_pixel(&b, x, y), inked(px, left + x, baseline - ascent + y))
            << text << " at " << x << "," << y;
      }
    EXPECT_GT(set, 0) << text;
    glyph_bitmap_free(&b);
  }
}

TEST_F(TurnedTextX, AnEmptyTextMakesNoBitmap) {
  GlyphBitmap b{};
  EXPECT_EQ(xdev_text_to_bitmap(&b, PStr("").b), 0);
  EXPECT_EQ(b.bits, nullptr);
}

TEST_F(TurnedTextX, ABitmapIsDrawnInTheTextColourAtThePointPlusTheOrigin) {
  GlyphBitmap b{};
  ASSERT_EQ(glyph_bitmap_alloc(&b, 19, 3), 1);
  const std::vector<std::pair<int, int>> dots = {{0, 0}, {8, 1}, {17, 1}, {18, 2}};
  for (auto [x, y] : dots) glyph_bitmap_set(&b, x, y);
  struct Case {
    int origin_v, origin_h;
    Point at;
  };
  const Case cases[] = {{0, 0, {10, 20}}, {5, -3, {10, 20}}, {0, 0, {-1, -8}}};
  for (const Case &c : cases) {
    draw_scene_clear(scene, xdisplay.white_pixel);
    scene.port.origin_v = c.origin_v;
    scene.port.origin_h = c.origin_h;
    const Point at = c.at;
    ASSERT_EQ(xdev_draw_bitmap(&b, &at), 1);
    EXPECT_EQ(at.v, c.at.v);  // the caller's point stays as it was
    const std::vector<unsigned long> px = draw_scene_pixels(scene);
    int inked_count = 0;
    for (int y = 0; y < scene.height; y++)
      for (int x = 0; x < scene.width; x++) inked_count += inked(px, x, y);
    int visible = 0;
    for (auto [x, y] : dots) {
      const int sx = c.at.h + c.origin_h + x, sy = c.at.v + c.origin_v + y;
      if (sx < 0 || sy < 0) continue;
      visible++;
      EXPECT_TRUE(inked(px, sx, sy)) << sx << "," << sy;
    }
    EXPECT_EQ(inked_count, visible);
  }
  scene.port.origin_v = scene.port.origin_h = 0;
  glyph_bitmap_free(&b);
}

TEST_F(TurnedTextX, VerticalTextIsTheHorizontalRenderingTurnedAboveTheAnchor) {
  const int v = 100, h = 60;
  for (const char *text : {"HIH", "Wg|y"}) {
    const PStr s(text);
    const int width = xdev_text_width(s.b), ascent = xdev_font_ascent();
    const int rows = xdev_font_height() + xdev_font_leading();
    draw_scene_clear(scene, xdisplay.white_pixel);
    const int left = 5, baseline = 30;
    xdev_draw_text_at(baseline, left, text, static_cast<int16_t>(s.b[0]));
    const std::vector<unsigned long> flat = draw_scene_pixels(scene);
    draw_scene_clear(scene, xdisplay.white_pixel);
    ASSERT_EQ(gfx_draw_text_vertical(v, h, s.b, 0), 1) << text;
    const std::vector<unsigned long> turned = draw_scene_pixels(scene);
    // Horizontal pixel (x, y) of the text's box is (h - ascent + y, v - 1 - x).
    int inked_flat = 0;
    for (int y = 0; y < rows; y++)
      for (int x = 0; x < width; x++) {
        const bool ink_flat = inked(flat, left + x, baseline - ascent + y);
        inked_flat += ink_flat;
        ASSERT_EQ(inked(turned, h - ascent + y, v - 1 - x), ink_flat)
            << text << " " << x << "," << y;
      }
    ASSERT_GT(inked_flat, 0) << text;
    // Nothing else: the text spans v - width to v, its baseline lies on column h.
    int inked_turned = 0, rightmost = 0;
    for (int y = 0; y < scene.height; y++)
      for (int x = 0; x < scene.width; x++) {
        if (!inked(turned, x, y)) continue;
        inked_turned++;
        EXPECT_GE(y, v - width) << text;
        EXPECT_LT(y, v) << text;
        rightmost = std::max(rightmost, x);
      }
    EXPECT_EQ(inked_turned, inked_flat) << text;
    if (std::string(text) == "HIH") {
      EXPECT_EQ(rightmost, h) << text;
    }
  }
}

}  // namespace
