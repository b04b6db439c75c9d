// The program's own formatter. Message texts carry its conversions, so
// every text built from a numbered message goes through it:
//
//   %[-][width][.precision][l|L]letter
//
//   d u        32-bit signed / unsigned decimal
//   b q o x X  32-bit pattern in base 2, 4, 8, 16 (x lower, X upper case)
//   c          one character, the low byte of an integer
//   s p        a C string / a LenString (precision keeps its first p chars)
//   t T        the name of the file type with that integer key, lower-cased
//              (T: every word capitalised)
//   e f        a real in exponential / fixed form, precision digits (6 when
//              none, at most 15), with the international decimal character
//   z          as f, always with a point (numbers in files and commands)
//   g G        a real in general form with 6 / 15 digits
//
// Upper- and lower-case letters are the same except x/X and g/G. A width
// that begins with 0 fills with zeros (before a minus sign); "-" puts the
// fill after the text. Any other letter consumes no argument and writes
// only the fill of its width; %% writes one %.
//
// The arguments are typed (FormatArg), so a conversion never reads past
// them: a conversion with no argument left, or whose argument is of the
// other family (a number for a text conversion or a text for a number
// conversion), writes only its fill. Within a family the argument is
// converted (a real given to an integer conversion is truncated toward
// zero; a LenString given to %s prints as %p would).
#ifndef VORLA_FOUNDATION_FORMAT_TEXT_H
#define VORLA_FOUNDATION_FORMAT_TEXT_H

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "foundation/pstring.h"

enum FormatArgKind : uint8_t {
  FMT_ARG_INT,   // integer conversions, c, t and T
  FMT_ARG_REAL,  // e, f, g, G, z
  FMT_ARG_CSTR,  // s
  FMT_ARG_PSTR,  // p
};

// One argument of a conversion.
struct FormatArg {
  FormatArgKind kind;
  union {
    int32_t i;
    double r;
    const char *s;       // null prints nothing
    const LenString *p;  // null prints nothing
  };
};

// Argument makers: integers of any width (kept to their low 32 bits),
// reals, C strings (char pointers) and LenStrings (unsigned char pointers).
template <typename T>
requires std::integral<T> || std::is_enum_v<T>
inline FormatArg fmt_arg(T v) {
  FormatArg a{FMT_ARG_INT, {}};
  a.i = static_cast<int32_t>(static_cast<int64_t>(v));
  return a;
}
inline FormatArg fmt_arg(double v) {
  FormatArg a{FMT_ARG_REAL, {}};
  a.r = v;
  return a;
}
inline FormatArg fmt_arg(float v) { return fmt_arg(static_cast<double>(v)); }
inline FormatArg fmt_arg(const char *v) {
  FormatArg a{FMT_ARG_CSTR, {}};
  a.s = v;
  return a;
}
inline FormatArg fmt_arg(const LenString *v) {
  FormatArg a{FMT_ARG_PSTR, {}};
  a.p = v;
  return a;
}
inline FormatArg fmt_arg(std::nullptr_t) { return fmt_arg(static_cast<const char *>(nullptr)); }
inline FormatArg fmt_arg(FormatArg v) { return v; }

// Formatting

// Formats `format` with `count` arguments into `out`, which holds
// `out_size` bytes: at most out_size - 1 characters are written (the rest
// is cut off), then a NUL. Returns the number of characters written,
// without the NUL (0 and nothing written when out_size is 0).
int format_text_args(char *out, size_t out_size, const char *format, const FormatArg *args,
                     int count);

// format_text_args with the arguments given in place:
//   format_text(buf, sizeof buf, msg_cstr(4301), path, 12);
template <typename... Args>
int format_text(char *out, size_t out_size, const char *format, const Args &...args) {
  const FormatArg list[sizeof...(Args) + 1] = {fmt_arg(args)..., FormatArg{}};
  return format_text_args(out, out_size, format, list, static_cast<int>(sizeof...(Args)));
}

// Formats into the LenString buffer `dst` (256 bytes): at most 255
// characters, with a NUL after them when there are at most 254. Returns the
// length.
int format_pstr_args(LenString *dst, const char *format, const FormatArg *args, int count);

template <typename... Args>
int format_pstr(LenString *dst, const char *format, const Args &...args) {
  const FormatArg list[sizeof...(Args) + 1] = {fmt_arg(args)..., FormatArg{}};
  return format_pstr_args(dst, format, list, static_cast<int>(sizeof...(Args)));
}

#endif
