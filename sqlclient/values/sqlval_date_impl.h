// What the DATE text files share: the locale the date routines use, the
// locale library's errors as value errors, and the two DATE text readers.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_DATE_IMPL_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_DATE_IMPL_H

#include <cstdint>

struct LocaleContext;

// The client locale, or the error that says why there is none.
int sqlval_date_locale(LocaleContext **ctx);
// The value error for the locale library's date error `error`.
int sqlval_date_error(int32_t error);
// Reads day, month and year in `order` as digits only; -1212 when the text
// is not such a date.
int sqlval_read_numeric_date(const char *text, const int32_t order[3], int32_t *day);
// Reads the fields one by one in `order`: month names, era names and years
// of any width.
int sqlval_read_date_fields(LocaleContext *ctx, const char *text, const int32_t order[3],
                            int32_t era_kind, int32_t *day);

#endif
