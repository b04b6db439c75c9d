// The recalculation driver: a resumable state machine that brings every
// open worksheet document up to date. Each document carries a phase and a
// progress sub-state; one run advances the documents phase by phase
// (rebuilding dependency structures, recomputing classes, evaluation
// passes, the iteration test, the end of a sweep) until everything is
// done, a step fails, or (in a background run) input is pending, and the
// next run continues where it stopped. Also: what the worksheet model calls
// to mark cells and ask for recalculation.
#ifndef VORLA_FORMULA_RECALC_H
#define VORLA_FORMULA_RECALC_H

#include <cstdint>

#include "sheet/document.h"
#include "sheet/formula_hooks.h"

struct CellImage;
struct CellSlot;
struct RangeRef;

// The driver's own state.
struct RecalcState {
  int16_t busy;            // a run is in progress: nested runs return at once
  int16_t foreground;      // runs are not interrupted by pending input (default 1)
  int16_t once;            // forces the next idle run; cleared by every run
  uint16_t poll_interval;  // evaluation steps between looks for input; 0: never look
  uint16_t iteration;      // evaluation passes of the current sweep
  int16_t trace;           // a trace run: one pass, marks left in place
  int16_t evaluation_mode;
  uint64_t pass_evaluated_from;  // recalc_cells_evaluated when the pass started
};

extern RecalcState recalc_state;

// Document phases.
enum RecalcPhase : int16_t {
  PHASE_IDLE = 0,
  PHASE_DONE = 1,     // done for this run
  PHASE_REBUILD = 2,  // a rebuild starts here
  PHASE_CLOSURE = 3,  // marks of the link closure inside phase 2
  PHASE_CLOSURE_SEEN = 4,
  PHASE_RESET = 5,  // rebuild: reset this document's structures
  PHASE_RESET_DONE = 6,
  PHASE_CLEAR = 7,     // rebuild: clear the cells' bookkeeping
  PHASE_REGISTER = 8,  // rebuild: register every formula
  PHASE_REBUILT = 9,
  PHASE_SWEEP = 23,  // a sweep starts here
  PHASE_PASS = 24,   // one evaluation pass starts
  PHASE_EVALUATE = 25,
  PHASE_EVALUATED = 26,  // waiting for the other documents
  PHASE_ITERATE = 27,    // iteration test
  PHASE_FINISH = 28,     // sweep finished
};

// Change flags of a document.
enum : int16_t {
  RECALC_CHANGED = 0x01,        // changed since the last recalculation
  RECALC_SWEEPING = 0x02,       // a sweep started and has not finished
  RECALC_CHANGED_AGAIN = 0x04,  // changed again during the sweep
};

// Sub-states shown in the tab bar.
enum : int16_t { SUBSTATE_NONE = -1, SUBSTATE_RECALCULATING = -2, SUBSTATE_REBUILDING = -3 };

// The iteration test cell's row when the document has none.
constexpr int16_t RECALC_NO_TEST_ROW = -2;

// Where the driver keeps its words in the document record (those the model
// reads too are in sheet/formula_hooks.h).
inline int16_t &doc_recalc_phase(WorksheetDocument *d) { return d->deps_state; }
inline int16_t &doc_recalc_requested(WorksheetDocument *d) { return d->recalc_words[0]; }
// Calculation order: 0 natural, 1 by columns, 2 by rows.
inline int16_t &doc_calc_order(WorksheetDocument *d) { return d->recalc_words[1]; }
// Most evaluation passes of a sweep; 0 and 1 both give one.
inline int16_t &doc_max_passes(WorksheetDocument *d) { return d->recalc_words[2]; }

// Marking

// Stamps the document as changed now (unless its dependency state is 1)
// and sets the slot's dirty mark. Sheet, row and column are the slot's.
void recalc_mark_dirty(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column);
// The same on an image before it is packed.
void recalc_mark_dirty_image(WorksheetDocument *document, CellImage *image, int sheet, int row,
                             int column);
