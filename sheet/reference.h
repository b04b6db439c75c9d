// References in memory and the parser of reference text.
//
// Reference text: an optional document and ":", an optional sheet and "!"
// (a name, quoted with single quotes where needed) or "S" and a 1-based
// sheet position before the cell, a cell in A1 style ([$]letters[$]row)
// or R1C1 style ([$]R row [$]C column), optionally ".." and a second cell
// with a sheet part of its own; or an optional document and ":" followed
// by a defined name. Letters are compared through the upper-case table, so
// r1c1 and s2a1 are read too. Both styles are read whatever the document's
// style; sheet/reference_text.h writes them.
#ifndef VORLA_SHEET_REFERENCE_H
#define VORLA_SHEET_REFERENCE_H

#include <cstdint>
#include <utility>

#include "foundation/pstring.h"
#include "sheet/document.h"

// A range in memory. Rows and columns 0..0x7fff; a last row or column of
// 0x7fff means to the end. Sheets are sheet ids: -2 the current sheet, -1
// none or invalid.
struct RangeRef {
  int16_t first_row;
  int16_t last_row;
  int16_t first_column;
  int16_t last_column;
  WorksheetDocument *document;  // null for a document that is not open
  int16_t first_sheet;
  int16_t last_sheet;
};

// Bytes of a sheet-name field: a LenString of at most 32 characters, the
// rest zero-filled.
constexpr int SHEET_NAME_FIELD = SHEET_NAME_MAX + 2;

// The parser's full result, with the sheet parts as written.
struct RefSpec {
  RangeRef range;
  LenString first_sheet_name[SHEET_NAME_FIELD];  // empty: no name
  LenString last_sheet_name[SHEET_NAME_FIELD];
  int16_t first_sheet_position;  // 0-based, from an S<n> part; -1 none
  int16_t last_sheet_position;
};

// RefFlags: absolute marks and sheet kinds of the two ends, one byte. The
// bits of the last end are those of the first shifted left by 2. A sheet's
// two bits read as a mode: 0 relative position, 1 absolute position, 2 a
// name not resolved here, 3 a name resolved to its sheet id.
enum RefFlagBits : uint8_t {
  REF_FIRST_ROW_ABS = 0x01,
  REF_FIRST_COL_ABS = 0x02,
  REF_LAST_ROW_ABS = 0x04,
  REF_LAST_COL_ABS = 0x08,
  REF_FIRST_SHEET_ABS = 0x10,
  REF_FIRST_SHEET_NAMED = 0x20,
  REF_LAST_SHEET_ABS = 0x40,
  REF_LAST_SHEET_NAMED = 0x80,
};

// Options of parse_reference_text.
enum RefParseOptions {
  // The formula compiler's mode: a document that is not open is accepted
  // and registered as a link of the current document.
  REF_PARSE_KEEP_UNRESOLVED = 0x01,
  // Script text: closed documents are not looked for in the link table.
  REF_PARSE_NO_LINKS = 0x02,
  // The text followed a ":" that makes it relative to the current
  // document: it may not name a document of its own.
  REF_PARSE_DOCUMENT_RELATIVE = 0x04,
};

// Bytes of a token buffer: at most 255 characters, a NUL after them.
constexpr int REF_TOKEN_SIZE = PSTR_MAX_LEN + 2;

// The parser's working record. It also receives a resolved name's range
// (sheet/names.h), and keeps its content after a parse: callers read its
// names and positions right after a successful parse.
extern RefSpec name_range;
// The record a caller hands in for the whole result.
extern RefSpec ref_result;
// The flags of the last parse (RefFlagBits).
extern uint8_t ref_flags;
// The document part of the last parse as written (quotes and brackets
// removed), empty when the text named no document.
extern LenString ref_document_name[REF_TOKEN_SIZE];
// The parser's text cursor.
extern const char *ref_cursor;

// Parsing

