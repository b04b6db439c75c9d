// Means, extremes, deviations and the least-squares line of a series.
#include "vt/lib/point_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vt/base/status.h"

namespace point_statistics_test {

// A series: NaN stands for a missing value, -1 x with error for a failing
// point.
struct Series {
  std::vector<double> x, y;
  int error_at = -1;
};

int series_point(int index, void *context, double *x, double *y, double *u, double *v) {
  const Series &s = *static_cast<const Series *>(context);
  if (index == s.error_at) return VT_OUT_OF_RANGE;
  if (std::isnan(s.y[index])) return VT_NOT_FOUND;
  *x = *u = s.x[index];
  *y = *v = s.y[index];
  return 0;
}

VtPointStatistics all_options() {
  VtPointStatistics r{};
  r.options = VT_STAT_SD_X | VT_STAT_SD_Y | VT_STAT_FIT;
  r.fitX0 = 0;
  r.fitX1 = 10;
  return r;
}

int run(Series &s, VtPointStatistics *r) {
  return vt_point_statistics(static_cast<int>(s.x.size()), series_point, &s, r);
}

TEST(PointStatistics, StraightLine) {
  Series s{{1, 2, 3}, {2, 4, 6}};
  VtPointStatistics r = all_options();
  r.meanX = 99;
  EXPECT_EQ(run(s, &r), 0);
  EXPECT_EQ(r.meanX, 2);
  EXPECT_EQ(r.meanY, 4);
  EXPECT_EQ(r.minX, 1);
  EXPECT_EQ(r.maxX, 3);
  EXPECT_EQ(r.minY, 2);
  EXPECT_EQ(r.maxY, 6);
  EXPECT_EQ(r.sdX, 1);
  EXPECT_EQ(r.sdY, 2);
  EXPECT_EQ(r.fitY0, 0);
  EXPECT_EQ(r.fitY1, 20);
  EXPECT_EQ(r.fitX1, 10);
}

TEST(PointStatistics, MissingPoints) {
  const double missing = std::nan("");
  Series middle{{1, 2, 3}, {2, missing, 6}};
  VtPointStatistics r = all_options();
  EXPECT_EQ(run(middle, &r), 0);
  EXPECT_EQ(r.meanY, 4);
  EXPECT_EQ(r.maxX, 3);
  EXPECT_EQ(r.fitY1, 20);
  // The record is filled, so a missing last point is no failure.
  Series last{{1, 2, 3}, {2, 4, missing}};
  EXPECT_EQ(run(last, &r), 0);
  EXPECT_EQ(r.meanX, 1.5);
  Series none{{1, 2}, {missing, missing}};
  EXPECT_EQ(run(none, &r), VT_NOT_FOUND);
  EXPECT_EQ(r.meanX, 0);
  EXPECT_EQ(r.maxY, 0);
  Series empty;
  EXPECT_EQ(run(empty, &r), 0);
  EXPECT_EQ(r.fitX1, 10);
}

TEST(PointStatistics, DeviationsNeverNaN) {
  Series one{{5}, {7}};
  VtPointStatistics r = all_options();
  EXPECT_EQ(run(one, &r), 0);
  EXPECT_EQ(r.sdX, 0);
  EXPECT_EQ(r.sdY, 0);
  // Equal values whose squares round: the variance would come out below 0.
  Series same{{0.1, 0.1, 0.1}, {0.1, 0.1, 0.1}};
  EXPECT_EQ(run(same, &r), 0);
  EXPECT_EQ(r.sdX, 0);
  EXPECT_FALSE(std::isnan(r.sdY));
}

TEST(PointStatistics, CallbackErrorStops) {
  Series s{{1, 2, 3}, {2, 9, 6}, 2};
  VtPointStatistics r = all_options();
  EXPECT_EQ(run(s, &r), VT_OUT_OF_RANGE);
  EXPECT_EQ(r.maxY, 9);
  EXPECT_EQ(r.meanX, 0);
}

}  // namespace point_statistics_test
