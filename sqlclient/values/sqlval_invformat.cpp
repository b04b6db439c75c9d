// INTERVAL text under a format: read by translating the text into the
// fixed form, written field by field.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_date.h"
#include "sqlclient/values/sqlval_dtfields_impl.h"
#include "sqlclient/values/sqlval_dtformat.h"
#include "sqlclient/values/sqlval_dtformat_impl.h"

namespace {

const char *const DEFAULT_FORMAT = "%Y-%m-%d %H:%M:%S";

bool is_digit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }

// A format passed in wins, then the context's dbtime, then the default.
const char *interval_format(const char *format) {
  if (format) return format;
  const ValueContext *vc = sqlval_context();
  return vc && vc->dbtime ? vc->dbtime : DEFAULT_FORMAT;
}

// The format's qualifier with a first field of 9 digits.
int widened_qualifier(const char *format, SqlQualifier *q) {
  const int error = sqlval_format_qualifier(format, q);
  if (error || *q == 0) return error;
  const int start = sqlval_qualifier_start(*q);
  const int end = sqlval_qualifier_end(*q);
  // Unit codes rise by two per unit, which matches the two digits of each later field. Hour to
  // second therefore gives 9 + 4 = 13 digits in total. A qualifier that starts at the fraction has
  // no such leading field and stays as it is.
  if (start != SQLVAL_FRACTION) *q = sqlval_qualifier(9 + end - start, start, end);
  return sqlval_qualifier_valid(SQLVAL_KIND_INTERVAL, *q);
}

// A missing context is the one failure passed on; other errors in loading the settings are dropped
// here.
int date_settings() {
  const int error = sqlval_date_settings_load();
  return error == SQLVAL_NO_CONTEXT ? error : 0;
}

// The fixed form grows in `text` while `p` moves through the input; `q` tells read_field which
// unit is first and which is last.
struct FixedText {
  char text[96];
  size_t n;
  const char *p;  // the input text
  SqlQualifier q;
};

void append(FixedText *f, char c) {
  // One byte stays free for the terminator stored after translation; characters beyond the buffer
  // are dropped.
  if (f->n + 1 < sizeof f->text) f->text[f->n++] = c;
}

// One field of the text, as the directive asks, with its separator.
int read_field(FixedText *f, const FormatDirective &d, int unit) {
  if (unit > SQLVAL_SECOND) {
    if (*f->p != '.') return -1271;
    ++f->p;
    append(f, '.');
    // A unit code of 13 accepts up to three fraction digits; a fourth stays in the text for
    // translate to reject.
    for (int i = 0; i < unit - 10 && is_digit(*f->p); ++i) append(f, *f->p++);
    return 0;
  }
  if (unit == sqlval_qualifier_start(f->q)) {
    // The first field takes a digit run of whatever length, which is why the qualifier was
    // widened. Characters before it are skipped, but a minus sign is carried over so the sign
    // reaches the parser.
    while (*f->p && !is_digit(*f->p)) {
      if (*f->p == '-') append(f, '-');
      ++f->p;
    }
    while (is_digit(*f->p)) append(f, *f->p++);
  } else {
    const int natural = unit == SQLVAL_YEAR ? 4 : 2;
    // A width beyond the field's natural size is padding: width 5 for an hour skips 3 characters,
    // before the digits or, when left-justified, after them. strnlen stops the skip at the end of
    // the text.
    const int skip = d.width > natural ? d.width - natural : 0;
    if (!d.left) f->p += strnlen(f->p, static_cast<size_t>(skip));
    const int width = d.width > 0 && d.width < natural ? d.width : natural;
    if (width == 2) {
      const bool second = is_digit(f->p[1]);
      // A blank in the tens place reads as zero, so " 7" gives "07"; "7:" gives "7" and leaves the
      // colon for the format to match.
      append(f, is_digit(*f->p) ? *f->p : '0');
      if (*f->p) ++f->p;
      if (second) append(f, *f->p++);
    } else {
      for (int i = 0; i < width && is_digit(*f->p); ++i) append(f, *f->p++);
    }
    if (d.left) f->p += strnlen(f->p, static_cast<size_t>(skip));
  }
  const int end = sqlval_qualifier_end(f->q);
  // The last field has no separator, and none follows the seconds before a fraction because the
  // fraction branch adds its own point.
  if (unit < end && !(end > SQLVAL_SECOND && unit == SQLVAL_SECOND))
    append(f, SQLVAL_DT_SEPARATORS[unit / 2]);
  return 0;
}

// A directive of the reading table, or its error.
int reading_unit(const FormatDirective &d) {
  if (strchr("ybBIp", d.letter)) return -1276;
  if (!strchr("YmdHMSF%", d.letter)) return -1276;
  // -1 stands for a literal percent sign, so callers must treat just values below -1 as errors.
  return d.letter == '%' ? -1 : sqlval_directive_unit(d);
}

int translate(FixedText *f, const char *format) {
  for (const char *fp = format; *fp;) {
    if (*fp == '%') {
      FormatDirective d{};
      int error = sqlval_read_directive(fp, &d);
      const int unit = error ? error : reading_unit(d);
      if (unit < -1) return unit;
      fp = d.next;
      if (unit == -1) {
        if (*f->p++ != '%') return -1277;
        continue;
      }
      error = read_field(f, d, unit);
      if (error) return error;
      // Digits left after a field mean it was too long, unless the format goes on with a directive
      // or that same digit. Under "%H:%M", "1:234" reads minute 23, finds 4 left over and gives
      // -1263.
      if (is_digit(*f->p) && *fp != '%' && *fp != *f->p) return is_digit(*fp) ? -1277 : -1263;
      continue;
    }
    while (*fp == ' ') ++fp;
    while (*f->p == ' ') ++f->p;
    // Blanks were skipped on both sides, so a run of blanks in the format matches a run of another
    // length, or none at all.
    if (!*fp) break;
    if (*fp == '%') continue;
    if (*fp++ != *f->p++) return -1277;
  }
  while (*f->p == ' ') ++f->p;
  return *f->p ? -1277 : 0;
}

}  // namespace

