// Multibyte character basics: the code set's character lengths and NUL
// character, stepping over characters, display widths (a "full_width"
// character takes two columns), lengths without trailing blanks, and copy
// and append helpers for multibyte and wide strings. Errors go to the
// context (or the error record passed, which may be null).
#ifndef VORLA_LOCALE_MBCHAR_H
#define VORLA_LOCALE_MBCHAR_H

#include <cstdint>

#include "locale/context.h"

// The code set.
int32_t gl_max_char_bytes(const LocaleContext *context);
// The shortest character length: the width of the NUL character.
int32_t gl_char_bytes(const LocaleContext *context);
// Writes the NUL character; returns its length.
int32_t gl_put_nul(const LocaleContext *context, char *buffer);
int gl_at_nul(const LocaleContext *context, const char *text);

// Steps. Null results come with error 1 (illegal), 2 (null text), 4
// (negative count), 5 (no character before the position) or 7 (the byte
// budget ends inside a character).
const char *gl_next_char(LocaleContext *context, const char *text);
const char *gl_next_char_n(LocaleContext *context, const char *text, int32_t n);
const char *gl_prev_char(LocaleContext *context, const char *start, const char *position);
// After `count` characters, the NUL character stepped over like any other.
const char *gl_advance(LocaleContext *context, const char *text, int32_t count);
// After at most `count` characters, stopping at the NUL character; *out is
// set to 0.
const char *gl_advance_to_nul(LocaleContext *context, const char *text, int32_t count,
                              int32_t *out);

// Lengths; -1 on error. A trailing blank is of class blank and not cntrl.
int32_t gl_mbs_content_bytes(LocaleContext *context, const char *text);
int32_t gl_mbs_chars_trimmed(LocaleContext *context, const char *text);
int32_t gl_mbs_bytes_trimmed(LocaleContext *context, const char *text);
// Within the first `length` bytes (-1: up to the NUL character).
int32_t gl_mbs_bytes_trimmed_n(LocaleContext *context, const char *text, int32_t length);
// Wide characters within `count` (-1: up to the 0) not counting trailing
// characters of class space that are not cntrl.
int32_t gl_wcs_chars_trimmed(LocaleContext *context, const GlWchar *wide, int32_t count);
// Start of the trailing blanks, or null when there are none.
char *gl_mbs_trailing_blanks(LocaleContext *context, char *text);
// Ends the text at its trailing blanks; that place, or null.
char *gl_mbs_trim(LocaleContext *context, char *text);
// Ends the wide text at its trailing characters of class space (any).
GlWchar *gl_wcs_trim(LocaleContext *context, GlWchar *wide);

// Display widths: 0 at the end, 2 for a printable "full_width" character,
// 1 for another printable one; -1 with error 7 for one not printable.
int32_t gl_wc_width(LocaleContext *context, GlWchar wide);
int32_t gl_mbswidth_class(LocaleContext *context, const char *text);
// Of at most `count` characters, stopping at the end.
int32_t gl_wcs_width(LocaleContext *context, const GlWchar *wide, int32_t count);
int32_t gl_mbs_width(LocaleContext *context, const char *text, int32_t count);
// Of the characters from `first` up to `end`; error 5 when end is before first.
int32_t gl_wcs_width_range(LocaleContext *context, const GlWchar *first, const GlWchar *end);
int32_t gl_mbs_width_range(LocaleContext *context, const char *text, const char *end);

// Replacing one character by the first character of `source`, moving the
// rest of the string; the buffer must have room when it grows. Returns the
// place, or null (errors 2, 3, 1, 4).
char *gl_mbs_replace_char(LocaleContext *context, char *place, const char *source);
char *gl_mbs_replace_nth(LocaleContext *context, char *text, int32_t index, const char *source);

// Multibyte copies and appends, each with a NUL character; destination or null.
char *gl_mbscpy(LocaleContext *context, char *destination, const char *source);
char *gl_mbscat(LocaleContext *context, char *destination, const char *source);
char *gl_mbsncpy(LocaleContext *context, char *destination, const char *source, int32_t count);
char *gl_mbsncat(LocaleContext *context, char *destination, const char *source, int32_t count);

// Wide copies. `record` receives errors (9 bad count, 2 null, 56 exactly
// one of index and n is -1) and may be null.
// count -1: with the terminator, returns the length; else exactly count.
int32_t gl_wcs_copy(void *record, GlWchar *destination, const GlWchar *source, int32_t count);
GlWchar *gl_wcscpy(GlWchar *destination, const GlWchar *source);
// count -1: up to n characters, the rest of the n places filled with 0;
// else the smaller of count and n. Returns the characters copied.
int32_t gl_wcs_copy_n(void *record, GlWchar *destination, const GlWchar *source, int32_t count,
                      int32_t n);
GlWchar *gl_wcscpy_n(GlWchar *destination, const GlWchar *source, int32_t n);
// index and n -1: appends after the terminator and ends the result; both
// given: n characters at position index, unended. Returns the new end position.
int32_t gl_wcs_append(void *record, GlWchar *destination, int32_t index, const GlWchar *source,
                      int32_t n);
GlWchar *gl_wcscat(GlWchar *destination, const GlWchar *source);
// As gl_wcs_append, copying at most `count` characters.
int32_t gl_wcs_append_n(void *record, GlWchar *destination, int32_t index, const GlWchar *source,
                        int32_t n, int32_t count);
GlWchar *gl_wcsncat(GlWchar *destination, const GlWchar *source, int32_t count);

#endif
