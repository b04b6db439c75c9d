// The date parser's format loop and its plain conversions.
#include "locale/dateparse.h"

#include "locale/dateparse_impl.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

// A numeric field: its range, its errors, and where it goes.
struct ParsedNumber {
  GlWchar conversion;
  int32_t low;
  int32_t high;  // -1: the locale's months
  int32_t missing;
  int32_t range;
  // Called only after the number was read within its range; it turns the written value into the
  // stored one and sets the matching flag.
  void (*store)(DateParseState *s, int32_t value);
};

// Century and two-digit year are kept apart and both choose year form 2. A four-digit year chooses
// 1 and an era year 3, so the last year conversion in the format decides the form.
void store_century(DateParseState *s, int32_t v) {
  s->century = v;
  s->flags |= GL_PARSED_CENTURY;
  s->year_form = 2;
}
void store_day(DateParseState *s, int32_t v) {
  s->day = v;
  s->flags |= GL_PARSED_DAY;
}
void store_hour24(DateParseState *s, int32_t v) {
  s->hour24 = v;
  s->flags |= GL_PARSED_HOUR24;
  s->hour_form = 1;
}
void store_hour12(DateParseState *s, int32_t v) {
  s->hour12 = v;
  s->flags |= GL_PARSED_HOUR12;
  s->hour_form = 2;
}
void store_year_day(DateParseState *s, int32_t v) {
  // Written days of the year start at 1 and stored ones at 0, so 366 is kept as 365.
  s->year_day = v - 1;
  s->flags |= GL_PARSED_YEAR_DAY;
}
void store_month(DateParseState *s, int32_t v) {
  s->month = v - 1;
  // A month number and a month name exclude each other: each clears the other's flag, so the later
  // one in the format counts.
  s->flags = (s->flags | GL_PARSED_MONTH) & ~GL_PARSED_MONTH_NAME;
}
void store_minute(DateParseState *s, int32_t v) {
  s->minute = v;
  s->flags |= GL_PARSED_MINUTE;
}
void store_second(DateParseState *s, int32_t v) {
  s->second = v;
  s->flags |= GL_PARSED_SECOND;
}
void store_weekday(DateParseState *s, int32_t v) {
  // %u writes Sunday as 7, which becomes 0 here. The values 0 to 6 from %w and from day names pass
  // unchanged.
  s->weekday = v % 7;
  s->flags |= GL_PARSED_WEEKDAY;
}
void store_year2(DateParseState *s, int32_t v) {
  s->year2 = v;
  s->flags |= GL_PARSED_YEAR2;
  s->year_form = 2;
}
void store_year4(DateParseState *s, int32_t v) {
  // Kept in the record's form, less 1900: 2024 is stored as 124.
  s->year4 = v - 1900;
  s->flags |= GL_PARSED_YEAR4;
  s->year_form = 1;
}

// read_plain looks here before its switch, so a letter in this table never reaches the switch. The
// -1 for %m is replaced by the locale's month count when the number is read.
const ParsedNumber parsed_numbers[] = {
    {'C', 0, 99, GL_ERR_NO_YEAR, GL_ERR_YEAR, store_century},
    {'g', 0, 99, GL_ERR_NO_YEAR, GL_ERR_YEAR, store_century},
    {'d', 1, 31, GL_ERR_NO_DAY, GL_ERR_DAY, store_day},
    {'e', 1, 31, GL_ERR_NO_DAY, GL_ERR_DAY, store_day},
    {'H', 0, 23, GL_ERR_NO_HOUR, GL_ERR_HOUR, store_hour24},
    {'I', 1, 12, GL_ERR_NO_HOUR, GL_ERR_HOUR, store_hour12},
    {'j', 1, 366, GL_ERR_YEAR_DAY, GL_ERR_YEAR_DAY, store_year_day},
    {'m', 1, -1, GL_ERR_NO_MONTH, GL_ERR_MONTH, store_month},
    {'M', 0, 59, GL_ERR_NO_MINUTE, GL_ERR_MINUTE, store_minute},
    {'S', 0, 61, GL_ERR_NO_SECOND, GL_ERR_SECOND, store_second},
    {'u', 1, 7, GL_ERR_NO_WEEKDAY, GL_ERR_WEEKDAY, store_weekday},
    {'w', 0, 6, GL_ERR_NO_WEEKDAY, GL_ERR_BAD_ARG, store_weekday},
    {'y', 0, 99, GL_ERR_NO_YEAR, GL_ERR_BAD_ARG, store_year2},
    {'Y', 0, 9999, GL_ERR_NO_YEAR, GL_ERR_BAD_ARG, store_year4},
};

const ParsedNumber *parsed_number(GlWchar c) {
  for (const ParsedNumber &n : parsed_numbers)
    if (n.conversion == c) return &n;
  return nullptr;
}

bool read_number(DateParser *p, const ParsedNumber *n, const GlConvSpec &spec, bool alt) {
  // The limit follows the locale's calendar: with 13 months in the locale, %m takes 1 to 13.
  const int32_t high = n->high < 0 ? p->ctx->time.mon_count : n->high;
  int32_t value = 0;
  const bool ok = alt ? dateparse_alt_number(p, spec, n->low, high, n->missing, n->range, &value)
                      : dateparse_number(p, spec, n->low, high, n->missing, n->range, &value);
  // The state changes only on success; a number that is missing or out of range leaves it as it
  // was.
  if (ok) n->store(p->state, value);
  return ok;
}

