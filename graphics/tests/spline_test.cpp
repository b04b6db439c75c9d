// Curve flattening: the B-spline ring, forward differences, joining and
// thinning of 2-D segments, and 3-D segments through the projection.
#include "graphics/spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/tests/recording_table.h"

namespace {

// The uniform cubic B-spline at t from four control points, oldest first.
double bspline_at(const double p[4], double t) {
  const double u = 1 - t;
  return (u * u * u * p[0] + (3 * t * t * t - 6 * t * t + 4) * p[1] +
          (-3 * t * t * t + 3 * t * t + 3 * t + 1) * p[2] + t * t * t * p[3]) /
         6;
}

// The recorded move-to and line-to points, as {slot, v, h}.
std::vector<std::vector<int64_t>> path() {
  std::vector<std::vector<int64_t>> out;
  for (const DeviceCall &c : recorded_calls) {
    if (c.slot == 7 || c.slot == 8) out.push_back({c.slot, c.args[0], c.args[1]});
  }
  return out;
}

class Spline : public RecordingTable {
 protected:
  void SetUp() override {
    RecordingTable::SetUp();
    saved_ring_ = spline_ring;
    saved_end_ = spline_last_end;
    spline_ring = SplineRing{};
    // Far from every curve below, so that nothing joins by accident.
    spline_last_end = Point{-100000, -100000};
  }
  void TearDown() override {
    spline_ring = saved_ring_;
    spline_last_end = saved_end_;
    RecordingTable::TearDown();
  }
  SplineRing saved_ring_{};
  Point saved_end_{};
};

TEST_F(Spline, CoefficientsAndForwardDifferences) {
  struct Case {
    double p[4];
    double a0, a1, a2, a3;
  };
  const Case cases[] = {
      {{0, 6, 12, 18}, 6, 6, 0, 0},  // collinear and even: a straight line
      {{0, 0, 6, 0}, 1, 3, 3, -3},
      {{6, 6, 6, 6}, 6, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SplineRegisters r{};
    spline_coefficients(c.p[0], c.p[1], c.p[2], c.p[3], &r);
    EXPECT_DOUBLE_EQ(r.value, c.a0);
    EXPECT_DOUBLE_EQ(r.first, c.a1);
    EXPECT_DOUBLE_EQ(r.second, c.a2);
    EXPECT_DOUBLE_EQ(r.third, c.a3);
    // Stepping the differences visits the polynomial at t = 0, 1/4, ... 1.
    spline_diff_setup(0.25, 0.0625, 0.015625, &r);
    for (int i = 0; i <= 4; i++) {
      EXPECT_NEAR(r.value, bspline_at(c.p, i / 4.0), 1e-9) << i;
      r.value += r.first;
      r.first += r.second;
      r.second += r.third;
    }
  }
}

TEST_F(Spline, EvaluationFollowsTheRingOldestFirst) {
  const double h[] = {10, 70, 20, 95, 40};
  const double v[] = {5, -30, 60, 8, 33};
  // Slots fill in turn; the fifth point overwrites the oldest.
  for (int k = 0; k < 5; k++) EXPECT_EQ(spline_push_real_point(h[k], v[k]), k % 4);
  EXPECT_EQ(spline_ring.index, 1);
  for (int i = 0; i <= 7; i++) {
    double oh = 0, ov = 0;
    spline_eval(7, i, &oh, &ov);
    EXPECT_NEAR(oh, bspline_at(h + 1, i / 7.0), 1e-9) << i;
    EXPECT_NEAR(ov, bspline_at(v + 1, i / 7.0), 1e-9) << i;
  }
  // One piece: the straight line between the two newest points.
  double oh = 0, ov = 0;
  spline_eval(1, 0, &oh, &ov);
  EXPECT_EQ(oh, 95);
  EXPECT_EQ(ov, 8);
  spline_eval(1, 1, &oh, &ov);
  EXPECT_EQ(oh, 40);
  EXPECT_EQ(ov, 33);
}

TEST_F(Spline, IntegerPointsTruncateTowardZero) {
  for (int k = 0; k < 3; k++) spline_push_point(0, 0);
  spline_push_point(-7, 7);  // the segment ends at (-7/6, 7/6)
  Point out{};
  spline_point_at(&out, 2, 0);
  spline_point_at(&out, 2, 1);
  spline_point_at(&out, 2, 2);
  EXPECT_EQ(out.v, -1);
  EXPECT_EQ(out.h, 1);
}

TEST_F(Spline, ConsecutiveSegmentsJoin) {
  const Point control[] = {{0, 0},      {400, 100}, {-300, 500}, {200, 900},
                           {600, 1300}, {0, 1700},  {-500, 2100}};
  for (int k = 0; k < 3; k++) spline_push_point(control[k].v, control[k].h);
  std::vector<std::vector<int64_t>> previous;
  for (int k = 3; k < 7; k++) {
    recorded_calls.clear();
    spline_draw_segment(10, control[k].v, control[k].h);
    std::vector<std::vector<int64_t>> drawn = path();
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn.front()[0], 8);
    for (size_t i = 1; i < drawn.size(); i++) EXPECT_EQ(drawn[i][0], 7);
    if (!previous.empty()) {
      EXPECT_EQ(drawn.front()[1], previous.back()[1]) << k;
      EXPECT_EQ(drawn.front()[2], previous.back()[2]) << k;
    }
    previous = drawn;
  }
  EXPECT_EQ(spline_last_end.v, previous.back()[1]);
  EXPECT_EQ(spline_last_end.h, previous.back()[2]);
}

TEST_F(Spline, StartSnapsToThePreviousEndOnlyWhenClose) {
  struct Case {
    Point last_end;
    int64_t v, h;  // the expected first point
  };
  // The segment over 0, 60, 120 and 180 starts at 60.
  const Case cases[] = {
      {{1000 + 7, 60 + 3}, 1007, 63},  // 7^2 + 3^2 = 58: joined
      {{1000, 60 - 7}, 1000, 53},      // 49: joined
      {{1000 + 8, 60}, 1000, 60},      // 64: not joined
  };
  for (const Case &c : cases) {
    for (int32_t h : {0, 60, 120}) spline_push_point(1000, h);
    spline_last_end = c.last_end;
    recorded_calls.clear();
    spline_draw_segment(10, 1000, 180);
    ASSERT_FALSE(path().empty());
    EXPECT_EQ(path().front()[1], c.v) << c.last_end.h;
    EXPECT_EQ(path().front()[2], c.h) << c.last_end.h;
    EXPECT_EQ(spline_last_end.h, 120);
  }
}

TEST_F(Spline, PointsCloserThanEightUnitsAreThinned) {
  // An even line: the 11 points lie 3 apart, from 30 to 60.
  for (int32_t h : {0, 30, 60}) spline_push_point(100, h);
  spline_draw_segment(10, 100, 90);
  const std::vector<std::vector<int64_t>> line = {
      {8, 100, 30}, {7, 100, 39}, {7, 100, 48}, {7, 100, 60}};
  EXPECT_EQ(path(), line);
  // A curl within 8 units: its first point and its last.
  recorded_calls.clear();
  for (int32_t h : {0, 3, 6}) spline_push_point(200 - h, h);
  spline_draw_segment(10, 194, 4);
  const std::vector<std::vector<int64_t>> curl = path();
  ASSERT_EQ(curl.size(), 2u);
  EXPECT_EQ(curl[0][0], 8);
  EXPECT_EQ(curl[1][0], 7);
}

TEST_F(Spline, PieceCountsOutOfRange) {
  for (int32_t h : {0, 100, 200}) spline_push_point(0, h);
  spline_draw_segment(0, 0, 300);  // taken as one piece: the two newest points
  const std::vector<std::vector<int64_t>> straight = {{8, 0, 200}, {7, 0, 300}};
  EXPECT_EQ(path(), straight);
  recorded_calls.clear();
  spline_draw_segment(1 << 30, 100000, 0);
  EXPECT_LE(path().size(), static_cast<size_t>(SPLINE_MAX_PIECES) + 1);
  EXPECT_GE(path().size(), 2u);
}

TEST_F(Spline, ThreeDimensionalSegmentsAreNeitherJoinedNorThinned) {
  for (int32_t d : {0, 1, 2}) spline_push_point3(5, 5, d);
  spline_draw_segment3(4, 5, 5, 3);
  const std::vector<std::vector<int64_t>> drawn = path();
  ASSERT_EQ(drawn.size(), 5u);
  EXPECT_EQ(drawn[0][0], 8);
  for (size_t i = 1; i < drawn.size(); i++) {
    EXPECT_EQ(drawn[i][0], 7);
    EXPECT_EQ(drawn[i][1], 5);
  }
  Point3 p{};
  spline_point3_at(&p, 4, 0);
  EXPECT_EQ(p.depth, 1);  // (0 + 4 + 2) / 6
  EXPECT_EQ(spline_last_end.v, -100000);
}

}  // namespace
