// The input engine: format characters matched, conversions read and
// stored through the caller's pointers.
#include "locale/numscan.h"

#include "locale/charclass.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/numconv.h"
#include "locale/os_services.h"
#include "locale/wide_out.h"

namespace {

enum Length { LENGTH_INT, LENGTH_LONG, LENGTH_SHORT };

// `at` moves through the input as conversions consume it, and `args` points to the one list that
// the scan functions advance. `count` rises only when a value is stored, so suppressed conversions
// are not in the result.
struct ScanState {
  LocaleContext *ctx;
  const GlWchar *at;
  va_list *args;
  int32_t count;
};

// The terminator is never a space, which is what stops the blank-skipping loops at the end of the
// input.
bool is_space(LocaleContext *ctx, GlWchar c) {
  return c && gl_wc_class_test(ctx, c, GL_CLASS_SPACE);
}

bool fail(LocaleContext *ctx, int32_t error) {
  gl_set_error(ctx, error);
  return false;
}

bool within(const GlConvSpec *spec, int32_t used) { return spec->width <= 0 || used < spec->width; }

// A copy of at most the width's characters (all but 255 without one).
void limited_copy(const GlWchar *from, const GlConvSpec *spec, GlWchar *to) {
  // `to` must hold GL_NUMBER_ROOM places. The terminated copy keeps the converters from reading
  // past the field's width, and as it matches the input place for place, an offset in it is also
  // an offset in the input.
  int32_t n = 0;
  for (; from[n] && within(spec, n) && n < GL_NUMBER_ROOM - 1; n++) to[n] = from[n];
  to[n] = 0;
}

bool scan_string(ScanState *s, const GlConvSpec &spec, Length length) {
  // A suppressed conversion has no pointer among the arguments, so it must return before va_arg or
  // the later conversions would store through the wrong ones.
  if (spec.flags & GL_SPEC_SUPPRESS) return true;
  int32_t n = gl_wcslen(s->at);
  if (spec.width > 0 && spec.width < n) n = spec.width;
  if (length == LENGTH_LONG) {
    GlWchar *out = va_arg(*s->args, GlWchar *);
    for (int32_t i = 0; i < n; i++) out[i] = s->at[i];
    out[n] = 0;
  } else {
    char *out = va_arg(*s->args, char *);
    // `n` counts characters, so the byte limit is one per character in a single-byte locale and
    // four otherwise. The caller's buffer must have room for the converted text and its
    // terminator.
    const int32_t bytes = s->ctx->single_byte ? gl_sb_wcstombs_n(s->ctx, out, s->at, n, n + 1)
                                              : gl_wcstombs_n(s->ctx, out, s->at, n, 4 * n + 4);
    if (bytes < 0) return false;
    out[bytes] = 0;
  }
  s->count++;
  return true;
}

// Takes one character whatever the width, and consumes it even when suppressed. Without 'l' the
// buffer needs room for a whole multibyte character, and no terminator is added here. At the end
// of the input it fails without setting an error.
bool scan_char(ScanState *s, const GlConvSpec &spec, Length length) {
  if (!*s->at) return false;
  const GlWchar c = *s->at++;
  if (spec.flags & GL_SPEC_SUPPRESS) return true;
  if (length == LENGTH_LONG) {
    *va_arg(*s->args, GlWchar *) = c;
  } else if (gl_wctomb(s->ctx, va_arg(*s->args, char *), c) < 0) {
    return false;
  }
  s->count++;
  return true;
}

bool scan_real(ScanState *s, const GlConvSpec &spec) {
  // A blank can still be here only when a '-' or '0' flag kept scan_conversion from skipping it;
  // the field then holds no number.
  if (is_space(s->ctx, *s->at)) return false;
  GlWchar copy[GL_NUMBER_ROOM];
  limited_copy(s->at, &spec, copy);
  const GlWchar *end = copy;
  const double value =
      gl_wcstod_kind(s->ctx, copy, &end, spec.flags & GL_SPEC_GROUP, GL_KIND_NUMERIC);
  if (end == copy) return false;
  // `end` points into the copy, so its offset is what moves the input. With '.' as decimal point,
  // width 4 on "12.345" reads 12.3 and leaves "45".
  s->at += end - copy;
  if (spec.flags & GL_SPEC_SUPPRESS) return true;
  *va_arg(*s->args, double *) = value;
  s->count++;
  return true;
}

// The default covers d, i and u, so 'i' reads decimal and does not look for an octal or
// hexadecimal prefix.
int32_t base_of(GlWchar c) {
  switch (c) {
    case 'o':
      return 8;
    case 'x':
    case 'X':
      return 16;
    case 'b':
      return 2;
    case 'q':
      return 4;
    default:
      return 10;
  }
}

bool scan_int(ScanState *s, const GlConvSpec &spec, GlWchar c, Length length) {
  const bool is_signed = c == 'd' || c == 'i';
  long value = 0;
  // Only 'u' refuses a '-'; the o, x, b and q conversions accept one.
  if (!gl_scan_integer(s->ctx, &s->at, &spec, base_of(c), is_signed || c != 'u', &value))
    return false;
  if (spec.flags & GL_SPEC_SUPPRESS) return true;
  if (length == LENGTH_SHORT)
    *va_arg(*s->args, int16_t *) = static_cast<int16_t>(value);
  else
    *va_arg(*s->args, int32_t *) = static_cast<int32_t>(value);
  s->count++;
  return true;
}

bool is_in(GlWchar c, const char *set) {
  for (; *set; set++)
    if (c == static_cast<GlWchar>(*set)) return true;
  return false;
}

// One conversion after "%": the place after it in the format, or null.
const GlWchar *scan_conversion(ScanState *s, const GlWchar *f) {
  GlConvSpec spec;
  f = gl_parse_conversion_spec(s->ctx, f, GL_SPEC_MODE_INPUT, &spec);
  if (!f) return nullptr;
  Length length = LENGTH_INT;
  if (*f == 'l' || *f == 'L') length = LENGTH_LONG;
  if (*f == 'h' || *f == 'H') length = LENGTH_SHORT;
  if (length != LENGTH_INT) f++;
  const GlWchar c = *f;
  if (!is_in(c, "diuoxXbqeEfgGcs") || c == 0) return fail(s->ctx, GL_ERR_FORMAT), nullptr;
  // Blanks are skipped before every conversion, 'c' included, unless '-' or '0' is given. With
  // such a flag, gl_scan_integer skips them itself when there is a width and counts them against
  // it.
  if (!(spec.flags & (GL_SPEC_LEFT | GL_SPEC_ZERO)))
    while (is_space(s->ctx, *s->at)) s->at++;
  bool ok = false;
  if (c == 's')
    ok = scan_string(s, spec, length);
  else if (c == 'c')
    ok = scan_char(s, spec, length);
  else if (is_in(c, "eEfgG"))
    ok = scan_real(s, spec);
  else
    ok = scan_int(s, spec, c, length);
  return ok ? f + 1 : nullptr;
}

}  // namespace

