// Conversion specifications and digit grouping shared by the number,
// money and date engines: the flags, width and precision after a "%", and
// where a grouping list puts its separators.
#ifndef VORLA_LOCALE_NUMSPEC_H
#define VORLA_LOCALE_NUMSPEC_H

#include <cstdint>

#include "locale/context.h"

// Flag bits of a conversion specification, as the engines test them.
enum GlSpecFlag : int32_t {
  GL_SPEC_GROUP = 1,  // apostrophe: group the digits
  GL_SPEC_LEFT = 2,
  GL_SPEC_PLUS = 4,
  GL_SPEC_SPACE = 8,
  GL_SPEC_ZERO = 0x10,  // only when '-' came not before it
  GL_SPEC_UPPER = 0x80,
  GL_SPEC_ALT = 0x100,
  GL_SPEC_STAR_WIDTH = 0x200,  // output: the width is the next argument
  GL_SPEC_SUPPRESS = 0x400,    // input: assignment suppressed
};

enum {
  GL_ERR_FORMAT_END = 15,  // a format that ends right after "%" and its conversion specification
  GL_ERR_SPEC_PRECISION = 45,  // '.' followed by neither '*', digits nor a letter
};

// Who reads the conversion specification: a "*" width takes an argument (output),
// suppresses the assignment (input) or is skipped (dates).
enum GlSpecMode { GL_SPEC_MODE_OUTPUT, GL_SPEC_MODE_INPUT, GL_SPEC_MODE_DATE };

struct GlConvSpec {
  int32_t flags;
  int32_t width;           // 0 when none is given
  int32_t precision;       // -1 when unset
  int32_t precision_star;  // 1: ".*", the precision is the next argument
};

// Reads flags, width and precision from `format` (just after the "%").
// Returns the place after them, or null with error 45 ('.' followed by
// neither '*', digits nor a letter) or 22 (an argument number "1$", which
// no engine can place; a ".*" precision in a date format).
const GlWchar *gl_parse_conversion_spec(LocaleContext *ctx, const GlWchar *format, GlSpecMode mode,
                                        GlConvSpec *spec);

// Where separators go among `digits` integer digits under `grouping`:
// stores at most `room` break positions, counted in digits from the right,
// and returns how many. A size of 0 or less stops grouping, except that
// with `zero_repeats` a last size of 0 repeats the size before it.
int32_t gl_group_breaks(const GlGrouping *grouping, int32_t digits, bool zero_repeats,
                        int32_t *breaks, int32_t room);

#endif
