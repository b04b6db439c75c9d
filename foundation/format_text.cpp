#include "foundation/format_text.h"

#include <cmath>
#include <cstring>

#include "foundation/hooks.h"
#include "foundation/intl.h"
#include "foundation/numtext.h"

namespace {

// Integers are produced into a field of this many digits; a longer number
// (base 2 or 4) shows only its lowest digits.
constexpr int INT_FIELD = 21;
// Widths and precisions beyond any buffer are held at this.
constexpr int SPEC_LIMIT = 100000;
// Digits of e, f and z: 6 when no precision is given, at most 15.
constexpr int REAL_DEFAULT_DIGITS = 6;
constexpr int REAL_MAX_DIGITS = 15;
// Number-format codes passed for the real conversions.
constexpr uint16_t CODE_EXPONENTIAL = 0x40;
constexpr uint16_t CODE_FIXED = 0x10;
constexpr uint16_t CODE_SIX_DIGITS = 6;
constexpr uint16_t CODE_GENERAL = 15;

// The output buffer with what room is left for characters (the NUL after
// them is always kept room for).
struct Output {
  char *buf;
  size_t room;
  int written;
};

void put_chars(Output &out, const char *text, size_t len) {
  if (len > out.room) len = out.room;
  std::memcpy(out.buf + out.written, text, len);
  out.written += static_cast<int>(len);
  out.room -= len;
}

void put_fill(Output &out, char fill, int count) {
  size_t n = count < 0 ? 0 : static_cast<size_t>(count);
  if (n > out.room) n = out.room;
  std::memset(out.buf + out.written, fill, n);
  out.written += static_cast<int>(n);
  out.room -= n;
}

// One parsed conversion.
struct Conversion {
  bool left;  // "-": fill after the text
  char fill;  // '0' when the width began with 0, else a blank
  int width;
  int precision;  // -1 when none
};

// Writes the produced text in its field: the fill before it, or after it
// when left-justified.
void put_field(Output &out, const Conversion &conv, const char *text, size_t len) {
  int pad = conv.width > static_cast<int>(len) ? conv.width - static_cast<int>(len) : 0;
  if (!conv.left) put_fill(out, conv.fill, pad);
  put_chars(out, text, len);
  if (conv.left) put_fill(out, conv.fill, pad);
}

// Text conversions keep the first `precision` characters when it is at
// least 0 and below the length.
size_t clip_to_precision(size_t len, int precision) {
  return precision >= 0 && static_cast<size_t>(precision) < len ? static_cast<size_t>(precision)
                                                                : len;
}

bool is_number(const FormatArg &a) { return a.kind == FMT_ARG_INT || a.kind == FMT_ARG_REAL; }

// A real truncated toward zero and held to the 32-bit range (NaN gives 0).
int32_t real_to_int32(double r) {
  if (std::isnan(r)) return 0;
  if (r <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (r >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(r);
}

int32_t arg_int(const FormatArg &a) { return a.kind == FMT_ARG_INT ? a.i : real_to_int32(a.r); }

double arg_real(const FormatArg &a) { return a.kind == FMT_ARG_REAL ? a.r : a.i; }

// The characters of a text argument (empty for a null pointer).
const char *arg_text(const FormatArg &a, size_t *len) {
  if (a.kind == FMT_ARG_PSTR) {
    *len = a.p ? a.p[0] : 0;
    return a.p ? reinterpret_cast<const char *>(a.p + 1) : "";
  }
  *len = a.s ? std::strlen(a.s) : 0;
  return a.s ? a.s : "";
}

// The digits of `value` in `base`, lowest first, at most INT_FIELD of them,
// right-aligned in `field`; a negative decimal gets its sign. Returns the
// first character's index.
int integer_text(uint32_t magnitude, unsigned base, bool upper, bool negative,
                 char field[INT_FIELD + 1]) {
  const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  int at = INT_FIELD + 1;
  do {
    field[--at] = digits[magnitude % base];
    magnitude /= base;
  } while (magnitude != 0 && at > 1);
  if (negative) field[--at] = '-';
  return at;
}

void convert_integer(Output &out, const Conversion &conv, char letter, int32_t value) {
  unsigned base = 10;
  bool negative = false;
  uint32_t magnitude = static_cast<uint32_t>(value);
  switch (letter) {
    case 'd':
    case 'D':
      negative = value < 0;
      if (negative) magnitude = 0u - magnitude;  // the most negative value too
      break;
    case 'b':
    case 'B':
      base = 2;
      break;
    case 'q':
    case 'Q':
      base = 4;
      break;
    case 'o':
    case 'O':
      base = 8;
      break;
    case 'x':
    case 'X':
      base = 16;
      break;
    default:
      break;  // u, U
  }
  char field[INT_FIELD + 1];
  int at = integer_text(magnitude, base, letter == 'X', negative, field);
  put_field(out, conv, field + at, static_cast<size_t>(INT_FIELD + 1 - at));
}

// The file type's name for %t and %T: its display text (else its name),
// lower-cased; for %T every word capitalised.
void convert_file_type(Output &out, const Conversion &conv, char letter, int32_t key) {
  LenString name[PSTR_MAX_LEN + 2] = {0};
  foundation_hooks.file_type_name(key, name);
  pstr_to_lower(name);
  if (letter == 'T') pstr_capitalize_words(name);
  put_field(out, conv, reinterpret_cast<const char *>(name + 1),
            clip_to_precision(name[0], conv.precision));
}

void convert_real(Output &out, const Conversion &conv, char letter, double value) {
  int digits = conv.precision < 0 ? REAL_DEFAULT_DIGITS : conv.precision;
  if (digits > REAL_MAX_DIGITS) digits = REAL_MAX_DIGITS;
  uint16_t code;
  switch (letter) {
    case 'e':
    case 'E':
      code = static_cast<uint16_t>(digits | CODE_EXPONENTIAL);
      break;
    case 'g':
      code = CODE_SIX_DIGITS;
      break;
    case 'G':
      code = CODE_GENERAL;
      break;
    default:
      code = static_cast<uint16_t>(digits | CODE_FIXED);
      break;  // f, F, z, Z
  }
  LenString text[PSTR_MAX_LEN + 2] = {0};
  if (letter == 'z' || letter == 'Z') {
    unsigned char saved = intl.decimal_char;
    intl.decimal_char = '.';
    format_number(&value, text, code, nullptr);
    intl.decimal_char = saved;
  } else {
    format_number(&value, text, code, nullptr);
  }
  put_field(out, conv, reinterpret_cast<const char *>(text + 1), text[0]);
}

// Reads a run of decimal digits, held to SPEC_LIMIT.
int read_number(const char **cursor) {
  int n = 0;
  const char *f = *cursor;
  while (*f >= '0' && *f <= '9') {
    n = n * 10 + (*f++ - '0');
    if (n > SPEC_LIMIT) n = SPEC_LIMIT;
  }
  *cursor = f;
  return n;
}

}  // namespace

int format_text_args(char *out_buf, size_t out_size, const char *format, const FormatArg *args,
                     int count) {
  if (out_size == 0) return 0;
  Output out{out_buf, out_size - 1, 0};
  int next = 0;
  const char *f = format;
  while (*f) {
    if (*f != '%') {
      const char *run = f;
      while (*f && *f != '%') f++;
      put_chars(out, run, static_cast<size_t>(f - run));
      continue;
    }
    f++;
    if (*f == '%') {
      put_chars(out, "%", 1);
      f++;
      continue;
    }
    Conversion conv{false, ' ', 0, -1};
    if (*f == '-') {
      conv.left = true;
      f++;
    }
    if (*f == '0') conv.fill = '0';
    conv.width = read_number(&f);
    if (*f == '.') {
      f++;
      conv.precision = read_number(&f);
    }
    if (*f == 'l' || *f == 'L') f++;
    char letter = *f;
    if (!letter) break;  // the format ends inside a conversion
    f++;

    bool integer = std::strchr("dDuUbBqQoOxXcCtT", letter) != nullptr;
    bool real = std::strchr("eEfFgGzZ", letter) != nullptr;
    bool text = std::strchr("sSpP", letter) != nullptr;
    if (!integer && !real && !text) {
      put_field(out, conv, "", 0);  // unknown letter: only the fill
      continue;
    }
    if (next >= count) {
      put_field(out, conv, "", 0);  // no argument left
      continue;
    }
    const FormatArg &arg = args[next++];
    if (text == is_number(arg)) {
      put_field(out, conv, "", 0);  // an argument of the other family
      continue;
    }
    if (text) {
      size_t len;
      const char *chars = arg_text(arg, &len);
      put_field(out, conv, chars, clip_to_precision(len, conv.precision));
    } else if (real) {
      convert_real(out, conv, letter, arg_real(arg));
    } else if (letter == 'c' || letter == 'C') {
      char c = static_cast<char>(arg_int(arg) & 0xff);
      put_field(out, conv, &c, 1);
    } else if (letter == 't' || letter == 'T') {
      convert_file_type(out, conv, letter, arg_int(arg));
    } else {
      convert_integer(out, conv, letter, arg_int(arg));
    }
  }
  out.buf[out.written] = 0;
  return out.written;
}

int format_pstr_args(LenString *dst, const char *format, const FormatArg *args, int count) {
  char text[PSTR_MAX_LEN + 1];
  int len = format_text_args(text, sizeof text, format, args, count);
  dst[0] = static_cast<LenString>(len);
  // The NUL after the text goes along when the buffer has room for it.
  std::memcpy(dst + 1, text, len < PSTR_MAX_LEN ? len + 1 : len);
  return len;
}
