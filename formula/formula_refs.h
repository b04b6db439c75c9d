// The reference lists of formula records: the reference tokens of a
// formula's code, copied once into a compact list kept beside the record,
// so that registering a formula cell and walking its precedents never read
// the bytecode again. One list serves every cell that shares the record.
#ifndef VORLA_FORMULA_FORMULA_REFS_H
#define VORLA_FORMULA_FORMULA_REFS_H

#include <cstdint>

#include "formula/reflist_decode.h"
#include "sheet/sheets.h"

// One block: this header, then `length` bytes of entries. Each entry is a
// code byte (REFCODE_*) followed by the operand bytes of one reference
// token, copied unchanged.
struct RefList {
  uint16_t length;
};

// Entry codes.
enum RefCode : uint8_t {
  REFCODE_CELL = 1,          // 1..4: both relative, row absolute,
  REFCODE_CELL_ROW_ABS = 2,  // column absolute, both absolute
  REFCODE_CELL_COL_ABS = 3,
  REFCODE_CELL_ABS = 4,
  REFCODE_RANGE = 5,
  REFCODE_NAME = 6,
  REFCODE_LINK_CELL = 7,  // 7..10 as 1..4, through a link
  REFCODE_LINK_CELL_ABS = 10,
  REFCODE_LINK_RANGE = 11,
  REFCODE_LINK_NAME = 12,
  REFCODE_SHEET_CELL = 13,      // 13..16: both relative, column absolute,
  REFCODE_SHEET_CELL_ABS = 16,  // row absolute, both absolute
  REFCODE_SHEET_RANGE = 17,
  REFCODE_LINK_SHEET_CELL = 18,  // 18..21 as 13..16, through a link
  REFCODE_LINK_SHEET_CELL_ABS = 21,
  REFCODE_LINK_SHEET_RANGE = 22,
};

// A cell or range of the formula's own sheet (codes REFCODE_CELL to
// REFCODE_RANGE), its operand at p.
inline void reflist_decode_local(uint8_t code, const uint8_t *p, int row, int column,
                                 RangeRef *out) {
  if (code == REFCODE_RANGE) {
    reflist_decode_bounds(p + 1, p[0], row, column, out);
    return;
  }
  reflist_decode_cell(p, code == REFCODE_CELL || code == REFCODE_CELL_COL_ABS,
                      code == REFCODE_CELL || code == REFCODE_CELL_ROW_ABS, row, column, out);
}

// Bytes of the work buffer a list is assembled in; a formula whose
// references need more keeps the entries that fit.
constexpr int REFLIST_BUFFER = 1024;

// A decoded entry naming a defined name carries this first sheet; its last
// sheet is the name's index and its document the one defining the name.
constexpr int16_t REFLIST_NAME_SHEET = -1;

inline const uint8_t *reflist_bytes(const RefList *list) {
  return reinterpret_cast<const uint8_t *>(list + 1);
}

// A place in a list being decoded.
struct RefListCursor {
  const uint8_t *at;
  const uint8_t *end;
};

// Building

// Builds the list of formula `index` of the document into its slot of the
// document's list table (formula_deps). 1, also when the slot holds no
// formula; 0 when the code cannot be read or memory is short (error 21
// posted), the slot then staying empty. A previous list must be freed first.
int formula_collect_refs(WorksheetDocument *document, unsigned index);
// Frees the list of formula `index`, if it has one, and empties its slot.
void formula_free_refs(WorksheetDocument *document, unsigned index);
// The list of formula `index`, or null. Owned by the document. Inline, as
// the next: every registration, walk and evaluation of a formula asks it.
inline const RefList *formula_refs(const WorksheetDocument *document, unsigned index) {
  if (document == nullptr || document->formula_deps == nullptr ||
      index >= document->formula_slot_count) {
    return nullptr;
  }
  return document->formula_deps[index];
}
// A cursor at the first entry of `list` (an empty cursor for null).
inline RefListCursor reflist_begin(const RefList *list) {
  if (list == nullptr) return RefListCursor{nullptr, nullptr};
  return RefListCursor{reflist_bytes(list), reflist_bytes(list) + list->length};
}
// Whether an entry of `list`, read for the formula cell at (row, column),
// may name `cells` cells or more: a range of the formula's own sheet that
// large, or any entry other than a cell or range of that sheet (a
// three-dimensional range, a name, a link; entries that do not read count
// too). Decodes only the bounds: cheap enough to ask before every
// evaluation.
bool reflist_names_cells(const RefList *list, int row, int column, long cells);
// How reflist_names_cells answers for `list` and `cells` wherever the
// formula stands: the same for every cell (no range that large, or an
// absolute one or an entry of another kind), or by its cell (a range with
// a relative corner, which may wrap at the sheet's edge). A formula shared
// by many cells is asked once. FIXED answers as ALWAYS and says more: the
// list holds no range with a relative corner and no entry of another kind,
// so its ranges that large are the same ones from every cell.
enum RefListSpan {
  REFLIST_SPAN_NEVER,
  REFLIST_SPAN_ALWAYS,
  REFLIST_SPAN_BY_CELL,
  REFLIST_SPAN_FIXED
};
RefListSpan reflist_span(const RefList *list, long cells);

