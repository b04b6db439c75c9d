// Exact base-100 decimals: the value of every DECIMAL and MONEY column and
// the digits of DATETIME and INTERVAL values. Plain functions over
// caller-owned records; only the digit strings use the value context's
// growable buffer. Unless said otherwise a result is 0 or a negative error
// number, and an output may be the same record as an operand.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_DECIMAL_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_DECIMAL_H

#include <cstdint>

enum {
  SQLVAL_DECIMAL_DIGITS = 16,  // base-100 digits kept
  SQLVAL_DECIMAL_ZERO_EXPONENT = -64,
  SQLVAL_FLOATING_SCALE = 255,  // scale byte of a DECIMAL without fixed scale
  SQLVAL_ERR_OVERFLOW = -1200,
  SQLVAL_ERR_UNDERFLOW = -1201,
  SQLVAL_ERR_DIVIDE_BY_ZERO = -1202,
  SQLVAL_ERR_NOT_NUMBER = -1213,
  SQLVAL_ERR_NO_ROOM = -1273,
};

// 0.(d1)(d2)... in base 100 times 100^exponent; sign 1 positive, 0
// negative, -1 NULL. Zero is exponent -64, sign 1, no digits.
struct SqlDecimal {
  int16_t exponent;
  int16_t sign;
  int16_t digit_count;
  uint8_t digits[SQLVAL_DECIMAL_DIGITS];
};

// Building and arithmetic
// Normalises `count` base-100 digit bytes (rounded half up to 16) into out;
// -1200 / -1201 when the exponent leaves -64..63 (clipped, digits kept).
int sqlval_decimal_make(SqlDecimal *out, int sign, int exponent, const uint8_t *digits, int count);
void sqlval_decimal_set_null(SqlDecimal *out);
void sqlval_decimal_set_zero(SqlDecimal *out);
int sqlval_decimal_is_null(const SqlDecimal *d);
int sqlval_decimal_add(const SqlDecimal *a, const SqlDecimal *b, SqlDecimal *out);
int sqlval_decimal_sub(const SqlDecimal *a, const SqlDecimal *b, SqlDecimal *out);
int sqlval_decimal_mul(const SqlDecimal *a, const SqlDecimal *b, SqlDecimal *out);
// Division by zero gives zero and -1202.
int sqlval_decimal_div(const SqlDecimal *a, const SqlDecimal *b, SqlDecimal *out);
// -1, 0 or 1; -2 when either is NULL.
int sqlval_decimal_compare(const SqlDecimal *a, const SqlDecimal *b);
void sqlval_decimal_copy(const SqlDecimal *src, SqlDecimal *dst);

// Rounding and column fitting
// Half away from zero to `places` decimals, in place.
void sqlval_decimal_round(SqlDecimal *d, int places);
// Toward zero to `places` decimals, in place.
void sqlval_decimal_trunc(SqlDecimal *d, int places);
// The value's own precision word: precision * 256 + scale; 0 for zero/NULL.
int sqlval_decimal_precision(const SqlDecimal *d);
// 0 when the value fits the precision word (rounded in place to its
// scale first), -1 when its integer part is too long.
int sqlval_decimal_fit(SqlDecimal *d, int precision_word);

// Integers and binary floating point (NULL: the type's NULL pattern)
int sqlval_decimal_from_smallint(int16_t value, SqlDecimal *out);
int sqlval_decimal_from_int(int32_t value, SqlDecimal *out);
int sqlval_decimal_to_smallint(const SqlDecimal *d, int16_t *out);
int sqlval_decimal_to_int(const SqlDecimal *d, int32_t *out);
int sqlval_decimal_from_float(float value, SqlDecimal *out);
int sqlval_decimal_from_double(double value, SqlDecimal *out);
int sqlval_decimal_to_float(const SqlDecimal *d, float *out);
int sqlval_decimal_to_double(const SqlDecimal *d, double *out);
// Divides an integer value (digit count equal to its exponent) in place by
// a small divisor; the remainder goes to *remainder.
void sqlval_decimal_divmod_small(SqlDecimal *d, int divisor, int *remainder);

// Text, under the client's decimal and thousands separators
// Reads `length` bytes (or to a NUL); blanks only give NULL; -1213 (out
// zero) for anything but a number.
int sqlval_decimal_from_text(const char *text, int length, SqlDecimal *out);
// Left-justified into a blank-filled field of `width` with `decimals`
// places (-1: the value's own), falling back to the exponent form; -1 with
// the field all '*' when even that does not fit.
int sqlval_decimal_to_text(const SqlDecimal *d, char *field, int width, int decimals);
// As above without the locale check, for number texts: values below one
// keep all their digits.
int sqlval_decimal_to_text_trim(const SqlDecimal *d, char *field, int width, int decimals);

// Digit strings: n significant digits (e) or n digits after the point (f),
// rounded half up; *dexp gets the decimal exponent (value 0.ddd x 10^dexp).
// The string lives in the value context's buffer until the next call; none
// without a context.
const char *sqlval_decimal_digits_e(const SqlDecimal *d, int n, int *dexp, int *negative);
const char *sqlval_decimal_digits_f(const SqlDecimal *d, int n, int *dexp, int *negative);
// Into the caller's buffer of `size` bytes; -1273 when it is too small.
int sqlval_decimal_digits_e_into(const SqlDecimal *d, int n, int *dexp, int *negative, char *out,
                                 int size);
int sqlval_decimal_digits_f_into(const SqlDecimal *d, int n, int *dexp, int *negative, char *out,
                                 int size);

// Stored (packed) form of n bytes, as columns and protocol messages hold it.
void sqlval_decimal_to_stored(const SqlDecimal *d, uint8_t *out, int n);
void sqlval_decimal_from_stored(SqlDecimal *out, const uint8_t *in, int n);
// Stored size of a DECIMAL or MONEY of the precision word.
int sqlval_decimal_stored_size(int precision_word);

#endif
