// Multibyte and wide characters: how long a character of the locale's code
// set is, how it becomes a 32-bit wide character (its bytes packed most
// significant first) and back, and whole-string conversions. Failures store
// 1 (illegal sequence) or 7 (input ends inside a character) in the context.
#ifndef VORLA_LOCALE_MBWIDE_H
#define VORLA_LOCALE_MBWIDE_H

#include <cstdint>

#include "locale/context.h"

// Measuring and converting one character.
// Bytes of the character at `text` within n bytes; 0 for the NUL character
// or a null text; -1 with error 1 or 7 (7 also for n <= 0).
int32_t gl_mblen(LocaleContext *context, const char *text, int32_t n);
// As gl_mblen, but the NUL character reports its byte count.
int32_t gl_mbcharlen(LocaleContext *context, const char *text, int32_t n);
// As gl_mblen, also storing the wide character (0 for NUL) when `wide` is
// not null.
int32_t gl_mbtowc(LocaleContext *context, GlWchar *wide, const char *text, int32_t n);
// Writes the character's bytes (its width) and returns the width; -1 with
// error 1 when it is no character of the code set.
int32_t gl_wctomb(LocaleContext *context, char *out, GlWchar wide);
// The width of the wide character as gl_wctomb gives it.
int32_t gl_wc_bytes(LocaleContext *context, GlWchar wide);

// Measuring strings.
// Bytes of the string with its terminator; 0 for null or an illegal character.
int32_t gl_mbs_bytes(LocaleContext *context, const char *text);
// Characters before the terminator; -1 on an illegal or incomplete one.
int32_t gl_mbslen(LocaleContext *context, const char *text);
// Characters in the first `length` bytes (-1: all before the terminator);
// an embedded NUL counts as one character; one that runs past: error 1.
int32_t gl_mbslen_n(LocaleContext *context, const char *text, int32_t length);
// Elements before the 0; bytes of the wide string with its terminator.
int32_t gl_wcslen(const GlWchar *wide);
int32_t gl_wcs_size(const GlWchar *wide);

// Whole strings. The trie forms serve multibyte code sets, the sb_ forms
// single-byte ones; the context's mbstowcs slots hold the right pair.
// At most `count` wide characters from `length` bytes (-1: up to and with
// the terminator, which is stored but not counted); result: stored, or -1.
int32_t gl_mbstowcs_n(LocaleContext *context, GlWchar *out, const char *text, int32_t length,
                      int32_t count);
int32_t gl_mbstowcs_nul(LocaleContext *context, GlWchar *out, const char *text, int32_t count);
int32_t gl_sb_mbstowcs_n(LocaleContext *context, GlWchar *out, const char *text, int32_t length,
                         int32_t count);
int32_t gl_sb_mbstowcs(LocaleContext *context, GlWchar *out, const char *text, int32_t count);
// Converts until `count` characters (-1: none) or the wide terminator,
// within `size` bytes; a character that does not fit ends the output
// quietly. Result: bytes written without the terminator, or -1 (error 1).
int32_t gl_wcstombs_n(LocaleContext *context, char *out, const GlWchar *wide, int32_t count,
                      int32_t size);
int32_t gl_wcstombs(LocaleContext *context, char *out, const GlWchar *wide, int32_t size);
int32_t gl_sb_wcstombs_n(LocaleContext *context, char *out, const GlWchar *wide, int32_t count,
                         int32_t size);
int32_t gl_sb_wcstombs(LocaleContext *context, char *out, const GlWchar *wide, int32_t size);

#endif
