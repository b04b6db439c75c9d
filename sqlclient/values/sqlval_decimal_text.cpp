/*
 * Writes a decimal into a fixed-width character field, left-aligned, padded with blanks and
 * without a NUL. It tries fixed notation with one column left free, gives up decimals to make it
 * fit, and otherwise turns to exponent notation, or to a field of '*' when even that has no room.
 * The digits come from sqlval_decimal_digit_string and the separator from the locale. Null leaves
 * the field blank.
 */
#include <cstring>

#include "sqlclient/values/sqlval_decimal_impl.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_numeric.h"

namespace {

enum { TEXT_ROOM = 200 };

// One text being written: bounded appends.
struct TextOut {
  char *p;
  int used;
  int size;
};

// Text past the field's end is dropped, and the caller isn't told.
void put(TextOut *out, const char *text, int n) {
  for (int i = 0; i < n && out->used < out->size; i++) out->p[out->used++] = text[i];
}

void put_char(TextOut *out, char c) { put(out, &c, 1); }

void put_repeat(TextOut *out, char c, int n) {
  for (int i = 0; i < n; i++) put_char(out, c);
}

int own_decimals(const SqlDecimal *d) {
  if (d->digit_count == 0) return 1;
  int n = 2 * (d->digit_count - d->exponent);
  if (d->digits[d->digit_count - 1] % 10 == 0) n--;
  return n < 1 ? 1 : n;
}

int has_nonzero(const char *digits) {
  for (; *digits; digits++)
    if (*digits != '0') return 1;
  return 0;
}

// The exponent form: as many mantissa digits as the width leaves.
int write_exponent_form(const SqlDecimal *d, char *field, int width, int negative, int dexp,
                        const char *sep) {
  int exponent = dexp - 1;
  // The 4 covers a one-byte separator, the 'e' and two exponent digits. With width 10 and exponent
  // 7, a positive value gets 6 mantissa digits, as in "1.23457e07".
  int mantissa = width - (negative + 4 + (exponent < 0) + (exponent >= 100 || exponent <= -100));
  if (mantissa <= 0) {
    std::memset(field, '*', size_t(width));
    return -1;
  }
  char digits[TEXT_ROOM];
  int neg;
  sqlval_decimal_digit_string(d, DIGITS_E, mantissa, &dexp, &neg, digits, TEXT_ROOM);
  // Rounding may have raised dexp, so the exponent is taken again. Zero has dexp 0 and would
  // otherwise show as e-01.
  exponent = d->digit_count == 0 ? 0 : dexp - 1;
  int last = mantissa - 1;
  while (last > 0 && digits[last] == '0') last--;
  TextOut out = {field, 0, width};
  if (negative) put_char(&out, '-');
  put_char(&out, digits[0]);
  if (last > 0) {
    put(&out, sep, int(std::strlen(sep)));
    put(&out, digits + 1, last);
  }
  put_char(&out, 'e');
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (exponent < 0) put_char(&out, '-');
  if (magnitude >= 100) put_char(&out, char('0' + magnitude / 100));
  put_char(&out, char('0' + magnitude / 10 % 10));
  put_char(&out, char('0' + magnitude % 10));
  return 0;
}

// The fixed form with n decimals from an f digit string.
void write_fixed(char *field, int width, int negative, const char *digits, int dexp, int n,
                 const char *sep) {
  TextOut out = {field, 0, width};
  if (negative) put_char(&out, '-');
  if (dexp > 0) {
    put(&out, digits, dexp);
  } else {
    put_char(&out, '0');
  }
  if (n <= 0) return;
  put(&out, sep, int(std::strlen(sep)));
  // For 0.001234 with n = 4, dexp is -2: two zeros, then the digits "12", giving 0.0012. The cap
  // at n covers values too small to show any digit.
  int zeros = dexp < 0 ? (-dexp < n ? -dexp : n) : 0;
  put_repeat(&out, '0', zeros);
  put(&out, digits + (dexp > 0 ? dexp : 0), n - zeros);
}

// The text of a value below one that keeps all its digits.
void write_small_trimmed(const SqlDecimal *d, char *field, int width, int n, const char *sep) {
  char digits[TEXT_ROOM];
  int dexp, negative;
  sqlval_decimal_digit_string(d, DIGITS_ALL, n, &dexp, &negative, digits, TEXT_ROOM);
  int length = int(std::strlen(digits));
  while (length > 0 && digits[length - 1] == '0') length--;
  TextOut out = {field, 0, width};
  if (negative) put_char(&out, '-');
  put_char(&out, '0');
  put(&out, sep, int(std::strlen(sep)));
  put_repeat(&out, '0', -dexp);
  if (length == 0)
    put(&out, "00", 2);
  else
    put(&out, digits, length);
}

// Fixed text with one column kept free, else fewer decimals, else the
// exponent form. `trim`: '-' for every negative value.
int decimal_to_text(const SqlDecimal *d, char *field, int width, int decimals, int trim) {
  std::memset(field, ' ', size_t(width));
  if (d->sign == -1) return 0;
  const char *sep = sqlval_numeric_symbols()->decimal_sep;
  int sep_len = int(std::strlen(sep));
  int n = decimals < 0 ? own_decimals(d) : decimals;
  char digits[TEXT_ROOM];
  for (;;) {
    int dexp, negative;
    if (sqlval_decimal_digit_string(d, DIGITS_F, n, &dexp, &negative, digits, TEXT_ROOM) != 0)
      return write_exponent_form(d, field, width, negative, dexp, sep);
    // A value that rounds to zero loses its sign here: -0.001 at two decimals prints as 0.00.
    if (!trim) negative = negative && has_nonzero(digits);
    if (trim && d->digit_count > 0 && d->exponent <= 0) {
      write_small_trimmed(d, field, width, n, sep);
      return 0;
    }
    int needed = negative + (dexp > 0 ? dexp : 1) + (n > 0 ? sep_len + n : 0);
    if (needed < width) {
      write_fixed(field, width, negative, digits, dexp, n, sep);
      return 0;
    }
    // Each pass formats the original value again, so cutting decimals never rounds twice, and a
    // carry that widens the number is caught by the next check. With width 8, 123.4567 needs 8
    // columns, so n drops from 4 to 3 and 123.457 fits. A pass that loops has lowered n, so the
    // loop ends.
    int excess = needed - (width - 1);
    if (dexp <= -4 || dexp <= -n) return write_exponent_form(d, field, width, negative, dexp, sep);
    if (n >= excess) {
      n -= excess;
    } else if (excess == n + sep_len && n != 0) {
      // Dropping the separator as well makes the room: 1234.5 in width 5 becomes 1235.
      n = 0;
    } else {
      return write_exponent_form(d, field, width, negative, dexp, sep);
    }
  }
}

}  // namespace

int sqlval_decimal_to_text(const SqlDecimal *d, char *field, int width, int decimals) {
  // A null needs only blanks, so it is written even when the locale isn't ready.
  if (d->sign != -1) {
    int err = sqlval_locale_not_ready();
    if (err) return err;
  }
  return decimal_to_text(d, field, width, decimals, 0);
}

int sqlval_decimal_to_text_trim(const SqlDecimal *d, char *field, int width, int decimals) {
  return decimal_to_text(d, field, width, decimals, 1);
}
