// The date formatting engine: the format loop and the plain conversions.
#include "locale/datefmt.h"

#include "locale/datefmt_impl.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

// A numeric field of the record: its value, or the field's error.
struct NumberField {
  GlWchar conversion;
  int32_t default_precision;  // 1 where the field has none
  int32_t largest;            // -1: the months' count less one
  // Returns 0 or the field's error, and stores a value in either case.
  int32_t (*value)(const DateTimeRecord *r, int32_t months, int32_t *out);
};

int32_t in_range(int32_t v, int32_t low, int32_t high, int32_t error, int32_t *out) {
  *out = v;
  // The value is stored even when out of range, so the functions below can overwrite it with a
  // derived one and still return this error.
  return v < low || v > high ? error : 0;
}

int32_t day_value(const DateTimeRecord *r, int32_t, int32_t *out) {
  return in_range(r->day, 1, 99, GL_ERR_DAY, out);
}
int32_t hour_value(const DateTimeRecord *r, int32_t, int32_t *out) {
  return in_range(r->hour, 0, 23, GL_ERR_HOUR, out);
}
int32_t hour12_value(const DateTimeRecord *r, int32_t, int32_t *out) {
  const int32_t error = in_range(r->hour, 0, 23, GL_ERR_HOUR, out);
  *out = r->hour % 12 == 0 ? 12 : r->hour % 12;
  return error;
}
int32_t year_day_value(const DateTimeRecord *r, int32_t, int32_t *out) {
  const int32_t error = in_range(r->year_day, 0, 365, GL_ERR_YEAR_DAY, out);
  *out = r->year_day + 1;
  return error;
}
int32_t month_value(const DateTimeRecord *r, int32_t months, int32_t *out) {
  // The limit is the locale's month count, so a calendar of 13 months accepts 0 to 12, written as
  // 1 to 13.
  const int32_t error = in_range(r->month, 0, months - 1, GL_ERR_MONTH, out);
  *out = r->month + 1;
  return error;
}
int32_t minute_value(const DateTimeRecord *r, int32_t, int32_t *out) {
  return in_range(r->minute, 0, 59, GL_ERR_MINUTE, out);
}
int32_t second_value(const DateTimeRecord *r, int32_t, int32_t *out) {
  return in_range(r->second, 0, 61, GL_ERR_SECOND, out);
}
int32_t weekday_value(const DateTimeRecord *r, int32_t, int32_t *out) {
  return in_range(r->weekday, 0, 6, GL_ERR_WEEKDAY, out);
}
int32_t weekday7_value(const DateTimeRecord *r, int32_t, int32_t *out) {
  const int32_t error = in_range(r->weekday, 0, 6, GL_ERR_WEEKDAY, out);
  *out = r->weekday == 0 ? 7 : r->weekday;
  return error;
}
int32_t year_value(const DateTimeRecord *r, int32_t, int32_t *out) {
  // The record holds years since 1900, so the accepted range is -1900 to 8099.
  return in_range(r->year + 1900, 0, 9999, GL_ERR_YEAR, out);
}
int32_t year2_value(const DateTimeRecord *r, int32_t, int32_t *out) {
  *out = ((r->year + 1900) % 100 + 100) % 100;
  return 0;
}
int32_t century_value(const DateTimeRecord *r, int32_t, int32_t *out) {
  const int32_t error = in_range(r->year + 1900, 0, 9999, GL_ERR_YEAR, out);
  *out = (r->year + 1900) / 100;
  return error;
}

// put_plain searches this table before its switch, so a letter listed here never reaches a case
// there.
const NumberField number_fields[] = {
    {'d', 2, 99, day_value},       {'H', 2, 23, hour_value},    {'I', 2, 12, hour12_value},
    {'j', 3, 365, year_day_value}, {'m', 2, -1, month_value},   {'M', 2, 59, minute_value},
    {'S', 2, 61, second_value},    {'u', 2, 6, weekday7_value}, {'w', 2, 6, weekday_value},
    {'y', 2, 99, year2_value},     {'Y', 4, 8099, year_value},  {'C', 1, 99, century_value},
    {'g', 1, 99, century_value},   {'e', 1, 99, day_value},
};

