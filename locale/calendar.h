// Alternative calendars: the Hebrew calendar and the tabular Islamic (Hijri)
// calendar, converted to and from the Gregorian calendar in which the
// library keeps its dates. Date formatting converts into a locale's
// calendar and date parsing back; choosing the conversion by the locale's
// calendar kind is theirs. The conversions keep no state.
#ifndef VORLA_LOCALE_CALENDAR_H
#define VORLA_LOCALE_CALENDAR_H

#include <cstdint>

// A date and time in one calendar: a DateTimeValue with a month-name index
// after the month. The conversions read and write the date words (day to
// year_day) and copy the rest.
struct DateTimeRecord {
  int32_t fraction;  // microseconds of the second
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t day;         // of the month, from 1
  int32_t month;       // ordinal month of the year, from 0; -1 on input: use month_name
  int32_t month_name;  // month-name index; equals month but in Hebrew leap years
  int32_t year;        // year - 1900 in every calendar (Hebrew 5760 is 3860)
  int32_t weekday;     // 0 Sunday to 6 Saturday
  int32_t year_day;    // day of the year, from 0
  int32_t extra[3];    // carried through unchanged
};

// Hebrew month-name indexes. A common year's ordinal month is its name; in
// a leap year ordinals 5 and 6 are Adar I and Adar II and 7 to 12 carry the
// names Nisan to Elul.
enum GlHebrewMonthName {
  GL_HEBREW_TISHREI = 0,
  GL_HEBREW_HESHVAN = 1,
  GL_HEBREW_KISLEV = 2,
  GL_HEBREW_TEVET = 3,
  GL_HEBREW_SHEVAT = 4,
  GL_HEBREW_ADAR = 5,
  GL_HEBREW_NISAN = 6,
  GL_HEBREW_IYAR = 7,
  GL_HEBREW_SIVAN = 8,
  GL_HEBREW_TAMMUZ = 9,
  GL_HEBREW_AV = 10,
  GL_HEBREW_ELUL = 11,
  GL_HEBREW_ADAR_I = 12,
  GL_HEBREW_ADAR_II = 13,
};

// Gregorian helpers (year as written, month 0 to 11)

// Day of the year from 0. A month or day beyond its year carries over:
// month 12 counts on into the next year.
int gl_greg_day_of_year(int day, int month, int year);
// Weekday, 0 Sunday to 6 Saturday.
int gl_greg_weekday(int day, int month, int year);

// Hebrew calendar

// The Gregorian day count (0 on 1 January of year 1) of 1 Tishrei of Hebrew
// year n + 3744, plus 6307.
int64_t gl_hebrew_new_year(int32_t n);
// Gregorian to Hebrew, from 1 January 1 to 23 February 10000. 0, or -1
// with `out` cleared outside that range; `out` may be `in`.
int gl_greg_to_hebrew(const DateTimeRecord *in, DateTimeRecord *out);
// Hebrew to Gregorian, from 18 Tevet 3761 to the end of 14213; the month is
// the ordinal, or with -1 there the name index. 0, or -1: outside the range
// with `out` cleared, for a missing or impossible month with only the date
// words cleared.
int gl_hebrew_to_greg(const DateTimeRecord *in, DateTimeRecord *out);

// Tabular Islamic calendar: 1 Muharram 1 is Thursday 18 July 622

// Weekday of a Hijri date (year as written, month 0 to 11).
int gl_hijri_weekday(int day, int month, int year);
// Gregorian to Hijri, from 18 July 622 to 20 October 10323. 0, or -1 with
// `out` cleared.
int gl_greg_to_hijri(const DateTimeRecord *in, DateTimeRecord *out);
// Hijri to Gregorian, years 1 to 9999. 0, or -1: outside the range with
// `out` cleared, for a missing month with only the date words cleared.
int gl_hijri_to_greg(const DateTimeRecord *in, DateTimeRecord *out);

#endif
