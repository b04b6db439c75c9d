// What the decimal files share: the digit-string modes and the writer
// behind the context and caller-buffer forms.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_DECIMAL_IMPL_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_DECIMAL_IMPL_H

#include "sqlclient/values/sqlval_decimal.h"

// n significant digits; n after the point; n + |decimal exponent|.
enum DigitMode { DIGITS_E, DIGITS_F, DIGITS_ALL };

// The digit string into out (size bytes with the NUL); -1273 when short.
int sqlval_decimal_digit_string(const SqlDecimal *d, DigitMode mode, int n, int *dexp,
                                int *negative, char *out, int size);
// The same in the value context's buffer; none without a context.
const char *sqlval_decimal_digits_mode(const SqlDecimal *d, DigitMode mode, int n, int *dexp,
                                       int *negative);

#endif
