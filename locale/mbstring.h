// Locale-aware string searches and copies. Multibyte forms step character
// by character through the code set's character table, so a match never
// starts inside a character; wide forms compare 32-bit elements.
//
// Counted forms take a length after each string, -1 meaning NUL-ended:
// exactly one of two lengths -1 is error 56, another negative length 9, a
// null string 2. A search that finds nothing clears the error word and
// returns null (or the stated value); a failure sets it.
#ifndef VORLA_LOCALE_MBSTRING_H
#define VORLA_LOCALE_MBSTRING_H

#include <cstdint>

#include "locale/context.h"

// Multibyte searches for one character (same length, same bytes); the NUL
// character is never found.
const char *gl_mbschr(LocaleContext *context, const char *text, const char *c);
const char *gl_mbsrchr(LocaleContext *context, const char *text, const char *c);
// Counted: at most `length` bytes of text (-1 stops at a zero byte); the
// character at c measured within its length.
const char *gl_mbschr_n(LocaleContext *context, const char *text, int32_t length, const char *c,
                        int32_t c_length);
const char *gl_mbsrchr_n(LocaleContext *context, const char *text, int32_t length, const char *c,
                         int32_t c_length);
// First character position at which the bytes of `sub` follow; an empty
// sub matches the start of a non-empty text.
const char *gl_mbsstr(LocaleContext *context, const char *text, const char *sub);
const char *gl_mbsstr_n(LocaleContext *context, const char *text, int32_t length, const char *sub,
                        int32_t sub_length);

// Sets, compared by wide value.
// Characters before the first one in `set` (all when none is).
int32_t gl_mbscspn(LocaleContext *context, const char *text, const char *set);
// Leading characters all in `set`.
int32_t gl_mbsspn(LocaleContext *context, const char *text, const char *set);
const char *gl_mbspbrk(LocaleContext *context, const char *text, const char *set);

// Copies and appends. -1 forms end with the terminator and return the
// bytes with it; counted forms return the bytes that form whole characters
// (-1 when the last one is incomplete).
int32_t gl_mbscpy_n(LocaleContext *context, char *destination, const char *source, int32_t length);
int32_t gl_mbscat_n(LocaleContext *context, char *buffer, int32_t buffer_length, const char *source,
                    int32_t length);
// At most `count` characters.
int32_t gl_mbsncpy_n(LocaleContext *context, char *destination, const char *source, int32_t length,
                     int32_t count);
int32_t gl_mbsncat_n(LocaleContext *context, char *buffer, int32_t buffer_length,
                     const char *source, int32_t length, int32_t count);

// Characters not counting trailing blanks (class blank, not cntrl).
int32_t gl_mbs_chars_trimmed_n(LocaleContext *context, const char *text, int32_t length);

// Wide searches; `record` is any error holder (may be null). Counts of -1
// run to the 0 element, which gl_wcschr and gl_wcsrchr can find.
const GlWchar *gl_wcschr_n(void *record, const GlWchar *wide, int32_t count, GlWchar c);
const GlWchar *gl_wcschr(void *record, const GlWchar *wide, GlWchar c);
const GlWchar *gl_wcsrchr_n(void *record, const GlWchar *wide, int32_t count, GlWchar c);
const GlWchar *gl_wcsrchr(void *record, const GlWchar *wide, GlWchar c);
int32_t gl_wcsspn_n(void *record, const GlWchar *wide, int32_t count, const GlWchar *set,
                    int32_t set_count);
int32_t gl_wcsspn(void *record, const GlWchar *wide, const GlWchar *set);
int32_t gl_wcscspn_n(void *record, const GlWchar *wide, int32_t count, const GlWchar *set,
                     int32_t set_count);
int32_t gl_wcscspn(void *record, const GlWchar *wide, const GlWchar *set);
const GlWchar *gl_wcspbrk_n(void *record, const GlWchar *wide, int32_t count, const GlWchar *set,
                            int32_t set_count);
const GlWchar *gl_wcspbrk(void *record, const GlWchar *wide, const GlWchar *set);
const GlWchar *gl_wcsstr_n(void *record, const GlWchar *wide, int32_t count, const GlWchar *sub,
                           int32_t sub_count);
const GlWchar *gl_wcsstr(void *record, const GlWchar *wide, const GlWchar *sub);

#endif
