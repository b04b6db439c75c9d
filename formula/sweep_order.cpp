#include "formula/sweep_order.h"

#include <algorithm>

#include "formula/dep_graph.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/formula_refs.h"
#include "formula/recalc.h"
#include "formula/recalc_poll.h"
#include "formula/value_stack.h"
#include "formula/walk_summary.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

namespace {

bool kept(const SweepOrder *order) { return order->wanted || recalc_switches.keep_orders; }

SweepOrder *order_of(WorksheetDocument *document) {
  return document != nullptr && document->deps_table != nullptr ? &document->deps_table->order
                                                                : nullptr;
}

// Whether a pass over the document evaluates its formulas in an order that
// the trail can stand for: natural order, evaluating (not tracing), no cycle,
// every reference decoded, and no other document evaluated with it.
bool order_applies(const WorksheetDocument *document) {
  const DependencyTable *table = document->deps_table;
  return table != nullptr && doc_calc_order(const_cast<WorksheetDocument *>(document)) == 0 &&
         recalc_state.evaluation_mode == WALK_EVALUATE &&
         table->queues[RECALC_CLASS_CYCLE].live == 0 && table->unresolved_count == 0 &&
         document->formula_cell_count > 0 && doc_walked_alone(document);
}

void stop_recording(SweepOrder *order) {
  order->recording = 0;
  order->valid = 0;
  cell_trail_clear(&order->cells);
}

bool is_formula(const CellSlot *slot) {
  return (slot->state & (CELL_FORMULA | CELL_ERASED)) == CELL_FORMULA;
}

// Every cell of a range the formula names is evaluated before it, as the
// walk would have finished it: what functions keep of the range (a lookup
// index, a shared sum) holds for the rest of the pass, as it does when the
// walk keeps the range's summary.
int keep_finished(void *context, const WalkRef *ref) {
  const auto *document = static_cast<const WorksheetDocument *>(context);
  if (ref->document != document || ref->first_row < 0 || ref->first_column < 0 ||
      ref->last_row < ref->first_row || ref->last_column < ref->first_column) {
    return 1;
  }
  const long cells =
      (ref->last_row - ref->first_row + 1L) * (ref->last_column - ref->first_column + 1L);
  if (cells < WALK_SUMMARY_CELLS_MIN) return 1;
  int first = sheet_position(document, ref->first_sheet);
  int last = sheet_position(document, ref->last_sheet);
  if (first < 0 || last < 0) return 1;
  if (first > last) std::swap(first, last);
  for (int position = first; position <= last; position++) {
    const int sheet = sheet_at_position(document, position);
    if (sheet < 0) continue;
    walk_summary_keep(document, sheet, ref->first_row, ref->last_row, ref->first_column,
                      ref->last_column, RangeSummary{false, -1, -1, -1});
  }
  return 1;
}

// Evaluates the formula cell at (sheet, row, column) as the walk's
// evaluation does; false when the cell is no longer a formula.
bool evaluate_at(WorksheetDocument *document, int sheet, int row, int column) {
  const CellSlot *slot = cell_slot_find(document, sheet, row, column);
  if (slot == nullptr || !is_formula(slot)) return false;
  const unsigned formula = slot->payload.ext->formula;
  const RefList *list = formula_refs(document, formula);
  if (list == nullptr || reflist_names_ranges(list)) {
    walk_ref_source(document, formula, sheet, row, column, 1, keep_finished, document);
  }
  current_document = document;
  current_sheet = static_cast<int16_t>(sheet);
  current_row = static_cast<int16_t>(row);
  current_column = static_cast<int16_t>(column);
  evaluate_cell();
  recalc_poll_countdown--;
  return true;
}

// The tab bar's progress: a third more at every third of the cells.
void show_progress(WorksheetDocument *document, int64_t done, int64_t total) {
  while (document->recalc_substate < static_cast<int16_t>(done * 3 / total) &&
         document->recalc_substate <= 2) {
    document->recalc_substate++;
  }
}

}  // namespace

void sweep_order_note_change(WorksheetDocument *document) {
  SweepOrder *order = order_of(document);
  if (order == nullptr) return;
  order->changes++;
  order->quiet = 0;
}

void sweep_order_forget(WorksheetDocument *document) {
  SweepOrder *order = order_of(document);
  if (order == nullptr || (!order->valid && !order->recording && !order->replay)) return;
  stop_recording(order);
  order->replay = 0;
}

void sweep_order_free(SweepOrder *order) {
  cell_trail_free(&order->cells);
  stop_recording(order);
  order->replay = 0;
  order->replayed = 0;
  order->wanted = 0;
}

