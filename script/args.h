// Statement argument decoders: each reads the next argument of a compiled
// statement at the argument cursor, advances the cursor past it and returns
// 1 when read, 0 otherwise with the error posted. Also the reading of style
// letters in argument texts.
#ifndef VORLA_SCRIPT_ARGS_H
#define VORLA_SCRIPT_ARGS_H

#include <cstdint>

#include "foundation/pstring.h"

struct RangeRef;
struct ValueRecord;

// Raised by one around the reading of an argument whose expression runs
// inside another evaluation (the put command reads its value so).
extern int16_t arg_eval_depth;

// Decoders

// The next argument as a LenString (`out` holds 256 bytes).
int arg_as_string(const unsigned char **cursor, LenString *out);
// The next argument as a 16-bit integer (clamped to 16 bits).
int arg_as_int16(const unsigned char **cursor, int16_t *out);
// The next argument as a value; a text also into `text` (256 bytes) as a
// LenString. The caller clears the value (val_clear) when done with it.
int arg_as_value(const unsigned char **cursor, ValueRecord *out, LenString *text);
// The next argument as a range reference with its document.
int arg_as_range(const unsigned char **cursor, RangeRef *out);

// Style letters

// Style bits named by letters.
enum StyleLetterBits : uint8_t {
  STYLE_BOLD = 0x01,       // B
  STYLE_ITALIC = 0x02,     // I
  STYLE_UNDERLINE = 0x04,  // U
  STYLE_OUTLINE = 0x08,    // O
  STYLE_SHADOW = 0x10,     // S
  STYLE_DOUBLE = 0x20,     // D
  STYLE_RAISED = 0x40,     // ">"
  STYLE_LOWERED = 0x80,    // "<"
};

// Reads `text` from its end: an upper-case style letter sets its bit in
// *style, a lower-case one clears it from *keep_mask (which starts with all
// bits); "<" and ">" set their bit and clear the other from the mask, "="
// clears both from the mask. Other characters are ignored. The text's
// length byte is used up (0 afterwards).
void parse_style_letters(LenString *text, uint8_t *style, uint8_t *keep_mask);

#endif
