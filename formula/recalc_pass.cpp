// Passes of the dependency walk over a document's root queues (declared in
// formula/dep_walk.h).
#include <cstring>

#include "formula/dep_index.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "formula/recalc_poll.h"
#include "formula/text_object_hooks.h"
#include "formula/walk_summary.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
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
    walk_queues(document, mode);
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
  dep_index_sweep_done(document);
  dep_index_walk_all(document);
}

int recalc_pass_interrupted(WorksheetDocument *document) {
  const DependencyTable *table = deps_table_of(document);
  return table != nullptr ? table->pass_interrupted : 0;
}
