// The order in which a sweep evaluated every formula of a document, kept
// so that a later full recalculation evaluates the formulas in that order
// straight away: no rebuild of the dependency structures, no walk from the
// roots and no reset walk after it.
//
// The order is taken from the class pass of a rebuild, for the evaluation
// pass after it; and, for a document that asked for a full recalculation
// once (every document while recalc_switches.keep_orders is set), kept
// from it or from the first evaluation pass of a sweep that walks every root and
// evaluates every formula cell once (the sweep after a rebuild), in the
// natural order, when the document has no cycle, no
// reference that did not decode and no link with another document. It
// holds until a formula is registered or unregistered, names or the
// structure of the documents change, or the dependency structures are
// rebuilt. It is used only when no cell has changed since the last sweep
// ended, so no cell carries a dirty mark that a walk would have to clear.
//
// Cells are kept as a trail (formula/cell_trail.h): a sheet filled by rows
// or columns costs a few bytes a run of them. The functions are the passes'
// (formula/recalc_pass.cpp).
#ifndef VORLA_FORMULA_SWEEP_ORDER_H
#define VORLA_FORMULA_SWEEP_ORDER_H

#include <cstdint>

#include "formula/cell_trail.h"

struct WorksheetDocument;

// One per dependency table.
struct SweepOrder {
  CellTrail cells;      // the formula cells in order
  uint32_t changes;     // cells marked dirty since the document was made
  uint32_t pass_start;  // `changes` when the recording pass started
  int8_t recording;     // the pass under way adds the cells it evaluates
  int8_t valid;         // the cells are a complete order
  int8_t replay;        // the next evaluation pass replays the order
  int8_t replayed;      // the pass replayed them: the reset after it has nothing to do
  int8_t quiet;         // no cell changed since the last sweep ended
  int8_t wanted;        // full recalculations were asked for: orders are taken
  int8_t all_dirty;     // a rebuild marked every formula cell dirty; until its sweep ends
};

// A cell of the document was marked dirty.
void sweep_order_note_change(WorksheetDocument *document);
// A rebuild registered every formula cell of the document and marked each
// dirty: its next evaluation pass evaluates them all.
void sweep_order_all_dirty(WorksheetDocument *document);
// The document's order no longer holds (a formula or the structure changed).
void sweep_order_forget(WorksheetDocument *document);
// Frees the order.
void sweep_order_free(SweepOrder *order);

// An evaluation or class pass (`mode`) of the document starts from its
// first root; `first_pass`: the first evaluation pass of its sweep. When
// the order can be taken, the pass records it: the evaluation pass of a
// document that asked for full recalculations, and the class pass after a
// rebuild, whose order the evaluation pass after it replays instead of
// walking (the two walks finish the formula cells in the same order when
// no root changes its class, and the evaluation evaluates them all). A
// class pass asked for by a formula entered evaluates nothing more than
// the walk would: only the dirty formulas and what depends on them.
void sweep_order_pass_begin(WorksheetDocument *document, int mode, bool first_pass);
// The evaluation of the formula cell, or its class, during a recording
// pass.
// When memory runs out the document's dependency state becomes 4.
void sweep_order_add(WorksheetDocument *document, int sheet, int row, int column);
// The same for `count` cells from (row, column) on, each `step_rows` and
// `step_columns` on from the one before.
void sweep_order_add_run(WorksheetDocument *document, int sheet, int row, int column, int32_t count,
                         int step_rows, int step_columns);
// The pass ended (`complete`: not broken off by input): the recorded order
// holds when it has every formula cell and no cell changed meanwhile.
void sweep_order_pass_end(WorksheetDocument *document, bool complete);
// The document's sweep ended; `settled` when no change came during it.
void sweep_order_sweep_done(WorksheetDocument *document, bool settled);

// Asks that the next evaluation pass of the document replay its order.
// False (nothing asked) unless the order holds, the dependency structures
// are consistent and no cell changed since the last sweep ended; the
// document's sweeps take orders from now on.
bool sweep_order_request(WorksheetDocument *document);
// Whether the document's coming evaluation pass replays its order.
bool sweep_order_replaying(const WorksheetDocument *document);
// Evaluates every formula cell of the order, in order. An order the
// document did not ask for is freed after it.
void sweep_order_replay(WorksheetDocument *document);
// Whether the document's last evaluation pass replayed its order (so its
// reset may clear the marks cell by cell: the replay walked nothing).
bool sweep_order_replayed(const WorksheetDocument *document);

#endif
