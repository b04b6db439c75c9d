// Evaluation in the calculation orders by columns and by rows: instead of
// walking dependencies, every formula cell of the document's current sheet
// is evaluated in sheet order, column by column or row by row, through the
// range walker. The walk is kept in the document's dependency table
// between runs so that a run stopped by pending input goes on at the cell
// where it stopped.
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "formula/recalc_impl.h"
#include "formula/recalc_poll.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/listeners.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"

namespace {

// Whether a run must give way to pending input now.
bool input_stops_run() {
  return recalc_state.poll_interval != 0 && !recalc_state.foreground && user_hooks.input_waiting();
}

// Range walker step: evaluates the formula cell the walker stands on and
// tells the range listeners. Input is looked for before the cell, so that
// the walk resumes at a cell not yet evaluated.
int evaluate_in_order() {
  if (recalc_switches.pending && recalc_poll_countdown <= 0) {
    recalc_poll_countdown = recalc_state.poll_interval;
    if (input_stops_run()) {
      recalc_interrupted = 1;
      range_iter.resume = 1;
      return 0;
    }
  }
  recalc_evaluate_walked_cell();
  if (recalc_switches.pending) recalc_poll_countdown--;
  return 1;
}

}  // namespace

void recalc_bound_columns(WorksheetDocument *document) {
  CurrentCellGuard saved_cell;
  current_document = document;
  sheet_used_range(1);
  document->last_recalc_column = used_last_col;
}

int recalc_order_prepare(WorksheetDocument *document) {
  DependencyTable *table = deps_table_of(document);
  if (table == nullptr) return 0;
  if (table->order_walk == nullptr) {
    table->order_walk = static_cast<RangeIterState *>(mem_alloc_zero(sizeof(RangeIterState)));
    if (table->order_walk == nullptr) return 0;
  }
  const int sheet = document->current_sheet;
  const SheetRecord *record = sheet_record_of(document, sheet);
  const int last_row = record != nullptr ? record->last_row : -1;
  const int last_column =
      doc_calc_order(document) == 1 ? document->last_recalc_column : SHEET_LAST_COLUMN;
  RangeIterState &walk = *table->order_walk;
  walk = RangeIterState{};
  walk.range = RangeRef{0,
                        static_cast<int16_t>(last_row),
                        0,
                        static_cast<int16_t>(last_column),
                        document,
                        static_cast<int16_t>(sheet),
                        static_cast<int16_t>(sheet)};
  walk.mode = WALK_FORMULAS;
  walk.cell_fn = evaluate_in_order;
  return 1;
}

int recalc_by_columns_step() {
  WorksheetDocument *document = current_document;
  RangeIterState &walk = range_iter;
  const int bound = document->last_recalc_column;
  while (walk.range.first_column <= bound) {
    walk.range.last_column = walk.range.first_column;
    const int result = range_walk();
    if (recalc_interrupted) return 1;  // this column goes on next time
    if (!result) return 0;
    if (walk.range.first_column == bound) break;
    recalc_interrupted = 0;
    walk.range.first_column++;
    if (recalc_switches.pending && input_stops_run()) return 1;
  }
  doc_recalc_phase(document) = PHASE_EVALUATED;
  return 1;
}

int recalc_order_evaluate(WorksheetDocument *document) {
  DependencyTable *table = deps_table_of(document);
  if (table == nullptr || table->order_walk == nullptr) return 0;
  RangeIterState saved;
  range_iter_save(&saved);
  range_iter_restore(table->order_walk);
  recalc_interrupted = 0;
  int result = 1;
  if (doc_calc_order(document) == 1) {
    CurrentCellGuard saved_cell;
    current_document = document;
    result = recalc_by_columns_step();
  } else {
    result = range_walk();
    if (result && !recalc_interrupted) doc_recalc_phase(document) = PHASE_EVALUATED;
  }
  range_iter_save(table->order_walk);
  range_iter_restore(&saved);
  if (recalc_interrupted) return 1;  // phase 25 again once input is dealt with
  return result;
}
