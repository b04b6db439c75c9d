/*
 * Checks sine, cosine, arc cosine, vector angles and interpolation against expected integers.
 * Angles are in tenths of a degree and 65536 stands for 1.0, so an angle of 450 gives 46341, about
 * 0.7071 * 65536. A round trip through sine and cosine ties angle_of_vector to the other
 * functions.
 */
#include "foundation/fixed_trig.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FixedTrig, SinesAndCosines) {
  struct Case {
    int32_t (*f)(int32_t);
    int32_t angle, value;
  };
  const Case cases[] = {
      {fixed_sin, 900, 65536},   {fixed_sin, 450, 46341},   {fixed_sin, 600, 56756},
      {fixed_cos, 0, 65536},     {fixed_sin, -900, -65536}, {fixed_cos, 3600, 65536},
      {fixed_sin, 5, 572},       {fixed_sin, 1800, 0},      {fixed_cos, 1800, -65536},
      {fixed_sin, 2700, -65536}, {fixed_cos, 2700, 0},      {fixed_sin, 7200 + 900, 65536},
  };
  for (const Case &c : cases) EXPECT_EQ(c.f(c.angle), c.value) << c.angle;
}

TEST(FixedTrig, ArcCosine) {
  EXPECT_EQ(fixed_acos(0), 900);
  // The true angle is about 0.32 degrees, or 3 tenths; the cosine is nearly flat here, so a small
  // table error moves the angle by tenths.
  EXPECT_LE(fixed_acos(65535), 5);
  EXPECT_EQ(fixed_acos(-65536 / 2), 1200);
  EXPECT_EQ(fixed_acos(0x10000), 0);  // beyond 1.0
}

TEST(FixedTrig, AngleOfVector) {
  struct Case {
    double y, x;
    int32_t angle;
  };
  // y comes first. Results run from 0 up to 3599, so (-5, 0) gives 2700 and not -900.
  const Case cases[] = {
      {1.0, -1.0, 1350}, {0, 0, 900},         {5, 0, 900},         {-5, 0, 2700},
      {0, 3, 0},         {0, -3, 1800},       {1, 1, 450},         {-1, -1, 2250},
      {-1, 1, 3150},     {1, 1.7320508, 300}, {1.7320508, 1, 600}, {-1.7320508, -1, 2400},
      {1, 1000, 1},      {1000, 1, 899},
  };
  for (const Case &c : cases) EXPECT_EQ(angle_of_vector(c.y, c.x), c.angle) << c.y << "," << c.x;
  // Every whole degree comes back within a tenth.
  for (int32_t a = 0; a < 3600; a += 10) {
    const int32_t got = angle_of_vector(fixed_sin(a) / 65536.0, fixed_cos(a) / 65536.0);
    EXPECT_LE(std::abs(got - a), 1) << a;
  }
}

TEST(FixedTrig, InterpolationRoundsHalfAwayFromZero) {
  EXPECT_EQ(fixed_interp_tenths(0, 1144, 5), 572);
  EXPECT_EQ(fixed_interp_tenths(10, 0, 5), 5);
  EXPECT_EQ(fixed_interp_tenths(0, -15, 1), -2);
  // 120 + 2.5 = 122.5, and the half goes up to 123.
  EXPECT_EQ(degrees_to_tenths(12, 0.25), 123);
}

}  // namespace
