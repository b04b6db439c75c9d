// Conversions between numbers and text under a locale's separators: text
// to integers and reals with strict grouping checks, and integers to text
// in any base from 2 to 36 with grouping. The C library converts; this
// module puts the locale's characters around it.
#ifndef VORLA_LOCALE_NUMCONV_H
#define VORLA_LOCALE_NUMCONV_H

#include <cstdint>

#include "locale/context.h"

enum { GL_NUMBER_ROOM = 256 };  // working areas and wide outputs, in places

// Which separators a real number uses.
enum GlNumberKind { GL_KIND_NUMERIC = 0, GL_KIND_MONETARY = 1 };

// Text to integer in `base` (the C library's rules). With `group` the
// whole rest of the text is the number and its thousands separators must
// stand where the grouping puts them: else 2147483647 with error 7. `end`
// (may be null) receives the place after the converted characters.
long gl_wcstol(LocaleContext *ctx, const GlWchar *text, const GlWchar **end, int32_t base,
               int32_t group);
unsigned long gl_wcstoul(LocaleContext *ctx, const GlWchar *text, const GlWchar **end, int32_t base,
                         int32_t group);
// The multibyte forms: an empty text is error 6 (2147483647); texts are at
// most 255 characters (error 7).
long gl_strtol(LocaleContext *ctx, const char *text, const char **end, int32_t base, int32_t group);
unsigned long gl_strtoul(LocaleContext *ctx, const char *text, const char **end, int32_t base,
                         int32_t group);

// Text to real with the numeric or monetary separators; an exponent is
// read only after a decimal point. A failed integer part gives 0.0 with
// the end at the start.
double gl_wcstod_kind(LocaleContext *ctx, const GlWchar *text, const GlWchar **end, int32_t group,
                      int32_t kind);
double gl_wcstod(LocaleContext *ctx, const GlWchar *text, const GlWchar **end, int32_t group);
// An empty text is error 6 and gives 2147483647.0.
double gl_strtod(LocaleContext *ctx, const char *text, const char **end, int32_t group);

// Integer to text in `base` 2 to 36 (letters 'A' to 'Z' above 9), a '-'
// first for a negative value, with the numeric thousands separator under
// `group`. `output` has GL_NUMBER_ROOM places; with `group` a `capacity`
// too small for the text gives an empty text, as does a bad base.
GlWchar *gl_ltow(LocaleContext *ctx, GlWchar *output, int32_t capacity, long value, int32_t base,
                 int32_t group);
GlWchar *gl_ultow(LocaleContext *ctx, GlWchar *output, int32_t capacity, unsigned long value,
                  int32_t base, int32_t group);
// The same in the locale's code set, at most `capacity` bytes (and at most
// 256): bytes written, 0 for an empty text.
int32_t gl_ltostr(LocaleContext *ctx, char *output, int32_t capacity, long value, int32_t base,
                  int32_t group);
int32_t gl_ultostr(LocaleContext *ctx, char *output, int32_t capacity, unsigned long value,
                   int32_t base, int32_t group);

#endif
