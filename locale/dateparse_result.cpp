// The parse's result: the fields read put into the caller's record,
// years completed by era or century, converted from the locale's calendar
// and checked.
#include "foundation/day_count.h"
#include "locale/dateparse.h"
#include "locale/dateparse_impl.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/wide_out.h"

namespace {

// Builds the caller's date and time from the fields a parse has read. gl_parse_datetime_wide
// starts from the value passed in, lays the time and month over it, works out the year, converts
// to Gregorian and checks the date, and only then writes the value back. The flags in the state
// tell a field read as 0 from one not read at all, and fields not read keep the caller's values.
// gl_parse_datetime wraps this for multibyte text.
bool has(const DateParseState &s, int32_t flags) { return (s.flags & flags) == flags; }

void copy_time(const DateParseState &s, DateTimeRecord *r) {
  if (has(s, GL_PARSED_FRACTION)) r->fraction = s.fraction;
  if (has(s, GL_PARSED_SECOND)) r->second = s.second;
  if (has(s, GL_PARSED_MINUTE)) r->minute = s.minute;
  if (has(s, GL_PARSED_YEAR_DAY)) r->year_day = s.year_day;
  if (has(s, GL_PARSED_DAY)) r->day = s.day;
  if (has(s, GL_PARSED_WEEKDAY)) r->weekday = s.weekday;
  // The remainder turns 12 into 0 before the marker adds its half day: 12 in the morning is 0, 12
  // in the afternoon is 12, and 3 in the afternoon is 15.
  if (s.hour_form == 2 && has(s, GL_PARSED_HOUR12 | GL_PARSED_MARKER))
    r->hour = s.hour12 % 12 + 12 * s.marker;
  else if (has(s, GL_PARSED_HOUR12))
    r->hour = s.hour12;
  else if (has(s, GL_PARSED_HOUR24))
    r->hour = s.hour24;
}

void copy_month(const DateParseState &s, int32_t calendar, DateTimeRecord *r) {
  const bool number = has(s, GL_PARSED_MONTH);
  const bool name = has(s, GL_PARSED_MONTH_NAME);
  if (!number && !name) return;
  // In calendar 1 the number and the name share one index, and the number wins when both were
  // read.
  if (calendar == 1) {
    r->month = number ? s.month : s.month_name;
    r->month_name = r->month;
    return;
  }
  // Other calendars keep number and name apart for the converter. The mark for one not read is -1,
  // because 0 is the first month.
  r->month = number ? s.month : -1;
  r->month_name = name ? s.month_name : -1;
}

// The state counts months from 0, while the century and era code counts from 1. Without a month
// the date is taken as January.
int32_t month_read(const DateParseState &s) {
  if (has(s, GL_PARSED_MONTH)) return s.month + 1;
  if (has(s, GL_PARSED_MONTH_NAME)) return s.month_name + 1;
  return 1;
}

// The year as written, or false with the error set; `year` stays when
// nothing says otherwise.
bool year_of(LocaleContext *ctx, const DateParseState &s, int32_t rule, int32_t *year) {
  // A missing day counts as the 1st, so a year alone is compared as 1 January. With today at 15
  // June 2024 and rule 'F', "24" lies in the past and becomes 2124.
  const int32_t day = has(s, GL_PARSED_DAY) ? s.day : 1;
  auto with_rule = [&]() {
    const int32_t century = gl_resolve_century(ctx, month_read(s), day, s.year2, rule);
    if (century >= 0) *year = century * 100 + s.year2;
    return century >= 0;
  };
  // The form noted in year_form decides first. If its fields are incomplete, the fields that were
  // read are tried in turn: four-digit year, century with two digits (19 and 84 give 1984), two
  // digits by rule, and century alone.
  if (s.year_form == 2 && has(s, GL_PARSED_CENTURY | GL_PARSED_YEAR2)) {
    *year = s.century * 100 + s.year2;
  } else if (s.year_form == 2 && has(s, GL_PARSED_YEAR2)) {
    return with_rule();
  } else if (s.year_form == 1) {
    *year = s.year4 + 1900;
  } else if (s.year_form == 3 && has(s, GL_PARSED_ERA | GL_PARSED_DAY) &&
             (s.flags & (GL_PARSED_MONTH | GL_PARSED_MONTH_NAME))) {
    *year = dateparse_era_to_year(ctx, &s, month_read(s), s.day);
    return *year >= 0;
  } else if (has(s, GL_PARSED_YEAR4)) {
    *year = s.year4 + 1900;
  } else if (has(s, GL_PARSED_CENTURY | GL_PARSED_YEAR2)) {
    *year = s.century * 100 + s.year2;
  } else if (has(s, GL_PARSED_YEAR2)) {
    return with_rule();
  } else if (has(s, GL_PARSED_CENTURY)) {
    *year = s.century * 100;
  }
  return true;
}

// The month counts from 0 here, unlike in days_in_month, and must already be within 0 to 11.
int32_t month_length(int32_t month, int32_t year) {
  constexpr int32_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return lengths[month] + (month == 1 ? gl_leap_year(year) : 0);
}

// Converts the record in place and so needs the complete year, not its last two digits. A calendar
// without a converter gives -1.
int to_gregorian(int32_t calendar, DateTimeRecord *r) {
  if (calendar == 1) return 0;
  if (calendar == 2) return gl_hebrew_to_greg(r, r);
  if (calendar == 3) return gl_hijri_to_greg(r, r);
  return -1;
}

// Checks a full date and fills in its weekday.
bool check_date(LocaleContext *ctx, const DateParseState &s, int32_t calendar, DateTimeRecord *r) {
  // Only a day, a month and a four-digit year together count as a full date; other combinations
  // pass through as they are.
  if (!has(s, GL_PARSED_DAY | GL_PARSED_YEAR4) ||
      !(s.flags & (GL_PARSED_MONTH | GL_PARSED_MONTH_NAME)))
    return true;
  // Record years count from 1900, so 124 means 2024.
  const int32_t year = r->year + 1900;
  int32_t error = 0;
  if (year > 9999)
    error = GL_ERR_YEAR;
  else if (r->month < 0 || r->month >= ctx->time.mon_count || r->month > 11)
    error = GL_ERR_MONTH;
  else if (r->day < 1 || r->day > month_length(r->month, year))
    error = GL_ERR_NO_DAY;
  if (error) {
    gl_set_error(ctx, error);
    return false;
  }
  // A weekday read from the input is kept and not compared with the date.
  if (calendar == 1 && !has(s, GL_PARSED_WEEKDAY)) {
    const int64_t count = day_count_of_date(year, r->month + 1, r->day);
    int64_t weekday = (count + 1) % 7;
    // The remainder of a negative count is negative in C++: a count of -3 gives -2, which becomes
    // 5.
    if (weekday < 0) weekday += 7;
    r->weekday = static_cast<int32_t>(weekday);
  }
  return true;
}

}  // namespace

