/*
 * Does exact base-100 arithmetic on SqlDecimal records and keeps them in one normal form. The
 * arithmetic works out raw digits and an exponent in local buffers and hands them to
 * sqlval_decimal_make, which trims zeros, rounds to 16 digits and checks the exponent. Comparison,
 * addition and division rely on that form: a nonzero value has no leading or trailing zero digit,
 * and zero has a single shape. In arithmetic a NULL operand gives NULL.
 */
#include "sqlclient/values/sqlval_decimal.h"

#include <cstring>

namespace {

enum { MAX_EXPONENT = 63, ROUNDING_BYTE = SQLVAL_DECIMAL_DIGITS, WORK_BYTES = 40 };

// Negative when |a| < |b|, 0 when equal, positive otherwise (non-NULL).
int magnitude_compare(const SqlDecimal *a, const SqlDecimal *b) {
  // Zero is settled first, as a tiny nonzero value can share its exponent of -64.
  if (a->digit_count == 0 || b->digit_count == 0) return a->digit_count - b->digit_count;
  if (a->exponent != b->exponent) return a->exponent - b->exponent;
  int n = a->digit_count < b->digit_count ? a->digit_count : b->digit_count;
  for (int i = 0; i < n; i++)
    if (a->digits[i] != b->digits[i]) return a->digits[i] - b->digits[i];
  // One is a prefix of the other here; trailing zeros are trimmed, so the longer one is greater.
  return a->digit_count - b->digit_count;
}

// Adds one to digits[last] and carries left; 1 when the carry leaves byte 0.
int carry_up(uint8_t *digits, int last) {
  for (int i = last; i >= 0; i--) {
    if (digits[i] < 99) {
      digits[i]++;
      return 0;
    }
    digits[i] = 0;
  }
  return 1;
}

// Magnitude sum or difference of `big` and `small` (|big| >= |small|). The
// window holds big's digits behind a spare byte; small's digits beyond it
// are dropped, not rounded.
int add_magnitudes(const SqlDecimal *big, const SqlDecimal *small, int sign, SqlDecimal *out) {
  // One spare byte for the carry, the 16 kept digits and one more to round on.
  uint8_t work[ROUNDING_BYTE + 2] = {};
  int shift = big->exponent - small->exponent;
  int length = big->digit_count;
  if (small->digit_count > 0 && shift + small->digit_count > length)
    length = shift + small->digit_count;
  if (length > ROUNDING_BYTE + 1) length = ROUNDING_BYTE + 1;
  std::memcpy(work + 1, big->digits, size_t(big->digit_count));
  int subtract = big->sign != small->sign;
  int carry = 0;
  // Works from the low end, with shift lining up the digits. For 99.75 + 1.50, 75 + 50 leaves 25
  // and carries 1, then 99 + 1 + 1 leaves 1 and carries 1, so the digits are 1 1 25 with exponent
  // 2, or 101.25. A subtraction ends without a borrow because big is not the smaller one.
  for (int pos = length - 1; pos >= 0; pos--) {
    int j = pos - shift;
    int other = (j >= 0 && j < small->digit_count) ? small->digits[j] : 0;
    int v = work[pos + 1] + (subtract ? -other - carry : other + carry);
    carry = subtract ? (v < 0) : (v >= 100);
    work[pos + 1] = uint8_t(subtract ? (v < 0 ? v + 100 : v) : (v >= 100 ? v - 100 : v));
  }
  work[0] = uint8_t(carry && !subtract ? 1 : 0);
  return sqlval_decimal_make(out, sign, big->exponent + 1, work, length + 1);
}

// Long division state: the remainder window num[k..k+n] against the
// divisor with a leading zero, d[0..n].
struct DivWork {
  int num[WORK_BYTES];
  int d[SQLVAL_DECIMAL_DIGITS + 1];
  int n;
};

// Compares num[k..k+n] with q * d.
int window_compare(const DivWork *w, int k, int q) {
  int prod[SQLVAL_DECIMAL_DIGITS + 1];
  int carry = 0;
  for (int i = w->n; i >= 0; i--) {
    int v = w->d[i] * q + carry;
    prod[i] = v % 100;
    carry = v / 100;
  }
  if (carry) return -1;
  for (int i = 0; i <= w->n; i++)
    if (w->num[k + i] != prod[i]) return w->num[k + i] < prod[i] ? -1 : 1;
  return 0;
}

void window_subtract(DivWork *w, int k, int q) {
  int borrow = 0;
  for (int i = w->n; i >= 0; i--) {
    int v = w->num[k + i] - w->d[i] * q - borrow;
    borrow = 0;
    if (v < 0) {
      // One place can need several hundreds: v = -345 borrows 4 and leaves 55.
      borrow = (-v + 99) / 100;
      v += borrow * 100;
    }
    w->num[k + i] = v;
  }
}

// One quotient digit: a trial from three remainder bytes over two divisor
// bytes, lowered while too large and raised while too small.
int quotient_digit(DivWork *w, int k) {
  // The window is below 100 times the divisor, so one base-100 digit is enough. d[1] is nonzero in
  // a normalised divisor, so the trial can't divide by zero. For 10 / 3 the first trial is 1000 /
  // 300 = 3, and the next, on remainder 1, is 10000 / 300 = 33.
  int top = w->num[k] * 10000 + w->num[k + 1] * 100 + w->num[k + 2];
  int q = top / (w->d[1] * 100 + (w->n > 1 ? w->d[2] : 0));
  if (q > 99) q = 99;
  while (q > 0 && window_compare(w, k, q) < 0) q--;
  while (q < 99 && window_compare(w, k, q + 1) >= 0) q++;
  window_subtract(w, k, q);
  return q;
}

}  // namespace