// Parses the C string `text` as a reference in the context of the current
// document and sheet (options: RefParseOptions). 1 when valid, 0 otherwise
// (no message is posted). ref_flags, ref_document_name, name_range and
// name_index (-1 unless the text was a defined name) are left set. Does
// not order the ends: callers call range_normalize or
// range_normalize_sheets.
//
// Into a RangeRef: a sheet given by position becomes the id of the sheet
// at that position; a position beyond the sheets, or a sheet that is
// still unknown, makes the reference invalid when it has a document.
int parse_reference_text(RangeRef *destination, const char *text, int options);
// The same into a RefSpec (ref_result, or the caller's own), whole: sheet
// names and positions as written, ids only where resolved.
int parse_reference_text(RefSpec *destination, const char *text, int options);

// The parser's steps

// Scans one token at ref_cursor into `out` (REF_TOKEN_SIZE bytes, a NUL
// after the text) and leaves the cursor on the character that ended it. A
// leading quote opens a quoted token, then a "[" a bracketed one; neither
// is copied, nor the closing quote or "]"; a doubled quote inside quotes is
// one quote. Outside quotes and brackets "!", ":" and ".." end the token
// (not consumed); after a closing quote or "]" any character does. 0 for a
// token of more than 255 characters.
int ref_scan_token(LenString *out);
// Whether a token is in R1C1 form: after an optional S and digit, an "R"
// followed by digits and then by a further character (R1 is the A1 cell
// in column R).
bool ref_token_is_r1c1(const LenString *token);
// Reads the ASCII digits at token[*pos + 1] onward and advances *pos past
// them. The number, or 0 when there is none or it exceeds 32768.
int ref_parse_digits(const LenString *token, int *pos);
// Parses the token as a cell into the last end of name_range (row,
// column, sheet position; the sheet id becomes -1 when a position is
// given) and ORs the last end's bits into ref_flags. A numbered sheet part
// is read only when the end names no sheet (`sheet_named` 0). 1 when the
// whole token is a cell with row and column 1..32768.
int ref_parse_cell(const LenString *token, int sheet_named);
// Finds the document that a reference's document part names: an open
// document by name (case ignored) or full path (exactly); else, unless
// `options` say script text, a link of the current document to a closed
// document, searched from the last entry (its shadow record, possibly
// null, is the document). Else, with REF_PARSE_KEEP_UNRESOLVED and a
// current document, registers the name as a link and gives null. 1 with
// *out set, or 0.
int doc_find_for_reference(const LenString *name, int options, WorksheetDocument **out);
// The id of the sheet named `name` in `document`, or -1 (also for a
// document that is not open).
int ref_find_sheet(const WorksheetDocument *document, const LenString *name);

// Ordering

// Puts the rows and the columns of the range in order, exchanging the
// matching absolute bits of *flags (flags may be null). Inline: the
// registration of formulas orders every range it meets.
inline void range_normalize(RangeRef *range, uint8_t *flags) {
  uint8_t f = flags != nullptr ? *flags : 0;
  if (range->last_row < range->first_row) {
    std::swap(range->first_row, range->last_row);
    f = static_cast<uint8_t>((f & ~0x05) | ((f & 0x01) << 2) | ((f & 0x04) >> 2));
  }
  if (range->last_column < range->first_column) {
    std::swap(range->first_column, range->last_column);
    f = static_cast<uint8_t>((f & ~0x0A) | ((f & 0x02) << 2) | ((f & 0x08) >> 2));
  }
  if (flags != nullptr) *flags = f;
}
// range_normalize, then the sheets: with a document a sheet of -2 takes
// the other end's sheet and an unknown sheet makes both -1; the ends are
// swapped into display order (positions and names with them when `range`
// is the head of name_range or ref_result) with their sheet bits. Without
// a document both sheets become -1.
void range_normalize_sheets(RangeRef *range, uint8_t *flags);
// The same for a whole RefSpec.
void range_normalize_sheets(RefSpec *parsed, uint8_t *flags);
// Every row and column of every sheet of the document, from its first to
// its last sheet in display order (sheets -1 for a null document).
void range_whole_document(WorksheetDocument *document, RangeRef *range);

#endif
