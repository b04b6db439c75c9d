// Datetime fields and the locale library's broken-down time.
#include "locale/datefmt.h"
#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_dtfields.h"
#include "sqlclient/values/sqlval_dtfields_impl.h"

// Fields outside the value's qualifier keep the defaults of 1900-01-01 00:00:00, so an hour to
// minute value is given the weekday of 1 January 1900.
int sqlval_dt_to_fields(const SqlvalDtFields *value, DateTimeValue *out) {
  *out = DateTimeValue{};
  const int first = sqlval_first_field(value);
  const int last = sqlval_last_field(value);
  int64_t f[SQLVAL_FIELD_COUNT] = {1900, 1, 1, 0, 0, 0, 0};
  for (int i = first; i <= last; ++i) f[i] = value->field[i];
  // The fraction field counts five decimal places and the broken-down time six: 12345 becomes
  // 123450.
  out->fraction = static_cast<int32_t>(f[6] * 10);
  out->second = static_cast<int32_t>(f[5]);
  out->minute = static_cast<int32_t>(f[4]);
  out->hour = static_cast<int32_t>(f[3]);
  out->day = static_cast<int32_t>(f[2]);
  out->month = static_cast<int32_t>(f[1] - 1);
  out->year = static_cast<int32_t>(f[0] - 1900);
  const SqlvalMdy mdy{static_cast<int16_t>(f[1]), static_cast<int16_t>(f[2]),
                      static_cast<int16_t>(f[0])};
  int32_t day = 0;
  // A date that has no day number leaves the weekday at zero, and the call still returns 0.
  if (sqlval_mdy_to_day(&mdy, &day) == 0) out->weekday = sqlval_weekday(day);
  return 0;
}

int sqlval_fields_to_dt(const DateTimeValue *in, SqlvalDtFields *value) {
  // The qualifier is input and has to be read before the reset, which leaves the value null until
  // the fields are filled.
  const SqlQualifier q = value->qualifier;
  *value = SqlvalDtFields{q, 1, 0, {}};
  const int first = sqlval_first_field(value);
  // The year is checked where the qualifier starts with it; in->year counts from 1900, so -1900
  // means year 0 and is refused.
  if (first == 0 && in->year + 1900 < 1) return -1;
  const int64_t f[SQLVAL_FIELD_COUNT] = {in->year + 1900, in->month + 1, in->day,          in->hour,
                                         in->minute,      in->second,    in->fraction / 10};
  for (int i = first; i <= sqlval_last_field(value); ++i) value->field[i] = f[i];
  value->is_null = 0;
  return 0;
}
