// Finding a cell and storing a typed value into it. Every reader goes
// through cell_lookup, which leaves the cell unpacked in the shared lookup
// state; every writer of a typed value goes through store_cell, which
// makes room, builds the content, packs it, keeps the cell counts and then
// schedules recalculation or tells the change listeners.
#ifndef VORLA_SHEET_CELL_STORE_H
#define VORLA_SHEET_CELL_STORE_H

#include <cstddef>
#include <cstdint>

#include "sheet/cell_storage.h"

struct RangeRef;
struct SheetBounds;
struct ValueRecord;
struct WorksheetDocument;

// Value kind argument of store_cell.
enum : int16_t {
  STORE_NUMBER = 0,   // the template's value.number; kind 5
  STORE_TEXT = 1,     // the text argument; kind 2 up to 9 characters, else 3
  STORE_FORMULA = 2,  // the bytecode argument and its length (also any other code)
  STORE_ERROR = 3,    // the template's value.error; kind 4
  STORE_DATUM = 4,    // the template's value.datum (NUL-terminated) and extra
};

// What the chart getters report of a cell: the text attributes of its
// style entry and its number-format word.
struct ChartCellAttributes {
  uint32_t color;     // text colour, its kind byte included
  int16_t font_size;  // points
  uint8_t style;      // style bits
  uint8_t reserved;
  const LenString *font_name;  // borrowed from the style table
  uint16_t format;             // a format without family reads as general (0x0a)
  const uint8_t *picture;      // the style's compiled picture, borrowed, or null
};

// The lookup state, written only by cell_lookup: the looked-up row vector
// and bounds, the slot (null: no such cell) and the unpacked cell (the
// default image for a missing, empty or erased cell). Any later lookup
// overwrites it: copy the image to keep it across another cell operation.
extern CellCursor cell_lookup_state;

// The default number-format word of the application, reported for empty
// cells by the chart getters.
extern uint16_t cell_default_format;

// Lookup

// Finds the cell and sets the lookup state. Sheet -2 is the current sheet
// of the current document (the shared current sheet without one). An
// empty or erased cell reads as the default image but keeps its link flags
// and dependency link.
void cell_lookup(const WorksheetDocument *document, int sheet, int row, int column);
// The cell's number when it holds one (kind 5, not erased), else 0.
void cell_number_value(const WorksheetDocument *document, int sheet, int row, int column,
                       double *out);

// Storing

// Stores a value of `value_kind` (STORE_*) into the cell; sheet -2 is the
// document's current sheet. `data` is the text (LenString) or the bytecode
// of `length` bytes; `tmpl` gives the value for numbers, errors and datums,
// the format word, style index, cell marks and locked bit. Takes a style
// reference and, for formulas, a formula-record reference. The old long
// text, datum copy, formula and style references are NOT released: the
// caller does that first. 0 on failure with the cell unchanged.
int store_cell(WorksheetDocument *document, int sheet, int row, int column, const uint8_t *data,
               const CellImage *tmpl, int value_kind, size_t length);
// What store_cell_in_slot did.
enum SlotStore { SLOT_STORE_FAILED = 0, SLOT_STORED = 1, SLOT_STORE_TO_NOTE = 2 };
// store_cell for a value (not a formula) into the slot of the cell at
// (sheet id, row, column) that the caller found in its row vector, with
// `image` the slot's content unpacked (the new content on return): no
// row is sized and no sheet looked up, for stores of many cells row by
// row. A range listener told of the change may move row vectors: the
// caller finds its slots again after one is told. `covered`: a range of
// the document's lists may hold the cell (recalc_block_covered); false
// spares the look. A change formulas depend on is left to the caller to
// note (SLOT_STORE_TO_NOTE, the slot marked; recalc_note_block), so that
// many are noted at once.
SlotStore store_cell_in_slot(WorksheetDocument *document, int sheet, int row, int column,
                             CellSlot *slot, CellImage *image, const uint8_t *data,
                             const CellImage *tmpl, int value_kind, bool covered);
// Widens `block` (first row -1: no cell yet, or cells of row `row`) to hold the cell
// at `column` of that row, for one recalc_note_block of the row's stores.
void cell_store_note_cell(SheetBounds *block, int row, int column);
// store_cell_in_slot for a number (the template's value.number) into a
// slot that holds nothing (kind 0, no marks, format or style), without
// unpacking it: for an import filling fresh rows.
SlotStore store_number_in_empty_slot(WorksheetDocument *document, int sheet, int row, int column,
                                     CellSlot *slot, const CellImage *tmpl, bool covered);
// Overwrites the first cell of `range` with a computed value of type 0,
// 2, 4 or 8 (others are ignored, result 1). A cell holding a formula is
// never overwritten: 0, nothing posted. The cell's old content, an erased
// one too, is given back first, so on a failure (0, error posted) it is
// left empty. `format` and `style` are used only for a cell that read as
// empty. Errors 1015 (locked cell of a protected document) and 1000 (cell
// linked to a control) leave the cell as it was.
int store_cell_result(const RangeRef *range, const ValueRecord *value, uint16_t format,
                      uint16_t style);

// Chart getters: the cell at (origin row + row offset, origin column +
// column offset) of `sheet` of the current worksheet window's document.
// `origin` is a record whose first 16-bit field is a row and whose third
// is a column; a null origin or a negative origin row gives 0.

// 1 and the number when the cell holds a number (not erased).
int chart_cell_number(const int16_t *origin, int sheet, int row_offset, int column_offset,
                      double *out);
// Fills `out` from the cell's style entry and format word; 1 when the cell
// has a value. A null origin works on the cell of the lookup just made.
int chart_cell_attributes(const int16_t *origin, int sheet, int row_offset, int column_offset,
                          ChartCellAttributes *out);
// The cell's display text (never the formula text) into `text` (256 bytes)
// and its attributes; 1 when the cell has a value.
int chart_cell_text(const int16_t *origin, int sheet, int row_offset, int column_offset,
                    LenString *text, ChartCellAttributes *out);

#endif
