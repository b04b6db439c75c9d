// Statistics lines of a series: mean, extremes, sample standard deviation
// and a least-squares line, over the points a callback hands out one by
// one. The statistics pair (x, y) and the fit pair (u, v) come apart, so a
// caller can take the former from the data and the latter from the
// plotted positions.
#ifndef VORLA_VT_LIB_POINT_STATISTICS_H
#define VORLA_VT_LIB_POINT_STATISTICS_H

#include <cstdint>

// Option bits.
constexpr uint16_t VT_STAT_SD_X = 1;
constexpr uint16_t VT_STAT_SD_Y = 2;
constexpr uint16_t VT_STAT_FIT = 4;

struct VtPointStatistics {
  double meanX, meanY;
  double minX, maxX;
  double minY, maxY;
  double sdX, sdY;      // with VT_STAT_SD_X, VT_STAT_SD_Y
  double fitX0, fitX1;  // in: where the fitted line is evaluated
  double fitY0, fitY1;  // with VT_STAT_FIT
  uint16_t options;     // in
};

// Point `index`: 0 with the four values filled, VT_NOT_FOUND for a point without
// a value (skipped), anything else an error that ends the computation.
typedef int (*VtPointSource)(int index, void *context, double *x, double *y, double *u, double *v);

// Fills the record's outputs from points 0 to n - 1. 0 when a point
// counted; VT_NOT_FOUND when every point was missing (the outputs stay 0); a
// callback's error at once (only the extremes so far are filled). The
// deviation of one point, or a variance below 0 from rounding, is 0.
int vt_point_statistics(int n, VtPointSource source, void *context, VtPointStatistics *record);

#endif
