#include "formula/sweep_order.h"

#include "formula/dep_graph.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "formula/recalc_poll.h"
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/row_table.h"

namespace {

constexpr int32_t kFirstRuns = 16;
constexpr uint16_t kRunMost = UINT16_MAX;

SweepOrder *order_of(WorksheetDocument *document) {
  return document != nullptr && document->deps_table != nullptr ? &document->deps_table->order
                                                                : nullptr;
}

bool has_named_link(const DocLink *links, int count) {
  for (int i = 0; links != nullptr && i < count; i++) {
    if (links[i].name != nullptr) return true;
  }
  return false;
}

// Whether a pass over the document evaluates its formulas in an order that
// the runs can stand for: natural order, evaluating (not tracing), no cycle,
// every reference decoded, and no other document evaluated with it.
bool order_applies(const WorksheetDocument *document) {
  const DependencyTable *table = document->deps_table;
  return table != nullptr && doc_calc_order(const_cast<WorksheetDocument *>(document)) == 0 &&
         recalc_state.evaluation_mode == WALK_EVALUATE &&
         table->queues[RECALC_CLASS_CYCLE].live == 0 && table->unresolved_count == 0 &&
         document->formula_cell_count > 0 &&
         !has_named_link(document->links, document->link_count) &&
         !has_named_link(document->referrers, document->referrer_count);
}

// Whether the cell extends the last run; a run of one cell takes the
// direction of its first neighbour.
bool extends(OrderRun *run, int sheet, int row, int column) {
  if (run->sheet != sheet || run->count == kRunMost) return false;
  if (run->count == 1) {
    if (row == run->row && column == run->column + 1) {
      run->down = 0;
      return true;
    }
    if (column == run->column && row == run->row + 1) {
      run->down = 1;
      return true;
    }
    return false;
  }
  if (run->down) return column == run->column && row == run->row + run->count;
  return row == run->row && column == run->column + run->count;
}

void stop_recording(SweepOrder *order) {
  order->recording = 0;
  order->valid = 0;
  order->run_count = 0;
  order->cells = 0;
}

// Evaluates the formula cell at (sheet, row, column) as the walk's
// evaluation does; false when the cell is no longer a formula (the
// evaluation then counts nothing).
bool evaluate_at(WorksheetDocument *document, int sheet, int row, int column) {
  current_document = document;
  current_sheet = static_cast<int16_t>(sheet);
  current_row = static_cast<int16_t>(row);
  current_column = static_cast<int16_t>(column);
  const uint64_t evaluated = recalc_cells_evaluated;
  evaluate_cell();
  recalc_poll_countdown--;
  return recalc_cells_evaluated != evaluated;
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
  mem_free_and_null(&order->runs);
  order->run_capacity = 0;
  stop_recording(order);
  order->replay = 0;
  order->replayed = 0;
  order->wanted = 0;
}

void sweep_order_pass_begin(WorksheetDocument *document, bool first_pass) {
  SweepOrder *order = order_of(document);
  // A pass that walks only the roots a change touched keeps the order.
  if (order == nullptr || order->replay || !order->wanted || !first_pass ||
      !order_applies(document) || !dep_index_walks_all(document->deps_table)) {
    return;
  }
  stop_recording(order);
  order->recording = 1;
  order->pass_start = order->changes;
}

void sweep_order_add(SweepOrder *order, int sheet, int row, int column) {
  if (order->run_count > 0 && extends(&order->runs[order->run_count - 1], sheet, row, column)) {
    order->runs[order->run_count - 1].count++;
    order->cells++;
    return;
  }
  if (order->run_count == order->run_capacity &&
      !dep_grow(&order->runs, &order->run_capacity, kFirstRuns, INT32_MAX)) {
    stop_recording(order);
    return;
  }
  order->runs[order->run_count++] = {static_cast<int16_t>(sheet), static_cast<int16_t>(row),
                                     static_cast<int16_t>(column), 1, 0};
  order->cells++;
}

void sweep_order_pass_end(WorksheetDocument *document, bool complete) {
  SweepOrder *order = order_of(document);
  if (order == nullptr || !order->recording) return;
  const bool whole = complete && order->changes == order->pass_start &&
                     order->cells == document->formula_cell_count && order_applies(document);
  if (!whole) {
    stop_recording(order);
    return;
  }
  order->recording = 0;
  order->valid = 1;
  // A sheet filled in a regular way leaves most of the room unused.
  if (order->run_capacity > order->run_count + kFirstRuns) {
    auto *runs = static_cast<OrderRun *>(
        mem_realloc(order->runs, static_cast<size_t>(order->run_count) * sizeof(OrderRun)));
    if (runs != nullptr) {
      order->runs = runs;
      order->run_capacity = order->run_count;
    }
  }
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
      order->cells != document->formula_cell_count || !order_applies(document)) {
    return false;
  }
  order->replay = 1;
  return true;
}

bool sweep_order_replaying(const WorksheetDocument *document) {
  return document->deps_table != nullptr && document->deps_table->order.replay;
}

void sweep_order_replay(WorksheetDocument *document) {
  SweepOrder *order = &document->deps_table->order;
  order->replay = 0;
  CurrentCellGuard saved_cell;
  const uint8_t *const saved_pc = vm_pc;
  const bool has_stack = vm_stack.base != nullptr;
  const uint32_t saved_sp = has_stack ? vstack_index(vm_sp) : 0;
  int64_t done = 0;
  // An evaluation may store cells and so move the runs' table: each run is
  // read afresh.
  for (int32_t r = 0; r < order->run_count && order->valid; r++) {
    const OrderRun run = order->runs[r];
    for (int k = 0; k < run.count; k++) {
      const int row = run.down ? run.row + k : run.row;
      const int column = run.down ? run.column : run.column + k;
      if (!evaluate_at(document, run.sheet, row, column)) sweep_order_forget(document);
    }
    done += run.count;
    show_progress(document, done, order->cells);
  }
  order->replayed = 1;
  // A formula that changed on the way left the order incomplete: the
  // formulas after it are evaluated by a rebuild.
  if (!order->valid) {
    doc_deps_state(document) = DEPS_REBUILD;
    doc_change_flags(document) |= RECALC_CHANGED_AGAIN;
  }
  saved_cell.restore();
  vm_pc = saved_pc;
  if (has_stack) vm_sp = vstack_at(saved_sp);
}

bool sweep_order_skip_reset(WorksheetDocument *document) {
  SweepOrder *order = order_of(document);
  if (order == nullptr || !order->replayed) return false;
  order->replayed = 0;
  return true;
}
