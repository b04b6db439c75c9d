/*
 * Computes sines and cosines by folding the angle into the first quadrant, reading the two
 * neighbouring whole-degree entries of one sine table and interpolating between them; cosines read
 * the same table from the other end. The inverse functions go the opposite way: a binary search
 * finds the two whole degrees around the answer, interpolation gives the tenths, and the sign or
 * quadrant then places the result. There is no state besides the constant table.
 */
#include "foundation/fixed_trig.h"

#include <cmath>
#include <cstdlib>

namespace {

// sin(i degrees) x 65536 rounded to the nearest integer, i = 0..89.
constexpr int32_t SineTable[90] = {
    0,     1144,  2287,  3430,  4572,  5712,  6850,  7987,  9121,  10252, 11380, 12505, 13626,
    14742, 15855, 16962, 18064, 19161, 20252, 21336, 22415, 23486, 24550, 25607, 26656, 27697,
    28729, 29753, 30767, 31772, 32768, 33754, 34729, 35693, 36647, 37590, 38521, 39441, 40348,
    41243, 42126, 42995, 43852, 44695, 45525, 46341, 47143, 47930, 48703, 49461, 50203, 50931,
    51643, 52339, 53020, 53684, 54332, 54963, 55578, 56175, 56756, 57319, 57865, 58393, 58903,
    59396, 59870, 60326, 60764, 61183, 61584, 61966, 62328, 62672, 62997, 63303, 63589, 63856,
    64104, 64332, 64540, 64729, 64898, 65048, 65177, 65287, 65376, 65446, 65496, 65526};

int32_t interp_entries(int from, int to, int tenths) {
  return fixed_interp_tenths(sine_table_entry(from), sine_table_entry(to), tenths);
}

// The angle brought into 0..3599.
int32_t normal_angle(int32_t angle) {
  // The remainder of a negative number would stay negative, so negative angles gain full turns
  // instead: -450 becomes 3150.
  if (angle > 3599) return angle % 3600;
  while (angle < 0) angle += 3600;
  return angle;
}

}  // namespace

// Index 90 has to give 1.0, because interpolation between 89 and 90 degrees reads it as its upper
// neighbour.
int32_t sine_table_entry(int index) { return index >= 0 && index < 90 ? SineTable[index] : 65536; }

int32_t fixed_interp_tenths(int32_t a, int32_t b, int tenths) {
  if (tenths == 0) return a;
  // 64 bits keep the difference and the product from overflowing for any two 32-bit entries.
  int64_t diff = static_cast<int64_t>(tenths) * (static_cast<int64_t>(b) - a);
  int64_t step = diff >= 0 ? (diff + 5) / 10 : (diff - 5) / 10;
  return static_cast<int32_t>(a + step);
}

int32_t degrees_to_tenths(int32_t degrees, double fraction) {
  double f = fraction * 10.0;
  // The cast truncates, so half is added away from zero first: 30 degrees and 0.25 give 303. A
  // fraction of 1.0 carries into the next degree.
  int32_t r = static_cast<int32_t>(f >= 0 ? f + 0.5 : f - 0.5);
  return degrees * 10 + r;
}

int32_t fixed_sin(int32_t angle) {
  angle = normal_angle(angle);
  int d = angle / 10, t = angle % 10;
  if (d < 90) return interp_entries(d, d + 1, t);
  if (d < 180) return interp_entries(180 - d, 179 - d, t);
  if (d < 270) return -interp_entries(d - 180, d - 179, t);
  // For 3305, d is 330 and t is 5: halfway between entries 30 and 29 (32768 and 31772) is 32270,
  // so the result is -32270.
  return -interp_entries(360 - d, 359 - d, t);
}

int32_t fixed_cos(int32_t angle) {
  angle = normal_angle(angle);
  int d = angle / 10, t = angle % 10;
  if (d < 90) return interp_entries(90 - d, 89 - d, t);
  if (d < 180) return -interp_entries(d - 90, d - 89, t);
  if (d < 270) return -interp_entries(270 - d, 269 - d, t);
  return interp_entries(d - 270, d - 269, t);
}

int32_t fixed_acos(int32_t value) {
  int32_t m = std::abs(value);
  if (m > 0xffff) return 0;
  int low = 0, high = 90;
  while (high - low > 1) {
    int middle = (low + high) / 2;
    // Keeps entry(low) below `m` and entry(high) at or above it, except that low stays 0 when `m`
    // is 0. For 32768 the search ends at 29 and 30, the fraction is 1, d is 300 and the result
    // 600.
    if (sine_table_entry(middle) < m) {
      low = middle;
    } else {
      high = middle;
    }
  }
  double span = sine_table_entry(high) - sine_table_entry(low);
  int32_t d = degrees_to_tenths(low, (m - sine_table_entry(low)) / span);
  return value >= 0 ? 900 - d : 900 + d;
}

int32_t angle_of_vector(double y, double x) {
  if (x == 0) return y >= 0 ? 900 : 2700;
  if (y == 0) return x > 0 ? 0 : 1800;
  const int quadrant = x > 0 ? (y > 0 ? 1 : 4) : (y > 0 ? 2 : 3);
  y = std::fabs(y);
  x = std::fabs(x);
  // The whole degrees around the angle: above m while sin(m) / cos(m) < y / x.
  int low = 0, high = 90;
  while (high - low > 1) {
    int middle = (low + high) / 2;
    // Comparing cross products avoids dividing.
    if (sine_table_entry(90 - middle) * y > sine_table_entry(middle) * x) {
      low = middle;
    } else {
      high = middle;
    }
  }
  // Tenths by the cotangent above 44 degrees, where the tangent grows too
  // steeply to interpolate, else by the tangent.
  const double s_low = sine_table_entry(low), s_high = sine_table_entry(high);
  const double c_low = sine_table_entry(90 - low), c_high = sine_table_entry(90 - high);
  double fraction;
  // The split also avoids zero divisors: the sine is 0 at low = 0, the cosine at high = 90.
  if (high > 44) {
    fraction = (x / y - c_low / s_low) / (c_high / s_high - c_low / s_low);
  } else {
    fraction = (y / x - s_low / c_low) / (s_high / c_high - s_low / c_low);
  }
  const int32_t d = degrees_to_tenths(low, fraction);
  switch (quadrant) {
    case 1:
      return d;
    case 2:
      return 1800 - d;
    case 3:
      // For y = x = -1 the search ends at 44 and 45 with fraction 1, so d is 450 and the result
      // 2250.
      return 1800 + d;
    default:
      // Gives 3600, not 0, when d rounds to 0 just below the positive x axis.
      return 3600 - d;
  }
}
