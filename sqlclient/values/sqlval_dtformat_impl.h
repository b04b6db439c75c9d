// The directive reader the formatted datetime and interval files share.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_DTFORMAT_IMPL_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_DTFORMAT_IMPL_H

// One directive: '%', an optional '-', a width, a '.' and precision, an
// 'i' or 'E' prefix, and its letter.
struct FormatDirective {
  bool left;
  int width;      // -1 when not given
  int precision;  // -1 when not given
  char prefix;    // 'i', 'E' or 0
  char letter;    // 0 when the format ends first
  int digit;      // the digit that follows an F, else -1
  const char *next;
};

// Reads the directive whose '%' is at `p`; -1276 without a letter, -1275
// for a width or precision followed by a non-letter.
int sqlval_read_directive(const char *p, FormatDirective *d);
// The unit code a directive's letter stands for, or -1 for none; a
// FRACTION gives its end code (11 to 15), or -1275.
int sqlval_directive_unit(const FormatDirective &d);

#endif
