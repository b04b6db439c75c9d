/*
 * Converts between number text and values under the client's numeric symbols, which each function
 * fetches afresh from sqlval_numeric_symbols. The reader validates and measures the text first,
 * then converts it, and falls back on its own running sum only when the precise conversion gives
 * no result. The money functions go both ways: decorating adds the currency parts and the money
 * separator, undecorating brings the text back to the plain separator that the reader expects. The
 * output buffers belong to the callers, and the two money functions cut what does not fit.
 */
#include "sqlclient/values/sqlval_number_text.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "sqlclient/values/sqlval_decimal.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_numeric.h"

namespace {

// EXPONENT_NULL lies just outside -32767 to 32767, so an exponent that was read cannot be mistaken
// for it.
enum { MAX_MAGNITUDE = 308, EXPONENT_MAX = 32767, EXPONENT_NULL = -32768 };

int is_digit(char c) { return c >= '0' && c <= '9'; }

// An empty prefix matches nowhere. The loops that step by the separator's length rely on this,
// since a match of length 0 would keep them on the same spot.
int starts_with(const char *text, const char *prefix, size_t n) {
  return n > 0 && std::strncmp(text, prefix, n) == 0;
}

// 10^scale by repeated squaring.
double scale_by_ten(double x, int scale) {
  double factor = 1, base = 10;
  // Each set bit of the scale multiplies in one power: 5 is binary 101, so the factor becomes 10^1
  // * 10^4.
  for (int n = scale < 0 ? -scale : scale; n > 0; n >>= 1, base *= base)
    if (n & 1) factor *= base;
  // A negative scale divides by the positive power, because 10^n is exact in a double for small n
  // while 0.1 is not.
  return scale < 0 ? x / factor : x * factor;
}

// Digits and separator: value, decimal scale and magnitude (decimal digits
// before the point, or minus the zeros after it).
struct Accumulated {
  double x;
  int scale;
  int magnitude;
};

// Returns the first character that is neither digit nor separator; the caller decides whether it
// may stand there. "12.5" gives x 125, scale -1 and magnitude 2; "0.05" gives x 5, scale -2 and
// magnitude -1.
const char *accumulate(const char *p, const char *sep, Accumulated *acc) {
  size_t sep_len = std::strlen(sep);
  while (*p == '0') p++;
  int significant = 0;
  for (; is_digit(*p); p++) {
    acc->x = acc->x * 10 + (*p - '0');
    acc->magnitude++;
    significant = 1;
  }
  if (!starts_with(p, sep, sep_len)) return p;
  p += sep_len;
  // Zeros after the separator are held back until another digit follows, so the trailing zeros of
  // "1.2000" change neither x nor scale.
  int zeros = 0;
  for (; is_digit(*p); p++) {
    if (*p == '0') {
      zeros++;
      if (!significant) acc->magnitude--;
      continue;
    }
    // The held zeros and the new digit shift x together: in "1.203" the 3 arrives with one zero
    // held, so 12 becomes 12 * 100 + 3 = 1203 and scale goes from -1 to -3.
    acc->x = scale_by_ten(acc->x, zeros + 1) + (*p - '0');
    acc->scale -= zeros + 1;
    zeros = 0;
    significant = 1;
  }
  return p;
}

// The number the digits from `start` to `end` (the locale's separator
// `sep` among them) times 10^exponent stand for, correctly rounded; false
// when it lies beyond a double or the text is too long to copy (the
// caller then multiplies). Multiplying digit by digit loses the last bits
// of numbers of more than 15 digits, as BIGINT's extremes.
bool nearest_double(const char *start, const char *end, const char *sep, int exponent,
                    double *out) {
  const size_t sep_len = std::strlen(sep);
  char text[512];
  size_t n = 0;
  for (const char *q = start; q < end;) {
    if (n + 16 >= sizeof text) return false;  // room kept for the exponent
    // from_chars takes '.' in whatever locale, so the client's separator is rewritten, even one of
    // several bytes.
    if (starts_with(q, sep, sep_len)) {
      text[n++] = '.';
      q += sep_len;
    } else {
      text[n++] = *q++;
    }
  }
  n += static_cast<size_t>(std::snprintf(text + n, sizeof text - n, "e%d", exponent));
  const std::from_chars_result read = std::from_chars(text, text + n, *out);
  return read.ec == std::errc();
}

}  // namespace

