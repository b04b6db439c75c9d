/*
 * Gathers range and mean, and on request sample deviations and a least-squares line, in one pass
 * over points that a callback delivers. The caller sets the options, and for a fit also fitX0 and
 * fitX1, before the call. count_point updates the range directly in the record and adds to the
 * sums, from which the other results are derived after the last point. Range, mean and deviation
 * use x and y, the fit the separate pair u and v.
 */
#include "vt/lib/point_statistics.h"

#include <cmath>

#include "vt/base/status.h"

namespace {

struct Sums {
  int counted = 0;
  double x = 0, y = 0, xx = 0, yy = 0;
  double u = 0, v = 0, uv = 0, uu = 0;
};

void count_point(VtPointStatistics *r, Sums *s, double x, double y, double u, double v) {
  if (s->counted == 0) {
    r->minX = r->maxX = x;
    r->minY = r->maxY = y;
  } else {
    if (x < r->minX) r->minX = x;
    if (x > r->maxX) r->maxX = x;
    if (y < r->minY) r->minY = y;
    if (y > r->maxY) r->maxY = y;
  }
  s->counted++;
  s->x += x;
  s->y += y;
  if (r->options & VT_STAT_SD_X) s->xx += x * x;
  if (r->options & VT_STAT_SD_Y) s->yy += y * y;
  if (r->options & VT_STAT_FIT) {
    s->u += u;
    s->v += v;
    s->uv += u * v;
    s->uu += u * u;
  }
}

// Sample deviation from the sum of squares; one point, or a difference
// that rounding took below 0, gives 0.
double deviation(double squares, double mean, int m) {
  if (m < 2) return 0;
  // For 1, 2, 3 this is 14 - 2*2*3 = 2; divided by m - 1 = 2 it gives a deviation of 1.
  const double spread = squares - mean * mean * m;
  return spread > 0 ? std::sqrt(spread / (m - 1)) : 0;
}

}  // namespace

int vt_point_statistics(int n, VtPointSource source, void *context, VtPointStatistics *record) {
  record->meanX = record->meanY = 0;
  record->minX = record->maxX = record->minY = record->maxY = 0;
  record->sdX = record->sdY = 0;
  record->fitY0 = record->fitY1 = 0;
  Sums sums;
  for (int i = 0; i < n; i++) {
    double x = 0, y = 0, u = 0, v = 0;
    const int answer = source(i, context, &x, &y, &u, &v);
    // A skipped point enters neither the sums nor the count. Another failure ends the pass with
    // the means still 0.
    if (answer == VT_NOT_FOUND) continue;
    if (answer != VT_OK) return answer;
    count_point(record, &sums, x, y, u, v);
  }
  const int m = sums.counted;
  if (m == 0) return n <= 0 ? VT_OK : VT_NOT_FOUND;
  record->meanX = sums.x / m;
  record->meanY = sums.y / m;
  if (record->options & VT_STAT_SD_X) record->sdX = deviation(sums.xx, record->meanX, m);
  if (record->options & VT_STAT_SD_Y) record->sdY = deviation(sums.yy, record->meanY, m);
  if (record->options & VT_STAT_FIT) {
    const double slope = (m * sums.uv - sums.u * sums.v) / (m * sums.uu - sums.u * sums.u);
    const double intercept = sums.v / m - slope * (sums.u / m);
    record->fitY0 = slope * record->fitX0 + intercept;
    record->fitY1 = slope * record->fitX1 + intercept;
  }
  return VT_OK;
}
