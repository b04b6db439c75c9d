// Format qualifiers and the rewrite of DBTIME-style formats.
#include "sqlclient/values/sqlval_dtformat.h"

#include <cctype>
#include <cstring>

#include "sqlclient/values/sqlval_dtformat_impl.h"

namespace {

// Scans DBTIME-style formats one directive at a time, to find the qualifier a format spans or to
// rewrite it for the locale library. Both loops hand the '%' to the directive reader and go on
// from its `next`, and both stop at the first malformed directive. The rewrite first cuts an era
// suffix off the end, then appends piece by piece to a bounded buffer that remembers whether
// anything failed to fit.
bool is_digit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }
bool is_letter(char c) { return isalpha(static_cast<unsigned char>(c)) != 0; }

int read_number(const char **p) {
  int n = 0;
  for (; is_digit(**p); ++*p) n = n * 10 + (**p - '0');
  return n;
}

}  // namespace

int sqlval_read_directive(const char *p, FormatDirective *d) {
  *d = FormatDirective{false, -1, -1, 0, 0, -1, p};
  ++p;
  if (*p == '-') d->left = true, ++p;
  if (is_digit(*p)) d->width = read_number(&p);
  if (*p == '.') {
    ++p;
    d->precision = read_number(&p);
  }
  // The prefix counts only when a letter follows; otherwise the 'i' or 'E' is itself the
  // directive's letter.
  if ((*p == 'i' || *p == 'E') && is_letter(p[1])) d->prefix = *p++;
  if (!*p) return -1276;
  // The end of the format was caught above, so "%5" at the end gives -1276 while "%5+" gives
  // -1275.
  if (!is_letter(*p) && *p != '%') return d->width >= 0 || d->precision >= 0 ? -1275 : -1276;
  d->letter = *p++;
  if (d->letter == 'F' && is_digit(*p)) d->digit = *p++ - '0';
  d->next = p;
  return 0;
}

int sqlval_directive_unit(const FormatDirective &d) {
  switch (d.letter) {
    case 'Y':
    case 'y':
      return SQLVAL_YEAR;
    case 'm':
    case 'b':
    case 'B':
      return SQLVAL_MONTH;
    case 'd':
      return SQLVAL_DAY;
    case 'H':
    case 'I':
      return SQLVAL_HOUR;
    case 'M':
      return SQLVAL_MINUTE;
    case 'S':
      return SQLVAL_SECOND;
    case 'F': {
      // The digit after F wins, then a width of 1 to 5, then 2: "%F3" and "%3F" both give 13, "%F"
      // gives 12, and "%F0" is refused.
      const int n = d.digit >= 0 ? d.digit : d.width >= 1 && d.width <= 5 ? d.width : 2;
      return n >= 1 && n <= 5 ? 10 + n : -1275;
    }
    default:
      return -1;
  }
}

// Keeps the smallest and largest unit seen, in whatever order the directives come. Units skipped
// between them are still spanned: "%Y %d" is YEAR TO DAY with length 4 + 4 - 0 = 8.
int sqlval_format_qualifier(const char *format, SqlQualifier *q) {
  int start = 99;
  int end = -1;
  *q = 0;
  for (const char *p = format; *p;) {
    if (*p != '%') {
      ++p;
      continue;
    }
    FormatDirective d{};
    const int error = sqlval_read_directive(p, &d);
    if (error) return error;
    p = d.next;
    const int unit = sqlval_directive_unit(d);
    if (unit == -1275) return unit;
    if (unit < 0) continue;
    // A fraction's code is its end code, so as a start it is recorded as plain FRACTION; "%F3"
    // alone becomes start 12, end 13, length 3.
    start = unit > SQLVAL_SECOND ? (unit < start ? SQLVAL_FRACTION : start)
                                 : (unit < start ? unit : start);
    if (unit > end) end = unit;
  }
  if (end < 0) return 0;
  if (start == SQLVAL_FRACTION) {
    *q = sqlval_qualifier(end - 10, SQLVAL_FRACTION, end);
    return 0;
  }
  *q = sqlval_qualifier((start == SQLVAL_YEAR ? 4 : 2) + end - start, start, end);
  return 0;
}

