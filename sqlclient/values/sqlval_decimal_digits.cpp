/*
 * Turns a decimal's base-100 digits into a plain digit string plus a decimal exponent, the value
 * being 0.digits x 10^dexp. One writer unpacks the digits, works out how many the mode wants,
 * rounds to that count and pads with '0'. The other entry points wrap it, writing either to the
 * caller's buffer or to one kept in the value context, whose text the next such call overwrites.
 */
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_decimal_impl.h"

namespace {

// All decimal digits of the value, two per byte, without a leading '0'.
int all_digits(const SqlDecimal *d, char *out, int *dexp) {
  int n = 0;
  for (int i = 0; i < d->digit_count; i++) {
    out[n++] = char('0' + d->digits[i] / 10);
    out[n++] = char('0' + d->digits[i] % 10);
  }
  *dexp = d->digit_count == 0 ? 0 : 2 * d->exponent;
  // A first byte below 10 unpacks with a '0' in front: {5, 20} with exponent 1 gives "0520" and 2,
  // which becomes "520" and 1, still 5.20.
  if (n > 0 && out[0] == '0') {
    std::memmove(out, out + 1, size_t(--n));
    (*dexp)--;
  }
  return n;
}

// Rounds digits[0..wanted) half up on digits[wanted]; a carry past the
// first digit makes a leading '1' and raises *dexp.
int round_digits(char *digits, int have, int wanted, int *dexp) {
  if (wanted >= have) return have;
  if (wanted < 0) return 0;
  if (digits[wanted] < '5') return wanted;
  int i = wanted - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    digits[i]++;
    return wanted;
  }
  // Reached when all wanted digits were nines or none were wanted: "996" cut to 2 becomes "100",
  // and "7" cut to 0 becomes "1". The result is one digit longer than wanted, which the caller
  // settles by mode.
  std::memmove(digits + 1, digits, size_t(wanted));
  digits[0] = '1';
  (*dexp)++;
  return wanted + 1;
}

int wanted_count(DigitMode mode, int n, int dexp) {
  switch (mode) {
    case DIGITS_E:
      return n;
    case DIGITS_F:
      // 12.345 has dexp 2, so n = 2 asks for 4 digits. The sum goes below zero when the value
      // starts beyond the last wanted place, and then no digit is kept.
      return n + dexp;
    case DIGITS_ALL:
      return n + (dexp < 0 ? -dexp : dexp);
  }
  return n;
}

}  // namespace

int sqlval_decimal_digit_string(const SqlDecimal *d, DigitMode mode, int n, int *dexp,
                                int *negative, char *out, int size) {
  *negative = d->sign == 0 && d->digit_count > 0;
  if (d->sign == -1) {
    *dexp = 0;
    if (n + 1 > size) return SQLVAL_ERR_NO_ROOM;
    std::memset(out, ' ', size_t(n));
    out[n] = '\0';
    return 0;
  }
  char digits[2 * SQLVAL_DECIMAL_DIGITS + 2];
  int have = all_digits(d, digits, dexp);
  int wanted = wanted_count(mode, n, *dexp);
  int before = *dexp;
  have = round_digits(digits, have, wanted, dexp);
  // A carry adds a digit: e keeps n digits, f gains one before the point.
  if (*dexp != before) wanted = mode == DIGITS_E ? n : wanted + 1;
  int length = wanted < 0 ? 0 : wanted;
  if (have > length) have = length;
  // *dexp and *negative are already set when this fails; decimal_to_text relies on that to fall
  // back to the exponent form.
  if (length + 1 > size) return SQLVAL_ERR_NO_ROOM;
  std::memcpy(out, digits, size_t(have));
  if (length > have) std::memset(out + have, '0', size_t(length - have));
  out[length] = '\0';
  return 0;
}

const char *sqlval_decimal_digits_mode(const SqlDecimal *d, DigitMode mode, int n, int *dexp,
                                       int *negative) {
  ValueContext *context = sqlval_context();
  if (context == nullptr || n < 0) return nullptr;
  int count = n + 2 * SQLVAL_DECIMAL_DIGITS + 130;  // room for any exponent
  int need = (count > 80 ? count : 80) + 2;
  if (context->digit_buffer_size < need) {
    // The new buffer is obtained before the old one is released, so a failed allocation leaves the
    // context's pointer and size matching.
    char *grown = static_cast<char *>(mem_alloc_zero(size_t(need)));
    if (grown == nullptr) return nullptr;
    mem_free_and_null(&context->digit_buffer);
    context->digit_buffer = grown;
    context->digit_buffer_size = need;
  }
  if (sqlval_decimal_digit_string(d, mode, n, dexp, negative, context->digit_buffer,
                                  context->digit_buffer_size) != 0)
    return nullptr;
  return context->digit_buffer;
}

const char *sqlval_decimal_digits_e(const SqlDecimal *d, int n, int *dexp, int *negative) {
  return sqlval_decimal_digits_mode(d, DIGITS_E, n, dexp, negative);
}

const char *sqlval_decimal_digits_f(const SqlDecimal *d, int n, int *dexp, int *negative) {
  return sqlval_decimal_digits_mode(d, DIGITS_F, n, dexp, negative);
}

int sqlval_decimal_digits_e_into(const SqlDecimal *d, int n, int *dexp, int *negative, char *out,
                                 int size) {
  if (sqlval_context() == nullptr) return SQLVAL_NO_CONTEXT;
  return sqlval_decimal_digit_string(d, DIGITS_E, n, dexp, negative, out, size);
}

int sqlval_decimal_digits_f_into(const SqlDecimal *d, int n, int *dexp, int *negative, char *out,
                                 int size) {
  if (sqlval_context() == nullptr) return SQLVAL_NO_CONTEXT;
  return sqlval_decimal_digit_string(d, DIGITS_F, n, dexp, negative, out, size);
}
