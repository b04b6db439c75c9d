// The recalculation command's work and its two helpers: recalculating a
// range once in row order, and tracing the precedents or dependents of the
// current cell by marking cells for the selection to pick up. The command
// reads its arguments in the script layer (script/recalc_command.h).
#ifndef VORLA_FORMULA_RECALC_COMMAND_H
#define VORLA_FORMULA_RECALC_COMMAND_H

#include <cstdint>

#include "sheet/document.h"
#include "sheet/reference.h"

struct CellSlot;

// Sub-commands of the recalculation command (the byte after the command
// number). Stored in compiled scripts: do not renumber.
enum RecalcSubCommand : uint8_t {
  RECALC_CMD_NOW = 0,           // recalculate now
  RECALC_CMD_RANGE = 1,         // range: recalculate its formula cells once
  RECALC_CMD_AUTOMATIC = 2,     // raw byte: 1 automatic, 0 manual
  RECALC_CMD_ORDER = 3,         // raw byte: 0 natural, 1 by columns, 2 by rows
  RECALC_CMD_PASSES = 4,        // int16: maximum passes, no test cell
  RECALC_CMD_ITERATION = 5,     // range, real, int16: test cell, change, passes
  RECALC_CMD_POLL = 6,          // int16: poll interval (program-wide)
  RECALC_CMD_FOREGROUND = 7,    // raw byte: foreground setting (program-wide)
  RECALC_CMD_FINISH = 8,        // finish a pending recalculation
  RECALC_CMD_WALK = 9,          // range: walk its formula cells, doing nothing
  RECALC_CMD_LINK_COPIES = 10,  // raw byte: keep copies of linked documents
};

// Flags of the trace.
enum : uint16_t {
  TRACE_PRECEDENTS = 0x01,     // walk down to what the trace cell uses
  TRACE_MODE = 0x02,           // the next sweep walks in trace mode, not evaluating
  TRACE_DIRECT_ONLY = 0x04,    // only the first level is marked
  TRACE_MARK_REACHED = 0x08,   // mark reached cells of the trace document
  TRACE_UNMARK_VALUES = 0x10,  // start with every value cell marked, unmark reached ones
};

// The trace in progress: its flags and the cell it starts from. Read by
// the dependency walk and the recalculation driver.
struct TraceState {
  uint16_t flags;
  WorksheetDocument *document;
  int16_t row;
  int16_t column;
};

extern TraceState trace_state;

// A recalculation command as read: the sub-command and what it reads.
struct RecalcOrder {
  uint8_t sub;       // RecalcSubCommand
  bool read;         // false when an argument did not decode
  uint8_t setting;   // 2, 3, 7, 10: the raw byte
  int16_t number;    // 4, 6; 5: the most passes
  RangeRef range;    // 1, 9
  SheetBounds test;  // 5: the test cell's range on the current sheet
  double change;     // 5: the change at which iteration stops
};

// Carries out a recalculation command for the current document: 1, or 0
// when an argument was not read or a step failed (the decoders posted
// their errors); error 10 posted without a document. Every sub-command
// but 7 marks the document changed and raises its change counter.
int recalc_apply(const RecalcOrder *order);

// Evaluates every formula cell of the range once, row by row, without
// looking at dependencies, telling the range listeners of each cell and
// repainting the range; dependency bits, queues and dirty marks are left
// alone. Saves and restores the current cell, the code position and the
// range walker. The walk's result: 1 when it completed (also without
// formulas), 0 when a cell stopped it.
int recalc_range(const RangeRef *range);

// Traces from the current cell of the current document with the TRACE_*
// flags, leaving the changed mark on the cells found. 1, or 0 when the
// walk or the recalculation failed.
int trace_walk(int flags);

// The trace decision for a cell that the trace walk finishes or meets
// again: marks it by the trace flags and says whether to hand a flag to
// the parent item.
int trace_cell_finished(WorksheetDocument *document, CellSlot *slot, int row, int column,
                        int item_flag, int depth);

#endif
