/*
 * Checks rounding, tolerant comparison, sign and library wrappers against literal inputs and
 * expected results. The math functions take their operands by address and write through an output
 * pointer, so the tests keep values in locals, while comparison and sign take and return plain
 * values. Bit-pattern helpers place doubles an exact number of representable steps apart, which
 * decimal literals can't do reliably. The tests share no state and can run in any order.
 */
#include "formula/vm_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

double round_digits(double x, double digits) {
  double out = 0;
  math_round_digits(&x, &digits, &out);
  return out;
}

// x with `delta` added to its bit pattern.
double bits_plus(double x, int64_t delta) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // A negative delta converts to its two's complement and wraps, so it subtracts. For a positive
  // finite x, each unit is one step to the next representable double.
  bits += static_cast<uint64_t>(delta);
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

double from_bits(uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

TEST(MathRoundDigits, RoundsAsTheFormulaLanguageDoes) {
  struct Case {
    double x, digits, expected;
  } cases[] = {
      {2.5, 0, 3},
      {-2.5, 0, -2},  // a negative half goes toward zero
      {-2.6, 0, -3},
      {1234.5678, -2, 1200},
      {1234.5678, 2, 1234.57},
      {0.285, 2, 0.29},  // stored just below the half
      {-0.285, 2, -0.28},
      {123.456, 1.9, 123.5},  // digits truncated toward zero
      {123.456, -1.9, 120},
      {0.123456789012345678, 40, 0.1234567890123457},  // as 16 digits
      {1.2344e19, -40, 1.234e19},                      // as -16 digits
      {0, 5, 0},
  };
  for (const Case &c : cases) {
    // Decimal results such as 0.29 have no exact binary form, so a few units in the last place are
    // tolerated here.
    EXPECT_DOUBLE_EQ(round_digits(c.x, c.digits), c.expected) << c.x << " to " << c.digits;
  }
}

TEST(MathRoundDigits, NumbersWithoutDecimalsComeBackUnchanged) {
  // Scaling these by 10^n overflows or leaves no fraction to round: the
  // lifting factor would otherwise move them by a few units.
  const double cases[][2] = {
      {1e300, 2},
      {-1e300, 16},
      {std::numeric_limits<double>::max(), 1},
      {9007199254740994.0, 0},
      {4503599627370497.0, 3},
      {1e15, 2},
      {-1e15, 2},
      {12345678.123456789, 9},
  };
  for (const auto &c : cases) {
    double out = round_digits(c[0], c[1]);
    EXPECT_TRUE(std::isfinite(out)) << c[0];
    // Compared exactly, unlike the rounding cases above: a drift of a few units is the very
    // failure this test looks for.
    EXPECT_EQ(out, c[0]) << c[0] << " to " << c[1];
  }
}

TEST(RealCompareTolerant, EqualWithinTheThreeLowestBits) {
  struct Case {
    double a, b;
    int expected;
  } cases[] = {
      {0.1 + 0.2, 0.3, 0},
      {1.0, bits_plus(1.0, 7), 0},
      {bits_plus(1.0, 7), bits_plus(1.0, 9), 0},  // equal once rounded
      {1.0, bits_plus(1.0, 8), 1},                // the fourth-lowest bit
      {bits_plus(1.0, 8), 1.0, -1},
      {bits_plus(1.0, 4), bits_plus(1.0, 12), 1},
      // Across a carry into the high word.
      {from_bits(0x3FF00000FFFFFFFFull), from_bits(0x3FF0000100000000ull), 0},
      {1, 2, 1},
      {2, 1, -1},
      {-1, -2, -1},
      {-0.0, 0.0, 0},
      {1e-300, -1e-300, -1},
  };
  // The result is 1 when the second operand is larger and -1 when the first is, the reverse of
  // strcmp: 1 against 2 gives 1.
  for (const Case &c : cases) {
    EXPECT_EQ(real_compare_tolerant(c.a, c.b), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(RealCompareTolerant, NaNMatchesNoNumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN ranks above every number tried, infinity included, and equals itself, so the comparison
  // still gives a definite order.
  EXPECT_EQ(real_compare_tolerant(nan, 1), -1);
  EXPECT_EQ(real_compare_tolerant(1, nan), 1);
  EXPECT_EQ(real_compare_tolerant(nan, inf), -1);
  EXPECT_EQ(real_compare_tolerant(nan, 0), -1);
  EXPECT_EQ(real_compare_tolerant(nan, nan), 0);
}

TEST(MathWrappers, GiveTheLibrarysResultsByAddress) {
  double x = 0, y = 1, out = -1;
  // The x coordinate comes first, the reverse of std::atan2: x = 0 and y = 1 give a quarter turn.
  math_atan2(&x, &y, &out);
  EXPECT_DOUBLE_EQ(out, M_PI / 2);
  y = 0;
  math_atan2(&x, &y, &out);
  EXPECT_EQ(out, 0);
  // The standard atan2 gives minus pi for two negative zeros; the wrapper must give 0 for the
  // origin whatever the signs.
  x = -0.0;
  y = -0.0;
  math_atan2(&x, &y, &out);
  EXPECT_EQ(out, 0);

  // The output may be the input.
  x = 16;
  math_sqrt(&x, &x);
  EXPECT_EQ(x, 4);
  x = 100;
  math_log_or_log10(&x, 0, &out);
  EXPECT_DOUBLE_EQ(out, 2);
  math_log_or_log10(&x, 1, &out);
  EXPECT_DOUBLE_EQ(out, std::log(100.0));
  x = -7;
  y = 2;
  // The remainder takes the sign of the dividend: -7 is -3 * 2 - 1, so the result is -1 and not 1.
  math_fmod(&x, &y, &out);
  EXPECT_EQ(out, -1);

  math_pow10(3, &out);
  EXPECT_EQ(out, 1000);
  math_pow10(-2, &out);
  EXPECT_EQ(out, 0.01);
  math_pow10(20, &out);
  EXPECT_DOUBLE_EQ(out, 1e20);
}

TEST(MathWrappers, InverseHyperbolicFunctions) {
  struct Case {
    void (*f)(const double *, double *);
    double x, expected;
  } cases[] = {
      {math_asinh, -1, -0.88137358701954302},
      {math_asinh, 0, 0},
      {math_asinh, 1e200, std::log(2.0) + std::log(1e200)},  // no overflow of x * x
      {math_acosh, 1, 0},
      {math_acosh, 2, 1.3169578969248166},
      {math_acosh, 1e300, std::log(2.0) + std::log(1e300)},
      {math_atanh, 0.5, 0.54930614433405489},
      {math_atanh, -0.5, -0.54930614433405489},
  };
  for (const Case &c : cases) {
    double out = 0;
    c.f(&c.x, &out);
    // The tolerance is nearly absolute for results around 0 and grows with large ones, such as
    // about 461 for asinh(1e200).
    EXPECT_NEAR(out, c.expected, 1e-12 * (1 + std::fabs(c.expected))) << c.x;
  }
}

TEST(RealSign, SignsAndNaN) {
  EXPECT_EQ(real_sign(0.5), 1);
  EXPECT_EQ(real_sign(-2), -1);
  EXPECT_EQ(real_sign(-0.0), 0);
  // NaN gives 0 as well, so a result of 0 does not prove that the argument is zero.
  EXPECT_EQ(real_sign(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
