// Datetime minus datetime, and interval divided by interval.
#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_dtfields.h"
#include "sqlclient/values/sqlval_dtfields_impl.h"

namespace {

// Subtracts datetimes and divides intervals by way of single whole counts, in months or in
// hundred-thousandths of a second. For a difference, the second operand is first extended to the
// first one's qualifier so that both counts start at the same field. The size of the difference is
// spread over a working interval, given its sign, and converted to the qualifier the caller
// preset. Division needs only the two counts and their signs.
constexpr int64_t UNITS_PER_DAY = 24LL * 60 * 60 * 100000;

// A datetime as a count of months, or of hundred-thousandths of a second
// from its first field (its date through the day numbers).
int datetime_count(const SqlvalDtFields *v, bool months, __int128 *count) {
  const int64_t *f = v->field;
  // March 2024 counts as 2024 * 12 + 3 = 24291; without a year the month stands alone.
  if (months) {
    *count = sqlval_first_field(v) == 0 ? f[0] * 12 + f[1] : f[1];
    return 0;
  }
  int64_t days = f[2];
  if (sqlval_first_field(v) < 2) {
    // Without a year both operands are counted in 2000, a leap year, so February 29 has a day
    // number.
    const SqlvalMdy mdy{static_cast<int16_t>(f[1]), static_cast<int16_t>(f[2]),
                        static_cast<int16_t>(sqlval_first_field(v) == 0 ? f[0] : 2000)};
    int32_t day = 0;
    const int error = sqlval_mdy_to_day(&mdy, &day);
    if (error) return error;
    days = day;
  }
  // 01:02:03.5 gives 3723 * 100000 + 50000 = 372350000. Days are added only when the value starts
  // at DAY or before.
  const int64_t time = ((f[3] * 60 + f[4]) * 60 + f[5]) * 100000 + f[6];
  *count = static_cast<__int128>(sqlval_first_field(v) <= 2 ? days : 0) * UNITS_PER_DAY + time;
  return 0;
}

// The interval qualifier a difference is first taken in.
SqlQualifier working_qualifier(SqlQualifier q) {
  const int start = sqlval_qualifier_start(q);
  const int end = sqlval_qualifier_end(q);
  // A qualifier within one class serves as it is. One that crosses from month to day starts at DAY
  // instead and keeps its length, which widens the day field: YEAR TO SECOND, length 14, leaves 14
  // - (10 - 4) = 8 digits.
  if (end < SQLVAL_DAY || start > SQLVAL_MONTH) return q;
  return sqlval_qualifier((q >> 8) & 0xff, SQLVAL_DAY, end);
}

}  // namespace

int sqlval_dt_sub_fields(const SqlvalDtFields *a, const SqlvalDtFields *b, SqlvalDtFields *result) {
  const SqlQualifier target = result->qualifier;
  *result = SqlvalDtFields{target, 1, 0, {}};
  if (sqlval_qualifier_valid(SQLVAL_KIND_INTERVAL, target)) return sqlval_set_status(-1268);
  // A NULL operand makes the result NULL without being an error; the target qualifier was judged
  // first.
  if (a->is_null || b->is_null) return 0;
  SqlvalDtFields other{};
  other.qualifier = a->qualifier;
  SqlvalDtFields now{};
  now.qualifier = sqlval_qualifier(19, SQLVAL_YEAR, 15);
  sqlval_dt_current_fields(&now);
  int error = sqlval_dt_extend_core(b, &now, &other);
  const bool months = sqlval_last_field(a) <= 1;
  __int128 count_a = 0, count_b = 0;
  if (!error) error = datetime_count(a, months, &count_a);
  if (!error) error = datetime_count(&other, months, &count_b);
  if (error) return error;
  SqlvalDtFields difference{};
  difference.qualifier = working_qualifier(a->qualifier);
  const __int128 count = count_a >= count_b ? count_a - count_b : count_b - count_a;
  // Units finer than the working qualifier's end are not part of it.
  __int128 scaled = count;
  if (!months) {
    const int end = sqlval_qualifier_end(difference.qualifier);
    static const int64_t unit[6] = {0, 0, UNITS_PER_DAY, 3600LL * 100000, 60LL * 100000, 100000};
    // The end is DAY or later here, so the two zeros in the table are never divisors. FRACTION(3)
    // gives 10^(15 - 13) = 100, which cuts 12345 to 12300.
    const int64_t step = end <= SQLVAL_SECOND ? unit[end / 2] : sqlval_power10(15 - end);
    scaled = count / step * step;
  }
  error = sqlval_units_to_inv(scaled, &difference);
  if (error) return error;
  // The count was made positive above, so the sign is restored here, before the conversion.
  difference.negative = count_a < count_b;
  result->qualifier = target;
  return sqlval_inv_convert(&difference, result);
}

int sqlval_inv_div_inv_fields(const SqlvalDtFields *a, const SqlvalDtFields *b, double *out) {
  *out = 0;
  if ((sqlval_first_field(a) <= 1) != (sqlval_first_field(b) <= 1)) return -1268;
  const __int128 divisor = sqlval_inv_to_units(b);
  if (divisor == 0) return -1202;
  // The counts carry no sign, so it is applied afterwards: 1 day 12 hours over 12 hours gives 3,
  // or -3 when just one of them is negative.
  const double quotient =
      static_cast<double>(sqlval_inv_to_units(a)) / static_cast<double>(divisor);
  *out = a->negative != b->negative ? -quotient : quotient;
  return 0;
}
