// Passes of the dependency walk over a document's root queues (declared in
// formula/dep_walk.h), and the order of a past sweep taken during a pass
// and replayed in place of one (declared in formula/sweep_order.h).
#include <algorithm>
#include <cstring>
#include <iterator>

#include "formula/dep_index.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/formula_refs.h"
#include "formula/recalc.h"
#include "formula/recalc_poll.h"
#include "formula/recalc_schedule.h"
#include "formula/sweep_order.h"
#include "formula/text_object_hooks.h"
#include "formula/value_stack.h"
#include "formula/walk_summary.h"
#include "sheet/cell_storage.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"

int16_t recalc_circular;
uint64_t recalc_roots_walked;

namespace {

// A root whose class changed leaves its queue: a cycle root that formulas
// refer to stops being a root, any other moves to the queue of its class.
void move_root(WorksheetDocument *document, int queue, int32_t index, const QueueEntry &entry,
               int cls) {
  CellSlot *slot = cell_slot_find(document, entry.sheet, entry.cell.row, entry.cell.column);
  if (slot == nullptr) return;
  if (queue == RECALC_CLASS_CYCLE && slot->dep_link > 0) {
    recalc_queue_remove(document, -1, entry.sheet, entry.cell.row, entry.cell.column);
    slot->link_flags &= static_cast<uint16_t>(~DEPS_QUEUED);
    return;
  }
  // The evaluation visits the roots in another order than the class pass.
  sweep_order_forget(document);
  if (queue != RECALC_CLASS_CYCLE) slot->dep_link = 0;
  const int32_t moved = recalc_queue_move(document, queue, index, cls);
  slot = cell_slot_find(document, entry.sheet, entry.cell.row, entry.cell.column);
  if (moved >= 0 && cls != RECALC_CLASS_CYCLE && slot != nullptr) slot->dep_link = moved;
}

// Whether a pass in `mode` walks only the touched roots of `queue`: the
// class-0 roots of an evaluation pass and of the reset after it, unless
// the document walks every root this sweep. Other queues hold roots
// evaluated on every pass; the class, mark-reset and trace passes walk
// every root.
bool touched_only(const DependencyTable *table, int queue, int mode) {
  return queue == RECALC_CLASS_ORDINARY && (mode == WALK_EVALUATE || mode == WALK_RESET) &&
         !dep_index_walks_all(table);
}

// The first entry of the queue at or after `index` that the pass walks;
// the queue's used count when there is none.
int32_t next_entry(const DependencyTable *table, int queue, int32_t index, int mode) {
  if (!touched_only(table, queue, mode)) return index;
  const int32_t next = dep_index_next_root(table, index);
  return next < 0 ? table->queues[queue].used : next;
}

// The evaluation pass's look for input: true when it must stop.
bool poll_input() {
  if (--recalc_poll_countdown >= 0) return false;
  recalc_poll_countdown = recalc_state.poll_interval;
  return recalc_state.poll_interval != 0 && !recalc_state.foreground && user_hooks.input_waiting();
}

// The text objects of every sheet, with the document current.
void refresh_text_objects(WorksheetDocument *document, DependencyTable *table, int mode) {
  WorksheetDocument *saved = current_document;
  current_document = document;
  for (int p = 0; p < document->sheet_count; p++) {
    const SheetRecord &record = document->sheets[p];
    recalc_refresh_text_objects(record.objects, table, record.sheet_id, mode);
  }
  current_document = saved;
}

// Walks the roots of the queues from the resume point.
void walk_queues(WorksheetDocument *document, int mode) {
  DependencyTable *table = deps_table_of(document);
  if (table == nullptr) return;
  const bool evaluating = mode == WALK_EVALUATE || mode == WALK_TRACE;
  if (evaluating && !table->pass_interrupted) {
    // Formulas whose references did not decode are evaluated on every pass.
    dep_index_seed_unresolved(document);
    table = deps_table_of(document);
    if (table == nullptr) return;
  }
  table->pass_interrupted = 0;
  uint32_t total = 0;
  if (mode == WALK_EVALUATE) {
    for (int queue = 0; queue < DEPS_QUEUES; queue++) {
      total += static_cast<uint32_t>(touched_only(table, queue, mode) ? table->touched.count
                                                                      : table->queues[queue].live);
    }
  }
  for (int queue = table->resume_queue; queue < DEPS_QUEUES; queue++) {
    const int32_t start_live = table->queues[queue].live;
    int32_t handled = 0;
    int32_t index = queue == table->resume_queue ? table->resume_entry : 0;
    for (index = next_entry(table, queue, index, mode);
         index < table->queues[queue].used && handled < start_live;
         index = next_entry(table, queue, index + 1, mode)) {
      const QueueEntry entry = table->queues[queue].entries[index];
      if (entry.sheet == -1) continue;
      handled++;
      walk_class_accumulator = 0;
      if (evaluating) recalc_roots_walked++;
      deps_walk(document, entry.sheet, entry.cell.row, entry.cell.column, mode);
      table = deps_table_of(document);
      if (table == nullptr) return;
      if (mode == WALK_EVALUATE && total != 0) {
        table->progress++;
        while (document->recalc_substate < static_cast<int16_t>(table->progress * 3 / total) &&
               document->recalc_substate <= 2) {
          document->recalc_substate++;
        }
      }
      if (mode == WALK_CLASS && walk_class_accumulator != queue) {
        move_root(document, queue, index, entry, walk_class_accumulator);
      }
      if (mode == WALK_EVALUATE && poll_input()) {
        table->pass_interrupted = 1;
        table->resume_queue = static_cast<uint16_t>(queue);
        table->resume_entry = index;
        return;
      }
    }
    table->resume_entry = 0;
  }
  if (mode == WALK_CLASS) recalc_circular = table->queues[RECALC_CLASS_CYCLE].live > 0 ? 1 : 0;
}

// Whether a reset pass in `mode` may clear the marks cell by cell instead
// of walking: it would walk every root of a document whose walks stay in
// its own cells, so it would reach every cell a walk marked. (A trace's
// reset keeps the marks of cells it does not reach.)
bool clears_by_cells(const WorksheetDocument *document, const DependencyTable *table, int mode) {
  if (mode != WALK_RESET && mode != WALK_RESET_MARKS) return false;
  return (mode == WALK_RESET_MARKS || dep_index_walks_all(table) ||
          sweep_order_replayed(document)) &&
         !recalc_state.trace && doc_calc_order(const_cast<WorksheetDocument *>(document)) == 0 &&
         doc_walked_alone(document);
}

// What the reset walk in `mode` clears, cleared on every stored cell.
void clear_marks_by_cells(WorksheetDocument *document, int mode) {
  const auto marks = static_cast<uint8_t>(mode == WALK_RESET ? ~CELL_MARK_RECALC : 0xff);
  const auto state = static_cast<uint8_t>(~CELL_PASS_MARK);
  for (int p = 0; p < document->sheet_count; p++) {
    const SheetRecord &record = document->sheets[p];
    for (int row = 0; row <= record.last_row; row++) {
      RowVector *vector = record.rows[row];
      if (vector == nullptr) continue;
      for (int column = vector->first; column <= vector->last; column++) {
        CellSlot *slot = row_slot(vector, column);
        slot->marks &= marks;
        slot->state &= state;
      }
    }
  }
}

// Whether the pass in `mode` walks below reached formulas only
// (walk_stack.reached_only): an evaluation pass over the touched roots of a
// document whose formulas are all ordinary, and the resets after it, while
// the reached marks show everything its changes reach. None of this starts
// to hold within a sweep, so a reset never leaves what its evaluation
// marked.
bool walks_reached_only(WorksheetDocument *document, const DependencyTable *table, int mode) {
  return (mode == WALK_EVALUATE || mode == WALK_RESET) && doc_calc_order(document) == 0 &&
         dep_index_reached_whole(table) && recalc_classes_ordinary(document);
}

void queue_pass(WorksheetDocument *document, int mode) {
  DependencyTable *table = deps_table_of(document);
  if (table == nullptr) return;
  if (mode == WALK_EVALUATE && sweep_order_replaying(document)) {
    sweep_order_replay(document);
  } else if (clears_by_cells(document, table, mode)) {
    clear_marks_by_cells(document, mode);
  } else {
    const bool records = mode == WALK_CLASS || (mode == WALK_EVALUATE && !table->pass_interrupted);
    if (records) sweep_order_pass_begin(document, mode, recalc_state.iteration <= 1);
    if (mode == WALK_CLASS) recalc_classes_pass_begin(table);
    walk_stack.reached_only = walks_reached_only(document, table, mode);
    walk_queues(document, mode);
    walk_stack.reached_only = false;
    // The class pass is never broken off: it walked every root.
    if (mode == WALK_CLASS) recalc_classes_pass_end(document, true);
    if (mode == WALK_EVALUATE || mode == WALK_CLASS) {
      sweep_order_pass_end(document, !recalc_pass_interrupted(document));
    }
  }
  table = document->deps_table;
  if (table == nullptr || table->pass_interrupted) return;
  if (mode == WALK_EVALUATE || mode == WALK_RESET) {
    table->resume_queue = 0;
    table->resume_entry = 0;
    table->progress = 0;
    refresh_text_objects(document, table, mode);
  }
}

}  // namespace

