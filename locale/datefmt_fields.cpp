// The date formatter's writers: numbers in ASCII or alternative digits,
// names, and the fraction of a second.
#include <cstring>

#include "locale/datefmt_impl.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbchar.h"
#include "locale/mbwide.h"
#include "locale/numprint.h"

namespace {

int32_t larger(int32_t a, int32_t b) { return a > b ? a : b; }

// A negative precision means that none was given; an explicit 0 is kept and does not fall back to
// the default.
int32_t precision_of(const GlConvSpec &spec, int32_t default_precision) {
  return spec.precision >= 0 ? spec.precision : default_precision;
}

// Left alignment cancels the zero flag, since the padding then follows the text and zeros there
// would read as digits.
GlWchar fill_of(const GlConvSpec &spec) {
  return (spec.flags & GL_SPEC_ZERO) && !(spec.flags & GL_SPEC_LEFT) ? '0' : ' ';
}

// Display columns of the first n characters; a character without a width
// counts one column.
int32_t columns(LocaleContext *ctx, const GlWchar *text, int32_t n) {
  int32_t total = 0;
  for (int32_t i = 0; i < n; i++) {
    const int32_t w = gl_wc_width(ctx, text[i]);
    total += w < 0 ? 1 : w;
  }
  return total;
}

// The longest string of a kind, in characters and in bytes.
void longest_of_kind(LocaleContext *ctx, int32_t kind, int32_t *chars, int32_t *bytes) {
  *chars = 0;
  *bytes = 0;
  for (int32_t i = 0; i < gl_info_list_count(ctx, kind); i++) {
    const char *text = gl_info_list_text(ctx, kind, i);
    if (!text) continue;
    const int32_t n = gl_mbslen(ctx, text);
    *chars = larger(*chars, n);
    *bytes = larger(*bytes, static_cast<int32_t>(strlen(text)));
  }
}

// Takes totals for characters and bytes separately, for text whose characters differ in size;
// datefmt_count needs one size for them all. Either counter may be null.
void count_apart(DateFmtState *s, int32_t chars, int32_t bytes) {
  if (s->chars) *s->chars += chars;
  if (s->bytes) *s->bytes += bytes;
}

// Counts at least one digit, so 0 gives 1 and 9999 in base 10 gives 4.
int32_t digits_in_base(int32_t value, int32_t base) {
  int32_t n = 1;
  for (; value >= base; value /= base) n++;
  return n;
}

}  // namespace

bool datefmt_number(DateFmtState *s, int32_t value, const GlConvSpec &spec,
                    int32_t default_precision, int32_t largest) {
  const int32_t precision = precision_of(spec, default_precision);
  if (datefmt_measuring(s)) {
    // The measured length comes from `largest`, not from the value. With width 0, precision 2 and
    // largest 9999 the count is 4.
    const int32_t n = larger(spec.width, larger(precision, digits_in_base(largest, 10)));
    datefmt_count(s, n, gl_wc_bytes(s->out.ctx, '0'));
    return true;
  }
  // Only the alignment and zero flags are passed on; other flags of the conversion have no effect
  // on date numbers.
  GlConvSpec number{spec.flags & (GL_SPEC_LEFT | GL_SPEC_ZERO), spec.width, precision, 0};
  const bool negative = value < 0;
  // The subtraction is unsigned because the lowest int32_t has no positive counterpart:
  // -2147483648 becomes 2147483648 without overflow.
  const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : value;
  return gl_format_integer(&s->out, magnitude, negative, 10, &number);
}

bool datefmt_name(DateFmtState *s, const GlWchar *name, int32_t kind, const GlConvSpec &spec) {
  if (datefmt_measuring(s)) {
    int32_t chars = 0;
    int32_t bytes = 0;
    longest_of_kind(s->out.ctx, kind, &chars, &bytes);
    count_apart(s, larger(spec.width, chars), larger(spec.width, bytes));
    return true;
  }
  int32_t n = name ? gl_wcslen(name) : 0;
  // Whole characters are dropped from the end until the columns fit, so a wide character is never
  // split. With precision 3, two characters of two columns each are cut to one, and the padding is
  // then worked out from 2 columns. Precision 0 does not cut at all.
  if (spec.precision > 0)
    while (n > 0 && columns(s->out.ctx, name, n) > spec.precision) n--;
  const int32_t pad = larger(0, spec.width - columns(s->out.ctx, name, n));
  const bool left = spec.flags & GL_SPEC_LEFT;
  // Padding goes on one side only. On the right it is plain spaces, and the first failed write
  // stops the rest.
  return (left || wide_out_fill(&s->out, fill_of(spec), pad)) && wide_out_text(&s->out, name, n) &&
         (!left || wide_out_fill(&s->out, ' ', pad));
}

