// HSV and luminance conversions, and colours on a monochrome display.
#include <gtest/gtest.h>

#include "graphics/colormap_plan.h"
#include "graphics/colour_alloc.h"
#include "graphics/xdisplay.h"

namespace {

// A gray has no hue of its own and is given 360 as the mark for that. The starting hue and
// saturation differ from the expected ones, so outputs left unwritten would fail.
TEST(ColourConvertTest, GraysHaveNoHue) {
  for (uint32_t gray : {0x000000u, 0x808080u, 0xffffffu}) {
    double h = 0, s = 1, v = 0;
    rgb_to_hsv(gray, &h, &s, &v);
    EXPECT_EQ(h, 360);
    EXPECT_EQ(s, 0);
    EXPECT_DOUBLE_EQ(v, (gray & 0xff) / 255.0);
  }
}

// Hue 360 means the same red as 0, but hues outside that range aren't wrapped: -30 and 720 give
// black. With saturation 0 the hue is ignored, and halves round up, so 0.5 becomes 128.
TEST(ColourConvertTest, HsvToRgbCases) {
  struct Case {
    double h, s, v;
    uint8_t rgb[3];
  };
  const Case cases[] = {
      {360, 1, 1, {255, 0, 0}},   {0, 1, 1, {255, 0, 0}},    {120, 1, 1, {0, 255, 0}},
      {240, 1, 0.5, {0, 0, 128}}, {60, 1, 1, {255, 255, 0}}, {300, 0.5, 1, {255, 128, 255}},
      {17, 0, 0.2, {51, 51, 51}}, {-30, 1, 1, {0, 0, 0}},    {720, 1, 1, {0, 0, 0}},
  };
  for (const Case &c : cases) {
    // Nonzero starting bytes prove that black is really written for a hue out of range.
    uint8_t rgb[3] = {1, 2, 3};
    hsv_to_rgb(c.h, c.s, c.v, rgb);
    EXPECT_EQ(rgb[0], c.rgb[0]) << c.h << " " << c.s << " " << c.v;
    EXPECT_EQ(rgb[1], c.rgb[1]) << c.h << " " << c.s << " " << c.v;
    EXPECT_EQ(rgb[2], c.rgb[2]) << c.h << " " << c.s << " " << c.v;
  }
}

// The way back must restore each byte exactly, so the conversion has to round and not truncate.
TEST(ColourConvertTest, RgbRoundTripsThroughHsv) {
  for (uint32_t rgb : {0x0000ffu, 0x336699u, 0xc0ffeeu, 0x102030u, 0xff8000u}) {
    double h, s, v;
    rgb_to_hsv(rgb, &h, &s, &v);
    uint8_t back[3];
    hsv_to_rgb(h, s, v, back);
    EXPECT_EQ(back[0] | back[1] << 8 | back[2] << 16, static_cast<int>(rgb)) << std::hex << rgb;
  }
}

TEST(ColourConvertTest, Luminance) {
  XColor c{};
  c.red = 255 * 257;
  EXPECT_EQ(color_luminance(&c), 77);  // (255 x 30 + 50) / 100
  // The weights add up to 100, so full white gives (25500 + 50) / 100, truncated to 255.
  c.green = c.blue = 255 * 257;
  EXPECT_EQ(color_luminance(&c), 255);
}

// Needs no X server, as two-entry facts are enough for these calls. Black is pixel 1 and white 0,
// so code that took 0 for black would be caught.
class MonochromeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = xdisplay;
    xdisplay = XDisplayFacts{};
    xdisplay.depth = 1;
    xdisplay.map_entries = 2;
    xdisplay.black_pixel = 1;
    xdisplay.white_pixel = 0;
  }
  void TearDown() override { xdisplay = saved_; }
  XDisplayFacts saved_;
};

TEST_F(MonochromeTest, LuminanceBelow128IsBlack) {
  for (int level : {127, 128}) {
    XColor c{};
    c.red = c.green = c.blue = static_cast<uint16_t>(level * 257);
    color_alloc(&c);
    bool white = level >= 128;
    EXPECT_EQ(c.pixel, white ? 0u : 1u) << level;
    // The request is rewritten to the colour really shown, full black or full white, and not left
    // at the level asked for.
    EXPECT_EQ(c.red, white ? 65535 : 0) << level;
    EXPECT_EQ(pixel_luminance(c.pixel), white ? 255 : 0);
  }
}

TEST_F(MonochromeTest, OnlyBlackAndWhiteAreExact) {
  EXPECT_TRUE(color_is_exact(0x000000));
  EXPECT_TRUE(color_is_exact(0xffffff));
  EXPECT_FALSE(color_is_exact(0x808080));
  EXPECT_FALSE(color_is_exact(0x0000ff));
}

}  // namespace
