// Datetime and interval values of the database layer: serial day numbers
// (the time of day as the fraction), month and day counts, and database
// text, split into fields qualified by a first and a last field.
#ifndef VORLA_DB_DB_DATETIME_H
#define VORLA_DB_DB_DATETIME_H

#include <cstdint>

// Field codes.
enum {
  DB_FIELD_YEAR = 0,
  DB_FIELD_MONTH = 2,
  DB_FIELD_DAY = 4,
  DB_FIELD_HOUR = 6,
  DB_FIELD_MINUTE = 8,
  DB_FIELD_SECOND = 10,
  DB_FIELD_FRACTION = 12,
};

struct DbDateTime {
  int16_t first_field;
  int16_t last_field;
  int16_t year, month, day, hour, minute, second;
  int32_t fraction;  // 1/100000 second
  int16_t fraction_digits;
};

struct DbInterval {
  int16_t first_field;
  int16_t last_field;
  int32_t year, month, day, hour, minute, second;
  int32_t fraction;  // 1/100000 second
  int16_t leading_precision;
  int16_t fraction_digits;
  int16_t negative;
};

// Fills year to fraction; first field year, last field fraction; fraction
// digits 2, or 5 when the year came out 0.
void db_serial_to_datetime(double serial, DbDateTime *out);
// The serial of the record: its date part (when it has one) plus its time.
int db_datetime_to_serial(const DbDateTime *value, double *serial);
// db_serial_to_datetime in the interval's layout.
void db_serial_to_interval_fields(double serial, DbInterval *out);
// Year and month of a month count; the caller sets the first and last
// field.
void db_months_to_interval(double months, DbInterval *value);
// 0, or -1 when the interval is not a year-month one.
int db_interval_to_months(const DbInterval *value, double *months);
// Day to fraction of a day count, folded into the first field and rounded
// at the last; the caller sets the fields and fraction digits.
void db_days_to_interval(double days, DbInterval *value);
// 0, or -1 when the interval is not a day-time one.
int db_interval_to_days(const DbInterval *value, double *days);

// Database text of a datetime from `first` to `last`: fields of digits
// with one separator character between them. 0, or -1 when the text or
// the date or time it gives is not valid.
int db_text_to_datetime(const char *text, int first, int last, int digits, DbDateTime *out);
int db_text_to_interval(const char *text, int first, int last, int leading_precision, int digits,
                        DbInterval *out);
// A date by a format of the letters D, M and Y (Y followed by the year's
// digit count) and separators; null means "MDY4/". 0 or -1.
int db_text_to_date(const char *text, const char *format, DbDateTime *out);

#endif
