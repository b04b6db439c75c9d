// Date and time formatting under a locale: day and month names, markers,
// the locale's date and time formats, eras and alternative digits, in the
// locale's own calendar. The same engine measures the longest text a
// format can give, so that callers can size their buffers.
#ifndef VORLA_LOCALE_DATEFMT_H
#define VORLA_LOCALE_DATEFMT_H

#include <cstdint>

#include "locale/calendar.h"
#include "locale/context.h"

// The caller's date and time, always Gregorian.
struct DateTimeValue {
  int32_t fraction;  // microseconds, 0 to 999999
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t day;       // of the month, from 1
  int32_t month;     // from 0
  int32_t year;      // year - 1900
  int32_t weekday;   // 0 Sunday
  int32_t year_day;  // from 0
  int32_t extra[3];  // carried through unchanged
};

// Error numbers of the date fields (stored in the SQL client's mapping).
enum {
  GL_ERR_FRACTION = 23,
  GL_ERR_SECOND = 24,
  GL_ERR_MINUTE = 25,
  GL_ERR_HOUR = 26,
  GL_ERR_DAY = 27,
  GL_ERR_WEEKDAY = 28,
  GL_ERR_YEAR_DAY = 29,
  GL_ERR_MONTH = 30,
  GL_ERR_YEAR = 31,
  GL_ERR_YEAR_WRITE = 41,
};

// The record of the formatter and the parser: the month copied into the
// name index, and back.
DateTimeRecord gl_record_of_value(const DateTimeValue *value);
DateTimeValue gl_value_of_record(const DateTimeRecord *record);

// Writes `value` by the multibyte `format` into `output` (`size` bytes):
// bytes written without the terminator; 0 for an empty result and on
// failure (the error number says why); a null format gives 0 quietly.
// Characters that do not fit the multibyte output are dropped quietly.
int32_t gl_format_datetime(LocaleContext *ctx, char *output, int32_t size, const char *format,
                           const DateTimeValue *value);
// The wide form: elements written, 0 on failure.
int32_t gl_format_datetime_wide(LocaleContext *ctx, GlWchar *output, int32_t size,
                                const GlWchar *format, const DateTimeValue *value);
// The engine. With both counters null it writes into `output` (`size`
// places, the terminator's included) and returns the count; otherwise it
// adds the longest possible text to the given counters (characters,
// bytes) and returns 0. -1 on failure with the error number set.
int32_t gl_format_datetime_core(LocaleContext *ctx, GlWchar *output, int32_t size,
                                const GlWchar *format, const DateTimeRecord *record, int32_t *chars,
                                int32_t *bytes);

// Kinds of gl_locale_info_list: day names, month names, era names,
// alternative digits and markers.
enum GlInfoListKind {
  GL_LIST_DAY = 1,
  GL_LIST_ABDAY = 2,
  GL_LIST_MON = 3,
  GL_LIST_ABMON = 4,
  GL_LIST_ERA = 5,
  GL_LIST_ERA_SHORT = 6,
  GL_LIST_ALT_DIGITS = 7,
  GL_LIST_AM_PM = 8,
};

// A new array of new copies of the locale's strings of `kind`; the caller
// frees each string and the array with gl_free. -1 with a null array and
// count 0 for a kind outside 1 to 8 or one with no strings (error 9), or
// with no memory (error 3).
int gl_locale_info_list(LocaleContext *ctx, int32_t kind, char ***out, int32_t *count);
// The strings of `kind` as the context holds them (wide, or multibyte when
// `wide` is null): how many, and each by index. Names the measuring engine
// and gl_locale_info_list share.
int32_t gl_info_list_count(const LocaleContext *ctx, int32_t kind);
const char *gl_info_list_text(const LocaleContext *ctx, int32_t kind, int32_t index);
const GlWchar *gl_info_list_wide(const LocaleContext *ctx, int32_t kind, int32_t index);

#endif
