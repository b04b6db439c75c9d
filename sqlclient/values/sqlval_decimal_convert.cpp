/*
 * Converts SqlDecimal to and from integers, binary floating point and the packed stored bytes, and
 * divides in place by a small number. Binary values go through decimal text, whose digits are
 * paired into base-100 bytes, and the conversions into a decimal normalise through
 * sqlval_decimal_make. NULL has its own pattern in each form: the lowest integer, all bits set in
 * a float or double, all zero bytes when stored. It is tested first, before the pattern can be
 * taken for a number or an error.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sqlclient/values/sqlval_decimal.h"

namespace {

enum { INT_EXPONENT = 5, DOUBLE_DIGITS = 16, FLOAT_DIGITS = 8 };

// Packs a decimal digit string (decimal exponent `dexp`: the value is
// 0.d1d2... times 10^dexp) two digits per byte.
int decimal_from_digit_text(SqlDecimal *out, int negative, const char *digits, int count,
                            int dexp) {
  uint8_t bytes[40] = {};
  // An odd decimal exponent needs a zero in front so that the pairs meet at the decimal point.
  // 123.4 has digits 1234 and dexp 3, so the bytes are 1 23 40 and the exponent is (3 + 1) / 2 =
  // 2. The test is != 0 because -1 % 2 is -1.
  int odd = dexp % 2 != 0;
  int total = count + odd;
  if (total > 2 * 40) total = 2 * 40;
  for (int i = odd; i < total; i++) {
    int v = digits[i - odd] - '0';
    bytes[i / 2] = uint8_t(bytes[i / 2] + (i % 2 ? v : v * 10));
  }
  int exponent = (dexp + odd) / 2;
  return sqlval_decimal_make(out, !negative, exponent, bytes, (total + 1) / 2);
}

// Significant digits and decimal exponent of a finite nonzero binary value,
// as the C library's ecvt gives them.
int decimal_from_binary(double value, int digits, SqlDecimal *out) {
  if (value == 0) {
    sqlval_decimal_set_zero(out);
    return 0;
  }
  if (!std::isfinite(value)) return SQLVAL_ERR_OVERFLOW;
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, std::fabs(value));
  char mantissa[24];
  int n = 0;
  const char *p = text;
  for (; *p != 'e'; p++)
    if (*p >= '0' && *p <= '9') mantissa[n++] = *p;
  // The e form has one digit before the point and the packed form none, hence the + 1: 1.234e+02
  // gives 3.
  int dexp = std::atoi(p + 1) + 1;
  return decimal_from_digit_text(out, value < 0, mantissa, n, dexp);
}

// Looks at bytes because the all-ones pattern is a NaN, which compares unequal even to itself.
int all_ones(const void *bytes, size_t n) {
  const uint8_t *b = static_cast<const uint8_t *>(bytes);
  for (size_t i = 0; i < n; i++)
    if (b[i] != 0xff) return 0;
  return 1;
}

}  // namespace

int sqlval_decimal_from_int(int32_t value, SqlDecimal *out) {
  if (value == INT32_MIN) {
    sqlval_decimal_set_null(out);
    return 0;
  }
  int64_t magnitude = value < 0 ? -int64_t(value) : value;
  uint8_t digits[INT_EXPONENT];
  for (int i = INT_EXPONENT - 1; i >= 0; i--) {
    digits[i] = uint8_t(magnitude % 100);
    magnitude /= 100;
  }
  return sqlval_decimal_make(out, value >= 0, INT_EXPONENT, digits, INT_EXPONENT);
}

int sqlval_decimal_from_smallint(int16_t value, SqlDecimal *out) {
  if (value == INT16_MIN) {
    sqlval_decimal_set_null(out);
    return 0;
  }
  return sqlval_decimal_from_int(value, out);
}

int sqlval_decimal_to_int(const SqlDecimal *d, int32_t *out) {
  if (d->sign == -1) {
    *out = INT32_MIN;
    return 0;
  }
  if (d->exponent > INT_EXPONENT) return SQLVAL_ERR_OVERFLOW;
  int64_t value = 0;
  // The exponent counts the base-100 digits before the point, so 123.99 (1 23 99, exponent 2) is
  // cut to 123.
  for (int i = 0; i < d->exponent; i++)
    value = value * 100 + (i < d->digit_count ? d->digits[i] : 0);
  // This refuses -2147483648 too, since that pattern means NULL.
  if (value > INT32_MAX) return SQLVAL_ERR_OVERFLOW;
  *out = int32_t(d->sign ? value : -value);
  return 0;
}

int sqlval_decimal_to_smallint(const SqlDecimal *d, int16_t *out) {
  if (d->sign == -1) {
    *out = INT16_MIN;
    return 0;
  }
  int32_t value;
  int err = sqlval_decimal_to_int(d, &value);
  if (err) return err;
  if (value < -32767 || value > 32767) return SQLVAL_ERR_OVERFLOW;
  *out = int16_t(value);
  return 0;
}

int sqlval_decimal_from_double(double value, SqlDecimal *out) {
  if (all_ones(&value, sizeof value)) {
    sqlval_decimal_set_null(out);
    return 0;
  }
  return decimal_from_binary(value, DOUBLE_DIGITS, out);
}

int sqlval_decimal_from_float(float value, SqlDecimal *out) {
  if (all_ones(&value, sizeof value)) {
    sqlval_decimal_set_null(out);
    return 0;
  }
  return decimal_from_binary(value, FLOAT_DIGITS, out);
}

int sqlval_decimal_to_float(const SqlDecimal *d, float *out) {
  if (d->sign == -1) {
    std::memset(out, 0xff, sizeof *out);
    return 0;
  }
  double value;
  int err = sqlval_decimal_to_double(d, &value);
  if (err) return err;
  // Checked before the cast, because narrowing an out-of-range double is undefined.
  if (std::fabs(value) > 3.4028234663852886e38) return SQLVAL_ERR_OVERFLOW;
  *out = float(value);
  return 0;
}

void sqlval_decimal_divmod_small(SqlDecimal *d, int divisor, int *remainder) {
  // For 1234 / 7, 12 gives 1 rest 5, then 534 gives 76 rest 2. Leading zeros are dropped together
  // with the exponent, so the digit count still equals it for a further call; trailing zeros stay
  // for the same reason.
  int rest = 0;
  for (int i = 0; i < d->digit_count; i++) {
    int v = rest * 100 + d->digits[i];
    d->digits[i] = uint8_t(v / divisor);
    rest = v % divisor;
  }
  int lead = 0;
  while (lead < d->digit_count && d->digits[lead] == 0) lead++;
  std::memmove(d->digits, d->digits + lead, size_t(d->digit_count - lead));
  d->digit_count = int16_t(d->digit_count - lead);
  d->exponent = int16_t(d->exponent - lead);
  *remainder = rest;
}

int sqlval_decimal_stored_size(int precision_word) {
  int p = (precision_word >> 8) & 0xff, s = precision_word & 0xff;
  // One exponent byte plus the digit pairs; an odd scale leaves half a byte unused. Precision 5
  // with scale 1 gives (5 + 1 + 3) / 2 = 4.
  return (p + (s & 1) + 3) / 2;
}

void sqlval_decimal_to_stored(const SqlDecimal *d, uint8_t *out, int n) {
  std::memset(out, 0, size_t(n));
  if (d->sign == -1 || n < 1) return;
  // 12.5 is stored as C1 0C 32: exponent 1 + 64 with the high bit set, then the digits. Zero
  // becomes 80 followed by zero bytes, which keeps it apart from NULL.
  int exponent_byte = (d->exponent + 64) & 0x7f;
  int room = n - 1;
  int copied = d->digit_count < room ? d->digit_count : room;
  std::memcpy(out + 1, d->digits, size_t(copied));
  if (d->digit_count > room && room > 0 && d->digits[room] >= 50) {
    // Rounds half up when the digits outnumber the bytes; if every stored digit is 99, the result
    // is a 1 and the exponent goes up.
    int i = room;
    while (i >= 1 && out[i] == 99) out[i--] = 0;
    if (i >= 1) {
      out[i]++;
    } else {
      out[1] = 1;
      exponent_byte++;
    }
  }
  int positive = d->sign == 1 || d->digit_count == 0;
  if (positive) {
    out[0] = uint8_t(exponent_byte | 0x80);
    return;
  }
  // A negative value inverts the exponent bits and complements the digits, the last nonzero one
  // from 100 and those before it from 99, so -12.5 is 3E 57 32.
  out[0] = uint8_t(exponent_byte ^ 0x7f);
  int last = n - 1;
  while (last >= 1 && out[last] == 0) last--;
  if (last < 1) return;
  out[last] = uint8_t(100 - out[last]);
  for (int i = 1; i < last; i++) out[i] = uint8_t(99 - out[i]);
}

void sqlval_decimal_from_stored(SqlDecimal *out, const uint8_t *in, int n) {
  if (n < 2 || (in[0] == 0 && in[1] == 0)) {
    sqlval_decimal_set_null(out);
    return;
  }
  // 17 digits are enough, as sqlval_decimal_make keeps 16 and rounds on the next.
  int count = n - 1 < 17 ? n - 1 : 17;
  uint8_t digits[17];
  std::memcpy(digits, in + 1, size_t(count));
  int positive = (in[0] & 0x80) != 0;
  int exponent_byte = in[0] & 0x7f;
  if (!positive) {
    exponent_byte ^= 0x7f;
    int last = count - 1;
    while (last >= 0 && digits[last] == 0) last--;
    if (last >= 0) {
      digits[last] = uint8_t(100 - digits[last]);
      for (int i = 0; i < last; i++) digits[i] = uint8_t(99 - digits[i]);
    }
  }
  sqlval_decimal_make(out, positive, exponent_byte - 64, digits, count);
}
