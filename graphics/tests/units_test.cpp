/*
 * Checks the conversions between pixels, twips (1440 to an inch) and a port's own units, and the
 * scaling by its zoom. The first converters take the resolution as an argument and run over
 * tables, with a twin that takes the same two arguments in reverse. The port converters also
 * depend on current_port, so their tests run in a fixture that puts its own port there and
 * restores the old one afterwards.
 */
#include "graphics/units.h"

#include <gtest/gtest.h>

#include <climits>

#include "graphics/port.h"

namespace {

// The current port for the port-unit converters; restored afterwards.
class PortUnits : public testing::Test {
 protected:
  // The old pointer has to be saved before it is replaced, or TearDown would leave other tests
  // with a port that no longer exists.
  void SetUp() override {
    saved_ = current_port;
    port_ = Port{};
    port_.zoom_percent = 100;
    current_port = &port_;
  }
  void TearDown() override { current_port = saved_; }
  void in_twips(bool on) { port_.layout_flags = on ? PORT_LAYOUT_TWIPS : 0; }

  Port port_{};
  Port *saved_ = nullptr;
};

struct Conversion {
  int32_t dpi, value, result;
};

// At 72 dpi a pixel is 20 twips, so 10, 30 and 50 are exact halves and go to 1, 2 and 3. At 96 dpi
// 7 twips are 0.47 pixel, which still gives 1; zero alone stays zero.
TEST(Units, TwipsToPixelsRoundsHalfAwayAndNeverGivesZero) {
  const Conversion cases[] = {
      {72, 10, 1},
      {72, 30, 2},
      {72, 50, 3},
      {72, -10, -1},
      {72, -30, -2},
      {96, 7, 1},
      {100, -7, -1},
      {96, 1440, 96},
      {96, 0, 0},
      {300, 0, 0},
      {72, 29826161, 1491308},
      {72, INT32_MAX, 107374182},
      {72, INT32_MIN, -107374182},
  };
  for (const Conversion &c : cases) {
    EXPECT_EQ(twips_to_pixels(c.dpi, c.value), c.result) << c.dpi << " " << c.value;
    EXPECT_EQ(scale_by_dpi(c.value, c.dpi), c.result) << c.dpi << " " << c.value;
  }
}

// A pixel at 3000 dpi is 0.48 twip and still gives 1. 1491308 is the largest value whose product
// with 1440 fits in 32 bits.
TEST(Units, PixelsToTwips) {
  const Conversion cases[] = {
      {72, 1, 20},
      {75, 1, 19},
      {96, -1, -15},
      {3000, 1, 1},
      {3000, -1, -1},
      {72, 0, 0},
      {72, 1491307, 29826140},
      {72, 1491308, 29826160},
      {72, -1491308, -29826160},
      // Beyond 32 bits the result is the most negative integer.
      {72, 200000000, INT32_MIN},
  };
  for (const Conversion &c : cases) {
    EXPECT_EQ(pixels_to_twips(c.dpi, c.value), c.result) << c.dpi << " " << c.value;
    EXPECT_EQ(scale_to_twips(c.value, c.dpi), c.result) << c.dpi << " " << c.value;
  }
}

// The wide path agrees with exact rounding just across the switch points.
TEST(Units, FastAndWidePathsAgreeAtTheBounds) {
  for (int32_t dpi : {72, 96, 300, 1200}) {
    // The largest value whose product with dpi fits in 32 bits; the loop steps across it. Adding
    // 720, half the divisor, rounds the 64-bit reference.
    int32_t bound = INT32_MAX / dpi;
    for (int32_t v : {bound - 2, bound - 1, bound, bound + 1}) {
      int64_t exact = (int64_t{v} * dpi + 720) / 1440;
      EXPECT_EQ(twips_to_pixels(dpi, v), exact) << dpi << " " << v;
      EXPECT_EQ(twips_to_pixels(dpi, -v), -exact) << dpi << " " << v;
    }
  }
  for (int32_t v : {1491306, 1491307, 1491308, 1491309}) {
    int64_t exact = (int64_t{v} * 1440 + 48) / 96;
    EXPECT_EQ(pixels_to_twips(96, v), exact) << v;
  }
}

// In twips the port's units pass unchanged or convert at 1440 to an inch. Otherwise they are
// pixels: 72 at 72 dpi become 96 at 96 dpi, and equal resolutions change nothing.
TEST_F(PortUnits, FollowTheLayoutUnitsOfThePort) {
  in_twips(true);
  EXPECT_EQ(port_units_to_twips(96, 500), 500);
  EXPECT_EQ(port_twips_to_units(96, 72, 1440), 96);
  EXPECT_EQ(port_units_to_twips_ex(96, 72, 96), 1440);
  in_twips(false);
  EXPECT_EQ(port_twips_to_units(96, 72, 72), 96);
  EXPECT_EQ(port_twips_to_units(96, 96, 5), 5);
  EXPECT_EQ(port_units_to_twips_ex(96, 72, 96), 72);
  EXPECT_EQ(port_units_to_twips_ex(96, 96, 7), 7);
  EXPECT_EQ(port_units_to_twips(96, 96), 1440);
  EXPECT_EQ(port_twips_to_units(96, 72, -1), -1);
}

// At zoom 100 values pass through, zero and negatives included. At other zooms the result is at
// least 1, so 0 at 50 and -3 at 200 both give 1; 5 at 150 is 7.5 and rounds to 8.
TEST_F(PortUnits, ZoomScale) {
  struct Case {
    int16_t zoom;
    int32_t value, result;
  } cases[] = {
      {50, 2, 1}, {25, 1, 1},   {150, 5, 8},   {100, 0, 0},
      {50, 0, 1}, {200, -3, 1}, {100, -3, -3}, {200, 7, 14},
  };
  for (const Case &c : cases) {
    port_.zoom_percent = c.zoom;
    EXPECT_EQ(zoom_scale(c.value), c.result) << c.zoom << " " << c.value;
  }
}

}  // namespace
