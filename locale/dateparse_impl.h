// What the date parser's files share: the reading position and the
// readers of numbers, names and alternative digits.
#ifndef VORLA_LOCALE_DATEPARSE_IMPL_H
#define VORLA_LOCALE_DATEPARSE_IMPL_H

#include <cstdint>

#include "locale/dateparse.h"
#include "locale/numspec.h"

enum { DATEPARSE_MAX_DEPTH = 8 };

struct DateParser {
  LocaleContext *ctx;
  const GlWchar *at;  // the input not yet read
  DateParseState *state;
  int32_t rule;
  int32_t depth;
};

bool dateparse_fail(DateParser *p, int32_t error);
// Runs a sub-format at the current place.
bool dateparse_run(DateParser *p, const GlWchar *format);

// An ASCII number of at most the width's characters (0: any) and at least
// the precision's digits; false with `missing` when there is none, or with
// `range` outside low to high.
bool dateparse_number(DateParser *p, const GlConvSpec &spec, int32_t low, int32_t high,
                      int32_t missing, int32_t range, int32_t *value);
// A number in the locale's alternative digits.
bool dateparse_alt_number(DateParser *p, const GlConvSpec &spec, int32_t low, int32_t high,
                          int32_t missing, int32_t range, int32_t *value);
// The shortest name of `kind` (gl_locale_info_list's kinds) that the input
// begins with, in any letter case: its index, or -1.
int32_t dateparse_name(DateParser *p, int32_t kind);
bool dateparse_is_space(DateParser *p, GlWchar c);
bool dateparse_is_blank(DateParser *p, GlWchar c);

// The "E", "O" and "i" conversions and the fraction.
bool dateparse_era_form(DateParser *p, GlWchar conversion, const GlConvSpec &spec);
bool dateparse_alt_form(DateParser *p, GlWchar conversion, const GlConvSpec &spec);
bool dateparse_fraction(DateParser *p, GlConvSpec spec, const GlWchar **format, bool dot);

// The Gregorian year (as written) of an era date, or -1 with error 42.
int32_t dateparse_era_to_year(LocaleContext *ctx, const DateParseState *s, int32_t month,
                              int32_t day);

#endif
