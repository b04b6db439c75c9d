// Locale-aware number output: a printf-like engine on wide characters and
// its multibyte wrapper. Numbers are formatted by the C library; the
// locale's signs, decimal point and thousands separator are put around
// them.
#ifndef VORLA_LOCALE_NUMPRINT_H
#define VORLA_LOCALE_NUMPRINT_H

#include <cstdarg>
#include <cstdint>

#include "locale/context.h"
#include "locale/numspec.h"
#include "locale/wide_out.h"

// Appends an integer: the magnitude in `base` (error 9 above 36) with the
// sign, prefix, precision zeros, separators and field padding `spec` asks
// for. False with error 14 when the field does not fit.
bool gl_format_integer(GlWideOut *out, uint32_t magnitude, bool negative, int32_t base,
                       const GlConvSpec *spec);
// Appends a real number for the conversion e, E, f, g or G. A width above
// 99, or a C-library text beyond the 256-character working area, is error
// 14; a decimal point that cannot be converted is error 1.
bool gl_format_real(GlWideOut *out, double value, GlWchar conversion, const GlConvSpec *spec);

// Writes at most `size` places (the terminator's included) into `output`:
// characters written, or -1 (14 full, 15 a format ending after "%", 22 an
// unknown conversion, 45 a malformed precision, 9 a base above 36).
int32_t gl_vswprintf(LocaleContext *ctx, GlWchar *output, int32_t size, const GlWchar *format,
                     va_list args);
int32_t gl_swprintf(LocaleContext *ctx, GlWchar *output, int32_t size, const GlWchar *format, ...);
// The multibyte form: bytes written, or -1 (error 14 beyond `size` bytes).
// `output` holds `size` bytes and the terminator.
int32_t gl_sprintf(LocaleContext *ctx, char *output, int32_t size, const char *format, ...);

#endif