void sqlval_decimal_set_null(SqlDecimal *out) {
  std::memset(out, 0, sizeof *out);
  out->sign = -1;
}

void sqlval_decimal_set_zero(SqlDecimal *out) {
  std::memset(out, 0, sizeof *out);
  out->sign = 1;
  out->exponent = SQLVAL_DECIMAL_ZERO_EXPONENT;
}

int sqlval_decimal_is_null(const SqlDecimal *d) { return d->sign == -1; }

int sqlval_decimal_make(SqlDecimal *out, int sign, int exponent, const uint8_t *digits, int count) {
  if (sign == -1) {
    sqlval_decimal_set_null(out);
    return 0;
  }
  int first = 0;
  while (first < count && digits[first] == 0) first++;
  exponent -= first;
  int n = count - first;
  uint8_t kept[ROUNDING_BYTE + 1] = {};
  std::memcpy(kept, digits + first, size_t(n > ROUNDING_BYTE + 1 ? ROUNDING_BYTE + 1 : n));
  if (n > ROUNDING_BYTE) {
    n = ROUNDING_BYTE;
    // When sixteen 99s round up they turn to zeros with a carry out, and the value becomes a
    // single 1 one place higher.
    if (kept[ROUNDING_BYTE] >= 50 && carry_up(kept, ROUNDING_BYTE - 1)) {
      std::memmove(kept + 1, kept, ROUNDING_BYTE - 1);
      kept[0] = 1;
      exponent++;
    }
  }
  while (n > 0 && kept[n - 1] == 0) n--;
  if (n == 0) {
    sqlval_decimal_set_zero(out);
    return 0;
  }
  out->sign = int16_t(sign ? 1 : 0);
  out->digit_count = int16_t(n);
  // Bytes past digit_count keep their old contents, so readers must stop at the count.
  std::memcpy(out->digits, kept, size_t(n));
  if (exponent < SQLVAL_DECIMAL_ZERO_EXPONENT) {
    out->exponent = SQLVAL_DECIMAL_ZERO_EXPONENT;
    return SQLVAL_ERR_UNDERFLOW;
  }
  if (exponent > MAX_EXPONENT) {
    out->exponent = MAX_EXPONENT;
    return SQLVAL_ERR_OVERFLOW;
  }
  out->exponent = int16_t(exponent);
  return 0;
}

