// The numeric, monetary, time and message sections of a locale object: the
// readers that fill LocaleInfo and TimeInfo, and the helpers that clear and
// share a category's part of them.
#ifndef VORLA_LOCALE_SECTIONS_H
#define VORLA_LOCALE_SECTIONS_H

#include <cstdint>
#include <cstdio>

#include "locale/context.h"

// The calendar names table: "gregorian\n" 1, "hebrew\n" 2, "islamic\n" 3,
// "arabic\n" 4, ended by a row with a null name.
struct GlCalendarName {
  const char *name;
  const GlWchar *wide;
  int32_t number;
};
const GlCalendarName *gl_calendar_names();
// The row of calendar `number`, or null.
const GlCalendarName *gl_calendar_name(int32_t number);

// Each reader fills the multibyte texts, groupings, numbers, counts and
// arrays of a cleared record; 0, or -1 with `*error` set (3 no memory, 8 a
// malformed text, 11 a count the file cannot hold, 50 an unknown calendar).
int gl_read_numeric_section(FILE *stream, LocaleInfo *info, int32_t *error);
int gl_read_monetary_section(FILE *stream, LocaleInfo *info, int32_t *error);
int gl_read_time_section(FILE *stream, TimeInfo *time, int32_t *error);
int gl_read_messages_section(FILE *stream, LocaleInfo *info, int32_t *error);

// Forget a category's part without freeing it: texts null, groupings empty,
// the monetary numbers GL_UNSPECIFIED, every time word 0.
void gl_clear_numeric(LocaleInfo *info);
void gl_clear_monetary(LocaleInfo *info);
void gl_clear_messages(LocaleInfo *info);
void gl_clear_time(TimeInfo *time);

// Share a category's part of `source` with `dest`: texts are not copied,
// so only one of the two may free them.
void gl_copy_numeric(LocaleInfo *dest, const LocaleInfo *source);
void gl_copy_monetary(LocaleInfo *dest, const LocaleInfo *source);
void gl_copy_messages(LocaleInfo *dest, const LocaleInfo *source);

#endif