// Offsets from a formula cell: rows first_row..last_row and columns
// first_column..last_column from it, as stored (a relative row or column
// wraps at the sheet's edge).
struct RefListOffsets {
  int16_t first_row, last_row, first_column, last_column;
};
// The offsets of the entry at the cursor when it is a cell or range of the
// formula's own sheet with every row and column relative, in order; false
// for any other entry (the cursor does not move).
bool reflist_relative_offsets(const RefListCursor &cursor, RefListOffsets *out);
// Whether an entry of `list` naming cells of the formula's own sheet holds
// cell (target_row, target_column) when read for the formula cell at (row,
// column). Entries of other kinds are passed over.
bool reflist_reads_local(const RefList *list, int row, int column, int target_row,
                         int target_column);

// Decoding

// reflist_next for any entry.
int reflist_next_entry(RefListCursor *cursor, WorksheetDocument *document, int sheet, int row,
                       int column, int mark_links, RangeRef *out);
// Decodes the entry at the cursor for the formula cell (document, sheet,
// row, column) into *out and moves the cursor past it. 1 when the entry
// gives a range or a name reference (first sheet REFLIST_NAME_SHEET),
// 0 when it is skipped (a link to a document neither open nor copied, an
// unknown name or sheet). With `mark_links` a link decoded through loses
// its not-yet-used mark. At the end of the list: 0 with the cursor left.
// A cell or range of the formula's own sheet, as nearly every entry is,
// is decoded here, inline.
inline int reflist_next(RefListCursor *cursor, WorksheetDocument *document, int sheet, int row,
                        int column, int mark_links, RangeRef *out) {
  const uint8_t *at = cursor->at;
  if (at == nullptr || at >= cursor->end || at[0] < REFCODE_CELL || at[0] > REFCODE_RANGE ||
      document == nullptr || sheet < 0) {
    return reflist_next_entry(cursor, document, sheet, row, column, mark_links, out);
  }
  const bool range = at[0] == REFCODE_RANGE;
  const long operand = range ? 9 : 4;
  if (cursor->end - at - 1 < operand) {
    return reflist_next_entry(cursor, document, sheet, row, column, mark_links, out);
  }
  cursor->at = at + 1 + operand;
  out->document = document;
  out->first_sheet = out->last_sheet = static_cast<int16_t>(sheet);
  reflist_decode_local(at[0], at + 1, row, column, out);
  if (range) range_normalize(out, nullptr);
  if (sheet_position(document, sheet) >= 0) return 1;
  out->first_sheet = out->last_sheet = -1;
  return 0;
}
// Resolves name `name_index` of `name_document` into *out, for dependency
// tracking and the name list. A name whose code goes through a link
// resolves only while the linked document is open and lists
// `name_document` among its back links; a name of a linked document only
// in that open document, when the link keeps no copy. With `mark_links`
// the link loses its not-yet-used mark. 1 with the range, 0 when the name
// gives none (also a name whose definition was deleted).
int scan_formula_refs(RangeRef *out, WorksheetDocument *name_document, int name_index,
                      int mark_links);

#endif
