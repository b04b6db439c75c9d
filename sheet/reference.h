// References in memory and the parser of reference text: an optional
// document and ":", an optional sheet and "!" (a name, or S and a 1-based
// position before the cell), a cell in A1 or R1C1 style, optionally ".."
// and a second cell with its own sheet; or an optional document and ":"
// followed by a defined name.
#ifndef VORLA_SHEET_REFERENCE_H
#define VORLA_SHEET_REFERENCE_H

#include <cstdint>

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

// RefFlags: absolute marks and sheet kinds of the two ends. The bits of the
// last end are those of the first shifted left by 2. A sheet's two bits
// read as a mode: 0 relative position, 1 absolute position, 2 a name not
// resolved here, 3 a name resolved to its sheet id.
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

// The parser's working record (it also receives a resolved name's range)
// and the record callers hand in for the whole result.
extern RefSpec name_range;
extern RefSpec ref_result;
// The flags of the last parse (RefFlagBits).
extern uint8_t ref_flags;
// The document part of the last parse as written (quotes and brackets
// removed), empty when the text named no document.
extern LenString ref_document_name[PSTR_MAX_LEN + 2];

// Parsing

// Parses the C string `text` as a reference (options: RefParseOptions) in
// the context of the current document and sheet. 1 and the whole result in
// `*out` (ref_flags, ref_document_name and name_index set) when valid; 0
// otherwise, `*out` then undefined. Sheet names longer than 32 characters,
// row or column numbers of 0 or above 32768, text left after the cell, a
// sheet only on the last end, and undefined names are invalid. Does not
// order the ends.
int parse_reference_text(RefSpec *out, const char *text, int options);

#endif
