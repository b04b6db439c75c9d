// A wide output area that the formatting engines fill: characters are
// appended while they fit, and a character that would not fit is error 14.
#ifndef VORLA_LOCALE_WIDE_OUT_H
#define VORLA_LOCALE_WIDE_OUT_H

#include <cstdint>

#include "locale/context.h"

struct GlWideOut {
  LocaleContext *ctx;
  GlWchar *text;  // null while measuring
  int32_t size;   // places, the terminator's included
  int32_t count;  // characters written
};

// Appends one character, keeping a place for the terminator; false with
// error 14 when none is left.
bool wide_out_put(GlWideOut *out, GlWchar c);
// Appends `n` copies of `c`, or the text `s` (up to its 0 or `n`).
bool wide_out_fill(GlWideOut *out, GlWchar c, int32_t n);
bool wide_out_text(GlWideOut *out, const GlWchar *s, int32_t n);
// Ends the text with 0 when there is a place for it.
void wide_out_end(GlWideOut *out);

// The wide text in the locale's code set within `size` bytes (the single-
// byte conversion in single-byte code sets): bytes without the terminator,
// or -1 with error 1.
int32_t wide_out_to_mb(LocaleContext *ctx, char *bytes, const GlWchar *wide, int32_t size);
// A new wide copy of a multibyte text (free it with gl_free), or null with
// error 3 (no memory) or 1 (a text that does not convert).
GlWchar *wide_out_widen(LocaleContext *ctx, const char *text);

#endif