const NumberField *number_field(GlWchar c) {
  for (const NumberField &f : number_fields)
    if (f.conversion == c) return &f;
  // Null means the letter is no numeric field. Callers that pass a fixed letter use the result
  // unchecked, so those letters must stay in the table.
  return nullptr;
}

int32_t months_of(const DateFmtState *s) { return s->out.ctx->time.mon_count; }

// The value of a field, checked; measuring takes no value.
bool field_value(DateFmtState *s, const NumberField *f, int32_t *value) {
  *value = 0;
  // When measuring, the record is neither read nor checked; the field's largest value stands for
  // its size instead.
  if (datefmt_measuring(s)) return true;
  const int32_t error = f->value(s->record, months_of(s), value);
  return error == 0 || datefmt_fail(s, error);
}

int32_t largest_of(const DateFmtState *s, const NumberField *f) {
  // With 12 months the largest becomes 11, which has as many digits as 12.
  return f->largest < 0 ? months_of(s) - 1 : f->largest;
}

bool put_literal(DateFmtState *s, GlWchar c) {
  if (!datefmt_measuring(s)) return wide_out_put(&s->out, c);
  // Measuring counts one character and the bytes it takes in the locale's code set.
  datefmt_count(s, 1, gl_wc_bytes(s->out.ctx, c));
  return true;
}

// %e: a day below 10 with a precision of at most 1 gets a space in front.
bool put_day_padded(DateFmtState *s, GlConvSpec spec) {
  const NumberField *f = number_field('e');
  int32_t day = 0;
  if (!field_value(s, f, &day)) return false;
  if (!datefmt_measuring(s) && day < 10 && spec.precision <= 1) {
    if (!put_literal(s, ' ')) return false;
    // The space has used up one column. Day 7 with width 3 writes the space and then the number in
    // a width of 2, while a precision of 2 or more skips the space.
    if (spec.width > 0) spec.width--;
  }
  return datefmt_number(s, day, spec, 1, 99);
}

// Numbers joined by literal characters, each with the field's width and
// precision: %D, %R, %T.
bool put_value(DateFmtState *s, int32_t value, const GlConvSpec &spec, int32_t default_precision,
               int32_t largest, bool alt) {
  // Alternative digits are written without a largest value.
  return alt ? datefmt_alt_number(s, value, spec, default_precision)
             : datefmt_number(s, value, spec, default_precision, largest);
}

// Every letter other than the two separators must be in number_fields. For "m/d/y", a record with
// month 2, day 5 and year 124 gives the values 3, 5 and 24 with slashes between. The default
// precision passed in replaces the fields' own.
bool put_joined(DateFmtState *s, const char *conversions, const GlConvSpec &spec,
                int32_t default_precision, bool alt) {
  for (const char *c = conversions; *c; c++) {
    if (*c == '/' || *c == ':') {
      if (!put_literal(s, static_cast<GlWchar>(*c))) return false;
      continue;
    }
    const NumberField *f = number_field(static_cast<GlWchar>(*c));
    int32_t value = 0;
    if (!field_value(s, f, &value) ||
        !put_value(s, value, spec, default_precision, largest_of(s, f), alt))
      return false;
  }
  return true;
}

bool put_number_field(DateFmtState *s, const NumberField *f, const GlConvSpec &spec, bool alt) {
  int32_t value = 0;
  if (!field_value(s, f, &value)) return false;
  if (put_value(s, value, spec, f->default_precision, largest_of(s, f), alt)) return true;
  // Only a failure to write gets this error. A year out of range has returned above and keeps
  // GL_ERR_YEAR.
  if (f->conversion == 'Y') gl_set_error(s->out.ctx, GL_ERR_YEAR_WRITE);
  return false;
}