namespace {

// Output under construction: `n` bytes are written so far, and `full`, once set, is not cleared,
// so the appenders need not report errors.
struct Rewrite {
  char *out;
  size_t size;
  size_t n;
  bool full;
};

void put(Rewrite *w, const char *text, size_t length) {
  // One byte stays free for the terminator: a buffer of 8 takes 7 characters.
  if (w->n + length >= w->size) {
    w->full = true;
    return;
  }
  memcpy(w->out + w->n, text, length);
  w->n += length;
}

void put_text(Rewrite *w, const char *text) { put(w, text, strlen(text)); }

// The era style a format's last two characters choose: "Eg" or "EC", with
// those two characters cut from `length`.
const char *era_style(const char *format, size_t *length) {
  if (*length < 2) return nullptr;
  const char c = static_cast<char>(toupper(static_cast<unsigned char>(format[*length - 2])));
  const char n = format[*length - 1];
  const char *style = c == 'C' && n == '1'   ? "Eg"
                      : c == 'J' && n == '1' ? "Eg"
                      : c == 'J' && n == '2' ? "EC"
                                             : nullptr;
  if (style) *length -= 2;
  return style;
}

// Emits one directive in the locale library's form. Without an era, bare numeric directives gain
// zero padding: "%d" becomes "%02d" and "%Y" becomes "%04Y".
void rewrite_directive(Rewrite *w, const FormatDirective &d, const char *start, bool writing,
                       const char *era) {
  put(w, "%", 1);
  if (d.left) put(w, "-", 1);
  // The digits are copied from the source text, not from the parsed numbers, so a leading zero as
  // in "%04Y" survives.
  const char *digits = start + 1 + (d.left ? 1 : 0);
  const char *digits_end = digits;
  while (is_digit(*digits_end) || *digits_end == '.') ++digits_end;
  if (d.width >= 0) {
    put(w, digits,
        static_cast<size_t>(writing ? digits_end - digits : strspn(digits, "0123456789")));
  } else if (d.precision >= 0) {
    // For reading, the point is dropped and the precision serves as the width: "%.3" goes out as
    // "%3".
    if (writing)
      put(w, digits, static_cast<size_t>(digits_end - digits));
    else
      put(w, digits + 1, static_cast<size_t>(digits_end - digits - 1));
  } else if (!era && strchr("HIMSdmy", d.letter)) {
    put(w, "02", 2);
  } else if (!era && d.letter == 'Y') {
    put(w, "04", 2);
  }
  if (d.prefix && d.letter != 'F') put(w, &d.prefix, 1);
  if (d.letter == 'F') {
    put_text(w, "iF");
    // The character before the F tells whether a number was given: "%F" becomes "%iF2", while
    // "%3F" becomes "%3iF" with no digit added.
    const char before = d.next[-1 - (d.digit >= 0 ? 1 : 0) - 1];
    if (d.digit >= 0)
      put(w, d.next - 1, 1);
    else if (before == '%' || before == '.')
      put(w, "2", 1);
  } else if (era && (d.letter == 'Y' || d.letter == 'y') && !d.prefix) {
    // The '%' already written now belongs to the era name, and the year follows as a directive of
    // its own: with "Eg", "%Y" becomes "%Eg%Ey" for reading and "%Eg%04.4Ey" for writing.
    put_text(w, era);
    put_text(w, writing ? (d.letter == 'Y' ? "%04.4Ey" : "%02.2Ey") : "%Ey");
  } else {
    put(w, &d.letter, 1);
  }
}

}  // namespace

int sqlval_dbtime_rewrite(const char *format, int writing, char *out, size_t size) {
  size_t length = strlen(format);
  const char *era = era_style(format, &length);
  Rewrite w{out, size, 0, false};
  for (const char *p = format; p < format + length;) {
    if (*p != '%') {
      put(&w, p++, 1);
      continue;
    }
    FormatDirective d{};
    const int error = sqlval_read_directive(p, &d);
    if (error) return error;
    rewrite_directive(&w, d, p, writing != 0, era);
    p = d.next;
  }
  // Overflow is reported only after the whole scan, so a malformed directive takes precedence. The
  // size test also covers an empty format, which appends nothing and so never sets `full`.
  if (w.full || size == 0) return -1211;
  out[w.n] = '\0';
  return 0;
}
