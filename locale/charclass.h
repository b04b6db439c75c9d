// Character classes (the standard ones and those a locale defines by name)
// and case mapping, for multibyte text, single characters and wide
// characters. Invalid characters store error 1 in the context.
#ifndef VORLA_LOCALE_CHARCLASS_H
#define VORLA_LOCALE_CHARCLASS_H

#include <cstdint>

#include "locale/context.h"

// Classes.
// Mask of a class name (exact, case-sensitive), the locale's own class
// mask, or 0.
uint16_t gl_class_mask(const LocaleContext *context, const char *name);
// `mask` AND the character's class mask; 0 with error 1 for no character.
uint16_t gl_wc_class_test(LocaleContext *context, GlWchar wide, uint16_t mask);
uint16_t gl_mb_class_test(LocaleContext *context, const char *text, uint16_t mask);
// Within n bytes; error 1 or 7 gives 0.
uint16_t gl_mb_class_test_n(LocaleContext *context, const char *text, int32_t n, uint16_t mask);

// Case of one character.
// The partner, or the character itself when it has none or is not valid.
GlWchar gl_towupper(LocaleContext *context, GlWchar wide);
GlWchar gl_towlower(LocaleContext *context, GlWchar wide);
// Converts the character at `text` into `out`; returns bytes consumed x 256
// + bytes written (an invalid character is copied unchanged).
int32_t gl_toupper_mb(LocaleContext *context, char *out, const char *text);
int32_t gl_tolower_mb(LocaleContext *context, char *out, const char *text);
// Within n bytes; 0 when the character is invalid or incomplete.
int32_t gl_toupper_mbn(LocaleContext *context, char *out, const char *text, int32_t n);
int32_t gl_tolower_mbn(LocaleContext *context, char *out, const char *text, int32_t n);

// Case of strings.
// Converts up to the NUL character and ends the output; bytes written
// without the terminator, -1 on an invalid character. In place only when
// gl_expand_size(n) is n; else the output needs gl_expand_size of the
// input length plus the terminator.
int32_t gl_str_toupper(LocaleContext *context, char *out, const char *text);
int32_t gl_str_tolower(LocaleContext *context, char *out, const char *text);
// 0, or -1 with error 1 for an element that is no character.
int32_t gl_wcs_toupper(LocaleContext *context, GlWchar *out, const GlWchar *wide);
int32_t gl_wcs_tolower(LocaleContext *context, GlWchar *out, const GlWchar *wide);
// n x the rounded-up case expansion factor.
int32_t gl_expand_size(const LocaleContext *context, int32_t n);

#endif