int sqlval_read_exponent(const char *text, int *out) {
  while (*text == ' ') text++;
  if (*text == '\0') {
    *out = EXPONENT_NULL;
    return 0;
  }
  int negative = 0;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (!is_digit(*text)) return SQLVAL_ERR_NOT_NUMBER;
  long value = 0;
  for (; is_digit(*text); text++) {
    value = value * 10 + (*text - '0');
    // Tested after every digit, which also keeps value far from overflowing however long the
    // digits run.
    if (value > EXPONENT_MAX) return SQLVAL_ERR_EXPONENT_RANGE;
  }
  // A blank or newline ends the exponent, and what follows it is not looked at.
  if (*text != '\0' && *text != ' ' && *text != '\n') return SQLVAL_ERR_NOT_NUMBER;
  *out = int(negative ? -value : value);
  return 0;
}

int sqlval_read_double(const char *text, double *out) {
  int err = sqlval_locale_not_ready();
  if (err) return err;
  while (*text == ' ') text++;
  if (*text == '\0') {
    // All bits set is the NULL double, a NaN pattern, so it has to be recognised by its bytes and
    // not with ==.
    std::memset(out, 0xff, sizeof *out);
    return 0;
  }
  int negative = 0;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  const char *sep = sqlval_numeric_symbols()->decimal_sep;
  if (!is_digit(*text) && !starts_with(text, sep, std::strlen(sep))) return SQLVAL_ERR_NOT_NUMBER;
  // Hexadecimal text goes through the decimal type. The sign has been skipped by now, so it is
  // applied to the result.
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    SqlDecimal d;
    if (sqlval_decimal_from_text(text, -1, &d) != 0 || sqlval_decimal_to_double(&d, out) != 0)
      return SQLVAL_ERR_NOT_NUMBER;
    if (negative) *out = -*out;
    return 0;
  }
  Accumulated acc = {0, 0, 0};
  const char *p = accumulate(text, sep, &acc);
  int exponent = 0;
  if (*p == 'e' || *p == 'E') {
    // An 'e' with nothing but blanks after it reads as the NULL exponent, which is refused inside
    // a number.
    if (sqlval_read_exponent(p + 1, &exponent) != 0 || exponent == EXPONENT_NULL)
      return SQLVAL_ERR_BAD_EXPONENT;
    acc.scale += exponent;
    acc.magnitude += exponent;
  } else if (*p != '\0' && *p != ' ' && *p != '\n') {
    return SQLVAL_ERR_NOT_NUMBER;
  }
  // Magnitude already includes the exponent: 1e307 has 1 + 307 = 308 and passes, 1e308 has 309 and
  // is refused. Zero passes with whatever exponent could be read.
  if (acc.x != 0 && (acc.magnitude < -MAX_MAGNITUDE || acc.magnitude > MAX_MAGNITUDE))
    return SQLVAL_ERR_NUMBER_RANGE;
  double value = 0;
  if (!nearest_double(text, p, sep, exponent, &value)) value = scale_by_ten(acc.x, acc.scale);
  *out = negative ? -value : value;
  return 0;
}

void sqlval_money_decorate(const char *number, char *out, int size) {
  const NumericSymbols *symbols = sqlval_numeric_symbols();
  size_t dec_len = std::strlen(symbols->decimal_sep);
  int n = 0;
  auto put = [&](const char *text, size_t len) {
    // Keeps the last byte for the NUL; with size 0 nothing is written at all.
    for (size_t i = 0; i < len && n < size - 1; i++) out[n++] = text[i];
  };
  put(symbols->currency_prefix, std::strlen(symbols->currency_prefix));
  for (const char *p = number; *p;) {
    if (starts_with(p, symbols->decimal_sep, dec_len)) {
      put(symbols->money_decimal_sep, std::strlen(symbols->money_decimal_sep));
      p += dec_len;
    } else {
      put(p++, 1);
    }
  }
  put(symbols->currency_suffix, std::strlen(symbols->currency_suffix));
  if (size > 0) out[n] = '\0';
}