void recalc_queue_pass(WorksheetDocument *document, int mode) {
  walk_summary_pass_begin();
  queue_pass(document, mode);
  walk_summary_pass_end();
}

void recalc_abandon_pass(WorksheetDocument *document) {
  if (recalc_state.foreground) return;
  DependencyTable *table = deps_table_of(document);
  if (table == nullptr) return;
  const int16_t saved_foreground = recalc_state.foreground;
  recalc_state.foreground = 1;
  document->recalc_substate = SUBSTATE_NONE;
  const int last_queue = table->resume_queue;
  const int32_t last_entry = table->resume_entry;
  for (int queue = 0; queue <= last_queue && queue < DEPS_QUEUES; queue++) {
    table = deps_table_of(document);
    const int32_t end = queue == last_queue ? last_entry + 1 : table->queues[queue].used;
    for (int32_t index = next_entry(table, queue, 0, WALK_RESET);
         index < end && index < table->queues[queue].used;
         index = next_entry(table, queue, index + 1, WALK_RESET)) {
      const QueueEntry entry = table->queues[queue].entries[index];
      if (entry.sheet == -1) continue;
      deps_walk(document, entry.sheet, entry.cell.row, entry.cell.column, WALK_RESET);
      table = deps_table_of(document);
    }
  }
  table->pass_interrupted = 0;
  table->resume_queue = 0;
  table->resume_entry = 0;
  table->progress = 0;
  recalc_state.foreground = saved_foreground;
}

