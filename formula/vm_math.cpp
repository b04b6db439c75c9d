#include "formula/vm_math.h"

#include <cmath>
#include <cstring>

namespace {

// 10^n and 10^-n at position n (1..16); position 0 is not used.
const double kPowersOfTen[17] = {1,   1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
const double kNegativePowersOfTen[17] = {1,    1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7, 1e-8,
                                         1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16};

constexpr int kMaxDigits = 16;
// From this magnitude on a double has no fractional part left.
constexpr double kTwoTo52 = 4503599627370496.0;
// Beyond this magnitude x * x overflows; ln(2|x|) is then exact enough.
constexpr double kSquareLimit = 1e150;

// x * 10^n from the tables (n in -16..16).
double scale_by_ten(double x, int n) {
  if (n > 0) return x * kPowersOfTen[n];
  if (n < 0) return x * kNegativePowersOfTen[-n];
  return x;
}

uint64_t bits_of(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

double real_of(uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// Rounds a pattern at its third bit: the low word goes up by 4 and loses
// its three lowest bits, a carry going into the high word.
uint64_t round_low_bits(uint64_t bits) {
  uint32_t high = static_cast<uint32_t>(bits >> 32);
  uint32_t low = static_cast<uint32_t>(bits);
  if (low >= 0xFFFFFFFCu) {
    low = 0;
    high += 1;
  } else {
    low = (low + 4) & ~7u;
  }
  return (uint64_t{high} << 32) | low;
}

}  // namespace

// Wrappers of the maths library

void math_sqrt(const double *x, double *out) { *out = std::sqrt(*x); }
void math_exp(const double *x, double *out) { *out = std::exp(*x); }
void math_log_or_log10(const double *x, int natural, double *out) {
  *out = natural == 1 ? std::log(*x) : std::log10(*x);
}
void math_pow(const double *x, const double *y, double *out) { *out = std::pow(*x, *y); }
void math_pow10(int16_t n, double *out) {
  if (n >= -kMaxDigits && n <= kMaxDigits) {
    *out = scale_by_ten(1.0, n);
  } else {
    *out = std::pow(10.0, n);
  }
}
void math_sin(const double *x, double *out) { *out = std::sin(*x); }
void math_cos(const double *x, double *out) { *out = std::cos(*x); }
void math_tan(const double *x, double *out) { *out = std::tan(*x); }
void math_asin(const double *x, double *out) { *out = std::asin(*x); }
void math_acos(const double *x, double *out) { *out = std::acos(*x); }
void math_atan(const double *x, double *out) { *out = std::atan(*x); }
void math_atan2(const double *x, const double *y, double *out) {
  *out = (*x == 0 && *y == 0) ? 0.0 : std::atan2(*y, *x);
}
void math_sinh(const double *x, double *out) { *out = std::sinh(*x); }
void math_cosh(const double *x, double *out) { *out = std::cosh(*x); }
void math_tanh(const double *x, double *out) { *out = std::tanh(*x); }
void math_floor(const double *x, double *out) { *out = std::floor(*x); }
void math_ceil(const double *x, double *out) { *out = std::ceil(*x); }
void math_fmod(const double *x, const double *y, double *out) { *out = std::fmod(*x, *y); }
void math_fabs(const double *x, double *out) { *out = std::fabs(*x); }
void math_hypot(const double *x, const double *y, double *out) { *out = std::hypot(*x, *y); }
void math_frexp(const double *x, int *exponent, double *out) { *out = std::frexp(*x, exponent); }
void math_ldexp(const double *x, int exponent, double *out) { *out = std::ldexp(*x, exponent); }
void math_modf(const double *x, double *integral, double *out) { *out = std::modf(*x, integral); }

// Functions of our own

void math_round_digits(const double *x, const double *digits, double *out) {
  double value = *x;
  // Digits truncated toward zero and limited (a NaN counts as 0).
  double d = std::trunc(*digits);
  int n = 0;
  if (d > kMaxDigits) {
    n = kMaxDigits;
  } else if (d < -kMaxDigits) {
    n = -kMaxDigits;
  } else if (!std::isnan(d)) {
    n = static_cast<int>(d);
  }
  double s = scale_by_ten(value, n);
  // Nothing left to round: the lifting factors below would only move an
  // integral s by a few units (and 10^16 times a huge x is infinite).
  if (!(std::fabs(s) < kTwoTo52)) {
    *out = value;
    return;
  }
  // The factors lift a stored value just below the half over it.
  if (value >= 0) {
    s = std::floor((s + 0.5) * 1.0000000000000002);
  } else {
    s = std::ceil((s - 0.5) * 0.9999999999999997);
  }
  *out = scale_by_ten(s, -n);
}

void math_atanh(const double *x, double *out) { *out = 0.5 * std::log((1 + *x) / (1 - *x)); }

void math_asinh(const double *x, double *out) {
  double sign = *x < 0 ? -1.0 : 1.0;
  double a = std::fabs(*x);
  double magnitude =
      a > kSquareLimit ? std::log(2.0) + std::log(a) : std::log(a + std::sqrt(a * a + 1));
  *out = sign * magnitude;
}

void math_acosh(const double *x, double *out) {
  double a = *x;
  *out = a > kSquareLimit ? std::log(2.0) + std::log(a) : std::log(a + std::sqrt(a * a - 1));
}

int16_t real_sign(double x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

int16_t real_compare_tolerant(double a, double b) {
  // A NaN sorts above every number and equals only a NaN.
  bool a_nan = std::isnan(a), b_nan = std::isnan(b);
  if (a_nan || b_nan) return a_nan == b_nan ? 0 : a_nan ? -1 : 1;
  uint64_t pa = bits_of(a), pb = bits_of(b);
  // Same high word, low words apart only in their three lowest bits.
  if ((pa >> 32) == (pb >> 32) && ((pa ^ pb) & 0xFFFFFFFFu) < 8) return 0;
  // Equal once rounded at the third bit.
  uint64_t ra = round_low_bits(pa), rb = round_low_bits(pb);
  if (ra == rb) return 0;
  double x = real_of(ra), y = real_of(rb);
  if (x < y) return 1;
  if (x > y) return -1;
  return 0;
}
