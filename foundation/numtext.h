// Number text conversion: reading reals and small integers from text and
// writing numbers as text, by the 16-bit number-format code or as plain
// integers. Every real is formatted through one digit generator,
// real_to_digits, which the picture formatter shares. Decimal and thousands
// characters and the currency texts come from the international settings.
#ifndef VORLA_FOUNDATION_NUMTEXT_H
#define VORLA_FOUNDATION_NUMTEXT_H

#include <cstdint>

#include "foundation/pstring.h"

// A compiled format picture is a LenString of token bytes.
using FormatPicture = LenString;

// Number-format code: bits 0-3 digit count, bits 4-7 kind, then flags.
// Stored in documents (low byte of a cell's number-format word): do not
// renumber.
enum NumberFormatBits : uint16_t {
  NUMFMT_DIGITS_MASK = 0x000F,
  NUMFMT_KIND_MASK = 0x00F0,
  NUMFMT_PARENS = 0x0100,           // negative numbers as (n)
  NUMFMT_GROUPING = 0x0200,         // integer digits grouped by thousands
  NUMFMT_BLANK_ZERO = 0x0400,       // a value that rounds to nothing is empty
  NUMFMT_NEGATIVE_DIGITS = 0x8000,  // shown divided by 10^d, no decimals
};

// Kinds (bits 4-7 of the code). 5-13 and 15 are date and time kinds.
enum NumberFormatKind {
  NUMFMT_GENERAL = 0,
  NUMFMT_FIXED = 1,
  NUMFMT_CURRENCY = 2,
  NUMFMT_PERCENT = 3,
  NUMFMT_SCIENTIFIC = 4,
  NUMFMT_DATE_FIRST = 5,
  NUMFMT_PICTURE = 14,
  NUMFMT_DATE_LAST = 15,
};

// Result flags of format_number.
enum NumberFormatResult {
  NUMFMT_RESULT_NUMBER = 1,
  NUMFMT_RESULT_NEGATIVE = 2,
  NUMFMT_RESULT_GENERAL = 8,
};

// Modes of real_to_digits.
enum { DIGITS_FIXED = 0, DIGITS_SIGNIFICANT = 1 };

// Size the digit buffer of real_to_digits must have.
constexpr int DIGIT_BUFFER_SIZE = 32;

// Reading

// Reads a real at *cursor (NUL-terminated text) with the current decimal
// character: optional sign, mantissa, optional exponent. *out is always
// written (0 when no number is there): the double nearest the decimal text,
// an infinity beyond the range of doubles (callers refuse it), 0 below it.
// The cursor is advanced past what was consumed; the same position is
// returned. Leading blanks are not skipped.
const char *text_to_real(const char **cursor, double *out);
// Reads the run of digits at *cursor into *out (low 16 bits kept) and
// advances past it. An empty run gives 0 and success. 0 (cursor unchanged)
// when the run holds a character the class table calls a digit but that is
// not an ASCII digit.
int text_read_digits_int16(const char **cursor, int16_t *out);
// Reads the whole LenString as a 16-bit integer: blanks and "+" skipped
// anywhere, a "-" anywhere negates, low 16 bits kept. 1 with *out written;
// 0 (out untouched) when any other character occurs.
int pstr_to_int16(const LenString *text, int16_t *out);

// Writing integers

// Write the decimal text of the value (with "-" when negative) into out,
// which has room for a LenString; a NUL follows the text. Return out.
LenString *int16_to_pstr(int16_t value, LenString *out);
LenString *int_to_pstr(int32_t value, LenString *out);
LenString *int64_to_pstr(int64_t value, LenString *out);

// Text helpers

// Removes leading and trailing blanks and reduces each inner run of blanks
// to one, in place. Only the blank character counts. Returns text.
LenString *pstr_squeeze_blanks(LenString *text);

// Formatting reals

// Generates the decimal digits of *value: with mode DIGITS_FIXED, rounded
// to `count` decimals (a negative count rounds to units of 10^-count); with
// DIGITS_SIGNIFICANT, to `count` significant digits (at most 15). Rounds
// half away from zero with a bias of half a unit in the 16th significant
// digit. Writes ASCII digits (no terminator) into `digits`, which holds at
// least DIGIT_BUFFER_SIZE bytes; the value is 0.D1..Dn x 10^*exponent.
// Returns n: 0 for zero or a value that rounds to nothing (*exponent and,
// for zero, *negative left unwritten), -1 for an infinite or NaN value.
int real_to_digits(const double *value, int16_t count, int16_t mode, int16_t *exponent,
                   int16_t *negative, char *digits);
// Writes *value into out (256 bytes: at most 254 characters, then a NUL)
// by the number-format code; `picture` is used by the picture kind
// only and may be null otherwise. Returns the result flags: 1 for a number,
// +2 when shown as negative, 9 for the general kind, 0 for date and time
// kinds, the picture formatter's flags for the picture kind.
int format_number(const double *value, LenString *out, uint16_t code, const FormatPicture *picture);
// Writes the shortest digits that text_to_real reads back as the same
// double into out (256 bytes), with the current decimal character: plainly
// from 1E-7 to below 1E+15 (0.1, 123.25), else in the scientific layout
// (1E+20, 1.2345678901234568E+17). Without a decimal character, digits that
// need one stand as an integer and its exponent (15E-01). An infinite or
// NaN value is written as the general format writes it. Returns out.
LenString *real_to_exact_pstr(LenString *out, double value);

#endif
