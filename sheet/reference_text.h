// Reference text: cells and ranges written the way the reference parser
// (sheet/reference.h) reads them back. A sheet part is a name and "!"
// (quoted unless plain), or "S" and the 1-based sheet position ("$S" when
// the position is absolute) directly before the cell; the cell in A1 style
// ($ before an absolute column or row) or R1C1 style ($ before an absolute
// R or C part); ".." between the two corners of a range.
#ifndef VORLA_SHEET_REFERENCE_TEXT_H
#define VORLA_SHEET_REFERENCE_TEXT_H

#include <cstddef>

#include "foundation/pstring.h"

// `sheet` argument of cell_ref_text and range_ref_text: no sheet part.
constexpr int REF_TEXT_NO_SHEET = -2;
// `style` argument: the current document's reference style (A1 without a
// current document). Otherwise REF_STYLE_A1 or REF_STYLE_R1C1.
constexpr int REF_TEXT_DOCUMENT_STYLE = -1;
// Bytes of an output buffer: a LenString of up to 255 characters and a NUL.
constexpr size_t REF_TEXT_SIZE = PSTR_MAX_LEN + 2;
// Bytes of the buffer of ref_index_text.
constexpr size_t REF_INDEX_TEXT_SIZE = 7;

// The writers never fail. Each writes a LenString with a NUL after it into
// `out` (REF_TEXT_SIZE bytes) and returns its length; a text that would
// pass 255 characters (only a sheet name far longer than a sheet's can do
// that) is cut there. Rows and columns are written as (index AND 0x7fff)
// + 1: callers that may hold an index outside the sheet check it first.
// `flags` are RefFlagBits (sheet/reference.h).

// Writes the 1-based number of a row or column index (index AND 0x7fff,
// plus 1) into `buffer` (REF_INDEX_TEXT_SIZE bytes) as a C string: column
// letters when `letters` is non-zero (1 = A, 27 = AA, 0x7fff gives AVLH),
// else decimal. Returns its length.
int ref_index_text(char *buffer, int index, int letters);
// One cell. The sheet part: `sheet_name` (a LenString, or null) and "!"
// when flag 0x20 is set and the name is not empty; otherwise "S" and
// `sheet_position` + 1 (after "$" when 0x10 is set) when the position is 0
// or more; otherwise none. Flag bits 0, 1, 4 and 5 are used.
int ref_to_text(LenString *out, const LenString *sheet_name, int sheet_position, int row,
                int column, unsigned flags, int style);
// One cell of sheet id `sheet` of the current document, its name and
// position taken from the document. Without a current document, or with
// sheet REF_TEXT_NO_SHEET, no sheet part.
int cell_ref_text(LenString *out, int sheet, int row, int column, unsigned flags, int style);
// A range of the current document: the first end, then, unless both ends
// and their flags are equal, ".." and the last end, written without a
// sheet part when both ends lie on one sheet (A1..B2, Sheet1!A1..Sheet3!B2).
int range_ref_text(LenString *out, int first_sheet, int last_sheet, int first_row, int last_row,
                   int first_column, int last_column, unsigned flags, int style);
// A range whose sheet parts are given as names (LenStrings, or null) and
// 0-based positions (-1: none). A given name sets the end's named bit and
// clears its absolute bit; an end named as the first end is written
// without its sheet part.
int range_ref_text_named(LenString *out, const LenString *first_name, const LenString *last_name,
                         int first_position, int last_position, int first_row, int last_row,
                         int first_column, int last_column, unsigned flags, int style);

// Quoting of names in reference text

// Room a quoted text of n characters needs: two quotes and every
// character doubled at most.
constexpr size_t ref_quoted_size(size_t n) { return 2 * n + 2; }

// Whether a document or sheet name can be written bare: a letter first,
// then letters, digits, "_" and "." only, and no ".." (which would end
// the name for the parser).
bool ref_name_is_plain(const LenString *name);
// Writes the n characters of `text` into `out` (ref_quoted_size(n) bytes)
// in single quotes, each quote inside doubled, as the reference parser and
// the formula lexer read a quoted part back. Returns the length written.
size_t ref_quote_text(char *out, const char *text, size_t n);
// Appends a document or sheet name to `out` as references write it: bare
// when plain, else quoted; the text is cut at 255 characters.
void ref_append_name(LenString *out, const LenString *name);

#endif
