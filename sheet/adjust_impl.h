// The state the reference-adjustment steps share with the walks that run
// them: the change being applied, the walking mode, the formula being
// rewritten, the result cache and where pre-edit forms are kept for undo.
// One adjustment runs at a time; the state lives for one walk.
#ifndef VORLA_SHEET_ADJUST_IMPL_H
#define VORLA_SHEET_ADJUST_IMPL_H

#include <cstddef>
#include <cstdint>

#include "sheet/document.h"
#include "sheet/range_walk.h"

struct ControlRecord;
struct DrawObject;

// What one reference token came to.
enum AdjustOutcome {
  ADJUST_KEPT = 0,     // followed the change, or stayed
  ADJUST_CLIPPED = 1,  // a range lost part of itself
  ADJUST_LOST = 2,     // the target is gone: the deleted-reference token
  ADJUST_SAVE = 3,     // a block range was cut down: the pre-edit form is kept
};

// The kinds of step; each named step runs the frame with one of them.
enum AdjustStepKind {
  STEP_EDIT,         // rows, columns or a block of the walked document
  STEP_EDIT_LINKED,  // the same, seen from a document that links to it
  STEP_MOVE,         // a block moved within the walked document
  STEP_CUT_OWN,      // a sheet of the walked document deleted
  STEP_CUT_LINKED,   // a sheet of a linked document deleted
};

enum { AXIS_ROWS = 0, AXIS_COLUMNS = 1 };

// The change. For edits the band and the block's span are indexes on the
// edited axis and the other axis; `delta` is added to an index at or after
// the band (+n insertion, -n deletion).
struct AdjustChange {
  WorksheetDocument *edited;
  int sheet;  // the edited sheet id
  int axis;
  bool block;
  bool insert;
  int band[2];
  int span[2];
  int delta;
  // A block move: source S and destination D, sheet ids and positions.
  int source[2][2];  // [axis][first, last]
  int dest[2][2];
  int diff[2];  // D's first - S's first, per axis
  int source_sheet, dest_sheet;
  int source_position, dest_position;
  // A sheet deletion: the document that lost the sheet, and its id.
  WorksheetDocument *cut_document;
  int cut_sheet;
};

// The formula being rewritten.
struct AdjustFormula {
  uint8_t *code;  // the work copy, or a name's definition (rewritten in place)
  size_t length;
  bool written;  // the code differs from the record's
  bool saved;    // the pre-edit form has been kept
  int lost;      // references lost or clipped
  int sheet;     // where the formula stands now
  int position[2];
  int former[2];  // and where it stood before the change
  bool moved;
  uint16_t index;   // its record (cells and controls)
  uint8_t flags;    // the record's formula flags
  CellSlot *slot;   // the cell, or null for names and controls
  uint16_t result;  // controls: the record the item takes
};

struct AdjustState {
  AdjustChange change;
  AdjustStepKind kind;
  WorksheetDocument *document;  // the walked document
  int formula_walk;             // non-zero while formula cells are walked
  int list_mode;                // non-zero while control formulas are handled
  AdjustFormula f;
  // The result cache of whole-row and whole-column steps.
  int cache_formula;  // -1: empty
  int cache_new;      // -1: the formula came through unchanged
  int cache_line;
  // Undo.
  WorksheetDocument *undo_store;  // null: nothing is saved
  bool undo_shadow;               // the store is a shadow: cells keep their sheet
  int name_index;                 // the name being handled, or -1
  int control_ordinal;            // controls met in the walk
  int control_item;
  SheetBounds *rect;  // the stored range or anchor being adjusted
};

extern AdjustState adjust;

// Runs `step` over every cell of every sheet of the document the walker's
// `mode` admits, as a formula walk; the walker's state is kept.
void adjust_walk_cells(WorksheetDocument *document, RangeWalkFn step, int mode);
// Clears the result cache.
void adjust_cache_clear();
// Runs the frame for the walker's formula cell, the name or the control
// formula set up in `adjust`, with the step kind's rules. 1 to go on, 0
// on a failure (error 21).
int adjust_formula(AdjustStepKind kind);
// The stored-range branch of the row, column and block steps and the move
// step, on adjust.rect.
void adjust_rect(AdjustStepKind kind);
// Applies the rules of `kind` to the reference token of class `op_class`
// whose operand begins at `operand`; the outcome.
int adjust_edit_token(int op_class, uint8_t *operand);
int adjust_move_token(int op_class, uint8_t *operand);
int adjust_cut_token(int op_class, uint8_t *operand);

// The stored-range branch of the move step.
void adjust_move_rect();

// The steps (RangeWalkFn): rows, columns or a block of the edited
// document, the same seen from a referring document, a block move, and
// the deletion of a sheet of the walked or of a linked document.
int adjust_step_edit();
int adjust_linked_step_edit();
int adjust_step_move();
int cut_step_own();
int cut_step_linked();

// Accounting and saving
// Accounts for a token's outcome (rewriting a lost one in place).
int adjust_token_done(int outcome, uint8_t *token, size_t size);
// Keeps the formula's (or name's) pre-edit form once, for a deletion while
// undo is not in progress. 0 with error 21.
int adjust_save_pre_edit();

// Reading and writing coordinates
// A row or column of a reference: where it is stored, whether it is
// absolute, and the index it names.
struct AdjustCoord {
  uint8_t *at;
  bool absolute;
  int axis;
  int value;
};
// Reads the coordinate at `at` (relative ones from the formula's former
// position).
AdjustCoord adjust_coord_read(uint8_t *at, bool absolute, int axis);
// Writes it back (relative ones as offsets from the formula's present
// position) when that changes the stored word.
void adjust_coord_write(const AdjustCoord &coord);
// The four coordinates of a range operand: first and last row, first and
// last column, under the corner flags.
void adjust_range_read(uint8_t *at, int flags, AdjustCoord out[4]);
// The sheets a sheet specifier (or the span of a range over sheets) names,
// an offset counting from `base_sheet`; `local` for a specifier of the
// walked document (offsets wrap around its sheets).
struct AdjustSheets {
  int first, last;  // sheet ids, -1 when none
  uint8_t *next;    // past the specifier (at the row word)
};
AdjustSheets adjust_read_sheet_ref(const WorksheetDocument *document, uint8_t *at, bool local,
                                   int base_sheet);
AdjustSheets adjust_read_sheet_span(const WorksheetDocument *document, uint8_t *at, bool local,
                                    int base_sheet, int *flags);
// The document a link byte of the walked document names (bound only), or
// null.
WorksheetDocument *adjust_linked_document(int link);
// Whether sheet `sheet` lies within the sheets first..last (by position).
bool adjust_span_holds(const WorksheetDocument *document, int first, int last, int sheet);

#endif