bool put_day_name(DateFmtState *s, int32_t kind, const GlConvSpec &spec) {
  const int32_t w = s->record->weekday;
  // Tested before the list is indexed. When measuring, the weekday is not used and datefmt_name
  // gets only the kind of list.
  if (!datefmt_measuring(s) && (w < 0 || w > 6)) return datefmt_fail(s, GL_ERR_WEEKDAY);
  return datefmt_name(s, datefmt_measuring(s) ? nullptr : gl_info_list_wide(s->out.ctx, kind, w),
                      kind, spec);
}

bool put_month_name(DateFmtState *s, int32_t kind, const GlConvSpec &spec) {
  // Names use their own field, apart from the month number that %m writes, and it has to lie
  // within both the locale's month count and the list itself.
  const int32_t m = s->record->month_name;
  const bool bad = m < 0 || m >= months_of(s) || m >= gl_info_list_count(s->out.ctx, kind);
  if (!datefmt_measuring(s) && bad) return datefmt_fail(s, GL_ERR_MONTH);
  return datefmt_name(s, datefmt_measuring(s) ? nullptr : gl_info_list_wide(s->out.ctx, kind, m),
                      kind, spec);
}

bool put_marker(DateFmtState *s, const GlConvSpec &spec) {
  const int32_t h = s->record->hour;
  if (!datefmt_measuring(s) && (h < 0 || h > 23)) return datefmt_fail(s, GL_ERR_HOUR);
  // Integer division picks the list entry: hours 0 to 11 give 0, hours 12 to 23 give 1.
  return datefmt_name(
      s, datefmt_measuring(s) ? nullptr : gl_info_list_wide(s->out.ctx, GL_LIST_AM_PM, h / 12),
      GL_LIST_AM_PM, spec);
}

bool put_format(DateFmtState *s, int32_t which) {
  // Runs the locale's own format through the same loop. A format that refers to itself is stopped
  // by the depth limit in datefmt_run.
  return datefmt_run(s, s->out.ctx->time.formats_wide[which]);
}

bool put_plain(DateFmtState *s, GlWchar c, const GlConvSpec &spec, const GlWchar **p) {
  if (const NumberField *f = number_field(c))
    return c == 'e' ? put_day_padded(s, spec) : put_number_field(s, f, spec, false);
  switch (c) {
    case '%':
      return put_literal(s, '%');
    case 'n':
      return put_literal(s, '\n');
    case 't':
      return put_literal(s, '\t');
    case 'a':
      return put_day_name(s, GL_LIST_ABDAY, spec);
    case 'A':
      return put_day_name(s, GL_LIST_DAY, spec);
    case 'b':
    case 'h':
      return put_month_name(s, GL_LIST_ABMON, spec);
    case 'B':
      return put_month_name(s, GL_LIST_MON, spec);
    case 'p':
      return put_marker(s, spec);
    case 'c':
      return put_format(s, GL_FMT_D_T);
    case 'x':
      return put_format(s, GL_FMT_D);
    case 'X':
      return put_format(s, GL_FMT_T);
    case 'r':
      return put_format(s, GL_FMT_T_AMPM);
    case 'D':
      return put_joined(s, "m/d/y", spec, 2, false);
    case 'R':
      return put_joined(s, "H:M", spec, 1, false);
    case 'T':
      return put_joined(s, "H:M:S", spec, 1, false);
    case 'F':
      // The fraction gets the format position as well as the specification, so it can move past
      // further characters.
      return datefmt_fraction(s, spec, p, false);
    default:
      return datefmt_fail(s, GL_ERR_FORMAT);
  }
}