bool datefmt_alt_number(DateFmtState *s, int32_t value, const GlConvSpec &spec,
                        int32_t default_precision) {
  LocaleContext *ctx = s->out.ctx;
  // The number of alternative digits is the base: with 10 of them 25 takes two digits, with 100 it
  // takes one. The loop below needs a base of at least 2, because 0 cannot divide and 1 would
  // never shorten the value.
  const int32_t base = ctx->time.alt_digit_count;
  const int32_t precision = precision_of(spec, default_precision);
  if (datefmt_measuring(s)) {
    int32_t chars = 0;
    int32_t bytes = 0;
    longest_of_kind(ctx, GL_LIST_ALT_DIGITS, &chars, &bytes);
    // Ten digits cover the largest int32_t, 2147483647, in base 10. A higher precision raises the
    // count through the leading zeros.
    count_apart(s, larger(spec.width, larger(precision * chars, 10 * chars)),
                larger(spec.width, larger(precision * bytes, 10 * bytes)));
    return true;
  }
  if (value < 0) return datefmt_fail(s, GL_ERR_BAD_ARG);
  int32_t digits[40];
  int32_t n = 0;
  // Digits are gathered from the lowest up and written in reverse later. The do loop gives value 0
  // one digit, and base 2 needs at most 31 of the 40 places.
  do {
    digits[n++] = value % base;
    value /= base;
  } while (value);
  const GlWchar *zero = gl_info_list_wide(ctx, GL_LIST_ALT_DIGITS, 0);
  const int32_t zero_columns = zero ? columns(ctx, zero, gl_wcslen(zero)) : 0;
  const int32_t zeros = larger(0, precision - n);
  int32_t used = zeros * zero_columns;
  for (int32_t i = 0; i < n; i++) {
    const GlWchar *d = gl_info_list_wide(ctx, GL_LIST_ALT_DIGITS, digits[i]);
    used += d ? columns(ctx, d, gl_wcslen(d)) : 0;
  }
  int32_t pad = larger(0, spec.width - used);
  const bool left = spec.flags & GL_SPEC_LEFT;
  // Zero padding repeats the locale's own zero, which may be wider than one column. With 5 columns
  // to fill and a zero of 2 columns, two copies are written and the 1 column left over becomes a
  // space.
  const int32_t zero_copies = fill_of(spec) == '0' && zero_columns > 0 ? pad / zero_columns : 0;
  pad -= zero_copies * zero_columns;
  if (!left && !wide_out_fill(&s->out, ' ', pad)) return false;
  for (int32_t i = 0; i < zero_copies + zeros; i++)
    if (!wide_out_text(&s->out, zero, -1)) return false;
  for (int32_t i = n - 1; i >= 0; i--)
    if (!wide_out_text(&s->out, gl_info_list_wide(ctx, GL_LIST_ALT_DIGITS, digits[i]), -1))
      return false;
  return !left || wide_out_fill(&s->out, ' ', pad);
}

// `*p` points just past the conversion letter, where one digit from 0 to 5 may give the precision.
// That digit is consumed here, so that the caller's format loop does not write it as text; 6 to 9
// are refused.
bool datefmt_fraction(DateFmtState *s, GlConvSpec spec, const GlWchar **p, bool dot) {
  if (**p >= '6' && **p <= '9') return datefmt_fail(s, GL_ERR_FORMAT);
  if (**p >= '0' && **p <= '5') {
    spec.precision = static_cast<int32_t>(**p - '0');
    spec.width = larger(spec.width, spec.precision);
    (*p)++;
  }
  const int32_t precision = precision_of(spec, dot ? 2 : 6);
  const int32_t length = precision + (dot ? 1 : 0);
  const int32_t field = larger(spec.width, length);
  if (datefmt_measuring(s)) {
    datefmt_count(s, field, gl_wc_bytes(s->out.ctx, '0'));
    return true;
  }
  const int32_t micro = s->record->fraction;
  if (micro < 0 || micro > 999999) return datefmt_fail(s, GL_ERR_FRACTION);
  // Room for the whole field is checked before anything is written, so a field that does not fit
  // leaves no partial digits behind.
  if (s->out.count + field > s->out.size) return datefmt_fail(s, GL_ERR_TOO_SMALL);
  const bool left = spec.flags & GL_SPEC_LEFT;
  if (!left && !wide_out_fill(&s->out, fill_of(spec), field - length)) return false;
  if (dot && !wide_out_put(&s->out, '.')) return false;
  int32_t divisor = 100000;
  // Digits are taken from the highest down and cut, not rounded: 123456 with precision 2 gives 1,
  // then 2. After six digits the divisor reaches 0 and further places are filled with '0'.
  for (int32_t i = 0; i < precision; i++, divisor /= 10) {
    const GlWchar digit = divisor > 0 ? static_cast<GlWchar>('0' + micro / divisor % 10) : '0';
    if (!wide_out_put(&s->out, digit)) return false;
  }
  return !left || wide_out_fill(&s->out, ' ', field - length);
}
