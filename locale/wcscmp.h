// Code-value comparison of wide texts.
#ifndef VORLA_LOCALE_WCSCMP_H
#define VORLA_LOCALE_WCSCMP_H

#include <cstdint>

#include "locale/context.h"

// For at most n positions: where either character is 0 or they differ,
// the first minus the second (as 32-bit values); 0 after n equal ones or
// for n <= 0.
int32_t gl_wcsncmp(const GlWchar *a, const GlWchar *b, int32_t n);
// Zero-ended texts: -1, 0 or 1 by the first differing code value (an
// ended text is the smaller).
int gl_wcscmp(const GlWchar *a, const GlWchar *b);
// Counted texts: 1 or -1 at the first difference, else the first count
// minus the second.
int32_t gl_wcscmp_counted(const GlWchar *a, int32_t a_count, const GlWchar *b, int32_t b_count);
// The bytes of the first n characters of each text: the first differing
// byte's difference (unsigned), else 1 or -1 for the longer range, else 0.
int32_t gl_mbsncmp(LocaleContext *ctx, const char *a, const char *b, int32_t n);
// Character by character: a longer character (an ended text has length
// 0) is greater, else the first differing byte's difference.
int32_t gl_mbscmp(LocaleContext *ctx, const char *a, const char *b);

#endif