// %Oe: the day after as many spaces as the digits of 31 exceed its own.
bool put_alt_day_padded(DateFmtState *s, const GlConvSpec &spec) {
  int32_t day = 0;
  if (!field_value(s, number_field('e'), &day)) return false;
  // Must be at least 2, or the division below could not bring the count of 31 to an end.
  const int32_t base = s->out.ctx->time.alt_digit_count;
  int32_t spaces = 0;
  // Both numbers lose one digit per pass, and a pass in which the day has none left adds a space.
  // In base 10, day 7 gets one space and day 12 none; in base 2, day 5 gets two, having three
  // digits against five.
  for (int32_t most = 31, own = datefmt_measuring(s) ? 31 : day; most >= base; most /= base) {
    if (own < base) spaces++;
    own /= base;
  }
  return wide_out_fill(&s->out, ' ', datefmt_measuring(s) ? 0 : spaces) &&
         datefmt_alt_number(s, day, spec, 1);
}

// The "O" conversions, in the locale's alternative digits.
bool put_alt_form(DateFmtState *s, GlWchar c, const GlConvSpec &spec) {
  int32_t year = 0;
  switch (c) {
    case 'e':
      return put_alt_day_padded(s, spec);
    case 'D':
      return put_joined(s, "m/d/y", spec, 1, true);
    case 'R':
      return put_joined(s, "H:M", spec, 1, true);
    case 'T':
      return put_joined(s, "H:M:S", spec, 1, true);
    case 'y':
      // In a locale with eras this is the year within the era; elsewhere it is the plain two-digit
      // year in alternative digits.
      if (s->out.ctx->time.era_count > 0)
        return datefmt_record_era_year(s, &year) && datefmt_alt_number(s, year, spec, 2);
      return put_number_field(s, number_field('y'), spec, true);
    case 'C':
    case 'd':
    case 'H':
    case 'I':
    case 'j':
    case 'm':
    case 'M':
    case 'S':
    case 'u':
    case 'w':
      return put_number_field(s, number_field(c), spec, true);
    default:
      return datefmt_fail(s, GL_ERR_FORMAT);
  }
}

bool put_modified(DateFmtState *s, GlWchar modifier, const GlConvSpec &spec, const GlWchar **p) {
  const GlWchar c = **p;
  (*p)++;
  if (modifier == 'E') return datefmt_era_form(s, c, spec);
  if (modifier == 'O') return put_alt_form(s, c, spec);
  // What is left is the modifier "i", which goes with F, Y and y only. For the two years it writes
  // the same as the plain conversion.
  if (c == 'F') return datefmt_fraction(s, spec, p, true);
  if (c == 'Y' || c == 'y') return put_number_field(s, number_field(c), spec, false);
  return datefmt_fail(s, GL_ERR_FORMAT);
}

// One conversion after "%"; false on failure.
bool put_conversion(DateFmtState *s, const GlWchar **p) {
  GlConvSpec spec;
  *p = gl_parse_conversion_spec(s->out.ctx, *p, GL_SPEC_MODE_DATE, &spec);
  // The position is now null. The loop in datefmt_run tests the result before it reads through the
  // pointer, so false has to be returned here.
  if (!*p) return false;
  // Other flags the parser accepts have no effect on dates.
  spec.flags &= GL_SPEC_LEFT | GL_SPEC_ZERO;
  const TimeInfo &t = s->out.ctx->time;
  // A locale without eras, or below without alternative digits, drops the modifier: %Ey is then
  // read as %y and %Od as %d.
  if (**p == 'E' && t.era_count <= 0) (*p)++;
  if (**p == 'O' && t.alt_digit_count < 2) (*p)++;
  const GlWchar c = **p;
  // The format ended after "%" or its modifiers. The position is not moved, so it never passes the
  // terminator here.
  if (c == 0) return datefmt_fail(s, GL_ERR_FORMAT);
  if (c == 'E' || c == 'O' || c == 'i') {
    (*p)++;
    return put_modified(s, c, spec, p);
  }
  (*p)++;
  return put_plain(s, c, spec, p);
}

}  // namespace

