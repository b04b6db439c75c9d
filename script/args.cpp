#include "script/args.h"

#include "foundation/errors.h"

// The decoders stand in until the statement decoder arrives: no argument
// can be read, so each reports an argument of the wrong kind.
enum { ERR_ARGUMENT_KIND = 12 };

int16_t arg_eval_depth = 0;

int arg_as_string(const unsigned char ** /*cursor*/, LenString *out) {
  out[0] = 0;
  report_error(ERR_ARGUMENT_KIND);
  return 0;
}

int arg_as_int16(const unsigned char ** /*cursor*/, int16_t * /*out*/) {
  report_error(ERR_ARGUMENT_KIND);
  return 0;
}

int arg_as_value(const unsigned char ** /*cursor*/, ValueRecord * /*out*/, LenString *text) {
  text[0] = 0;
  report_error(ERR_ARGUMENT_KIND);
  return 0;
}

int arg_as_range(const unsigned char ** /*cursor*/, RangeRef * /*out*/) {
  report_error(ERR_ARGUMENT_KIND);
  return 0;
}

void parse_style_letters(LenString *text, uint8_t *style, uint8_t *keep_mask) {
  *style = 0;
  *keep_mask = 0xFF;
  static const char kLetters[] = "BIUOSD";
  for (; text[0] > 0; text[0]--) {
    unsigned char c = text[text[0]];
    for (int bit = 0; kLetters[bit] != 0; bit++) {
      if (c == kLetters[bit])
        *style |= static_cast<uint8_t>(1 << bit);
      else if (c == kLetters[bit] + ('a' - 'A'))
        *keep_mask &= static_cast<uint8_t>(~(1 << bit));
    }
    if (c == '<') {
      *style |= STYLE_LOWERED;
      *keep_mask &= static_cast<uint8_t>(~STYLE_RAISED);
    } else if (c == '>') {
      *style |= STYLE_RAISED;
      *keep_mask &= static_cast<uint8_t>(~STYLE_LOWERED);
    } else if (c == '=') {
      *keep_mask &= static_cast<uint8_t>(~(STYLE_RAISED | STYLE_LOWERED));
    }
  }
}
