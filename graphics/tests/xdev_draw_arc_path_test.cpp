// Arcs as polylines through the device table, recorded without X.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "foundation/fixed_trig.h"
#include "graphics/arc_polyline.h"
#include "graphics/device.h"

namespace {

// One recorded call: a pen move or a line, with the vertical coordinate first as in the device
// table.
struct Step {
  bool move;
  int32_t v, h;
};
// Shared at file level because the recorders are plain functions in the device table and receive
// nothing but the coordinates.
std::vector<Step> steps;

int record_move(int32_t v, int32_t h) {
  steps.push_back({true, v, h});
  return 1;
}
int record_line(int32_t v, int32_t h) {
  steps.push_back({false, v, h});
  return 1;
}

// Puts a table holding only the two recorders in place of the current device, so an arc shows up
// as a list of steps.
class ArcPath : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = dev_ops;
    table = DeviceOps{};
    table.move_pen = record_move;
    table.line_to = record_line;
    dev_ops = &table;
    steps.clear();
  }
  // The table is a member and dies with the test, so dev_ops must not be left pointing at it.
  void TearDown() override { dev_ops = saved; }
  DeviceOps table{}, *saved = nullptr;
};

TEST_F(ArcPath, StepDividesARightAngle) {
  for (int32_t size : {0, 1, 2, 5, 10, 50, 100, 263, 1000, 100000}) {
    int32_t step = arc_polyline_step(size);
    EXPECT_GE(step, 10) << size;
    EXPECT_LE(step, 900) << size;
    // Angles are in tenths of a degree. A step dividing 900 puts 0, 90, 180 and 270 degrees on the
    // grid, where the ellipse touches its rectangle.
    EXPECT_EQ(900 % step, 0) << size;
  }
  EXPECT_EQ(arc_polyline_step(1), 900);
  // Together with the lower bound of 10 above, this fixes the step of a very large arc at one
  // degree.
  EXPECT_LE(arc_polyline_step(100000), 10);
}

TEST_F(ArcPath, FullCircleEndsAtItsStart) {
  draw_arc_polyline(0, 0, 100, 100, 0, 3600, 0);
  // Even the coarsest step, 900, gives a move and four lines.
  ASSERT_GE(steps.size(), 5u);
  EXPECT_TRUE(steps.front().move);
  EXPECT_EQ(steps.front().v, steps.back().v);
  EXPECT_EQ(steps.front().h, steps.back().h);
  EXPECT_EQ(steps.front().h, 100);  // three o'clock
  EXPECT_EQ(steps.front().v, 50);
  for (size_t i = 1; i < steps.size(); i++) EXPECT_FALSE(steps[i].move);
}

TEST_F(ArcPath, ZeroSweepIsTheStartPointAlone) {
  draw_arc_polyline(0, 0, 100, 100, 900, 0, 0);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_TRUE(steps[0].move);
  EXPECT_EQ(steps[0].v, 0);  // twelve o'clock, screen y downward
  EXPECT_EQ(steps[0].h, 50);
}

TEST_F(ArcPath, ContinuedArcJoinsThePathAndSweepsClampToOneTurn) {
  // The final 1 continues the current path, so the first point is a line instead of a move. The
  // sweep of 900 degrees is cut to 360.
  draw_arc_polyline(0, 0, 100, 100, 0, 9000, 1);
  EXPECT_FALSE(steps.front().move);
  std::vector<Step> clamped = steps;
  steps.clear();
  draw_arc_polyline(0, 0, 100, 100, 0, 3600, 1);
  EXPECT_EQ(clamped.size(), steps.size());
}

TEST_F(ArcPath, GridAnglesBetweenStartAndEnd) {
  // The size whose step is ten degrees: from 25 degrees sweeping 50 the
  // points are at 25, 30, 40, 50, 60, 70 and 75.
  int32_t size = 1;
  while (arc_polyline_step(size) != 100) size++;
  draw_arc_polyline(0, 0, size, size, 250, 500, 0);
  ASSERT_EQ(steps.size(), 7u);
  double centre = size / 2.0;
  // Turns the second point back into an angle, with y flipped because v grows downward. Rounding
  // to whole pixels is why half a degree is tolerated.
  double degrees = std::atan2(centre - steps[1].v, steps[1].h - centre) * 180 / M_PI;
  EXPECT_NEAR(degrees, 30.0, 0.5);
  // Backwards from 75 the grid is the same: 75, 70, 60, ... 30, 25.
  steps.clear();
  draw_arc_polyline(0, 0, size, size, 750, -500, 0);
  EXPECT_EQ(steps.size(), 7u);
  // A circle far larger than 16 bits steps one degree.
  steps.clear();
  draw_arc_polyline(0, 0, 100000, 100000, 250, 500, 0);
  // From 25 to 75 degrees there are 50 steps of one degree, plus the start point.
  EXPECT_EQ(steps.size(), 51u);
}

TEST_F(ArcPath, VisitsEveryGridAngleOnTheEllipse) {
  int32_t size = 1;
  while (arc_polyline_step(size) != 100) size++;
  draw_arc_polyline(0, 0, size, size, 250, 500, 0);
  const int32_t angles[] = {250, 300, 400, 500, 600, 700, 750};
  ASSERT_EQ(steps.size(), std::size(angles));
  for (size_t i = 0; i < steps.size(); i++) {
    // Screen y grows downward: the sine is taken negative.
    const double c = fixed_cos(angles[i]) / 65536.0, s = -fixed_sin(angles[i]) / 65536.0;
    // The offset is rounded at the scale of the full diameter and halved only after the size is
    // added, rounding down. For size 100 at 60 degrees this is (100 + 50) / 2 = 75.
    EXPECT_EQ(steps[i].h, static_cast<int32_t>(std::floor((size + std::round(size * c)) / 2)))
        << angles[i];
    EXPECT_EQ(steps[i].v, static_cast<int32_t>(std::floor((size + std::round(size * s)) / 2)))
        << angles[i];
  }
}

TEST_F(ArcPath, ExtremePointsStayOnTheRectangle) {
  // The rectangle is 100 high, 200 wide and away from the origin, so swapped axes or a lost offset
  // would break the bounds.
  draw_arc_polyline(10, 20, 110, 220, 0, 3600, 0);
  for (const Step &s : steps) {
    EXPECT_GE(s.h, 20);
    EXPECT_LE(s.h, 220);
    EXPECT_GE(s.v, 10);
    EXPECT_LE(s.v, 110);
  }
  // The bounds alone would also hold for an arc drawn too small, so the left and top edges must
  // actually be reached.
  bool left = false, top = false;
  for (const Step &s : steps) {
    left = left || s.h == 20;
    top = top || s.v == 10;
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(top);
}

}  // namespace