// Whether a change of a cell with these link flags and dependency link
// must go through recalculation: formulas refer to it (a count that is not
// a queued root's entry), it lies in a range of the range list, or a
// formula of another document refers to it.
bool cell_change_needs_recalc(const WorksheetDocument *document, uint16_t link_flags,
                              int32_t dep_link, int sheet, int row, int column);
// The part of cell_change_needs_recalc the cell's own links answer: a
// formula of this document counted into it, or one of another document.
bool cell_links_need_recalc(uint16_t link_flags, int32_t dep_link);
// Whether a range the document's formulas refer to as a whole (its range
// list, its counted ranges) may hold a cell of the block on `sheet`; when
// not, cell_links_need_recalc answers for each cell of the block.
bool recalc_block_covered(const WorksheetDocument *document, int sheet, const SheetBounds &block);
// recalc_mark_dirty for every cell of the block on `sheet` whose slot the
// caller marked already: the document is stamped once and the formulas
// that depend on the cells, in any document, are found for the next pass.
void recalc_note_block(WorksheetDocument *document, int sheet, const SheetBounds &block);
// 1 when the cell lies in a range of the document's range list kept for
// that sheet, else 0.
int doc_range_list_contains(const WorksheetDocument *document, int sheet, int row, int column);

// Running

// One run of the driver. Flag bit 0 forces it (not stopped by input); bit
// 1 leaves the current document, sheet, row and column as the run left
// them. 1, or 0 when a step failed or a phase had no handler. A nested
// call returns 1 and does nothing.
int recalculate(int flags);
// After a file was read in bulk: every formula of the document is
// registered by one rebuild and evaluated, in dependency order, by one
// forced run. 1, or 0 as recalculate gives.
int recalc_after_import(WorksheetDocument *document);
// Recalculates every formula of the document: in the order of its last
// full sweep when nothing it depends on changed since (formula/sweep_order.h),
// else after a rebuild of its dependency structures. One forced run; 1, or
// 0 as recalculate gives.
int recalc_everything(WorksheetDocument *document);
// The idle tick: runs the driver while a recalculation is pending, forced
// when the foreground setting or the once flag is set.
void recalc_idle();
// Whether recalculation has anything to do in the document: formulas, a
// dependency state to work off, documents that refer to it, or embedded
// formulas of text objects.
bool doc_has_recalc_work(const WorksheetDocument *document);
// After a change made outside in-cell entry (a script's put, a linked
// control): unless a document is being read, every document in automatic
// recalculation whose cells changed, or whose dependencies need work, asks
// for recalculation (one that has nothing to recalculate forgets its
// change instead); then, when one asked and the foreground setting or the
// once flag is on, the driver runs forced. Its result, or 0 when it did
// not run.
int recalc_schedule_auto();
// After an entry through the entry line: every open document in deferred
// recalculation that waits for one is marked to be recalculated (or, with
// nothing to recalculate, has its pending flag cleared); when any needs it
// and automatic recalculation is on, recalculation runs at once. Nothing
// while recalculation is suspended.
void recalc_schedule_pending();
// Puts the document, and through its links every linked document, into
// the evaluation pass phase; the document script hears that a sweep
// starts (event kind 23).
void recalc_start_document(WorksheetDocument *document);
// Sets the visible mark on the existing cells of `range` of the document's
// `sheet` (a pane of a window showing it): the evaluation marks those whose
// value changes, and clearing the marks repaints them.
void mark_visible_range(WorksheetDocument *document, int sheet, const SheetBounds &range);
// One step of the evaluation by columns of the current document: walks
// its prepared range column by column up to its last-column bound. Stops
// when pending input stopped a column's walk (it goes on there) or, between
// columns, when input is pending; the document's phase becomes 26 after
// the last column. 0 when a walk failed otherwise.
int recalc_by_columns_step();

#endif
