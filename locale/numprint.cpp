// The output engine: ordinary characters are copied, each conversion is
// handed to its formatter.
#include "locale/numprint.h"

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

enum Length { LENGTH_INT, LENGTH_LONG, LENGTH_SHORT };

// `args` points to the one list that all helpers advance. Passing a va_list by value would leave
// the position undefined in the calling function after a helper has read from it.
struct PrintState {
  GlWideOut out;
  va_list *args;
};

bool fail(PrintState *state, int32_t error) {
  gl_set_error(state->out.ctx, error);
  return false;
}

// A field of `length` characters from `text`, padded to the width.
bool put_padded(PrintState *state, const GlWchar *text, int32_t length, const GlConvSpec &spec) {
  const int32_t pad = spec.width > length ? spec.width - length : 0;
  const bool left = spec.flags & GL_SPEC_LEFT;
  // Zero padding applies to strings and characters as well: "ab" under "%05s" becomes "000ab".
  // With '-' the fill goes on the right and is blank.
  const GlWchar fill = (spec.flags & GL_SPEC_ZERO) && !left ? '0' : ' ';
  return (left || wide_out_fill(&state->out, fill, pad)) &&
         wide_out_text(&state->out, text, length) &&
         (!left || wide_out_fill(&state->out, ' ', pad));
}

bool put_string(PrintState *state, const GlConvSpec &spec, Length length) {
  if (length == LENGTH_LONG) {
    // A null wide string counts as zero characters, so only the padding remains of the field.
    const GlWchar *wide = va_arg(*state->args, const GlWchar *);
    const int32_t n = wide ? gl_wcslen(wide) : 0;
    const int32_t taken = spec.precision >= 0 && spec.precision < n ? spec.precision : n;
    return put_padded(state, wide, taken, spec);
  }
  const char *text = va_arg(*state->args, const char *);
  // Widening comes before the precision is applied, so precision counts characters, not bytes. The
  // widened copy belongs to this function and is freed whether or not the output succeeded.
  GlWchar *wide = wide_out_widen(state->out.ctx, text ? text : "");
  if (!wide) return false;
  const int32_t chars = gl_wcslen(wide);
  const int32_t taken = spec.precision >= 0 && spec.precision < chars ? spec.precision : chars;
  const bool ok = put_padded(state, wide, taken, spec);
  gl_free(wide);
  return ok;
}

// Without 'l' the argument is a pointer to a multibyte character of at most 4 bytes, not a
// character value as in C's printf. A null pointer leaves `c` at 0, which still fills one place.
bool put_char(PrintState *state, const GlConvSpec &spec, Length length) {
  GlWchar c = 0;
  if (length == LENGTH_LONG) {
    c = static_cast<GlWchar>(va_arg(*state->args, unsigned int));
  } else {
    const char *text = va_arg(*state->args, const char *);
    if (text && gl_mbtowc(state->out.ctx, &c, text, 4) < 0) return false;
  }
  return put_padded(state, &c, 1, spec);
}

bool put_integer(PrintState *state, GlConvSpec spec, GlWchar conversion, Length length) {
  const bool is_signed = conversion == 'd' || conversion == 'i';
  int32_t base = 10;
  if (conversion == 'o') base = 8;
  if (conversion == 'x' || conversion == 'X') base = 16;
  if (conversion == 'b') base = 2;
  if (conversion == 'q') base = 4;
  if (conversion == 'X') spec.flags |= GL_SPEC_UPPER;
  int32_t value = va_arg(*state->args, int32_t);
  // Short arguments arrive promoted to int, so they are read whole and narrowed here: 65535
  // becomes -1 under "%hd" and stays 65535 under "%hu".
  if (length == LENGTH_SHORT)
    value = is_signed ? static_cast<int16_t>(value) : static_cast<uint16_t>(value);
  const bool negative = is_signed && value < 0;
  // Negating as unsigned avoids overflow for the smallest value: -2147483648 gives the magnitude
  // 2147483648.
  const uint32_t magnitude =
      negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  return gl_format_integer(&state->out, magnitude, negative, base, &spec);
}

bool is_in(GlWchar c, const char *set) {
  for (; *set; set++)
    if (c == static_cast<GlWchar>(*set)) return true;
  return false;
}

