// Pieces of the recognition of typed entries: the date text cursor and its
// number scanner (shared by the date and time-of-day parsers), numeric
// dates such as 12/31/1999 in the date order of the international
// settings, percentages such as 12.5%, and the clock as a serial number.
#ifndef VORLA_FOUNDATION_DATE_ENTRY_H
#define VORLA_FOUNDATION_DATE_ENTRY_H

#include <cstdint>

#include "foundation/pstring.h"

// The text the date and time parsers read numbers from: the next character
// and the count of characters left. One for the process; each parse sets
// it and reads it in one go.
struct DateTextCursor {
  const unsigned char *next;
  int16_t left;
};

extern DateTextCursor date_text_cursor;

// Cursor and numbers

// Sets the cursor to the characters of `text` (which must outlive the
// reading).
void date_text_cursor_set(const LenString *text);
// Skips characters that are not decimal digits, then reads the digits that
// follow as an unsigned 16-bit number, wrapping modulo 65536 (70000 reads
// as 4464); the cursor ends after the digits. No digits read as 0.
uint16_t text_scan_uint16();
// As text_scan_uint16 for a date field: 1 with the number in *value, or 0
// when the digits stand for more than 65535 (*value then holds the wrapped
// number), so that such a field is refused rather than read as another.
int text_scan_date_field(uint16_t *value);

// Typed entries

// Reads a numeric date: three numbers joined by single "/", "-" or "."
// characters, the last ending the text, taken as month, day and year by the
// date order of the international settings; a year of 0..99 is widened.
// Sets the date of date_fields and gives date_fields_valid; 0 when the text
// is no numeric date (date_fields then unchanged).
int parse_numeric_date(const LenString *text);
// Reads a percentage: digits with at most one decimal character, then "%"
// (a blank may stand just before it). 1 with the number / 100 in *out, or
// 0 (*out untouched). No sign, thousands character or exponent.
int parse_percent_text(const LenString *text, double *out);

// Clock

// Fills date_fields with the local date and time (hundredths 0). A clock
// that cannot be read leaves the fields as they are.
void read_clock();
// The current local date and time as a serial number, to the second. Sets
// date_fields (hundredths 0).
void now_as_serial(double *out);

#endif
