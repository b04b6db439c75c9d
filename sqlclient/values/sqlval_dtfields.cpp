// Qualifiers, the range test and the days of a month.
#include "sqlclient/values/sqlval_dtfields.h"

#include <cstdio>
#include <cstring>

#include "sqlclient/values/sqlval_calendar.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_dtfields_impl.h"

// Takes apart the packed 16-bit qualifier and judges values against it. The start and end
// accessors feed the rest: with the length byte they give the first field's width, which the
// validity test, the text form and the range test use in turn. The range test walks the fields
// from start to end and asks for the month's length only for late days. It does not check the
// qualifier itself, so the validity test belongs before it.
int sqlval_qualifier_start(SqlQualifier q) { return (q >> 4) & 0xf; }
int sqlval_qualifier_end(SqlQualifier q) { return q & 0xf; }

int sqlval_qualifier_first_width(SqlQualifier q) {
  const int start = sqlval_qualifier_start(q);
  const int end = sqlval_qualifier_end(q);
  if (start == SQLVAL_FRACTION) return end - 10;
  // Each step in unit code after the first field stands for as many digits, so the rest is the
  // first field: YEAR TO SECOND with length 14 gives 14 - (10 - 0) = 4.
  return ((q >> 8) & 0xff) - (end - start);
}

int sqlval_qualifier_valid(int kind, SqlQualifier q) {
  const int length = (q >> 8) & 0xff;
  const int start = sqlval_qualifier_start(q);
  const int end = sqlval_qualifier_end(q);
  const bool start_ok = start <= SQLVAL_FRACTION && start % 2 == 0;
  const bool end_ok = end <= SQLVAL_SECOND ? end % 2 == 0 : end <= 15;
  // FRACTION(1) ends at code 11, below the start code 12, so it needs its own way past the order
  // test.
  bool valid = q > 0 && start_ok && end_ok &&
               ((end >= start && length <= 24) || (start == SQLVAL_FRACTION && end == 11));
  if (valid && start != SQLVAL_FRACTION) valid = sqlval_qualifier_first_width(q) >= 1;
  if (valid && start == SQLVAL_FRACTION) valid = end >= 11;
  // A month has no fixed number of days, so an interval cannot span both sides of that boundary.
  if (kind == SQLVAL_KIND_INTERVAL && start <= SQLVAL_MONTH && end >= SQLVAL_DAY) valid = false;
  return valid ? 0 : -1268;
}

int sqlval_qualifier_text(int kind, SqlQualifier q, char *out, size_t size) {
  static const char *const names[] = {"year", "month", "day", "hour", "minute", "second"};
  const int start = sqlval_qualifier_start(q);
  const int end = sqlval_qualifier_end(q);
  if (kind == SQLVAL_KIND_INTERVAL && start <= SQLVAL_MONTH && end > SQLVAL_DAY) {
    sqlval_set_status(-1268);
    return 0;
  }
  char text[48];
  int n = snprintf(text, sizeof text, "%s", start > SQLVAL_SECOND ? "fraction" : names[start / 2]);
  const int width = sqlval_qualifier_first_width(q);
  const int natural = start == SQLVAL_YEAR ? 4 : 2;
  // Only an interval shows its first width, and only an unusual one: DAY with 5 digits gives
  // "day(5)", with 2 just "day".
  if (kind == SQLVAL_KIND_INTERVAL && start <= SQLVAL_SECOND && width != natural)
    n += snprintf(text + n, sizeof text - n, "(%d)", width);
  n += snprintf(text + n, sizeof text - n, " to %s",
                end > SQLVAL_SECOND ? "fraction" : names[end / 2]);
  if (end > SQLVAL_SECOND) n += snprintf(text + n, sizeof text - n, "(%d)", end - 10);
  const size_t length = static_cast<size_t>(n) < size ? static_cast<size_t>(n) : size;
  memcpy(out, text, length);
  return static_cast<int>(length);
}

int sqlval_days_in_month(const SqlvalDtFields *value) {
  const int start = sqlval_qualifier_start(value->qualifier);
  if (start > SQLVAL_MONTH) return 31;
  const int month = static_cast<int>(value->field[1]);
  if (month < 1 || month > 12) return 31;
  // Without a year February 29 has to stay possible.
  if (start == SQLVAL_MONTH && month == 2) return 29;
  return sqlval_month_length(month, static_cast<int>(value->field[0]));
}

int sqlval_dt_check_fields(int kind, const SqlvalDtFields *value) {
  const SqlQualifier q = value->qualifier;
  const int first = sqlval_field_index(sqlval_qualifier_start(q));
  const int last = sqlval_field_index(sqlval_qualifier_end(q));
  const bool interval = kind == SQLVAL_KIND_INTERVAL;
  for (int i = first; i <= last; ++i) {
    const int64_t v = value->field[i];
    if (v < 0) return -1263;
    if (i == first && interval) {
      // An interval's leading field is bounded by its digits alone: HOUR(3) takes up to 999 hours,
      // not 23.
      if (v >= sqlval_power10(sqlval_qualifier_first_width(q))) return -1263;
      continue;
    }
    bool ok = true;
    switch (i) {
      case 0:
        ok = v >= 1 && v <= 9999;
        break;
      case 1:
        ok = interval ? v <= 11 : v >= 1 && v <= 12;
        break;
      case 2:
        // The month was tested in an earlier turn of the loop; days up to 28 fit every month and
        // skip the lookup.
        ok = v >= 1 && v <= 31 && (v <= 28 || v <= sqlval_days_in_month(value));
        break;
      case 3:
        ok = v < 24;
        break;
      case 4:
      case 5:
        ok = v < 60;
        break;
      default:
        // The fraction is held in hundred-thousandths whatever number of digits the qualifier
        // shows.
        ok = v < 100000;
        break;
    }
    if (!ok) return -1263;
  }
  return 0;
}