// One conversion after "%"; the place after it, or null.
const GlWchar *put_conversion(PrintState *state, const GlWchar *p) {
  GlConvSpec spec;
  p = gl_parse_conversion_spec(state->out.ctx, p, GL_SPEC_MODE_OUTPUT, &spec);
  if (!p) return nullptr;
  // Arguments are taken in the order width, precision, value, so these reads must come before the
  // formatter's. A negative width counts as none and does not align left.
  if (spec.flags & GL_SPEC_STAR_WIDTH) {
    spec.width = va_arg(*state->args, int32_t);
    if (spec.width < 0) spec.width = 0;
  }
  // A negative precision argument may stay as it is, since the formatters treat any negative value
  // as unset.
  if (spec.precision_star) spec.precision = va_arg(*state->args, int32_t);
  Length length = LENGTH_INT;
  if (*p == 'l' || *p == 'L') length = LENGTH_LONG;
  if (*p == 'h' || *p == 'H') length = LENGTH_SHORT;
  // One length letter is accepted; a second, as in "%lld", is taken for the conversion and ends in
  // GL_ERR_FORMAT.
  if (length != LENGTH_INT) p++;
  const GlWchar c = *p;
  bool ok = false;
  // Tested apart from the unknown conversions so that a format that stops too early reports its
  // own error.
  if (c == 0) return fail(state, GL_ERR_FORMAT_END), nullptr;
  if (is_in(c, "diuoxXbq"))
    ok = put_integer(state, spec, c, length);
  else if (is_in(c, "eEfgG"))
    ok = gl_format_real(&state->out, va_arg(*state->args, double), c, &spec);
  else if (c == 's')
    ok = put_string(state, spec, length);
  else if (c == 'c')
    ok = put_char(state, spec, length);
  else
    ok = fail(state, GL_ERR_FORMAT);
  return ok ? p + 1 : nullptr;
}

}  // namespace

int32_t gl_vswprintf(LocaleContext *ctx, GlWchar *output, int32_t size, const GlWchar *format,
                     va_list args) {
  va_list copy;
  // Working on a copy leaves the caller's list where it was. A null `p`, whether from a null
  // format or a failed write, ends the loop and gives -1.
  va_copy(copy, args);
  PrintState state{GlWideOut{ctx, output, size, 0}, &copy};
  const GlWchar *p = format;
  while (p && *p) {
    if (*p != '%')
      p = wide_out_put(&state.out, *p) ? p + 1 : nullptr;
    else
      p = put_conversion(&state, p + 1);
  }
  va_end(copy);
  if (!p) return -1;
  wide_out_end(&state.out);
  return state.out.count;
}

int32_t gl_swprintf(LocaleContext *ctx, GlWchar *output, int32_t size, const GlWchar *format, ...) {
  va_list args;
  va_start(args, format);
  const int32_t n = gl_vswprintf(ctx, output, size, format, args);
  va_end(args);
  return n;
}

int32_t gl_sprintf(LocaleContext *ctx, char *output, int32_t size, const char *format, ...) {
  if (size < 0) return -1;
  GlWchar *wide_format = wide_out_widen(ctx, format);
  GlWchar *wide_out = static_cast<GlWchar *>(gl_mem_alloc((size + 1) * sizeof(GlWchar)));
  char *bytes = static_cast<char *>(gl_mem_alloc(size + 3));
  int32_t result = -1;
  if (!wide_out || !bytes) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
  } else if (wide_format) {
    va_list args;
    va_start(args, format);
    const int32_t n = gl_vswprintf(ctx, wide_out, size + 1, wide_format, args);
    va_end(args);
    const int32_t written = n < 0 ? -1 : wide_out_to_mb(ctx, bytes, wide_out, size + 2);
    // The conversion limit lies above `size`, so a text that needs too many bytes shows up here as
    // an error instead of passing as a full one.
    if (written > size) {
      gl_set_error(ctx, GL_ERR_TOO_SMALL);
    } else if (written >= 0) {
      // `output` is touched only once the whole text is known to fit, so a failure leaves the
      // caller's buffer unchanged. It needs `size + 1` bytes because of the terminator.
      for (int32_t i = 0; i < written; i++) output[i] = bytes[i];
      output[written] = 0;
      result = written;
    }
  }
  gl_free(wide_format);
  gl_free(wide_out);
  gl_free(bytes);
  return result;
}
