// Dates and times. A date is a serial day number: day 0 is 1899-12-30 (so
// 1900-03-01 is 61: 1900 is no leap year), the fraction is the time of day,
// one hundredth of a second being 1/8640000. The Gregorian calendar holds
// throughout. Every conversion passes through the one process-wide set of
// fields `date_fields`: its users copy what they need at once, since the
// next conversion or parse overwrites it.
#ifndef VORLA_FOUNDATION_DATETIME_H
#define VORLA_FOUNDATION_DATETIME_H

#include <cstdint>

#include "foundation/pstring.h"

struct DateTimeFields {
  int16_t year;
  int16_t month;       // 1..12
  int16_t day;         // 1..31
  int16_t hour;        // 0..23
  int16_t minute;      // 0..59
  int16_t second;      // 0..59
  int16_t hundredths;  // 0..99
};

// The one set of date and time fields of the program.
extern DateTimeFields date_fields;

// What the last date parse found. Cell entry makes it the number-format
// kind (form + 4): stored in documents, do not renumber.
enum DateParseForm : int16_t {
  DATE_FORM_DAY_MONTH_YEAR = 1,  // 12 Jan 1998
  DATE_FORM_MONTH_YEAR = 3,      // Jan 1998 (day 1)
  DATE_FORM_NUMERIC = 4,         // 1/12/1998
};
extern int16_t date_parse_form;

// A two-digit year y is widened into the 100 years starting at this base
// (default 1900). Set by a worksheet-model command, which refuses negatives.
extern int16_t two_digit_year_base;

// Serial day numbers of the first and last date that serials turn into;
// serials beyond are clamped to them.
constexpr int32_t DATE_SERIAL_MIN = -657434;  // 0100-01-01
constexpr int32_t DATE_SERIAL_MAX = 401768;   // 2999-12-31
constexpr int DATE_YEAR_MAX = 2999;

// Name lists, cut out of core messages at start-up (load_name_list, in the
// shell). Each entry is a LenString owned by the list; a list not loaded
// holds nulls.
enum {
  DATE_MONTH_LIST_LEN = 13,
  DATE_WEEKDAY_LIST_LEN = 7,
  DATE_PICTURE_TOKEN_COUNT = 17,
  DATE_AMPM_COUNT = 2,
};
extern LenString *date_month_names[DATE_MONTH_LIST_LEN];
extern LenString *date_month_abbrevs[DATE_MONTH_LIST_LEN];
extern LenString *date_weekday_names[DATE_WEEKDAY_LIST_LEN];
extern LenString *date_weekday_abbrevs[DATE_WEEKDAY_LIST_LEN];
extern LenString *date_picture_tokens[DATE_PICTURE_TOKEN_COUNT];
extern LenString *date_ampm_texts[DATE_AMPM_COUNT];

// Calendar rules

// 1 for a Gregorian leap year, else 0.
int is_leap_year(int year);
// The year inside the 100 years that start at two_digit_year_base, for a
// year of 0..99 (base 1930: 29 gives 2029, 30 gives 1930).
int widen_two_digit_year(int year);
// 1 when 0 <= year <= 2999, 1 <= month <= 12 and the day lies in the month.
int date_valid(int year, int month, int day);
// date_valid of date_fields.
int date_fields_valid();
// 1 when no field is negative and the time lies within one day.
int time_fields_valid(int hour, int minute, int second, int hundredths);
// time_fields_valid of date_fields.
int time_fields_check();
// The weekday of a serial day number: 0 Sunday .. 6 Saturday.
int weekday_of_serial(int32_t serial);

// Serials to fields

// The serial day number of a date; a year of 0..99 is widened first. No
// check is made: callers check with date_valid.
int32_t date_to_serial(int day, int month, int year);
// The same with the year taken as it stands, as a database gives it: year
// 1 is the first year of the era, 0 the year before it.
int32_t date_to_serial_exact(int day, int month, int year);
// date_to_serial of date_fields.
int32_t date_fields_to_serial();
// The date holding *serial, rounded to the hundredth of a second and
// clamped to DATE_SERIAL_MIN..DATE_SERIAL_MAX (a NaN reads as the first).
void serial_to_date(const double *serial, int32_t *year, int32_t *month, int32_t *day);
// serial_to_date into the date of date_fields.
void serial_to_date_fields(const double *serial);
// The time of day of *serial, rounded to the nearest hundredth, so that a
// value less than half a hundredth before midnight gives 00:00:00.00 (its
// date, by serial_to_date, being the next day). Negative serials count back
// from the end of their day: -0.25 is 18:00. A non-finite value gives 0.
void fraction_to_time_fields(const double *serial, int16_t *hour, int16_t *minute, int16_t *second,
                             int16_t *hundredths);
// fraction_to_time_fields into the time of date_fields.
void serial_to_time_fields(const double *serial);
// The time of date_fields as a fraction of a day.
double time_fields_to_fraction();
// For the database layer: the time of day of *value rounded to 10^-5
// second, with the fraction of the second in units of 10^-5 (0..99999).
void fraction_to_hms(const double *value, int32_t *hour, int32_t *minute, int32_t *second,
                     int32_t *fraction);

// Reading dates from text

// Reads a date written with numbers only (form 4) or with a month name
// (forms 1 and 3). 1 with the date of date_fields set and date_parse_form
// telling the form; 0 when the text is no valid date.
int parse_date_text(const LenString *text);
// As parse_date_text for a text holding a month name: the month is the
// first word with letters; the day and year are the numbers around it.
int parse_month_date(const LenString *text);

// Writing dates

// Writes date_fields into `out` (a LenString buffer of 256 bytes) by a
// date picture of plain text whose tokens are those of message 203; other
// characters are copied, a backslash copies the next one. Output beyond 255
// characters is cut; a NUL follows the text when it is shorter. Returns the
// length.
int format_date_picture(LenString *out, const LenString *picture);

#endif