bool datefmt_fail(DateFmtState *s, int32_t error) {
  gl_set_error(s->out.ctx, error);
  // Always false, so that callers can return the call itself.
  return false;
}

void datefmt_count(DateFmtState *s, int32_t chars, int32_t bytes_each) {
  // The counts are added to and never set to zero here, so the caller must start them at 0. Either
  // one may be null.
  if (s->chars) *s->chars += chars;
  if (s->bytes) *s->bytes += chars * bytes_each;
}

bool datefmt_run(DateFmtState *s, const GlWchar *format) {
  // An empty or missing format succeeds at any depth, since it returns before the check for empty
  // output below.
  if (!format || !format[0]) return true;
  if (s->depth >= DATEFMT_MAX_DEPTH) return datefmt_fail(s, GL_ERR_FORMAT);
  const int32_t start = s->out.count;
  s->depth++;
  bool ok = true;
  for (const GlWchar *p = format; ok && *p;) {
    if (*p != '%')
      ok = put_literal(s, *p++);
    else {
      p++;
      ok = put_conversion(s, &p);
    }
  }
  s->depth--;
  // The depth is already back to the caller's, so above 0 means this was a nested format. The
  // outermost one may write nothing.
  if (ok && s->depth > 0 && !datefmt_measuring(s) && s->out.count == start)
    return datefmt_fail(s, GL_ERR_FORMAT);  // a sub-format that gives nothing
  return ok;
}

DateTimeRecord gl_record_of_value(const DateTimeValue *v) {
  // The values follow the order of the record's fields. The month is given twice, once as the
  // number and once as the index of its name.
  return DateTimeRecord{v->fraction,
                        v->second,
                        v->minute,
                        v->hour,
                        v->day,
                        v->month,
                        v->month,
                        v->year,
                        v->weekday,
                        v->year_day,
                        {v->extra[0], v->extra[1], v->extra[2]}};
}

DateTimeValue gl_value_of_record(const DateTimeRecord *r) {
  // The separate index for the month name is dropped; only the month number goes back.
  return DateTimeValue{
      r->fraction, r->second, r->minute,  r->hour,     r->day,
      r->month,    r->year,   r->weekday, r->year_day, {r->extra[0], r->extra[1], r->extra[2]}};
}

int32_t gl_format_datetime_core(LocaleContext *ctx, GlWchar *output, int32_t size,
                                const GlWchar *format, const DateTimeRecord *record, int32_t *chars,
                                int32_t *bytes) {
  // Works on a copy, so a calendar conversion leaves the caller's record as it was. The record is
  // read even when measuring and must not be null.
  DateTimeRecord local = *record;
  const int32_t calendar = ctx->time.calendar;
  // Calendar 1 uses the record as it is, 2 and 3 convert it, and any other number is an error.
  // Measuring uses no values and skips this step.
  if (!chars && !bytes && calendar != 1) {
    const int converted = calendar == 2   ? gl_greg_to_hebrew(record, &local)
                          : calendar == 3 ? gl_greg_to_hijri(record, &local)
                                          : -1;
    if (converted < 0) {
      gl_set_error(ctx, GL_ERR_BAD_ARG);
      return -1;
    }
  }
  DateFmtState s{GlWideOut{ctx, (chars || bytes) ? nullptr : output, size, 0}, &local, chars, bytes,
                 0};
  // Measuring writes nothing, so the size is set to the largest int and the output limit cannot
  // stop it.
  if (datefmt_measuring(&s)) s.out.size = 2147483647;
  if (!datefmt_run(&s, format)) return -1;
  if (datefmt_measuring(&s)) return 0;
  // One place is kept for the terminator: 10 characters need a size of 11. The returned count
  // leaves the terminator out.
  if (s.out.count + 1 > size) {
    gl_set_error(ctx, GL_ERR_TOO_SMALL);
    return -1;
  }
  wide_out_end(&s.out);
  return s.out.count;
}
