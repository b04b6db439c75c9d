// The range walker. Most operations on many cells (clearing, formatting,
// recalculation, protection checks, searching, text export, block
// operations) visit the stored cells of a rectangular range on one or more
// sheets through it, row by row, calling a function per cell or per row.
// Its whole state is one global record, so a callback reads the current
// cell without arguments; an operation that walks while another walk may be
// running brackets its walk with range_iter_save and range_iter_restore.
// Only stored slots are visited: absent rows and columns outside a row
// vector cost nothing and only set the clipped flag.
//
// Also here: the selection walker over a worksheet window's selection, the
// protection check, clearing a range, the used-range helpers and the
// selection-list helpers.
#ifndef VORLA_SHEET_RANGE_WALK_H
#define VORLA_SHEET_RANGE_WALK_H

#include <cstdint>

#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/selection.h"

struct SheetView;
struct WindowRecord;

// A per-cell (or per-row) step: 0 stops the walk.
using RangeWalkFn = int (*)();
// The preparation step of the selection walker, run before each range.
using RangePrepareFn = void (*)();

// Cell filters of the per-cell walk (RangeIterState::mode).
enum RangeWalkMode : int16_t {
  WALK_EVERY_SLOT = 0,    // every slot between start and end, empty ones too
  WALK_NON_EMPTY = 1,     // kind-and-state byte not 0
  WALK_VALUES = 2,        // kind above 1 and not erased
  WALK_FORMULAS = 3,      // live formula cells
  WALK_NON_FORMULAS = 4,  // all but live formula cells
  WALK_CLEAR_RECALC = 5,  // no callback: clears the recalculation mark (below)
  WALK_NUMBERS = 6,       // kind 5
  WALK_CLEAR_LINKS = 7,   // no callback: clears link flags 0-4 and the dependency link
};

// Flags of sel_for_each_range.
enum : int {
  SEL_WALK_MAKE_CELLS = 0x01,  // create storage first (not for whole rows or columns)
  SEL_WALK_CHECK_PROTECTION = 0x02,
  SEL_WALK_MAKE_ALWAYS = 0x04,  // with 0x01: create storage for whole rows and columns too
};

// The value walk_saw_marks takes when a walked cell has display marks.
constexpr int16_t WALK_SAW_MARKS = 513;

// The walker's state. A walk leaves it behind (callers read the clipped
// flag and the current position after it); the walker never resets the
// callbacks.
struct RangeIterState {
  RangeRef range;          // rows, columns, document, first and last sheet id
  int16_t sheet;           // sheet id being walked
  int16_t position;        // its display position
  int16_t first_position;  // display positions of the sheets to walk
  int16_t last_position;
  int16_t row;
  int16_t column;
  int16_t row_first_column;  // columns the current row vector covers
  int16_t row_last_column;
  uint16_t clipped;          // part of the range had no storage (never cleared here)
  uint16_t resume;           // set by a step that stops to be continued later
  int16_t no_unpack;         // while non-zero `cell` is not filled
  uint16_t row_changed;      // set by a step that reallocated the row vector
  int16_t mode;              // RangeWalkMode
  CellImage cell;            // the current cell, unpacked
  CellSlot *slot;            // the slot being visited
  RowVector *row_vector;     // the row vector being walked
  RangeWalkFn cell_fn;       // per cell (per row in the row walk); 0 stops
  RangeWalkFn row_start_fn;  // or null: before a row's first cell; 0 stops
  RangeWalkFn row_end_fn;    // or null: after a row's last cell; its result
                             // becomes the walk's
};

// The walker's one state.
extern RangeIterState range_iter;
// Set to WALK_SAW_MARKS when an unpacked cell has any display mark (marks
// bits 0-3); callers of the selection walker clear it before and test it
// after.
extern int16_t walk_saw_marks;
// Results of the used-range helpers.
extern int16_t used_last_row;
extern int16_t used_last_col;

// Saving the state

// Copies the state into `buffer` (when given) and clears it to zeros.
void range_iter_save(RangeIterState *buffer);
// Copies `buffer` back into the state.
void range_iter_restore(const RangeIterState *buffer);

// Walking

