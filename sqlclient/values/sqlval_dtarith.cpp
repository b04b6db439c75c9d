// Arithmetic on unpacked DATETIME and INTERVAL fields: intervals between
// qualifiers, a datetime plus an interval, a datetime extended.
#include <cstring>

#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_dtfields.h"
#include "sqlclient/values/sqlval_dtfields_impl.h"

namespace {

// How many of a field make one of the field above it; the day's is the
// calendar's.
const int64_t LIMITS[SQLVAL_FIELD_COUNT] = {0, 12, 0, 24, 60, 60, 100000};

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The interval as a count of its class's smallest unit (months, or
// hundred-thousandths of a second), reading no field finer than `last`.
__int128 interval_count(const SqlvalDtFields *v, int last) {
  const bool months = sqlval_first_field(v) <= 1;
  const int lowest = months ? 1 : SQLVAL_FRACTION_FIELD;
  __int128 count = 0;
  for (int i = sqlval_first_field(v); i <= lowest; ++i) {
    const int64_t field = i <= last && i <= sqlval_last_field(v) ? v->field[i] : 0;
    count = i == sqlval_first_field(v) ? field : count * LIMITS[i] + field;
  }
  return count;
}

}  // namespace

__int128 sqlval_inv_to_units(const SqlvalDtFields *v) {
  return interval_count(v, sqlval_last_field(v));
}

int sqlval_units_to_inv(__int128 count, SqlvalDtFields *target) {
  const SqlQualifier q = target->qualifier;
  const int first = sqlval_first_field(target);
  const int lowest = first <= 1 ? 1 : SQLVAL_FRACTION_FIELD;
  // Spread from the smallest unit up; the first field takes what is left.
  for (int i = lowest; i > first; --i) {
    target->field[i] = static_cast<int64_t>(count % LIMITS[i]);
    count /= LIMITS[i];
  }
  const int64_t limit =
      first == SQLVAL_FRACTION_FIELD ? 100000 : sqlval_power10(sqlval_qualifier_first_width(q));
  if (count >= limit) {
    *target = SqlvalDtFields{q, 1, 0, {}};
    return -1265;
  }
  target->field[first] = static_cast<int64_t>(count);
  // Units finer than the qualifier's end are cut.
  for (int i = sqlval_last_field(target) + 1; i < SQLVAL_FIELD_COUNT; ++i) target->field[i] = 0;
  const int end = sqlval_qualifier_end(q);
  if (end > SQLVAL_SECOND) {
    const int64_t scale = sqlval_power10(15 - end);
    target->field[SQLVAL_FRACTION_FIELD] -= target->field[SQLVAL_FRACTION_FIELD] % scale;
  }
  target->is_null = 0;
  return 0;
}

int sqlval_inv_convert(const SqlvalDtFields *source, SqlvalDtFields *target) {
  const SqlQualifier q = target->qualifier;
  *target = SqlvalDtFields{q, 1, 0, {}};
  if (sqlval_qualifier_valid(SQLVAL_KIND_INTERVAL, q) ||
      sqlval_qualifier_valid(SQLVAL_KIND_INTERVAL, source->qualifier))
    return -1268;
  if (source->is_null) return 0;
  if (source->qualifier == q) {
    *target = *source;
    return 0;
  }
  const int first = sqlval_field_index(sqlval_qualifier_start(q));
  const int last = sqlval_field_index(sqlval_qualifier_end(q));
  const bool source_months = sqlval_first_field(source) <= 1;
  if (source_months != (first <= 1) || last < sqlval_first_field(source)) return -1266;
  const int error = sqlval_units_to_inv(interval_count(source, last), target);
  if (error) return error;
  target->is_null = 0;
  target->negative = source->negative;
  return 0;
}