void sweep_order_pass_begin(WorksheetDocument *document, int mode, bool first_pass) {
  SweepOrder *order = order_of(document);
  if (order == nullptr || order->replay) return;
  order->replayed = 0;
  // An evaluation pass that walks only the roots a change touched keeps
  // the order. The class pass walks every root; its order serves the
  // evaluation pass after it when that pass cannot be broken off.
  const bool takes = mode == WALK_CLASS
                         ? recalc_state.foreground || recalc_state.poll_interval == 0
                         : kept(order) && first_pass && dep_index_walks_all(document->deps_table);
  if (!takes || !order_applies(document)) return;
  stop_recording(order);
  order->recording = static_cast<int8_t>(mode == WALK_CLASS ? 2 : 1);
  order->pass_start = order->changes;
}

void sweep_order_add(WorksheetDocument *document, int sheet, int row, int column) {
  SweepOrder *order = &document->deps_table->order;
  if (!cell_trail_add(&order->cells, sheet, row, column)) {
    // As any structure of dependency tracking: the next run rebuilds.
    stop_recording(order);
    document->recalc_phase = DEPS_NO_MEMORY;
  }
}

void sweep_order_pass_end(WorksheetDocument *document, bool complete) {
  SweepOrder *order = order_of(document);
  if (order == nullptr || !order->recording) return;
  const bool whole = complete && order->changes == order->pass_start &&
                     order->cells.cells == document->formula_cell_count && order_applies(document);
  if (!whole || !cell_trail_close(&order->cells)) {
    stop_recording(order);
    if (whole) document->recalc_phase = DEPS_NO_MEMORY;
    return;
  }
  // The class pass's order is the evaluation's: the coming pass replays it.
  if (order->recording == 2) order->replay = 1;
  order->recording = 0;
  order->valid = 1;
  cell_trail_fit(&order->cells);
}

void sweep_order_sweep_done(WorksheetDocument *document, bool settled) {
  SweepOrder *order = order_of(document);
  if (order == nullptr) return;
  order->replay = 0;
  order->replayed = 0;
  order->quiet = settled ? 1 : 0;
}

bool sweep_order_request(WorksheetDocument *document) {
  SweepOrder *order = order_of(document);
  if (order == nullptr) return false;
  order->wanted = 1;
  if (!order->valid || !order->quiet) return false;
  if (doc_deps_state(document) != DEPS_CONSISTENT || document->deps_table->pass_interrupted ||
      order->cells.cells != document->formula_cell_count || !order_applies(document) ||
      !(recalc_state.foreground || recalc_state.poll_interval == 0)) {
    return false;
  }
  order->replay = 1;
  return true;
}

bool sweep_order_replaying(const WorksheetDocument *document) {
  return document->deps_table != nullptr && document->deps_table->order.replay;
}

bool sweep_order_replayed(const WorksheetDocument *document) {
  return document->deps_table != nullptr && document->deps_table->order.replayed;
}

void sweep_order_replay(WorksheetDocument *document) {
  SweepOrder *order = &document->deps_table->order;
  order->replay = 0;
  CurrentCellGuard saved_cell;
  const uint8_t *const saved_pc = vm_pc;
  const bool has_stack = vm_stack.base != nullptr;
  const uint32_t saved_sp = has_stack ? vstack_index(vm_sp) : 0;
  const int64_t total = order->cells.cells;
  int64_t done = 0;
  // An evaluation that changes a formula forgets the order (and empties
  // it): the replay ends there.
  TrailCursor cursor{};
  while (order->valid && cell_trail_next(&order->cells, &cursor)) {
    if (!evaluate_at(document, cursor.cell.sheet, cursor.cell.row, cursor.cell.column)) {
      sweep_order_forget(document);
    }
    // The tab bar's progress, every 4096 cells.
    if ((++done & 0xfff) == 0) show_progress(document, done, total);
  }
  show_progress(document, done, total);
  order->replayed = 1;
  if (!order->valid) {
    // The formulas after the change are evaluated by a rebuild.
    doc_deps_state(document) = DEPS_REBUILD;
    doc_change_flags(document) |= RECALC_CHANGED_AGAIN;
  } else if (!kept(order)) {
    // Taken for this sweep alone.
    sweep_order_free(order);
    order->replayed = 1;
  }
  saved_cell.restore();
  vm_pc = saved_pc;
  if (has_stack) vm_sp = vstack_at(saved_sp);
}
