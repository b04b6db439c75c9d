#include "vt/lib/numeric.h"

#include <cmath>

namespace {

// C[i]: the cosine of i degrees in single precision, C[90] exactly 0.
struct CosineTable {
  float c[91];
  CosineTable() {
    for (int i = 0; i < 90; i++) c[i] = static_cast<float>(std::cos(i * M_PI / 180.0));
    c[90] = 0.0f;
  }
};

const float *cosines() {
  static const CosineTable table;
  return table.c;
}

// An angle split at its whole degrees: lo and hi in 0..360 (hi = lo + 1
// unless the angle is whole), and what lies past lo.
struct Split {
  int lo;
  int hi;
  long double fraction;
  int quadrant;
};

Split split_degrees(float a) {
  if (!std::isfinite(a)) a = 0;
  const long double lo = std::floor(static_cast<long double>(a));
  // Whole turns off in one exact step, so that no angle takes long.
  long double turn = std::fmod(lo, 360.0L);
  if (turn < 0) turn += 360;
  const auto l = static_cast<int>(turn);
  const int h = l + (std::ceil(a) != std::floor(a) ? 1 : 0);
  return {l, h, static_cast<long double>(a) - lo, l / 90};
}

// The magnitude and sign of one function at a whole degree of a quadrant.
struct Magnitude {
  float value;
  bool negative;
};

Magnitude cosine_at(int d, int quadrant) {
  const float *c = cosines();
  switch (quadrant) {
    case 0:
      return {c[d], false};
    case 1:
      return {c[180 - d], true};
    case 2:
      return {c[d - 180], true};
    default:
      return {c[360 - d], false};
  }
}

Magnitude sine_at(int d, int quadrant) {
  const float *c = cosines();
  switch (quadrant) {
    case 0:
      return {c[90 - d], false};
    case 1:
      return {c[d - 90], false};
    case 2:
      return {c[270 - d], true};
    default:
      return {c[d - 270], true};
  }
}

Magnitude tangent_at(int d, int quadrant) {
  const Magnitude s = sine_at(d, quadrant);
  const Magnitude c = cosine_at(d, quadrant);
  return {s.value / c.value, s.negative != c.negative};
}

// The magnitudes at lo and hi interpolated, then the quadrant's sign.
float interpolate(const Split &s, Magnitude (*at)(int, int)) {
  const Magnitude u = at(s.lo, s.quadrant);
  if (s.lo == s.hi) return u.negative ? -u.value : u.value;
  const long double v = at(s.hi, s.quadrant).value;
  const auto r = static_cast<float>(u.value + (v - u.value) * s.fraction);
  return u.negative ? -r : r;
}

double power_of_ten(int places) { return std::pow(10.0, places); }

}  // namespace

int vt_auto_step_count(double size, int given) {
  if (given != 0) return given;
  // Past the int's range the count is at one of its limits anyway.
  const double whole = std::trunc(size);
  if (!(whole > -1e6)) return 12;
  if (whole > 1e6) return 3;
  const int n = 12 - static_cast<int>(whole) / 150;
  return n < 3 ? 3 : n > 12 ? 12 : n;
}

float vt_normalize_degrees(float a) {
  if (!std::isfinite(a)) return 0.0f;
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative angle rounds up to a full turn; -0 becomes 0.
  return r >= 360.0f ? 0.0f : r + 0.0f;
}

float vt_cos_degrees(float a) { return interpolate(split_degrees(a), cosine_at); }

float vt_sin_degrees(float a) { return interpolate(split_degrees(a), sine_at); }

float vt_tan_degrees(float a) {
  const Split s = split_degrees(a);
  // The table's tangent has no value at 90 and 270.
  if (s.lo == 90 || s.hi == 90 || s.lo == 270 || s.hi == 270) {
    return static_cast<float>(std::tan(static_cast<double>(a) * M_PI / 180.0));
  }
  return interpolate(s, tangent_at);
}

double vt_round_double(double x, int places) {
  const double m = power_of_ten(places);
  const double y = x * m;
  const auto rounded = static_cast<float>(y > 0 ? std::floor(y + 0.5) : std::ceil(y - 0.5));
  return rounded / m;
}

float vt_round_float(float x, int places) {
  const auto m = static_cast<float>(power_of_ten(places));
  const float y = x * m;
  const float rounded = y > 0 ? std::floor(y + 0.5f) : std::ceil(y - 0.5f);
  return rounded / m;
}

double vt_trunc_double(double x, int places) {
  const double m = power_of_ten(places);
  const double y = x * m;
  return (y > 0 ? std::floor(y) : std::ceil(y)) / m;
}

float vt_trunc_float(float x, int places) {
  const auto m = static_cast<float>(power_of_ten(places));
  const float y = x * m;
  return (y > 0 ? std::floor(y) : std::ceil(y)) / m;
}
