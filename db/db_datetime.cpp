/*
 * Turns serial day numbers and month counts into field records and back. A serial is split into
 * whole days and a fraction, which are broken down separately; the way back adds the fields up as
 * parts of a day. Intervals made from month or day counts are built from the absolute value, with
 * the sign kept apart in negative. For a day count the fields are first folded into the interval's
 * first field, then rounded at its last.
 */
#include "db/db_datetime.h"

#include <cmath>

#include "foundation/datetime.h"

void db_serial_to_datetime(double serial, DbDateTime *out) {
  double whole = std::trunc(serial);
  double fraction = serial - whole;
  int32_t year = 0, month = 0, day = 0;
  serial_to_date(&whole, &year, &month, &day);
  int32_t hour = 0, minute = 0, second = 0, part = 0;
  fraction_to_hms(&fraction, &hour, &minute, &second, &part);
  *out = {DB_FIELD_YEAR,
          DB_FIELD_FRACTION,
          static_cast<int16_t>(year),
          static_cast<int16_t>(month),
          static_cast<int16_t>(day),
          static_cast<int16_t>(hour),
          static_cast<int16_t>(minute),
          static_cast<int16_t>(second),
          part,
          static_cast<int16_t>(year == 0 ? 5 : 2)};
}

// First-field codes up to day (4) mean a date is present; a record starting at the hour gives its
// time alone, so 18:00:00 yields 0.75. The divisor 8.64e9 is 86400 seconds times 100000 fraction
// units.
int db_datetime_to_serial(const DbDateTime *value, double *serial) {
  // A database's years are whole years, never two digits to widen.
  double days =
      value->first_field <= 5 ? date_to_serial_exact(value->day, value->month, value->year) : 0;
  *serial = days + value->hour / 24.0 + value->minute / 1440.0 + value->second / 86400.0 +
            value->fraction / 8.64e9;
  return 0;
}

void db_serial_to_interval_fields(double serial, DbInterval *out) {
  DbDateTime t{};
  db_serial_to_datetime(serial, &t);
  *out = {t.first_field, t.last_field, t.year, t.month,           t.day, t.hour, t.minute,
          t.second,      t.fraction,   4,      t.fraction_digits, 0};
}

void db_months_to_interval(double months, DbInterval *value) {
  value->year = value->month = value->day = value->hour = 0;
  value->minute = value->second = value->fraction = 0;
  value->negative = months < 0;
  double x = std::fabs(months);
  if (value->first_field == DB_FIELD_YEAR) {
    // The added 1/24 month lifts a count just short of a full year over it: 11.97 becomes 12.01,
    // which gives 1 year 0 months, where 11.97 itself would give 0 years 12 months.
    x += 1.0 / 24;
    value->year = static_cast<int32_t>(x / 12);
    double part = x / 12 - std::trunc(x / 12);
    value->month = static_cast<int32_t>(part * 12 + 0.5);
  } else {
    value->month = static_cast<int32_t>(x);
  }
  value->leading_precision = 9;
  value->fraction_digits = 0;
}

int db_interval_to_months(const DbInterval *value, double *months) {
  if (value->first_field > DB_FIELD_MONTH || value->last_field > DB_FIELD_MONTH) return -1;
  double total = value->year * 12.0 + value->month;
  *months = value->negative ? -total : total;
  return 0;
}

namespace {

// Folds the larger fields into the first one.
void fold_into_first(DbInterval *v) {
  // The lines run from large to small because each passes its sum on: with minute as the first
  // field, 1 day 2:05 becomes 26 hours, then 1565 minutes.
  if (v->first_field >= DB_FIELD_HOUR) v->hour += v->day * 24, v->day = 0;
  if (v->first_field >= DB_FIELD_MINUTE) v->minute += v->hour * 60, v->hour = 0;
  if (v->first_field >= DB_FIELD_SECOND) v->second += v->minute * 60, v->minute = 0;
  if (v->first_field >= DB_FIELD_FRACTION) {
    v->fraction = static_cast<int32_t>(v->second * 100000.0 + v->fraction);
    v->second = 0;
  }
}

// Rounds at the last field, one step each, with no further carry; the
// fields after the last are dropped, as they were rounded into it.
void round_at_last(DbInterval *v) {
  // The smallest field goes first so that one step can feed the next: 10:29:45 ending at the hour
  // becomes 30 minutes, then 11 hours.
  if (v->last_field < DB_FIELD_FRACTION && v->fraction >= 50000) v->second++;
  if (v->last_field < DB_FIELD_SECOND && v->second >= 30) v->minute++;
  if (v->last_field < DB_FIELD_MINUTE && v->minute >= 30) v->hour++;
  if (v->last_field < DB_FIELD_HOUR && v->hour >= 12) v->day++;
  int32_t *fields[] = {&v->hour, &v->minute, &v->second, &v->fraction};
  for (int i = 0; i < 4; i++) {
    if (DB_FIELD_HOUR + 2 * i > v->last_field) *fields[i] = 0;
  }
}

}  // namespace

void db_days_to_interval(double days, DbInterval *value) {
  value->year = value->month = value->day = value->hour = 0;
  value->minute = value->second = value->fraction = 0;
  value->negative = days < 0;
  double x = std::fabs(days);
  value->day = static_cast<int32_t>(x);
  // A day-only interval skips the rounding and keeps whole days: 2.9 gives 2.
  if (!(value->first_field == DB_FIELD_DAY && value->last_field == DB_FIELD_DAY)) {
    double part = x - std::trunc(x);
    fraction_to_hms(&part, &value->hour, &value->minute, &value->second, &value->fraction);
    fold_into_first(value);
    round_at_last(value);
  }
  value->leading_precision = 9;
  if (value->last_field < DB_FIELD_FRACTION) value->fraction_digits = 0;
}

int db_interval_to_days(const DbInterval *value, double *days) {
  if (value->first_field < DB_FIELD_DAY || value->last_field < DB_FIELD_DAY) return -1;
  double total = value->day + value->hour / 24.0 + value->minute / 1440.0 +
                 value->second / 86400.0 + value->fraction / 8.64e9;
  *days = value->negative ? -total : total;
  return 0;
}
