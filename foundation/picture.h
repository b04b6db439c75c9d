// Number format pictures: the user's text that says how a value is shown
// (digit positions, decimals, grouping, exponent, percent, literal text,
// dates and times, up to four sections) compiled once into a FormatPicture,
// a LenString of token bytes, and listed back as text. Every token is
// spelled by core message PICTURE_TOKEN_MSG_BASE + token, so the language
// follows the language of the message files; only the decimal and the
// thousands characters of the international settings and the double quote
// are fixed.
#ifndef VORLA_FOUNDATION_PICTURE_H
#define VORLA_FOUNDATION_PICTURE_H

#include <cstdint>

#include "foundation/numtext.h"
#include "foundation/pstring.h"

// Token bytes of a compiled picture. Stored in documents: do not renumber.
// PIC_LITERAL and PIC_FILL are followed by one operand byte, PIC_QUOTED by
// the literal characters and the closing double-quote byte.
enum PictureToken : uint8_t {
  PIC_LITERAL = 1,         // the operand character
  PIC_SECOND = 2,          // second, no leading zero
  PIC_SECOND_2 = 3,        // second, two digits
  PIC_MINUTE = 4,          // minute, no leading zero
  PIC_MINUTE_2 = 5,        // minute, two digits
  PIC_HOUR12 = 6,          // hour 1..12, no leading zero
  PIC_HOUR12_2 = 7,        // hour 1..12, two digits
  PIC_DAY = 8,             // day of the month, no leading zero
  PIC_DAY_2 = 9,           // day of the month, two digits
  PIC_WEEKDAY_SHORT = 10,  // short weekday name
  PIC_WEEKDAY_FULL = 11,   // full weekday name
  PIC_YEAR_2 = 12,         // year modulo 100
  PIC_YEAR_4 = 13,         // year, four digits
  PIC_MONTH = 14,          // month number, no leading zero
  PIC_MONTH_2 = 15,        // month number, two digits
  PIC_MONTH_SHORT = 16,    // short month name
  PIC_MONTH_FULL = 17,     // full month name
  PIC_AMPM_A = 18,         // AM/PM marker (any letter case)
  PIC_AMPM_B = 19,         // AM/PM marker (any letter case)
  PIC_QUOTED = 20,         // quoted literal characters
  PIC_EXP_SIGN_A = 21,     // exponent marker, sign always written
  PIC_EXP_SIGN_B = 22,     // exponent marker, sign always written
  PIC_GENERAL = 23,        // general layout, or the text itself
  PIC_SECTION = 24,        // section separator
  PIC_TEXT = 25,           // text placeholder
  PIC_PERCENT = 26,        // value times 100, the token text written
  PIC_OPT_DIGIT = 27,      // optional digit position
  PIC_ZERO_DIGIT = 28,     // zero digit position
  PIC_DECIMAL = 29,        // the decimal character
  PIC_THOUSANDS = 30,      // grouping, or division by 1000
  PIC_HOUR = 31,           // hour 0..23, no leading zero
  PIC_HOUR_2 = 32,         // hour 0..23, two digits
  PIC_FILL = 33,           // the operand repeated to fill the cell
  PIC_EXP_NEG_A = 34,      // exponent marker, sign only when negative
  PIC_EXP_NEG_B = 35,      // exponent marker, sign only when negative
  PIC_AMPM_C = 36,         // AM/PM marker (exact letter case)
  PIC_AMPM_D = 37,         // AM/PM marker (exact letter case)
  PIC_LITERAL_FIRST = 38,  // 38..45: tokens that write their own text
  PIC_LITERAL_LAST = 45,
};

enum {
  // Token k is spelled by core message PICTURE_TOKEN_MSG_BASE + k.
  PICTURE_TOKEN_MSG_BASE = 1600,
  // Entries of the token text table; 46..51 are not picture tokens but are
  // read by index by the number-format converters.
  PICTURE_TOKEN_TEXTS = 52,
  // The picture tokens proper, 0..45.
  PICTURE_TOKENS = 46,
  // compile_format_picture's answer for a compiled picture.
  PICTURE_COMPILED = -1,
};

// The token text table: entry k is core message 1600 + k as a NUL-terminated
// string in its own heap block. Valid while picture_tokens_loaded is
// non-zero; loaded once and kept for the life of the process.
extern char *picture_token_texts[PICTURE_TOKEN_TEXTS];
extern int16_t picture_tokens_loaded;

// Token texts

// 1 when the token text table is present, loading it on first use; 0 when a
// block cannot be had (error 21 posted, nothing kept).
int load_picture_tokens();
// Frees the token texts; the next use loads them again from the core
// messages then installed (at exit, and where the core table is replaced).
void unload_picture_tokens();
// 1 when all of the NUL-terminated `token` matches the text at `pos`
// without comparing past `last` (the text's last character); case is
// ignored through UpperCaseTable unless `exact_case`. An empty token never
// matches.
int picture_token_matches(const unsigned char *pos, const char *token, const unsigned char *last,
                          int exact_case);

// Compiling and listing

// Compiles the picture text held in `text` (a buffer of 256 bytes) in
// place. PICTURE_COMPILED (-1): `text` now holds the FormatPicture. A
// positive number: the 1-based position of the offending character, `text`
// unchanged; this includes the first character whose compiled form would
// not fit in 255 bytes. 0: the token texts cannot be loaded. Posts no
// error of its own: the caller reports the position.
int compile_format_picture(LenString *text);
// Lists `picture` back as picture text into `out` (a buffer of 256 bytes),
// with the current decimal and thousands characters; the text is cut at
// 255 characters. Empty when the token texts cannot be loaded. Returns
// `out`.
LenString *format_picture_to_text(const FormatPicture *picture, LenString *out);

#endif
