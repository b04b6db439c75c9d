// What the number conversions share: the backward grouping check and the
// widening of multibyte texts.
#ifndef VORLA_LOCALE_NUMCONV_IMPL_H
#define VORLA_LOCALE_NUMCONV_IMPL_H

#include <cstdint>

#include "locale/context.h"

// Checks text[start..end) from its end: after each group of the grouping's
// size a separator must stand (matched backwards); a size of 0 or less
// ends the checks. Marks in keep[i - start] the characters that are not
// separators. False with error 7 where a separator is missing or empty.
bool numconv_check_groups(LocaleContext *ctx, const GlGrouping *grouping, const GlWchar *separator,
                          const GlWchar *text, int32_t start, int32_t end, bool *keep);
// Widens a multibyte number text into GL_NUMBER_ROOM places; false with
// error 6 (empty), 7 (longer than 255 characters) or 1.
bool numconv_widen(LocaleContext *ctx, const char *text, GlWchar *wide);

#endif
