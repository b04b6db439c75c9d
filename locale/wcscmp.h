// Code-value comparison of wide texts.
#ifndef VORLA_LOCALE_WCSCMP_H
#define VORLA_LOCALE_WCSCMP_H

#include <cstdint>

#include "locale/context.h"

// For at most n positions: where either character is 0 or they differ,
// the first minus the second (as 32-bit values); 0 after n equal ones or
// for n <= 0.
int32_t gl_wcsncmp(const GlWchar *a, const GlWchar *b, int32_t n);

#endif