void skip_blanks(DateParser *p) {
  while (dateparse_is_blank(p, *p->at)) p->at++;
}

bool read_day_name(DateParser *p) {
  // Full names are tried before short ones. The other order would match "Mon" in "Monday" and
  // leave "day" to fail against the rest of the format.
  int32_t day = dateparse_name(p, GL_LIST_DAY);
  if (day < 0) day = dateparse_name(p, GL_LIST_ABDAY);
  if (day < 0) return dateparse_fail(p, GL_ERR_NO_WEEKDAY);
  store_weekday(p->state, day);
  return true;
}

bool read_month_name(DateParser *p) {
  int32_t month = dateparse_name(p, GL_LIST_MON);
  if (month < 0) month = dateparse_name(p, GL_LIST_ABMON);
  if (month < 0) return dateparse_fail(p, GL_ERR_NO_MONTH_NAME);
  // The index of the name goes into a field of its own, apart from the month number, and the flags
  // tell which of the two was read last.
  p->state->month_name = month;
  p->state->flags = (p->state->flags | GL_PARSED_MONTH_NAME) & ~GL_PARSED_MONTH;
  return true;
}

bool read_marker(DateParser *p) {
  const int32_t marker = dateparse_name(p, GL_LIST_AM_PM);
  if (marker < 0) return dateparse_fail(p, GL_ERR_MISMATCH);
  if (marker >= 2) return dateparse_fail(p, GL_ERR_BAD_ARG);
  p->state->marker = marker;
  p->state->flags |= GL_PARSED_MARKER;
  // A marker has a meaning only on a 12-hour clock, so it selects that form even without an %I.
  p->state->hour_form = 2;
  return true;
}

bool read_white(DateParser *p) {
  // %n and %t need at least one space character in the input, unlike blanks in the format, which
  // also match nothing.
  if (!dateparse_is_space(p, *p->at)) return dateparse_fail(p, GL_ERR_MISMATCH);
  while (dateparse_is_space(p, *p->at)) p->at++;
  return true;
}

bool read_literal(DateParser *p, GlWchar c) {
  // Blanks are not skipped here: dateparse_run does that before ordinary literals, while %% must
  // match at the exact place. A missing percent sign is reported as a format error, other literals
  // as a mismatch.
  if (*p->at != c)
    return dateparse_fail(p, c == '%' ? int32_t{GL_ERR_FORMAT} : int32_t{GL_ERR_MISMATCH});
  p->at++;
  return true;
}

// Runs one of the sub-formats written out here, as wide text.
bool run_ascii(DateParser *p, const char *format) {
  // Holds 15 characters and the terminator with no length check, so a longer sub-format needs a
  // larger array. The longest ones used here have 8 characters.
  GlWchar wide[16];
  int32_t i = 0;
  for (; format[i]; i++) wide[i] = static_cast<unsigned char>(format[i]);
  wide[i] = 0;
  return dateparse_run(p, wide);
}

bool run_locale_format(DateParser *p, int32_t which) {
  // A locale without this format passes null, which dateparse_run accepts as success without
  // consuming input.
  return dateparse_run(p, p->ctx->time.formats_wide[which]);
}

bool read_12_hour_time(DateParser *p) {
  // Whichever step inside the format failed, dateparse_fail is called once more with
  // GL_ERR_FORMAT.
  if (run_locale_format(p, GL_FMT_T_AMPM)) return true;
  return dateparse_fail(p, GL_ERR_FORMAT);
}

bool read_plain(DateParser *p, GlWchar c, const GlConvSpec &spec, const GlWchar **format) {
  // Numeric conversions are settled by the table, so the switch holds only names, literals,
  // sub-formats and the fraction.
  if (const ParsedNumber *n = parsed_number(c)) return read_number(p, n, spec, false);
  switch (c) {
    case '%':
      return read_literal(p, '%');
    case 'a':
    case 'A':
      return read_day_name(p);
    case 'b':
    case 'B':
    case 'h':
      return read_month_name(p);
    case 'p':
      return read_marker(p);
    case 'n':
    case 't':
      return read_white(p);
    case 'c':
      return run_locale_format(p, GL_FMT_D_T);
    case 'x':
      return run_locale_format(p, GL_FMT_D);
    case 'X':
      return run_locale_format(p, GL_FMT_T);
    case 'r':
      return read_12_hour_time(p);
    case 'D':
      return run_ascii(p, "%m/%d/%y");
    case 'R':
      return run_ascii(p, "%H:%M");
    case 'T':
      return run_ascii(p, "%H:%M:%S");
    case 'F':
      return dateparse_fraction(p, spec, format, false);
    default:
      return dateparse_fail(p, GL_ERR_FORMAT);
  }
}