const GlWchar *gl_parse_datetime_wide(LocaleContext *ctx, const GlWchar *input,
                                      const GlWchar *format, DateTimeValue *value, int32_t rule) {
  DateParseState state{};
  const GlWchar *end = gl_parse_datetime_core(ctx, input, format, &state, rule);
  if (!end) return nullptr;
  const int32_t calendar = ctx->time.calendar;
  // The value is input as well as output: a format with only hours and minutes keeps the date
  // already in it, so it must hold a valid value beforehand.
  DateTimeRecord record = gl_record_of_value(value);
  copy_time(state, &record);
  copy_month(state, calendar, &record);
  int32_t year = record.year + 1900;
  if (!year_of(ctx, state, rule, &year)) return nullptr;
  record.year = year - 1900;
  // Conversion comes after the year is settled and before check_date, whose month lengths are
  // Gregorian.
  if (to_gregorian(calendar, &record) < 0) {
    gl_set_error(ctx, GL_ERR_BAD_ARG);
    return nullptr;
  }
  if (!check_date(ctx, state, calendar, &record)) return nullptr;
  *value = gl_value_of_record(&record);
  return end;
}

const char *gl_parse_datetime(LocaleContext *ctx, const char *input, const char *format,
                              DateTimeValue *value, int32_t rule) {
  if (!format) {
    gl_set_error(ctx, GL_ERR_FORMAT_END);
    return nullptr;
  }
  GlWchar *wide_input = wide_out_widen(ctx, input ? input : "");
  // The format is widened only if the input was; gl_free below accepts the null left by either
  // failure.
  GlWchar *wide_format = wide_input ? wide_out_widen(ctx, format) : nullptr;
  const GlWchar *end =
      wide_format ? gl_parse_datetime_wide(ctx, wide_input, wide_format, value, rule) : nullptr;
  const char *place = nullptr;
  if (end) {
    // The end is a place in the wide copy, so the original text is walked by the same number of
    // characters, which may be more bytes.
    place = input;
    for (const GlWchar *w = wide_input; w < end && place; w++)
      place = ctx->single_byte ? place + 1 : gl_next_char(ctx, place);
  }
  // The copies are freed only now because end points into wide_input and the walk above compares
  // against it.
  gl_free(wide_input);
  gl_free(wide_format);
  return place;
}