void sqlval_money_undecorate(const char *text, int length, char *out, int size) {
  const NumericSymbols *symbols = sqlval_numeric_symbols();
  const char *end = text + length;
  while (text < end && *text == ' ') text++;
  // Skips as much of the prefix as agrees, so a text without the currency symbol is taken too.
  for (const char *c = symbols->currency_prefix; *c && text < end && *text == *c; c++) text++;
  size_t money_dec = std::strlen(symbols->money_decimal_sep);
  size_t money_thou = std::strlen(symbols->money_thousands_sep);
  char suffix_first = symbols->currency_suffix[0];
  int n = 0;
  // The first byte of the suffix ends the number. With prefix "$", thousands ',' and decimal '.',
  // "$1,234.50" becomes "1234.50".
  while (text < end && *text != '\0' && (suffix_first == '\0' || *text != suffix_first)) {
    // The text is bounded by length and may lack a NUL, so the bytes left are counted before a
    // separator is compared.
    if (money_dec > 0 && size_t(end - text) >= money_dec &&
        starts_with(text, symbols->money_decimal_sep, money_dec)) {
      for (const char *s = symbols->decimal_sep; *s && n < size - 1; s++) out[n++] = *s;
      text += money_dec;
    } else if (money_thou > 0 && size_t(end - text) >= money_thou &&
               starts_with(text, symbols->money_thousands_sep, money_thou)) {
      text += money_thou;
    } else {
      if (n < size - 1) out[n++] = *text;
      text++;
    }
  }
  if (size > 0) out[n] = '\0';
}

int sqlval_normalise_number_text(const char *text, char *out, int n) {
  const NumericSymbols *symbols = sqlval_numeric_symbols();
  size_t dec_len = std::strlen(symbols->decimal_sep);
  size_t thou_len = std::strlen(symbols->thousands_sep);
  // Each step below writes at most one byte for at least one byte read, so n + 1 bytes of out are
  // enough and need no further test.
  if (int(std::strlen(text)) > n) return SQLVAL_ERR_NO_ROOM;
  int used = 0;
  while (*text) {
    // The decimal separator is tried first and wins if both separators are the same. With ',' as
    // decimal and '.' as thousands separator, "1.234,56" becomes "1234.56".
    if (starts_with(text, symbols->decimal_sep, dec_len)) {
      out[used++] = '.';
      text += dec_len;
    } else if (starts_with(text, symbols->thousands_sep, thou_len)) {
      text += thou_len;
    } else {
      out[used++] = *text++;
    }
  }
  out[used] = '\0';
  return 0;
}

int sqlval_currency_prefix_len() {
  return int(std::strlen(sqlval_numeric_symbols()->currency_prefix));
}

int sqlval_currency_suffix_len() {
  return int(std::strlen(sqlval_numeric_symbols()->currency_suffix));
}

void sqlval_insert_decimal_sep(char *text, int length) {
  const char *sep = sqlval_numeric_symbols()->decimal_sep;
  int sep_len = int(std::strlen(sep));
  if (sep_len == 0 || std::strcmp(sep, ".") == 0) return;
  char *dot = static_cast<char *>(std::memchr(text, '.', size_t(length)));
  if (dot == nullptr) return;
  if (sep_len == 1) {
    *dot = sep[0];
    return;
  }
  int at = int(dot - text);
  int number_end = at;
  while (number_end < length && text[number_end] != '\0' && text[number_end] != ' ') number_end++;
  // The number grows by sep_len - 1 bytes. If that passes the field's end, everything from the dot
  // on is blanked instead of leaving a cut fraction.
  if (number_end - 1 + sep_len > length) {
    std::memset(dot, ' ', size_t(length - at));
    return;
  }
  // The test above keeps this length from going negative. In a 6-byte field "1.5" plus three
  // blanks, a two-byte separator moves 6 - 1 - 2 = 3 bytes, and one trailing blank drops off the
  // end.
  std::memmove(dot + sep_len, dot + 1, size_t(length - at - sep_len));
  std::memcpy(dot, sep, size_t(sep_len));
}
