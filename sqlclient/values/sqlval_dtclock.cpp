// The current time, times since the epoch and DATE values as datetimes.
#include <sys/time.h>

#include <ctime>

#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_datetime.h"
#include "sqlclient/values/sqlval_dtfields.h"

namespace {

// The last argument decides how much fraction sqlval_dt_extend_core keeps, as it cuts to multiples
// of 10^(15 - end): 15 keeps all five digits, 13 cuts to hundreds.
constexpr SqlQualifier YEAR_TO_FRACTION5 = sqlval_qualifier(19, SQLVAL_YEAR, 15);
constexpr SqlQualifier YEAR_TO_FRACTION3 = sqlval_qualifier(17, SQLVAL_YEAR, 13);
constexpr SqlQualifier YEAR_TO_DAY = sqlval_qualifier(8, SQLVAL_YEAR, SQLVAL_DAY);

// Breaks the time down in the local time zone. struct tm counts years from 1900 and months from 0.
// The fraction is in hundred-thousandths, so 123456 microseconds become 12345, cut rather than
// rounded.
SqlvalDtFields local_fields(time_t seconds, int64_t microseconds) {
  struct tm local = {};
  localtime_r(&seconds, &local);
  return SqlvalDtFields{YEAR_TO_FRACTION5,
                        0,
                        0,
                        {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec, microseconds / 10}};
}

// Now in YEAR TO FRACTION(5), from the clock or as fixed.
SqlvalDtFields now_fields() {
  // A fixed time that is null or doesn't convert is passed over in favour of the clock.
  const ValueContext *vc = sqlval_context();
  SqlvalDtFields fixed{};
  // The fixed value's decimal read as YEAR TO FRACTION(5), as stored.
  if (vc && vc->fixed_time &&
      sqlval_decimal_to_fields(&vc->fixed_time->value, YEAR_TO_FRACTION5, &fixed) == 0 &&
      !fixed.is_null)
    return fixed;
  struct timeval tv = {};
  gettimeofday(&tv, nullptr);
  return local_fields(tv.tv_sec, tv.tv_usec);
}

}  // namespace

int sqlval_dt_current_fields(SqlvalDtFields *value) {
  if (sqlval_qualifier_valid(SQLVAL_KIND_DATETIME, value->qualifier)) {
    // An invalid qualifier isn't an error here; value takes this one instead.
    value->qualifier = YEAR_TO_FRACTION3;
    sqlval_set_status(0);
  }
  const SqlvalDtFields now = now_fields();
  return sqlval_dt_extend_core(&now, &now, value);
}

// Just the pointer is kept, so the object must stay alive while it is set; null brings back the
// real clock. Without a context the call does nothing.
void sqlval_set_fixed_time(const SqlDateTime *fixed) {
  ValueContext *vc = sqlval_context();
  if (vc) vc->fixed_time = fixed;
}

int sqlval_dt_from_time_fields(int64_t seconds, SqlvalDtFields *value) {
  const SqlvalDtFields then = local_fields(static_cast<time_t>(seconds), 0);
  return sqlval_dt_extend_core(&then, &then, value);
}

// Fields above the value's first come from now, so an HOUR TO SECOND value gives today's date. A
// month or day below its last becomes 1, so a bare year gives 1 January.
int sqlval_dt_fields_to_date(const SqlvalDtFields *value, int32_t *day) {
  *day = SQLVAL_NULL_DATE;
  SqlvalDtFields date{};
  date.qualifier = YEAR_TO_DAY;
  const SqlvalDtFields now = now_fields();
  int error = sqlval_dt_extend_core(value, &now, &date);
  if (error || date.is_null) return error;
  const SqlvalMdy mdy{static_cast<int16_t>(date.field[1]), static_cast<int16_t>(date.field[2]),
                      static_cast<int16_t>(date.field[0])};
  error = sqlval_mdy_to_day(&mdy, day);
  if (error) *day = SQLVAL_NULL_DATE;
  return error;
}

int sqlval_date_to_dt_fields(int32_t day, SqlvalDtFields *value) {
  SqlvalMdy mdy{};
  const int error = sqlval_day_to_mdy(day, &mdy);
  if (error) return error;
  // The source starts at YEAR, so no field is taken from now, and hours and finer fields become 0.
  const SqlvalDtFields date{
      YEAR_TO_DAY, day == SQLVAL_NULL_DATE, 0, {mdy.year, mdy.month, mdy.day, 0, 0, 0, 0}};
  const SqlvalDtFields now = now_fields();
  return sqlval_dt_extend_core(&date, &now, value);
}
