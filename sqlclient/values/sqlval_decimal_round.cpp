/*
 * Rounds, truncates and measures decimals on their base-100 digits, and fits them to a given
 * precision and scale. Rounding adds half a unit of the wanted place and then truncates; fitting
 * to a fixed scale rounds first and then measures what is left. Null and zero pass through
 * unchanged.
 */
#include <cstring>

#include "sqlclient/values/sqlval_decimal.h"

namespace {

// Decimal digits after the point, not counting a final zero units digit;
// negative for integers with implied zeros.
int raw_scale(const SqlDecimal *d) {
  int scale = 2 * (d->digit_count - d->exponent);
  if (d->digits[d->digit_count - 1] % 10 == 0) scale--;
  return scale;
}

// Decimal digits before the point (may be zero or negative).
int integer_digits(const SqlDecimal *d) { return 2 * d->exponent - (d->digits[0] < 10 ? 1 : 0); }

}  // namespace

void sqlval_decimal_round(SqlDecimal *d, int places) {
  if (d->sign == -1 || d->digit_count == 0 || places >= 2 * (d->digit_count - d->exponent)) return;
  // 5 at decimal place places + 1: a tens digit for an odd place.
  int place = places + 1;
  int byte_index = (place + 1) / 2;
  // For places = 2 this is 50 with exponent -1, or 0.005; for places = 1 it is 5 with exponent 0,
  // or 0.05. The addend takes d's sign, so halves round away from zero.
  uint8_t half = uint8_t(place % 2 ? 50 : 5);
  SqlDecimal addend;
  sqlval_decimal_make(&addend, d->sign, 1 - byte_index, &half, 1);
  sqlval_decimal_add(d, &addend, d);
  sqlval_decimal_trunc(d, places);
}

void sqlval_decimal_trunc(SqlDecimal *d, int places) {
  if (d->sign == -1 || d->digit_count == 0) return;
  int keep = (places + 1) / 2 + d->exponent;
  if (keep <= 0) {
    sqlval_decimal_set_zero(d);
    return;
  }
  // When keep equals digit_count the work goes on, since an odd places may still have a units
  // digit to clear: {12, 34} at one place becomes {12, 30}.
  if (keep > d->digit_count) return;
  if (places % 2) d->digits[keep - 1] = uint8_t(d->digits[keep - 1] - d->digits[keep - 1] % 10);
  int n = keep;
  while (n > 0 && d->digits[n - 1] == 0) n--;
  if (n == 0) {
    sqlval_decimal_set_zero(d);
    return;
  }
  d->digit_count = int16_t(n);
}

int sqlval_decimal_precision(const SqlDecimal *d) {
  if (d->sign == -1 || d->digit_count == 0) return 0;
  int scale = raw_scale(d);
  int significant = 2 * d->digit_count - (d->digits[0] < 10 ? 1 : 0) -
                    (d->digits[d->digit_count - 1] % 10 == 0 ? 1 : 0);
  int precision = significant + (scale < 0 ? -scale : 0);
  return precision * 256 + (scale < 0 ? 0 : scale);
}

int sqlval_decimal_fit(SqlDecimal *d, int precision_word) {
  if (d->sign == -1 || d->digit_count == 0) return 0;
  int p = (precision_word >> 8) & 0xff;
  int s = precision_word & 0xff;
  if (s == SQLVAL_FLOATING_SCALE) {
    int places = p - integer_digits(d);
    if (places >= 0) sqlval_decimal_round(d, places);
    return 0;
  }
  if (raw_scale(d) > s) sqlval_decimal_round(d, s);
  int word = sqlval_decimal_precision(d);
  int precision = word >> 8, scale = word & 0xff;
  // 0.05 measures precision 1 and scale 2; without this it would count as -1 integer digits.
  if (precision < scale) precision = scale;
  // d stays rounded even when it doesn't fit: 1234.5 at precision 5, scale 2 has 4 integer digits
  // against 3 allowed.
  return precision - scale <= p - s ? 0 : -1;
}
