// Money formatting in the manner of strfmon: values laid out with the
// locale's currency symbols, signs, separators and sign positions, worked
// on wide characters and converted to the locale's code set.
#ifndef VORLA_LOCALE_MONEY_H
#define VORLA_LOCALE_MONEY_H

#include <cstdarg>
#include <cstdint>

#include "locale/context.h"

// Formats one double per conversion ("%i" international, "%n" national)
// into `output`, which holds `maximum` bytes and the terminator: bytes
// written, or -1 (14 the result does not fit, 20 another conversion
// letter, 1 a character above 255 in a single-byte code set; no memory).
int32_t gl_strfmon(LocaleContext *ctx, char *output, int32_t maximum, const char *format, ...);
// The wide engine: at most `maximum` characters and the terminator into
// `output`, the doubles taken from `args`. Characters written, or -1.
int32_t gl_wcsfmon_core(LocaleContext *ctx, GlWchar *output, int32_t maximum, const GlWchar *format,
                        va_list *args);

#endif
