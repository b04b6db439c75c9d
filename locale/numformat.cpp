// The integer and real formatters of the output engine, shared with the
// money and date formatters.
#include <cstdio>

#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/numprint.h"
#include "locale/os_services.h"

namespace {

// WORK_AREA bounds the digit buffer, the list of separator positions and the C library's text.
// MAX_REAL_WIDTH limits real fields alone; an integer's width is limited by the room left in the
// output.
enum { WORK_AREA = 256, MAX_REAL_WIDTH = 99 };

// Stands in for a locale text whose `wide` is null, so lengths can be taken and texts written
// without a null test.
const GlWchar empty_text[1] = {0};

const GlWchar *wide_of(const GlText &text) { return text.wide ? text.wide : empty_text; }

bool fail(GlWideOut *out, int32_t error) {
  gl_set_error(out->ctx, error);
  return false;
}

// The sign a number carries: the negative sign, the positive sign with
// '+', or as many blanks as the positive sign has characters with ' '.
struct SignText {
  const GlWchar *text;  // null: blanks
  int32_t length;
};

// A negative number takes its sign whatever the flags, and '+' goes before ' ' when both are set.
// An unflagged positive number gets an empty text rather than null, since null would mean blanks.
SignText sign_of(const LocaleInfo &info, bool negative, int32_t flags) {
  if (negative)
    return {wide_of(info.num_negative_sign), gl_wcslen(wide_of(info.num_negative_sign))};
  const int32_t positive = gl_wcslen(wide_of(info.num_positive_sign));
  if (flags & GL_SPEC_PLUS) return {wide_of(info.num_positive_sign), positive};
  if (flags & GL_SPEC_SPACE) return {nullptr, positive};
  return {empty_text, 0};
}

bool put_sign(GlWideOut *out, SignText sign) {
  return sign.text ? wide_out_text(out, sign.text, -1) : wide_out_fill(out, ' ', sign.length);
}

// A sign padded with blanks on its left to the longer of the two signs.
bool put_padded_sign(GlWideOut *out, const LocaleInfo &info, bool negative) {
  const GlWchar *text = wide_of(negative ? info.num_negative_sign : info.num_positive_sign);
  const int32_t longer =
      gl_wcslen(wide_of(info.num_negative_sign)) > gl_wcslen(wide_of(info.num_positive_sign))
          ? gl_wcslen(wide_of(info.num_negative_sign))
          : gl_wcslen(wide_of(info.num_positive_sign));
  // With "-" and an empty positive sign, a positive value gets one blank and a negative one "-",
  // so both take one place.
  return wide_out_fill(out, ' ', longer - gl_wcslen(text)) && wide_out_text(out, text, -1);
}

bool is_break(const int32_t *breaks, int32_t count, int32_t position) {
  for (int32_t i = 0; i < count; i++)
    if (breaks[i] == position) return true;
  return false;
}

// Writes `count` digits from `digits` with the separators that `breaks`
// (positions from the right of `total` digits) ask for.
bool put_grouped(GlWideOut *out, const char *digits, int32_t count, int32_t total,
                 const int32_t *breaks, int32_t break_count, const GlWchar *separator) {
  for (int32_t k = 0; k < count; k++) {
    if (!wide_out_put(out, static_cast<unsigned char>(digits[k]))) return false;
    // `total - k - 1` digits remain to the right of digit k. For 1234567 with breaks 3 and 6,
    // separators follow k = 0 and k = 3, giving 1,234,567 where the separator is a comma.
    if (is_break(breaks, break_count, total - k - 1) && !wide_out_text(out, separator, -1))
      return false;
  }
  return true;
}

// Writes the layout: blanks before, sign, zeros, then the body through
// `body`, blanks after.
struct FieldPlan {
  int32_t pad;  // places the width asks for beyond the number
  SignText sign;
  int32_t flags;
};

// Blanks go outside the sign and zeros inside it: -42 padded to 6 places is "   -42" or "-00042".
// GL_SPEC_LEFT overrides both and leaves the padding to put_field_end.
bool put_field_start(GlWideOut *out, const FieldPlan &plan) {
  if (!(plan.flags & (GL_SPEC_LEFT | GL_SPEC_ZERO)) && !wide_out_fill(out, ' ', plan.pad))
    return false;
  if (!put_sign(out, plan.sign)) return false;
  return !(plan.flags & GL_SPEC_ZERO) || (plan.flags & GL_SPEC_LEFT) ||
         wide_out_fill(out, '0', plan.pad);
}

bool put_field_end(GlWideOut *out, const FieldPlan &plan) {
  return !(plan.flags & GL_SPEC_LEFT) || wide_out_fill(out, ' ', plan.pad);
}

// Division yields the lowest digit first, so the digits are collected backwards and then turned
// round. The do-while makes 0 give one "0", and base 2 needs at most 32 places. `digits` gets no
// terminator; the count is the result. `base` must be 2 to 36.
int32_t digits_of(uint32_t value, int32_t base, bool upper, char *digits) {
  const char *letters =
      upper ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789abcdefghijklmnopqrstuvwxyz";
  char reversed[40];
  int32_t n = 0;
  do {
    reversed[n++] = letters[value % static_cast<uint32_t>(base)];
    value /= static_cast<uint32_t>(base);
  } while (value);
  for (int32_t i = 0; i < n; i++) digits[i] = reversed[n - 1 - i];
  return n;
}

}  // namespace

