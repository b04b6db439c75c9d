// Reference text: cells and ranges written the way the reference parser
// (sheet/reference.h) reads them back: an optional sheet part and "!", or
// "S" and the 1-based sheet position ("$S" when the position is absolute)
// before the cell; the cell in A1 form ($ before an absolute column or row)
// or in R1C1 form ($ before an absolute R or C part); ".." between the two
// corners of a range.
#ifndef VORLA_SHEET_REFERENCE_TEXT_H
#define VORLA_SHEET_REFERENCE_TEXT_H

#include <cstddef>

#include "foundation/pstring.h"

// `sheet` argument: the reference carries no sheet part.
constexpr int REF_TEXT_NO_SHEET = -2;
// `style` argument: the current document's reference style.
constexpr int REF_TEXT_DOCUMENT_STYLE = -1;

// Every writer takes `flags` as the parser leaves them (RefFlagBits of
// sheet/reference.h): the four absolute marks, and per end the two bits of
// its sheet mode. A named mode (bit 0x20 for the first end, 0x80 for the
// last) writes the sheet's name, quoted where the parser needs it, and "!";
// the position modes write "S", or "$S" for mode 1, and the position + 1.
// For a named mode `sheet` is the sheet id, for a position mode the 0-based
// position; REF_TEXT_NO_SHEET writes no sheet part whatever the flags say.
// Rows and columns are 0-based and must lie in 0..0x7fff.
//
// Each writes a LenString into `out` (257 bytes) with a NUL after it and
// returns its length; -1 when the text would exceed 255 characters, a
// named sheet id has no name, or a row or column is outside the sheet (the
// text is then empty). `style` is REF_STYLE_A1, REF_STYLE_R1C1 or
// REF_TEXT_DOCUMENT_STYLE.

// One cell; a named sheet's name comes from the current document.
int cell_ref_text(LenString *out, int sheet, int row, int column, unsigned flags, int style);
// One cell with the sheet name given (used for a named mode; may be null
// when the mode is not named).
int ref_to_text(LenString *out, const LenString *sheet_name, int sheet, int row, int column,
                unsigned flags, int style);
// A range; named sheets' names come from the current document. The last
// corner's sheet part is left out when it says what the first one says.
int range_ref_text(LenString *out, int sheet1, int sheet2, int row1, int row2, int column1,
                   int column2, unsigned flags, int style);
// A range with both sheet names given (either may be null for an end whose
// mode is not named).
int range_ref_text_named(LenString *out, const LenString *name1, const LenString *name2, int sheet1,
                         int sheet2, int row1, int row2, int column1, int column2, unsigned flags,
                         int style);

// Quoting

// Room a quoted text of n characters needs: two quotes and every
// character doubled at most.
constexpr size_t ref_quoted_size(size_t n) { return 2 * n + 2; }

// Whether a document or sheet name can be written bare in reference text:
// a letter first, then letters, digits, "_" and "." only, and no "..".
bool ref_name_is_plain(const LenString *name);
// Writes the n characters of `text` into `out` (ref_quoted_size(n) bytes)
// in single quotes, each quote inside doubled, as the reference parser and
// the formula lexer read a quoted part back. Returns the length written.
size_t ref_quote_text(char *out, const char *text, size_t n);

#endif
