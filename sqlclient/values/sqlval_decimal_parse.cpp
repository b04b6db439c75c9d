/*
 * Reads decimal text in the locale's number format, and converts decimals to double by way of
 * text. Parsing takes a bounded reader through sign, digits with separators, exponent and trailing
 * blanks, collecting up to 32 significant digits, then packs them two per byte for a base-100
 * exponent. Blank text gives null, a "0x" prefix takes a separate int32 path, and text that isn't
 * a number or is out of range gives zero with an error.
 */
#include <cmath>
#include <cstring>

#include "sqlclient/values/sqlval_decimal_impl.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_number_text.h"
#include "sqlclient/values/sqlval_numeric.h"

namespace {

enum { SIGNIFICANT_DIGITS = 32, MIN_DECIMAL_EXPONENT = -128, MAX_DECIMAL_EXPONENT = 126 };

// A bounded reader over the text.
struct Scan {
  const char *p;
  const char *end;
};

int at_end(const Scan *s) { return s->p >= s->end || *s->p == '\0'; }

// Gives 0 at the end, which no digit, sign or blank test matches, so callers can test the result
// without a separate end check.
int peek(const Scan *s) { return at_end(s) ? 0 : (unsigned char)*s->p; }

int is_digit(int c) { return c >= '0' && c <= '9'; }

// The separator at the reader, compared as a whole string.
int looking_at(const Scan *s, const char *sep, int sep_len) {
  // An empty separator never matches; a match of no length would leave read_mantissa looping in
  // place.
  return sep_len > 0 && s->end - s->p >= sep_len && std::memcmp(s->p, sep, size_t(sep_len)) == 0;
}

// Only blanks or a newline may remain.
int rest_is_blank(Scan *s) {
  for (; !at_end(s); s->p++)
    if (*s->p != ' ' && *s->p != '\n') return 0;
  return 1;
}

int hex_value(int c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "0x..." after the sign: a hexadecimal integer through int32.
int read_hex(Scan *s, int negative, SqlDecimal *out) {
  s->p += 2;
  int64_t value = 0;
  int count = 0;
  for (int v; (v = hex_value(peek(s))) >= 0; s->p++, count++) {
    value = value * 16 + v;
    // Checked after each digit, so the int64 can't overflow however long the text is. The limit
    // ignores the sign, so -0x80000000 is refused too.
    if (value > INT32_MAX) return SQLVAL_ERR_NOT_NUMBER;
  }
  if (count == 0 || !rest_is_blank(s)) return SQLVAL_ERR_NOT_NUMBER;
  return sqlval_decimal_from_int(int32_t(negative ? -value : value), out);
}

// Digits with separators, the exponent, then blanks.
struct Mantissa {
  char digits[SIGNIFICANT_DIGITS];
  int count;
  int dexp;  // value 0.digits x 10^dexp
  int any_digit;
};

// Keeps dexp right for digits that aren't stored. "0.05" skips both zeros, the second lowering
// dexp to -1, which gives 0.5 x 10^-1. A 33rd significant digit is dropped without rounding but
// still raises dexp when it stands before the point.
void take_digit(Mantissa *m, int c, int after_point) {
  m->any_digit = 1;
  if (m->count == 0 && c == '0') {
    if (after_point) m->dexp--;
    return;
  }
  if (m->count < SIGNIFICANT_DIGITS) m->digits[m->count++] = char(c);
  if (!after_point) m->dexp++;
}

int read_mantissa(Scan *s, Mantissa *m, const NumericSymbols *symbols) {
  const char *dec = symbols->decimal_sep;
  int dec_len = int(std::strlen(dec));
  const char *thou = symbols->thousands_sep;
  int thou_len = int(std::strlen(thou));
  // A blank separator is also accepted after the point, where it takes in trailing blanks. Group
  // sizes aren't checked: with ',' as separator, "1,2,3" reads as 123.
  int blank_thousands = thou_len == 1 && thou[0] == ' ';
  int after_point = 0;
  while (!at_end(s)) {
    int c = peek(s);
    if (is_digit(c)) {
      take_digit(m, c, after_point);
      s->p++;
    } else if (!after_point && looking_at(s, dec, dec_len)) {
      after_point = 1;
      s->p += dec_len;
    } else if ((!after_point || blank_thousands) && looking_at(s, thou, thou_len)) {
      s->p += thou_len;
    } else {
      break;
    }
  }
  if (m->count == 0) m->dexp = 0;
  return m->any_digit;
}

int read_exponent_part(Scan *s, int *exponent) {
  int c = peek(s);
  if (c != 'e' && c != 'E') return 1;
  s->p++;
  int negative = 0;
  if (peek(s) == '+' || peek(s) == '-') negative = *s->p++ == '-';
  if (!is_digit(peek(s))) return 0;
  int value = 0;
  // Once value reaches 10000, further digits are consumed but ignored, so it can't overflow:
  // 1e123456 stops at 12345.
  for (; is_digit(peek(s)); s->p++)
    if (value < 10000) value = value * 10 + (*s->p - '0');
  *exponent = negative ? -value : value;
  return 1;
}

int parse_decimal(Scan *s, SqlDecimal *out) {
  while (peek(s) == ' ') s->p++;
  if (at_end(s)) {
    sqlval_decimal_set_null(out);
    return 0;
  }
  int negative = 0;
  if (peek(s) == '+' || peek(s) == '-') negative = *s->p++ == '-';
  const NumericSymbols *symbols = sqlval_numeric_symbols();
  if (!is_digit(peek(s)) &&
      !looking_at(s, symbols->decimal_sep, int(std::strlen(symbols->decimal_sep))))
    return SQLVAL_ERR_NOT_NUMBER;
  if (peek(s) == '0' && s->end - s->p >= 2 && (s->p[1] == 'x' || s->p[1] == 'X'))
    return read_hex(s, negative, out);
  Mantissa m = {};
  int exponent = 0;
  if (!read_mantissa(s, &m, symbols) || !read_exponent_part(s, &exponent) || !rest_is_blank(s))
    return SQLVAL_ERR_NOT_NUMBER;
  // Zero is settled before the range check, so "0e9999" is accepted.
  if (m.count == 0) {
    sqlval_decimal_set_zero(out);
    return 0;
  }
  int dexp = m.dexp + exponent;
  if (dexp - 1 < MIN_DECIMAL_EXPONENT || dexp - 1 > MAX_DECIMAL_EXPONENT)
    return SQLVAL_ERR_NOT_NUMBER;
  uint8_t bytes[SIGNIFICANT_DIGITS / 2 + 1] = {};
  // A base-100 exponent needs an even dexp, so an odd one gets a '0' digit in front: 125 has dexp
  // 3 and becomes bytes 1, 25 with exponent 2. The shift can make 33 digits, hence the 17th byte.
  int odd = dexp % 2 != 0;
  for (int i = 0; i < m.count; i++) {
    int at = i + odd;
    int v = m.digits[i] - '0';
    bytes[at / 2] = uint8_t(bytes[at / 2] + (at % 2 ? v : v * 10));
  }
  return sqlval_decimal_make(out, !negative, (dexp + odd) / 2, bytes, (m.count + odd + 1) / 2);
}

// Appends the exponent marker and two (or three) exponent digits.
int put_exponent(char *p, const char *marker, int value) {
  int n = 0;
  for (; *marker; marker++) p[n++] = *marker;
  if (value >= 100) p[n++] = char('0' + value / 100);
  p[n++] = char('0' + value / 10 % 10);
  p[n++] = char('0' + value % 10);
  return n;
}

}  // namespace

// A negative length means NUL-terminated text; with a given length a NUL still ends it early. If
// the locale isn't ready, out is left untouched.
int sqlval_decimal_from_text(const char *text, int length, SqlDecimal *out) {
  int err = sqlval_locale_not_ready();
  if (err) return err;
  Scan s = {text, text + (length < 0 ? std::strlen(text) : size_t(length))};
  err = parse_decimal(&s, out);
  if (err == SQLVAL_ERR_NOT_NUMBER) sqlval_decimal_set_zero(out);
  return err;
}

// Written as text and read back by the locale-aware number reader.
int sqlval_decimal_to_double(const SqlDecimal *d, double *out) {
  if (d->sign == -1) {
    std::memset(out, 0xff, sizeof *out);
    return 0;
  }
  char text[2 * SQLVAL_DECIMAL_DIGITS + SQLVAL_SYMBOL_BYTES + 16];
  const char *sep = sqlval_numeric_symbols()->decimal_sep;
  int n = 0;
  if (d->sign == 0 && d->digit_count > 0) text[n++] = '-';
  char digits[2 * SQLVAL_DECIMAL_DIGITS];
  int count = 0;
  for (int i = 0; i < d->digit_count; i++) {
    digits[count++] = char('0' + d->digits[i] / 10);
    digits[count++] = char('0' + d->digits[i] % 10);
  }
  // The layout depends on where the point falls: {12, 50} with exponent 1 is "12.50", {12} with
  // exponent 3 is "12E04", and {12} with exponent -1 is "0.12E-02".
  int integer_bytes = d->digit_count == 0 ? 0 : d->exponent;
  if (integer_bytes <= 0) {
    text[n++] = '0';
    for (const char *p = sep; *p; p++) text[n++] = *p;
    std::memcpy(text + n, digits, size_t(count));
    n += count;
    if (integer_bytes < 0) n += put_exponent(text + n, "E-", -2 * integer_bytes);
  } else if (integer_bytes < d->digit_count) {
    std::memcpy(text + n, digits, size_t(2 * integer_bytes));
    n += 2 * integer_bytes;
    for (const char *p = sep; *p; p++) text[n++] = *p;
    std::memcpy(text + n, digits + 2 * integer_bytes, size_t(count - 2 * integer_bytes));
    n += count - 2 * integer_bytes;
  } else {
    std::memcpy(text + n, digits, size_t(count));
    n += count;
    if (integer_bytes > d->digit_count)
      n += put_exponent(text + n, "E", 2 * (integer_bytes - d->digit_count));
  }
  text[n] = '\0';
  double value;
  if (sqlval_read_double(text, &value) != 0 || !std::isfinite(value)) return SQLVAL_ERR_OVERFLOW;
  *out = value;
  return 0;
}
