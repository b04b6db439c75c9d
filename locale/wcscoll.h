// Collation of wide texts as the SQL client asks for it, and the plain
// comparison by code value beside it.
#ifndef VORLA_LOCALE_WCSCOLL_H
#define VORLA_LOCALE_WCSCOLL_H

#include <cstdint>

#include "locale/context.h"

// -1, 0 or 1 by code value; a text that ends first is less.
int32_t gl_wcscmp(const GlWchar *a, const GlWchar *b);
// The locale's order of two zero-ended wide texts; error 2 and 0 for a
// null text.
int32_t gl_wcscoll(LocaleContext *context, const GlWchar *a, const GlWchar *b);

#endif
