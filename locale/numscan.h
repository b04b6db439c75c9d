// Locale-aware number input: a scanf-like engine on wide characters and
// its multibyte wrapper.
#ifndef VORLA_LOCALE_NUMSCAN_H
#define VORLA_LOCALE_NUMSCAN_H

#include <cstdarg>
#include <cstdint>

#include "locale/context.h"
#include "locale/numspec.h"

// Reads an integer at `*at` in `base` by `spec` (width, precision): blanks
// within the width, an optional '-', then the digits. Moves `*at` past
// what it read. False when there is no number, when blanks do not bring it
// to the precision, or (error 22) for a '-' that `is_signed` refuses.
bool gl_scan_integer(LocaleContext *ctx, const GlWchar **at, const GlConvSpec *spec, int32_t base,
                     bool is_signed, long *value);

// Reads `input` by `format`, storing through the pointers that follow:
// the number of conversions stored. A mismatch or an unknown conversion
// stores error 22 and ends the reading.
int32_t gl_vswscanf(LocaleContext *ctx, const GlWchar *input, const GlWchar *format, va_list args);
int32_t gl_swscanf(LocaleContext *ctx, const GlWchar *input, const GlWchar *format, ...);
// The multibyte form; -1 when the texts cannot be converted.
int32_t gl_sscanf(LocaleContext *ctx, const char *input, const char *format, ...);

#endif