// The whole field is built and measured before the first character goes out, so one that does not
// fit fails without a partial write.
bool gl_format_integer(GlWideOut *out, uint32_t magnitude, bool negative, int32_t base,
                       const GlConvSpec *spec) {
  if (base > 36 || base < 2) return fail(out, GL_ERR_BAD_ARG);
  const LocaleInfo &info = out->ctx->info;
  char digits[WORK_AREA];
  int32_t n = digits_of(magnitude, base, spec->flags & GL_SPEC_UPPER, digits);
  int32_t wanted = spec->precision;
  // The octal '#' form needs a leading zero, which is asked for as one more digit of precision: 8
  // gives "10", so `wanted` becomes 3 and the result is "010". A precision above `n` already
  // supplies the zero.
  if ((spec->flags & GL_SPEC_ALT) && base == 8 && wanted <= n) wanted = n + 1;
  if (wanted >= WORK_AREA) return fail(out, GL_ERR_TOO_SMALL);
  if (wanted > n) {
    const int32_t zeros = wanted - n;
    // Moves the digits right, starting from the last so that none is overwritten before it is
    // read. "42" with precision 5 has 3 zeros put before it: "00042".
    for (int32_t i = n - 1; i >= 0; i--) digits[i + zeros] = digits[i];
    for (int32_t i = 0; i < zeros; i++) digits[i] = '0';
    n = wanted;
  }
  int32_t breaks[WORK_AREA];
  // Runs after the precision zeros are in place, so they are grouped too: 1234 with precision 7
  // and groups of three becomes 0,001,234.
  const int32_t break_count = (spec->flags & GL_SPEC_GROUP)
                                  ? gl_group_breaks(&info.grouping, n, true, breaks, WORK_AREA)
                                  : 0;
  const GlWchar *separator = wide_of(info.thousands_sep);
  const bool prefix = (spec->flags & GL_SPEC_ALT) && base == 16;
  FieldPlan plan{0, sign_of(info, negative, spec->flags), spec->flags};
  // A separator may be longer than one character, so each break costs its full length. 1234567
  // with two one-character separators takes 9 places, and width 12 leaves a pad of 3.
  const int32_t length =
      plan.sign.length + (prefix ? 2 : 0) + n + break_count * gl_wcslen(separator);
  plan.pad = spec->width > length ? spec->width - length : 0;
  // The `>=` keeps one place for the terminator: three characters fit an empty output of size 4,
  // four do not.
  if (out->count + length + plan.pad >= out->size) return fail(out, GL_ERR_TOO_SMALL);
  if (!put_field_start(out, plan)) return false;
  if (prefix &&
      !(wide_out_put(out, '0') && wide_out_put(out, (spec->flags & GL_SPEC_UPPER) ? 'X' : 'x')))
    return false;
  return put_grouped(out, digits, n, n, breaks, break_count, separator) && put_field_end(out, plan);
}

