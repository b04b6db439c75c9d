// Number and money text under the client's numeric symbols: the
// locale-aware number reader and the money text that carries the DBMONEY
// currency symbols.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_NUMBER_TEXT_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_NUMBER_TEXT_H

enum {
  SQLVAL_ERR_FIELD_TOO_SMALL = -1207,
  SQLVAL_ERR_EXPONENT_RANGE = -1214,
  SQLVAL_ERR_BAD_EXPONENT = -1216,
  SQLVAL_ERR_NUMBER_RANGE = -1223,
};

// Reads a number; blanks only give the NULL double (all bits set) and 0;
// -1213 not a number, -1216 bad exponent, -1223 out of range.
int sqlval_read_double(const char *text, double *out);
// An exponent; blanks only give -32768 and 0; -1213, or -1214 above 32767.
int sqlval_read_exponent(const char *text, int *out);

// Currency prefix + the number with the money decimal separator + suffix,
// cut to `size` bytes with the NUL.
void sqlval_money_decorate(const char *number, char *out, int size);
// The plain number of a money text of `length` bytes, in `size` bytes.
void sqlval_money_undecorate(const char *text, int length, char *out, int size);
// '.' for the decimal separator, thousands separators dropped; -1273 when
// the text has more than n characters.
int sqlval_normalise_number_text(const char *text, char *out, int n);
int sqlval_currency_prefix_len();
int sqlval_currency_suffix_len();
// Replaces the first '.' of the `length`-byte field by the decimal
// separator in place; a longer separator moves the rest right.
void sqlval_insert_decimal_sep(char *text, int length);

#endif
