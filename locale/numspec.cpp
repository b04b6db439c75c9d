/*
 * Turns the text after a "%" into flags, width and precision, and works out where separators fall
 * among a number's digits. The parser first rules out an argument number, then reads the parts in
 * their fixed order, and returns the place where the caller finds the length letter or conversion.
 * A null return means the error is already set. Grouping is independent of parsing and works on
 * digit counts alone.
 */
#include "locale/numspec.h"

#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

bool is_digit(GlWchar c) { return c >= '0' && c <= '9'; }
bool is_letter(GlWchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Digits as a number, saturating well above any field the engines accept.
const GlWchar *read_number(const GlWchar *p, int32_t *value) {
  int32_t n = 0;
  // Growth stops above 99999999, so the largest result is 999999999 and int32_t cannot overflow;
  // the remaining digits are still consumed.
  for (; is_digit(*p); p++) n = n > 99999999 ? n : n * 10 + static_cast<int32_t>(*p - '0');
  *value = n;
  return p;
}

const GlWchar *read_flags(const GlWchar *p, int32_t *flags) {
  for (;; p++) {
    switch (*p) {
      case ' ':
        *flags |= GL_SPEC_SPACE;
        break;
      case '#':
        *flags |= GL_SPEC_ALT;
        break;
      case '\'':
        *flags |= GL_SPEC_GROUP;
        break;
      case '+':
        *flags |= GL_SPEC_PLUS;
        break;
      case '-':
        *flags |= GL_SPEC_LEFT;
        break;
      case '0':
        // Ending the flags here makes "010" zero padding with width 10. After a '-' the '0' is
        // consumed without effect.
        if (!(*flags & GL_SPEC_LEFT)) *flags |= GL_SPEC_ZERO;
        return p + 1;  // a '0' ends the flags
      default:
        return p;
    }
  }
}

const GlWchar *fail(LocaleContext *ctx, int32_t error) {
  gl_set_error(ctx, error);
  return nullptr;
}

}  // namespace

const GlWchar *gl_parse_conversion_spec(LocaleContext *ctx, const GlWchar *format, GlSpecMode mode,
                                        GlConvSpec *spec) {
  *spec = GlConvSpec{0, 0, -1, 0};
  const GlWchar *p = format;
  while (is_digit(*p)) p++;
  if (p != format && *p == '$') return fail(ctx, GL_ERR_FORMAT);
  p = read_flags(format, &spec->flags);
  if (*p == '*') {
    if (mode == GL_SPEC_MODE_OUTPUT) spec->flags |= GL_SPEC_STAR_WIDTH;
    if (mode == GL_SPEC_MODE_INPUT) spec->flags |= GL_SPEC_SUPPRESS;
    p++;
  } else {
    p = read_number(p, &spec->width);
  }
  if (*p != '.') return p;
  p++;
  if (*p == '*') {
    if (mode == GL_SPEC_MODE_DATE) return fail(ctx, GL_ERR_FORMAT);
    spec->precision_star = 1;
    return p + 1;
  }
  if (is_digit(*p)) return read_number(p, &spec->precision);
  // A '.' directly before a letter leaves the precision at -1, the same as no '.' at all.
  if (is_letter(*p)) return p;
  return fail(ctx, GL_ERR_SPEC_PRECISION);
}

int32_t gl_group_breaks(const GlGrouping *grouping, int32_t digits, bool zero_repeats,
                        int32_t *breaks, int32_t room) {
  const int32_t count = grouping->count < 0                  ? 0
                        : grouping->count > GL_GROUPING_ROOM ? GL_GROUPING_ROOM
                                                             : grouping->count;
  int32_t found = 0;
  int32_t position = 0;
  int32_t size = 0;
  for (int32_t i = 0; found < room; i++) {
    if (i < count) {
      const int32_t next = grouping->sizes[i];
      // Past the end of the list the last size also carries on, so {3} and {3, 0} both break 7
      // digits at 3 and 6.
      const bool repeat = zero_repeats && next == 0 && i == count - 1 && i > 0;
      if (!repeat) size = next;
    }
    if (size <= 0) break;
    position += size;
    // A break at the full digit count would put a separator before the first digit: 6 digits in
    // threes break at 3 only.
    if (position >= digits) break;
    breaks[found++] = position;
  }
  return found;
}