namespace {

// The C library's text of the magnitude, without a width.
int32_t c_real_text(double magnitude, GlWchar conversion, const GlConvSpec *spec, char *text) {
  // The longest format, such as "%#.2147483647f", takes 14 characters and the terminator, so 16
  // places are enough.
  char format[16];
  const char *alt = (spec->flags & GL_SPEC_ALT) ? "#" : "";
  const char letter = static_cast<char>(conversion);
  // A negative precision is left out of the format, which makes the C library use its default of
  // six.
  if (spec->precision >= 0)
    snprintf(format, sizeof format, "%%%s.%d%c", alt, spec->precision, letter);
  else
    snprintf(format, sizeof format, "%%%s%c", alt, letter);
  // snprintf returns the length the full text needs even when it cuts it off, which is how the
  // caller detects a text too long for the buffer.
  return snprintf(text, WORK_AREA, format, magnitude);
}

// Transcribes the C library's text: the locale's decimal point for '.',
// separators among the integer digits for f under the apostrophe flag,
// and the locale's signs in the exponent.
bool put_real_body(GlWideOut *out, const char *text, bool group) {
  const LocaleInfo &info = out->ctx->info;
  // Counts leading digits only, so grouping ignores the fraction and exponent. Texts such as "inf"
  // have none and are copied letter by letter below.
  int32_t integer_digits = 0;
  while (text[integer_digits] >= '0' && text[integer_digits] <= '9') integer_digits++;
  int32_t breaks[WORK_AREA];
  const int32_t break_count =
      group ? gl_group_breaks(&info.grouping, integer_digits, true, breaks, WORK_AREA) : 0;
  if (!put_grouped(out, text, integer_digits, integer_digits, breaks, break_count,
                   wide_of(info.thousands_sep)))
    return false;
  for (const char *p = text + integer_digits; *p; p++) {
    bool ok = true;
    if (*p == '.') {
      if (!info.decimal_point.wide || !info.decimal_point.wide[0])
        return fail(out, GL_ERR_ILLEGAL_CHAR);
      ok = wide_out_text(out, info.decimal_point.wide, -1);
    } else if ((*p == '+' || *p == '-') && p > text && (p[-1] == 'e' || p[-1] == 'E')) {
      // The padded form keeps the exponent's width the same for either sign: with "-" and an empty
      // positive sign, "e+05" is written as "e 05".
      ok = put_padded_sign(out, info, *p == '-');
    } else {
      ok = wide_out_put(out, static_cast<unsigned char>(*p));
    }
    if (!ok) return false;
  }
  return true;
}

// Characters the body will take, measured by writing it nowhere.
int32_t body_length(GlWideOut *out, const char *text, bool group) {
  // Measuring with the routine that later writes the body counts separators, the decimal point and
  // exponent signs exactly as they will appear. A failure there comes back as -1 with its error
  // already set.
  GlWideOut probe{out->ctx, nullptr, WORK_AREA * 8, 0};
  return put_real_body(&probe, text, group) ? probe.count : -1;
}

}  // namespace

bool gl_format_real(GlWideOut *out, double value, GlWchar conversion, const GlConvSpec *spec) {
  if (spec->width > MAX_REAL_WIDTH) return fail(out, GL_ERR_TOO_SMALL);
  const bool negative = value < 0;
  char text[WORK_AREA];
  const int32_t written = c_real_text(negative ? -value : value, conversion, spec, text);
  if (written < 0 || written >= WORK_AREA) return fail(out, GL_ERR_TOO_SMALL);
  const bool group = (spec->flags & GL_SPEC_GROUP) && conversion == 'f';
  const int32_t body = body_length(out, text, group);
  if (body < 0) return false;
  const LocaleInfo &info = out->ctx->info;
  FieldPlan plan{0, sign_of(info, negative, spec->flags), spec->flags};
  // put_padded_sign fills up to the longer sign, so that length must be reserved here or the pad
  // below would be too large.
  if (plan.sign.length > 0) {
    // Both signs take the room of the longer one.
    const int32_t neg = gl_wcslen(wide_of(info.num_negative_sign));
    const int32_t pos = gl_wcslen(wide_of(info.num_positive_sign));
    plan.sign.length = neg > pos ? neg : pos;
  }
  // For -3.14 in width 10 with a one-character sign, the body takes 4 places and the pad is 10 - 1
  // - 4 = 5.
  plan.pad = spec->width > plan.sign.length + body ? spec->width - plan.sign.length - body : 0;
  const bool leading = !(spec->flags & (GL_SPEC_LEFT | GL_SPEC_ZERO));
  if (leading && !wide_out_fill(out, ' ', plan.pad)) return false;
  if (plan.sign.length > 0) {
    // A positive number with room for a sign but no '+' can only come from the ' ' flag, so its
    // whole sign room is blank.
    const bool blanks = !negative && !(spec->flags & GL_SPEC_PLUS);
    if (blanks ? !wide_out_fill(out, ' ', plan.sign.length) : !put_padded_sign(out, info, negative))
      return false;
  }
  if ((spec->flags & GL_SPEC_ZERO) && !(spec->flags & GL_SPEC_LEFT) &&
      !wide_out_fill(out, '0', plan.pad))
    return false;
  return put_real_body(out, text, group) && put_field_end(out, plan);
}