int sqlval_decimal_add(const SqlDecimal *a, const SqlDecimal *b, SqlDecimal *out) {
  if (a->sign == -1 || b->sign == -1) {
    sqlval_decimal_set_null(out);
    return 0;
  }
  SqlDecimal x = *a, y = *b;
  if (magnitude_compare(&x, &y) >= 0) return add_magnitudes(&x, &y, x.sign, out);
  return add_magnitudes(&y, &x, y.sign, out);
}

int sqlval_decimal_sub(const SqlDecimal *a, const SqlDecimal *b, SqlDecimal *out) {
  SqlDecimal negated = *b;
  // Zero must keep sign 1 and NULL must keep -1: negating -1 with ! would give 0 and turn NULL
  // into a number.
  if (negated.sign != -1 && negated.digit_count > 0) negated.sign = int16_t(!negated.sign);
  return sqlval_decimal_add(a, &negated, out);
}

int sqlval_decimal_mul(const SqlDecimal *a, const SqlDecimal *b, SqlDecimal *out) {
  if (a->sign == -1 || b->sign == -1) {
    sqlval_decimal_set_null(out);
    return 0;
  }
  int product[2 * SQLVAL_DECIMAL_DIGITS] = {};
  // Columns are summed without carrying; the largest is 16 * 99 * 99 = 156816, well within an int.
  // 5 * 20 puts 100 in product[1], which the carry pass turns into 1 0 with exponent 2, that is
  // 100.
  for (int i = a->digit_count - 1; i >= 0; i--)
    for (int j = b->digit_count - 1; j >= 0; j--) product[i + j + 1] += a->digits[i] * b->digits[j];
  int length = a->digit_count + b->digit_count;
  uint8_t digits[2 * SQLVAL_DECIMAL_DIGITS];
  int carry = 0;
  for (int i = length - 1; i >= 0; i--) {
    int v = product[i] + carry;
    digits[i] = uint8_t(v % 100);
    carry = v / 100;
  }
  return sqlval_decimal_make(out, a->sign == b->sign, a->exponent + b->exponent, digits, length);
}

int sqlval_decimal_div(const SqlDecimal *a, const SqlDecimal *b, SqlDecimal *out) {
  if (a->sign == -1 || b->sign == -1) {
    sqlval_decimal_set_null(out);
    return 0;
  }
  if (b->digit_count == 0) {
    sqlval_decimal_set_zero(out);
    return SQLVAL_ERR_DIVIDE_BY_ZERO;
  }
  // The first quotient digit is zero when the dividend's digits are the smaller, as 1 / 3 gives 0
  // 33 33 and so on. 18 digits then still leave 16 and one to round on.
  enum { QUOTIENT_DIGITS = 18 };
  DivWork w = {};
  w.n = b->digit_count;
  for (int i = 0; i < w.n; i++) w.d[i + 1] = b->digits[i];
  for (int i = 0; i < a->digit_count; i++) w.num[i + 1] = a->digits[i];
  uint8_t quotient[QUOTIENT_DIGITS];
  for (int k = 0; k < QUOTIENT_DIGITS; k++) quotient[k] = uint8_t(quotient_digit(&w, k));
  return sqlval_decimal_make(out, a->sign == b->sign, a->exponent - b->exponent + 1, quotient,
                             QUOTIENT_DIGITS);
}

int sqlval_decimal_compare(const SqlDecimal *a, const SqlDecimal *b) {
  if (a->sign == -1 || b->sign == -1) return -2;
  int a_neg = a->digit_count > 0 && a->sign == 0;
  int b_neg = b->digit_count > 0 && b->sign == 0;
  if (a_neg != b_neg) return a_neg ? -1 : 1;
  int m = magnitude_compare(a, b);
  // Of two negatives, the one with the larger magnitude is the smaller value.
  if (a_neg) m = -m;
  return m < 0 ? -1 : (m > 0 ? 1 : 0);
}

void sqlval_decimal_copy(const SqlDecimal *src, SqlDecimal *dst) {
  dst->exponent = src->exponent;
  dst->sign = src->sign;
  dst->digit_count = src->digit_count;
  std::memcpy(dst->digits, src->digits, size_t(src->digit_count));
}
