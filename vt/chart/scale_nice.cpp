// The nice scale: limits on multiples of 1, 2 or 5 times a power of ten.
#include <cfloat>
#include <cmath>

#include "vt/chart/scale_interval.h"

namespace {

// Where the mantissa of the raw step switches to the next nice factor:
// the geometric means of 1, 2, 5 and 10.
constexpr double kThresholds[] = {1.414214, 3.162278, 7.071068};
constexpr double kFactors[] = {1.0, 2.0, 5.0, 10.0};
// Limits this close to a multiple of the step count as on it.
constexpr double kSnap = 0.00002;

struct NiceScale {
  double lo;
  double hi;
  double step;
};

// One pass for `k` divisions; false when the range is too narrow or too
// wide for a finite step.
bool nice_pass(double minimum, double maximum, int k, NiceScale *out) {
  const double d = (maximum - minimum) / k;
  if (!(d > 0.0) || !std::isfinite(d)) return false;
  double e = std::trunc(std::log10(d));
  if (d < 1.0) e -= 1.0;
  const double power = std::pow(10.0, e);
  const double m = d / power;
  if (!(power > 0.0) || !std::isfinite(m)) return false;
  int i = 0;
  while (i < 3 && m >= kThresholds[i]) i++;
  const double step = power * kFactors[i];
  if (!(step > 0.0) || !std::isfinite(step)) return false;

  const double q = minimum / step;
  double lo = std::trunc(q) - (q < 0.0 ? 1.0 : 0.0);
  if (std::fabs(lo + 1.0 - q) < kSnap) lo += 1.0;
  lo *= step;
  const double r = maximum / step;
  double hi = std::trunc(r + 1.0) - (r < -1.0 ? 1.0 : 0.0);
  if (std::fabs(r + 1.0 - hi) < kSnap) hi -= 1.0;
  hi *= step;
  // The data stay inside, whatever the snapping did.
  if (lo > minimum) lo = minimum;
  if (hi < maximum) hi = maximum;
  *out = {lo, hi, step};
  return true;
}

}  // namespace

int vt_scale_trunc(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

double vt_scale_clamp_value(double value) {
  constexpr double kLimit = DBL_MAX / 2;
  if (value > kLimit) return kLimit;
  if (value < -kLimit) return -kLimit;
  return value;
}

int ChooseNiceScale(double *minimum, double *maximum, int *count, double *step, int reduce) {
  // Written so that NaN limits count as empty, and so does a range whose
  // width is infinite.
  if (!(*minimum < *maximum) || *count <= 0 || !std::isfinite(*maximum - *minimum)) return 0;
  const int requested = *count;
  int k = requested;
  NiceScale scale{};
  for (;;) {
    if (!nice_pass(*minimum, *maximum, k, &scale)) return 0;
    if (reduce == 0 || (scale.hi - scale.lo) / scale.step <= requested) break;
    if (--k <= 0) break;
  }
  *minimum = scale.lo;
  *maximum = scale.hi;
  if (k > 1) {
    *count = vt_scale_trunc((scale.hi - scale.lo) / scale.step + kSnap);
    *step = scale.step;
  } else {
    *step = scale.hi - scale.lo;
    *count = 1;
  }
  return -1;
}