void recalc_queues_reset(WorksheetDocument *document) {
  DependencyTable *table = deps_table_of(document);
  if (table == nullptr) return;
  for (int32_t i = 0; i < table->user_count; i++) {
    table->users[i].user = nullptr;
    table->users[i].uses = 0;
    table->users[i].flags = 0;
  }
  table->flagged_users = 0;
  for (RecalcQueue &queue : table->queues) {
    for (int32_t i = 0; i < queue.used; i++) {
      queue.entries[i].sheet = -1;
      queue.entries[i].next_free = i + 1 < queue.used ? i + 1 : QUEUE_NO_FREE;
    }
    queue.free_head = queue.used > 0 ? 0 : QUEUE_NO_FREE;
    queue.live = 0;
  }
  // Every entry is free: the touched ones mean nothing any more, and the
  // formulas registered again are all dirty.
  sweep_order_forget(document);
  recalc_classes_forget(table);
  dep_index_sweep_done(document);
  dep_index_walk_all(document);
}

int recalc_pass_interrupted(WorksheetDocument *document) {
  const DependencyTable *table = deps_table_of(document);
  return table != nullptr ? table->pass_interrupted : 0;
}

// The order of a past sweep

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

// What reflist_span said of the formulas a replay met last, by formula
// index: most sheets share a few formulas over many cells.
struct SpanCache {
  struct Entry {
    const RefList *list;
    unsigned formula;
    RefListSpan span;
  };
  Entry entries[64];
  // By entry, for fixed ranges: the summary generation they were kept in
  // (0 never). Apart, so that an entry stays two words.
  uint32_t kept[64];
};

