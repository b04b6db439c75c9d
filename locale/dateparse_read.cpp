// The date parser's readers: numbers in ASCII and alternative digits, and
// names in any letter case.
#include "locale/charclass.h"
#include "locale/datefmt.h"
#include "locale/dateparse_impl.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

// Turns input characters into numbers, list indexes and microseconds for the date parser. Each
// reader works at p->at, moves it past what it accepted, and reports failure through
// dateparse_fail, which sets the context's error. Names are matched against the locale's lists,
// and alternative digits are read as names whose index is the digit's value. The caller stores the
// results in the parse state, except for the fraction, which is stored here.
bool in_width(const GlConvSpec &spec, int32_t used) { return spec.width <= 0 || used < spec.width; }

// How many input characters the multibyte name matches, in any case; -1
// when it does not.
int32_t match_length(DateParser *p, const char *name) {
  // n counts wide characters while q moves by bytes: a name of three two-byte characters gives 3,
  // the distance p->at has to move.
  int32_t n = 0;
  for (const char *q = name; q && *q; n++) {
    GlWchar c = 0;
    const int32_t bytes = gl_mbtowc(p->ctx, &c, q, 4);
    if (bytes <= 0 || !p->at[n]) return -1;
    if (gl_towlower(p->ctx, c) != gl_towlower(p->ctx, p->at[n])) return -1;
    q += bytes;
  }
  return n;
}

}  // namespace

bool dateparse_fail(DateParser *p, int32_t error) {
  gl_set_error(p->ctx, error);
  return false;
}

bool dateparse_is_space(DateParser *p, GlWchar c) {
  // The zero test stops the skipping loops at the end of the input.
  return c && gl_wc_class_test(p->ctx, c, GL_CLASS_SPACE);
}

bool dateparse_is_blank(DateParser *p, GlWchar c) {
  return c && gl_wc_class_test(p->ctx, c, GL_CLASS_BLANK);
}

bool dateparse_number(DateParser *p, const GlConvSpec &spec, int32_t low, int32_t high,
                      int32_t missing, int32_t range, int32_t *value) {
  // Reading goes through a copy, so p->at stays put when the number is refused.
  const GlWchar *at = p->at;
  int32_t used = 0;
  // Leading spaces use up the width: with width 4, two spaces followed by "123" give 12 and leave
  // the "3".
  for (; dateparse_is_space(p, *at) && in_width(spec, used); at++) used++;
  if (*at == '-') return dateparse_fail(p, missing);
  int64_t n = 0;
  // Once n passes 99999999 further digits are consumed but no longer added, which keeps a long run
  // of digits from overflowing.
  int32_t digits = 0;
  for (; *at >= '0' && *at <= '9' && in_width(spec, used); at++, used++, digits++)
    n = n > 99999999 ? n : n * 10 + (*at - '0');
  const int32_t least = spec.precision > 0 ? spec.precision : 1;
  if (digits < least) return dateparse_fail(p, missing);
  if (n < low || n > high) return dateparse_fail(p, range);
  p->at = at;
  *value = static_cast<int32_t>(n);
  return true;
}

int32_t dateparse_name(DateParser *p, int32_t kind) {
  int32_t best = -1;
  int32_t best_length = 0;
  for (int32_t i = 0; i < gl_info_list_count(p->ctx, kind); i++) {
    const char *name = gl_info_list_text(p->ctx, kind, i);
    const int32_t n = name && name[0] ? match_length(p, name) : -1;
    // Of names with equal length, the one with the lower index stays.
    if (n > 0 && (best < 0 || n < best_length)) {
      best = i;
      best_length = n;
    }
  }
  // Without a match the position is unchanged, so a caller can try another list at the same place,
  // as read_era_name does.
  if (best >= 0) p->at += best_length;
  return best;
}

bool dateparse_alt_number(DateParser *p, const GlConvSpec &spec, int32_t low, int32_t high,
                          int32_t missing, int32_t range, int32_t *value) {
  // dateparse_name moves p->at itself, so the start is kept to undo the spaces skipped when no
  // number follows.
  const GlWchar *start = p->at;
  int32_t left = spec.width;
  for (; dateparse_is_space(p, *p->at); p->at++)
    left -= gl_wc_width(p->ctx, *p->at) > 0 ? gl_wc_width(p->ctx, *p->at) : 1;
  // The number of alternative digits is the base: with ten of them, indexes 1 and 2 give 1 * 10 +
  // 2 = 12.
  const int32_t base = p->ctx->time.alt_digit_count;
  int32_t digit = dateparse_name(p, GL_LIST_ALT_DIGITS);
  int64_t n = 0;
  int32_t digits = 0;
  while (digit >= 0) {
    n = n > 99999999 ? n : n * base + digit;
    digits++;
    if (spec.width > 0 && --left < 0) break;
    digit = dateparse_name(p, GL_LIST_ALT_DIGITS);
  }
  const int32_t least = spec.precision > 0 ? spec.precision : 1;
  if (digits < least) {
    p->at = start;
    return dateparse_fail(p, missing);
  }
  if (n < low || n > high) return dateparse_fail(p, range);
  *value = static_cast<int32_t>(n);
  return true;
}

bool dateparse_fraction(DateParser *p, GlConvSpec spec, const GlWchar **format, bool dot) {
  if (**format >= '6' && **format <= '9') return dateparse_fail(p, GL_ERR_FORMAT);
  if (**format >= '0' && **format <= '5') {
    spec.precision = static_cast<int32_t>(**format - '0');
    // Raising the width to the precision makes a bare precision exact: with 3 and no width,
    // "12345" yields 123 and leaves "45" unread.
    if (spec.width < spec.precision) spec.width = spec.precision;
    (*format)++;
  }
  if (dot) {
    if (*p->at != '.') return dateparse_fail(p, GL_ERR_NO_POINT);
    p->at++;
  }
  int32_t micro = 0;
  int32_t digits = 0;
  for (; *p->at >= '0' && *p->at <= '9' && in_width(spec, digits); p->at++, digits++)
    if (digits < 6) micro = micro * 10 + static_cast<int32_t>(*p->at - '0');
  const int32_t least = spec.precision > 0 ? spec.precision : 1;
  if (digits == 0 || digits < least) return dateparse_fail(p, GL_ERR_NO_FRACTION);
  // Missing places are filled with zeros, so "25" becomes 250000.
  for (int32_t i = digits; i < 6; i++) micro *= 10;
  p->state->fraction = micro;
  p->state->flags |= GL_PARSED_FRACTION;
  return true;
}