// %iY, %iy: three or four digits are a four-digit year, one or two a
// two-digit one.
bool read_any_year(DateParser *p) {
  int32_t value = 0;
  int32_t digits = 0;
  // Stops after four digits and leaves a fifth in the input. The number of digits matters, not the
  // value: "24" is stored as a two-digit year, while "024" is the year 24 and is stored as 24 -
  // 1900 = -1876.
  for (; digits < 4 && *p->at >= '0' && *p->at <= '9'; p->at++, digits++)
    value = value * 10 + static_cast<int32_t>(*p->at - '0');
  if (digits == 0) return dateparse_fail(p, GL_ERR_NO_YEAR);
  if (digits >= 3)
    store_year4(p->state, value);
  else
    store_year2(p->state, value);
  return true;
}

bool read_conversion(DateParser *p, const GlWchar **format) {
  GlConvSpec spec;
  *format = gl_parse_conversion_spec(p->ctx, *format, GL_SPEC_MODE_DATE, &spec);
  if (!*format) return false;
  const TimeInfo &t = p->ctx->time;
  // Without eras the E modifier is stepped over, so %Ey is read as %y. The O modifier is likewise
  // dropped when there are fewer than two alternative digits, too few to form a number base.
  if (**format == 'E' && t.era_count <= 0) (*format)++;
  if (**format == 'O' && t.alt_digit_count < 2) (*format)++;
  const GlWchar c = **format;
  // The end of the format is tested before each step forward, so a format that ends in "%" or "%E"
  // fails without being read past its terminator.
  if (c == 0) return dateparse_fail(p, GL_ERR_FORMAT);
  (*format)++;
  if (c == 'E' || c == 'O' || c == 'i') {
    const GlWchar conversion = **format;
    if (conversion == 0) return dateparse_fail(p, GL_ERR_FORMAT);
    (*format)++;
    if (c == 'E') return dateparse_era_form(p, conversion, spec);
    if (c == 'O') return dateparse_alt_form(p, conversion, spec);
    // `format` is handed on because the fraction reader works on the format's current place as
    // well as on the input.
    if (conversion == 'F') return dateparse_fraction(p, spec, format, true);
    if (conversion == 'Y' || conversion == 'y') return read_any_year(p);
    return dateparse_fail(p, GL_ERR_FORMAT);
  }
  return read_plain(p, c, spec, format);
}

}  // namespace

bool dateparse_run(DateParser *p, const GlWchar *format) {
  if (!format) return true;
  // Locale formats can contain conversions that run further formats, even themselves. The depth
  // limit turns such a loop into a format error instead of endless recursion.
  if (p->depth >= DATEPARSE_MAX_DEPTH) return dateparse_fail(p, GL_ERR_FORMAT);
  p->depth++;
  bool ok = true;
  for (const GlWchar *f = format; ok && *f;) {
    // A run of blanks in the format matches any number of blanks in the input, including none.
    if (dateparse_is_blank(p, *f)) {
      while (dateparse_is_blank(p, *f)) f++;
      skip_blanks(p);
    } else if (*f != '%') {
      // Blanks before a literal are skipped too, so "10 :30" matches "%H:%M". No blanks are
      // skipped here before a conversion; that is left to its reader.
      skip_blanks(p);
      ok = read_literal(p, *f++);
    } else {
      f++;
      ok = read_conversion(p, &f);
    }
  }
  // Reached on failure as well, so the depth is always back at its former value for the caller.
  p->depth--;
  return ok;
}

bool dateparse_alt_form(DateParser *p, GlWchar c, const GlConvSpec &spec) {
  // Where the locale has eras, %Oy is an era year with no two-digit limit. Without eras it falls
  // through to the list below and is read as a plain year from 0 to 99.
  if (c == 'y' && p->ctx->time.era_count > 0) {
    int32_t year = 0;
    if (!dateparse_alt_number(p, spec, 0, 2147483647, GL_ERR_NO_YEAR, GL_ERR_NO_YEAR, &year))
      return false;
    p->state->era_year = year;
    p->state->flags |= GL_PARSED_ERA_YEAR;
    p->state->year_form = 3;
    return true;
  }
  // Every letter here must also have a row in parsed_numbers, because read_number uses the row it
  // is given without a null check.
  const char *allowed = "HIMSdemwy";
  for (const char *a = allowed; *a; a++)
    if (static_cast<GlWchar>(*a) == c) return read_number(p, parsed_number(c), spec, true);
  return dateparse_fail(p, GL_ERR_FORMAT);
}

const GlWchar *gl_parse_datetime_core(LocaleContext *ctx, const GlWchar *input,
                                      const GlWchar *format, DateParseState *state, int32_t rule) {
  // A null format is an error at this level, while a null sub-format inside dateparse_run counts
  // as empty.
  if (!format) {
    gl_set_error(ctx, GL_ERR_FORMAT_END);
    return nullptr;
  }
  // The state is not cleared here. Flags are added to what it already holds, so the caller must
  // prepare it before the first call.
  DateParser p{ctx, input, state, rule, 0};
  // On success the result points to the first unread character. Text left after the format is not
  // an error here, so a caller that wants the whole input matched has to look at it.
  return dateparse_run(&p, format) ? p.at : nullptr;
}