namespace {

// Days added to the date part of a datetime that starts before DAY; the
// year of a MONTH-first value must not change.
int add_days(SqlvalDtFields *r, int64_t days) {
  const bool has_year = sqlval_first_field(r) == 0;
  const int16_t year = static_cast<int16_t>(has_year ? r->field[0] : 2000);
  const SqlvalMdy mdy{static_cast<int16_t>(r->field[1]), static_cast<int16_t>(r->field[2]), year};
  int32_t day = 0;
  if (sqlval_mdy_to_day(&mdy, &day)) return -1204;
  SqlvalMdy moved{};
  if (day + days < SQLVAL_FIRST_DATE || day + days > SQLVAL_LAST_DATE ||
      sqlval_day_to_mdy(static_cast<int32_t>(day + days), &moved))
    return -1204;
  if (!has_year && moved.year != year) return -1267;
  r->field[0] = has_year ? moved.year : 0;
  r->field[1] = moved.month;
  r->field[2] = moved.day;
  return 0;
}

// One field plus its share of the interval and the carry from below, brought
// into range; the overflow goes to `*carry`. The year must stay in 1..9999.
int add_field(SqlvalDtFields *r, int i, int64_t add, int64_t *carry) {
  int64_t v = r->field[i] + add + *carry;
  *carry = 0;
  if (i == 0) {
    if (v < 1 || v > 9999) return -1267;
  } else if (i == 1) {
    *carry = floor_div(v - 1, 12);
    v -= 12 * *carry;
  } else if (i == 2) {
    if (v < 1 || v > 31) return -1267;
  } else {
    *carry = floor_div(v, LIMITS[i]);
    v -= LIMITS[i] * *carry;
  }
  r->field[i] = v;
  return 0;
}

int add_fields(const SqlvalDtFields *dt, const SqlvalDtFields *inv, SqlvalDtFields *r) {
  const int sign = inv->negative ? -1 : 1;
  const int first = sqlval_first_field(dt);
  int64_t carry = 0;
  for (int i = sqlval_last_field(dt); i >= first; --i) {
    const int64_t add =
        i >= sqlval_first_field(inv) && i <= sqlval_last_field(inv) ? sign * inv->field[i] : 0;
    if (i == 2 && first < 2) {
      // Whole days move the date through the calendar; a year-month
      // interval leaves the day as it is.
      if (sqlval_first_field(inv) > 1) return add + carry ? add_days(r, add + carry) : 0;
      continue;
    }
    const int error = add_field(r, i, add, &carry);
    if (error) return error;
  }
  return carry ? -1267 : 0;
}

}  // namespace

int sqlval_dt_add(const SqlvalDtFields *dt, const SqlvalDtFields *inv, SqlvalDtFields *result) {
  *result = SqlvalDtFields{dt->qualifier, 1, 0, {}};
  if (dt->is_null || inv->is_null) return 0;
  const int inv_start = sqlval_qualifier_start(inv->qualifier);
  if (sqlval_last_field(dt) < sqlval_last_field(inv) ||
      (sqlval_first_field(inv) < sqlval_first_field(dt) && inv_start != SQLVAL_SECOND))
    return -1266;
  *result = *dt;
  int error = add_fields(dt, inv, result);
  const bool has_day = sqlval_first_field(dt) <= 2 && sqlval_last_field(dt) >= 2;
  if (!error && sqlval_first_field(inv) <= 1 && has_day &&
      result->field[2] > sqlval_days_in_month(result))
    error = -1267;
  if (error) *result = SqlvalDtFields{dt->qualifier, 1, 0, {}};
  return error;
}

int sqlval_dt_extend_core(const SqlvalDtFields *source, const SqlvalDtFields *now,
                          SqlvalDtFields *target) {
  const SqlQualifier q = target->qualifier;
  *target = SqlvalDtFields{q, 1, 0, {}};
  if (sqlval_qualifier_valid(SQLVAL_KIND_DATETIME, q) ||
      sqlval_qualifier_valid(SQLVAL_KIND_DATETIME, source->qualifier))
    return -1268;
  if (source->is_null) return 0;
  const int first = sqlval_field_index(sqlval_qualifier_start(q));
  const int last = sqlval_field_index(sqlval_qualifier_end(q));
  for (int i = first; i <= last; ++i) {
    if (i < sqlval_first_field(source))
      target->field[i] = now->field[i];
    else if (i <= sqlval_last_field(source))
      target->field[i] = source->field[i];
    else
      target->field[i] = i == 1 || i == 2 ? 1 : 0;
  }
  const int end = sqlval_qualifier_end(q);
  if (end > SQLVAL_SECOND)
    target->field[SQLVAL_FRACTION_FIELD] -=
        target->field[SQLVAL_FRACTION_FIELD] % sqlval_power10(15 - end);
  target->is_null = 0;
  return 0;
}