// Whether the formula's references may name a range the walk would keep a
// summary of, for its cell at (row, column), that this generation has not
// kept yet: a formula whose large ranges are the same from every cell keeps
// them once, not once a cell (a keep leaves the generation as it is, so the
// walk that follows the answer keeps them).
bool names_summarised_range(SpanCache *cache, const RefList *list, unsigned formula, int row,
                            int column) {
  if (list == nullptr) return true;
  const size_t at = formula % std::size(cache->entries);
  SpanCache::Entry &entry = cache->entries[at];
  if (entry.list != list || entry.formula != formula) {
    entry = {list, formula, reflist_span(list, WALK_SUMMARY_CELLS_MIN)};
    cache->kept[at] = 0;
  }
  if (entry.span == REFLIST_SPAN_BY_CELL) {
    return reflist_names_cells(list, row, column, WALK_SUMMARY_CELLS_MIN);
  }
  if (entry.span != REFLIST_SPAN_FIXED) return entry.span == REFLIST_SPAN_ALWAYS;
  const uint32_t now = walk_summary_generation();
  if (cache->kept[at] == now) return false;
  cache->kept[at] = now;
  return true;
}

// Evaluates the formula cell at (sheet, row, column) as the walk's
// evaluation does; false when the cell is no longer a formula.
bool evaluate_at(WorksheetDocument *document, SpanCache *spans, int sheet, int row, int column) {
  CellSlot *slot = cell_slot_find(document, sheet, row, column);
  if (slot == nullptr || !is_formula(slot)) return false;
  const unsigned formula = slot->formula;
  const RefList *list = formula_refs(document, formula);
  // Only ranges the walk would keep a summary of need it: smaller ones are
  // read cell by cell.
  if (names_summarised_range(spans, list, formula, row, column)) {
    walk_ref_source(document, formula, sheet, row, column, 1, keep_finished, document);
    // The walk may have made cells and moved the row.
    slot = cell_slot_find(document, sheet, row, column);
  }
  current_document = document;
  current_sheet = static_cast<int16_t>(sheet);
  current_row = static_cast<int16_t>(row);
  current_column = static_cast<int16_t>(column);
  evaluate_cell_slot(slot);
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

void sweep_order_all_dirty(WorksheetDocument *document) {
  SweepOrder *order = order_of(document);
  if (order != nullptr) order->all_dirty = 1;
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
  order->all_dirty = 0;
}

void sweep_order_pass_begin(WorksheetDocument *document, int mode, bool first_pass) {
  SweepOrder *order = order_of(document);
  if (order == nullptr || order->replay) return;
  order->replayed = 0;
  // An evaluation pass that walks only the roots a change touched keeps
  // the order. The class pass walks every root; its order serves the
  // evaluation pass after it when that pass evaluates every formula (after
  // a rebuild) and cannot be broken off.
  const bool takes =
      mode == WALK_CLASS
          ? order->all_dirty && (recalc_state.foreground || recalc_state.poll_interval == 0)
          : kept(order) && first_pass && dep_index_walks_all(document->deps_table);
  if (!takes || !order_applies(document)) return;
  stop_recording(order);
  order->recording = static_cast<int8_t>(mode == WALK_CLASS ? 2 : 1);
  order->pass_start = order->changes;
}

void sweep_order_add(WorksheetDocument *document, int sheet, int row, int column) {
  sweep_order_add_run(document, sheet, row, column, 1, 0, 0);
}

void sweep_order_add_run(WorksheetDocument *document, int sheet, int row, int column, int32_t count,
                         int step_rows, int step_columns) {
  SweepOrder *order = &document->deps_table->order;
  if (!cell_trail_add_run(&order->cells, sheet, row, column, count, step_rows, step_columns)) {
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
  order->all_dirty = 0;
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
  SpanCache spans{};
  while (order->valid && cell_trail_next(&order->cells, &cursor)) {
    if (!evaluate_at(document, &spans, cursor.cell.sheet, cursor.cell.row, cursor.cell.column)) {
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