// Per-cell walk of the state's range; the sheets are walked in display
// order whichever id is given first. The last step result (non-zero:
// completed). With the resume flag set, continues at the stored sheet,
// row and column, visiting that cell again.
int range_walk();
// Walks `range` in `mode` with `cell_fn` (and `row_end_fn` after each row,
// or null), the walker's state kept around the walk, so that it may run
// inside another walk. The walk's result.
int range_walk_saved(const RangeRef &range, int mode, RangeWalkFn cell_fn, RangeWalkFn row_end_fn);
// Per-row walk: the cell step runs once for each row vector in the range.
int range_walk_rows();
// Creates storage for every cell of the state's range. 0 (the failing
// sheet's rows trimmed again, error 21 posted) when memory runs out.
int range_make_cells();

// The selection

// Walks every cell-range item of `list` on the current sheet of the
// document: protection check first (flag 0x02), then the prepare step,
// then, when a cell step is given, storage creation (flag 0x01, see
// SEL_WALK_*) and the walk; then repaints the item with `change_flags` and
// `repaint_options` and notifies the range listeners with `notify_kind`.
// 0 when the check, storage or a step stopped it (earlier items keep their
// changes); else 1. The state's range, document and cell step are set.
int sel_walk_items(WorksheetDocument *document, const SelectionItem *list, RangeWalkFn cell_fn,
                   int flags, RangePrepareFn prepare, uint16_t change_flags,
                   uint16_t repaint_options, int notify_kind);
// sel_walk_items over the view's document and selection.
int sel_for_each_range(const SheetView *view, RangeWalkFn cell_fn, int flags,
                       RangePrepareFn prepare, uint16_t change_flags, uint16_t repaint_options,
                       int notify_kind);
// sel_for_each_range on the front view with change flags 0x580, the
// state saved and restored around it; 1 without a front view.
int sel_for_each_range_saved(RangeWalkFn cell_fn, RangePrepareFn prepare, int flags,
                             uint16_t repaint_options, int notify_kind);

// Protection and clearing

// For a protected document: 0 when the state's range holds locked cells,
// with message 1020 (their count and the first one's reference) posted as
// error 1020. 1 otherwise. The state is left as it was. `per_cell` is the
// selection walker's make-cells flag; every stored cell is checked either
// way.
int range_check_unprotected(int per_cell);
// Removes the content of every cell of the state's range (dependents
// updated); with `trim_rows` each row vector is trimmed after its row. 0
// when the protection check fails (nothing cleared); else 1. The state's
// steps and mode are kept.
int range_clear_cells(int trim_rows);
// Looks the cell up and removes its content, dependents updated.
void cell_clear(WorksheetDocument *document, int sheet, int row, int column);

// Used range

// Sets used_last_row to the last row with a row vector and used_last_col
// to the largest last column of those vectors, starting from the range's
// first row and column. With `whole_sheet` every row and column of the
// current document's current sheet (the state saved and restored); else the
// state's range on its document's current sheet (a null document: the
// current document). The state's cell step is kept.
void sheet_used_range(int whole_sheet);
// Replaces a last row or column of 0x7fff in `range` by the used range of
// the document's current sheet. The state is saved and restored.
void range_clip_to_used(WorksheetDocument *document, RangeRef *range);
// sheet_used_range of the whole current sheet, raised to the bottom row
// and right column of every drawing object of that sheet.
void sheet_used_range_with_objects();
// Whether two rectangles overlap; a first row of -2 in either is no
// rectangle.
bool range_overlaps(const SheetBounds *a, const SheetBounds *b);

// Selection lists

// The rows and columns of the first cell-range item: 1, or 0 when there is
// none.
int sel_list_first_range(const SelectionItem *list, SheetBounds *out);
// The first three cell-range items: 1 only when there are three.
int sel_list_three_ranges(const SelectionItem *list, SheetBounds *first, SheetBounds *second,
                          SheetBounds *third);
// Copies the head item into `copy` and every following item into new
// blocks. 0 (error 21 posted) when memory runs out; the copy then ends at
// the last item made.
int sel_list_copy(const SelectionItem *list, SelectionItem *copy);

#endif
