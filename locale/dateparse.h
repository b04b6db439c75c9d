// Date and time parsing under a locale: the formats of the formatter read
// back, names matched in any letter case, numbers in ASCII or alternative
// digits, two-digit years given their century by the caller's rule, and a
// date of the locale's calendar returned as a Gregorian DateTimeValue.
#ifndef VORLA_LOCALE_DATEPARSE_H
#define VORLA_LOCALE_DATEPARSE_H

#include <cstdint>

#include "locale/context.h"
#include "locale/datefmt.h"
#include "locale/os_services.h"

// What one parse has read. Starts all zero.
struct DateParseState {
  int32_t era_index;
  int32_t era_year;
  int32_t century;
  int32_t year2;  // two-digit year
  int32_t year4;  // four-digit year - 1900
  int32_t hour12;
  int32_t marker;  // 0 morning, 1 afternoon
  int32_t hour24;
  int32_t minute;
  int32_t second;
  int32_t fraction;  // microseconds
  int32_t year_day;  // from 0
  int32_t day;
  int32_t weekday;
  int32_t month;       // from 0
  int32_t month_name;  // from 0
  int32_t year_form;   // 1 four-digit, 2 two-digit or century, 3 era
  int32_t hour_form;   // 1 24-hour, 2 12-hour
  int32_t flags;       // GlParseFlag: the fields read
};

enum GlParseFlag : int32_t {
  GL_PARSED_FRACTION = 0x1,
  GL_PARSED_SECOND = 0x2,
  GL_PARSED_MINUTE = 0x4,
  GL_PARSED_HOUR12 = 0x8,
  GL_PARSED_MARKER = 0x10,
  GL_PARSED_HOUR24 = 0x20,
  GL_PARSED_DAY = 0x40,
  GL_PARSED_WEEKDAY = 0x80,
  GL_PARSED_YEAR_DAY = 0x100,
  GL_PARSED_MONTH = 0x200,
  GL_PARSED_MONTH_NAME = 0x400,
  GL_PARSED_ERA = 0x800,
  GL_PARSED_ERA_YEAR = 0x1000,
  GL_PARSED_CENTURY = 0x2000,
  GL_PARSED_YEAR2 = 0x4000,
  GL_PARSED_YEAR4 = 0x8000,
};

// Error numbers of fields that cannot be read (the SQL client maps them).
enum {
  GL_ERR_NO_FRACTION = 33,
  GL_ERR_NO_SECOND = 34,
  GL_ERR_NO_MINUTE = 35,
  GL_ERR_NO_HOUR = 36,
  GL_ERR_NO_DAY = 37,  // also a day beyond its month
  GL_ERR_NO_WEEKDAY = 38,
  GL_ERR_NO_MONTH = 40,
  GL_ERR_NO_YEAR = 41,
  GL_ERR_NO_ERA = 42,
  GL_ERR_MISMATCH = 46,  // an input character other than the format's
  GL_ERR_NO_POINT = 47,  // %iF without its "."
  GL_ERR_NO_MONTH_NAME = 48,
};

// Parses `input` by `format` into `value` (written only on success) with
// the century rule 'P' past, 'F' future, 'C' closest, else 'R' current.
// Returns the place after the parsed text, or null with the error set.
const char *gl_parse_datetime(LocaleContext *ctx, const char *input, const char *format,
                              DateTimeValue *value, int32_t rule);
const GlWchar *gl_parse_datetime_wide(LocaleContext *ctx, const GlWchar *input,
                                      const GlWchar *format, DateTimeValue *value, int32_t rule);
// The format loop alone, reading into `state`.
const GlWchar *gl_parse_datetime_core(LocaleContext *ctx, const GlWchar *input,
                                      const GlWchar *format, DateParseState *state, int32_t rule);

// The century of a year of the century (month 1-12 and day, or 0 for
// today's), or -1 with error 27, 30 or 31.
int32_t gl_resolve_century(LocaleContext *ctx, int32_t month, int32_t day, int32_t year,
                           int32_t rule);
// Days since 31 December 1899; all-zero gives the smallest 32-bit integer.
// 0, or -1 with error 31 (year outside 1 to 9999), 30 or 27.
int gl_day_number(LocaleContext *ctx, const DateRecord *date, int32_t *result);
int gl_leap_year(int32_t year);
// A fixed "today" for the century rule, process-wide until cleared.
void gl_set_today(int32_t day, int32_t month, int32_t year);
void gl_clear_today();

#endif