// Works on `p` and writes `*at` and `*value` at the very end, so a failed read leaves both as they
// were. `used` counts the places taken from the width by blanks, sign and digits.
bool gl_scan_integer(LocaleContext *ctx, const GlWchar **at, const GlConvSpec *spec, int32_t base,
                     bool is_signed, long *value) {
  const GlWchar *p = *at;
  int32_t used = 0;
  if (spec->width > 0)
    for (; is_space(ctx, *p) && within(spec, used); p++) used++;
  bool negative = false;
  if (*p == '-' && within(spec, used)) {
    if (!is_signed) return fail(ctx, GL_ERR_FORMAT);
    negative = true;
    p++;
    used++;
  }
  // The first character must be a digit of the number, so gl_wcstoul is not handed a leading blank
  // or a second sign to interpret.
  if (!(*p >= '0' && *p <= '9') &&
      !(base > 10 && *p <= 255 && gl_wc_class_test(ctx, *p, GL_CLASS_XDIGIT)))
    return false;
  GlConvSpec rest = *spec;
  rest.width = spec->width > 0 ? spec->width - used : 0;
  GlWchar copy[GL_NUMBER_ROOM];
  limited_copy(p, &rest, copy);
  const GlWchar *end = copy;
  const unsigned long magnitude = gl_wcstoul(ctx, copy, &end, base, 0);
  if (end == copy) return false;
  const int32_t digits = static_cast<int32_t>(end - copy);
  p += digits;
  used += digits;
  // Precision is the least span of sign, digits and trailing blanks; leading blanks do not count.
  // With precision 4, "12" followed by two blanks passes with span 4, while "12x" has span 2 and
  // fails.
  int32_t span = digits + (negative ? 1 : 0);
  const GlWchar *q = p;
  for (; is_space(ctx, *q) && (spec->width <= 0 || used + (q - p) < spec->width); q++) span++;
  if (spec->precision > 0 && span < spec->precision) return false;
  // Trailing blanks are consumed only as part of a field with a width; otherwise they count
  // towards the precision but stay in the input.
  if (spec->width > 0) p = q;
  *value = negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
  *at = p;
  return true;
}

int32_t gl_vswscanf(LocaleContext *ctx, const GlWchar *input, const GlWchar *format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  ScanState s{ctx, input, &copy, 0};
  // A null `f` from a failed conversion ends the loop, and the result is still the number of
  // values stored before it.
  for (const GlWchar *f = format; f && *f;) {
    if (is_space(ctx, *f)) {
      while (is_space(ctx, *f)) f++;
      while (is_space(ctx, *s.at)) s.at++;
    } else if (*f != '%') {
      // At the end of the input `*s.at` is 0, which differs from any format character, so the
      // position cannot run past the terminator.
      if (*s.at != *f) {
        fail(ctx, GL_ERR_FORMAT);
        break;
      }
      s.at++;
      f++;
    } else {
      f = scan_conversion(&s, f + 1);
    }
  }
  va_end(copy);
  return s.count;
}

int32_t gl_swscanf(LocaleContext *ctx, const GlWchar *input, const GlWchar *format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t n = gl_vswscanf(ctx, input, format, args);
  va_end(args);
  return n;
}

int32_t gl_sscanf(LocaleContext *ctx, const char *input, const char *format, ...) {
  GlWchar *wide_input = wide_out_widen(ctx, input ? input : "");
  // The format is widened only if the input was, so a null `wide_format` stands for either failure
  // and gives -1. Null texts are read as empty ones.
  GlWchar *wide_format = wide_input ? wide_out_widen(ctx, format ? format : "") : nullptr;
  int32_t n = -1;
  if (wide_format) {
    va_list args;
    va_start(args, format);
    n = gl_vswscanf(ctx, wide_input, wide_format, args);
    va_end(args);
  }
  gl_free(wide_input);
  gl_free(wide_format);
  return n;
}