// The caller's qualifier is the target and survives the reset; on an early error the value stays
// null. The text is parsed under the format's own widened qualifier, then converted to the target.
int sqlval_inv_from_formatted_text(const char *text, const char *format, SqlvalDtFields *value) {
  const SqlQualifier target_q = value->qualifier;
  *value = SqlvalDtFields{target_q, 1, 0, {}};
  if (!text || !*text) return -1272;
  int error = date_settings();
  format = interval_format(format);
  FixedText f{{}, 0, text, 0};
  if (!error) error = widened_qualifier(format, &f.q);
  // A format without directives names no field, so there is nothing to read into.
  if (!error && f.q == 0) error = -1276;
  if (!error) error = translate(&f, format);
  if (error) return error;
  f.text[f.n] = '\0';
  SqlvalDtFields wide{};
  wide.qualifier = f.q;
  error = sqlval_dt_parse(SQLVAL_KIND_INTERVAL, f.text, &wide);
  value->qualifier = target_q;
  return error ? error : sqlval_inv_convert(&wide, value);
}

namespace {

struct IntervalWriter {
  char *out;
  size_t size;
  size_t n;
};

int write_text(IntervalWriter *w, const char *text, size_t length) {
  // The last byte of the buffer is kept for the terminator, so a text that reaches it is refused
  // whole, not cut.
  if (w->n + length > w->size - 1) return -1273;
  memcpy(w->out + w->n, text, length);
  w->n += length;
  return 0;
}

// A field's number by the directive's width and precision, or the
// table's default.
int write_number(IntervalWriter *w, const FormatDirective &d, long long number, int fallback) {
  char conversion[48];
  // A bare directive zero-fills to the fallback, so 7 prints as "07". Otherwise the printf format
  // is built from the parts given: left, width 5 and precision 3 make "%-5.3lld". "%.0d" prints
  // nothing for a zero, which leaves out an absent width.
  if (d.width < 0 && d.precision < 0)
    snprintf(conversion, sizeof conversion, "%%.%dlld", fallback);
  else
    snprintf(conversion, sizeof conversion, "%%%s%.0d%s%.0dlld", d.left ? "-" : "",
             d.width > 0 ? d.width : 0, d.precision >= 0 ? "." : "",
             d.precision > 0 ? d.precision : 0);
  char text[48];
  const int n = snprintf(text, sizeof text, conversion, number);
  return n < 0 ? -1273 : write_text(w, text, static_cast<size_t>(n));
}

int write_directive(IntervalWriter *w, const FormatDirective &d, const SqlvalDtFields &v) {
  if (strchr("bBp", d.letter)) return -1276;
  if (d.letter == '%') return write_text(w, "%", 1);
  const int unit = sqlval_directive_unit(d);
  if (unit < -1) return unit;
  if (unit < 0) return -1276;
  const int index = sqlval_field_index(unit);
  long long number = v.field[index];
  const bool first = index == sqlval_field_index(sqlval_qualifier_start(v.qualifier));
  // The fields hold magnitudes, so the sign is put on the leading field and the others print
  // without one.
  if (first && v.negative) number = -number;
  if (unit > SQLVAL_SECOND) {
    char text[24];
    snprintf(text, sizeof text, ".%05lld", static_cast<long long>(v.field[6]));
    // The fraction is kept to five places, so 1234 is laid out as ".01234"; unit 13 then writes 13
    // - 10 + 1 = 4 characters, ".012".
    return write_text(w, text, static_cast<size_t>(unit - 10 + 1));
  }
  if (d.letter == 'y') number %= 100;
  // Hour 15 becomes 3, while 12 stays 12 and 0 stays 0.
  if (d.letter == 'I' && number > 12) number %= 12;
  return write_number(w, d, number, d.letter == 'Y' ? 4 : 2);
}

}  // namespace

int sqlval_inv_to_formatted_text(const SqlvalDtFields *value, char *out, size_t size,
                                 const char *format) {
  int error = date_settings();
  if (error) return error;
  format = interval_format(format);
  if (!out || size < strlen(format)) return -1273;
  // The whole buffer is blanked first, so a successful result is padded to size - 1 and not
  // terminated right after its text. A null value gives an empty string instead.
  memset(out, ' ', size - 1);
  out[size - 1] = '\0';
  if (value->is_null) {
    out[0] = '\0';
    return 0;
  }
  SqlQualifier q = 0;
  error = widened_qualifier(format, &q);
  if (error) return error;
  IntervalWriter w{out, size, 0};
  // Without directives the format is copied out as plain text and the value's fields are not used.
  if (q == 0) return write_text(&w, format, strlen(format));
  SqlvalDtFields wide{};
  wide.qualifier = q;
  error = sqlval_inv_convert(value, &wide);
  for (const char *p = format; *p && !error;) {
    if (*p != '%') {
      error = write_text(&w, p++, 1);
      continue;
    }
    FormatDirective d{};
    error = sqlval_read_directive(p, &d);
    if (!error) error = write_directive(&w, d, wide);
    p = d.next;
  }
  return error;
}
