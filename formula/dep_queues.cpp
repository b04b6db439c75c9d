// The dependency table of a document and its four queues of roots.
#include <cassert>
#include <cstdint>
#include <initializer_list>

#include "formula/dep_graph.h"
#include "formula/dep_index.h"
#include "formula/dependencies.h"
#include "formula/range_cover.h"
#include "foundation/memory.h"
#include "sheet/document.h"

namespace {

// Only a consistent state gives way, so a state that already reports something else, such as
// DEPS_NO_MEMORY after a failed allocation, is kept.
void set_state_if_consistent(WorksheetDocument *document, int16_t state) {
  if (document->recalc_phase == DEPS_CONSISTENT) document->recalc_phase = state;
}

// The counts go to zero with the array, so the next add finds `used` equal to `capacity` and
// allocates afresh. A `free_head` left behind would send that add into the freed entries.
void queue_reset(RecalcQueue *queue) {
  mem_free_and_null(&queue->entries);
  queue->used = 0;
  queue->capacity = 0;
  queue->live = 0;
  queue->free_head = QUEUE_NO_FREE;
}

// A freed entry has sheet -1, so it matches no search for a real sheet number.
bool same_position(const QueueEntry &entry, int sheet, int row, int column) {
  return entry.sheet == sheet && entry.cell.row == row && entry.cell.column == column;
}

// The entry must be live. Its slot stays in the array, so the indexes held for other entries
// remain valid. Freed slots form a chain, last freed first: after freeing 2 and then 5,
// `free_head` is 5 and its `next_free` is 2, so the next two adds get 5 and then 2.
void queue_free_entry(RecalcQueue *queue, int32_t index) {
  QueueEntry &entry = queue->entries[index];
  entry.sheet = -1;
  entry.next_free = queue->free_head;
  queue->free_head = index;
  queue->live--;
}

// The first live entry of the queue at the position, or -1.
int32_t queue_find(const RecalcQueue *queue, int sheet, int row, int column) {
  // The bound is `used`, not `live`, because freed slots lie among the live ones.
  for (int32_t i = 0; i < queue->used; i++) {
    if (same_position(queue->entries[i], sheet, row, column)) return i;
  }
  return -1;
}

}  // namespace

int deps_table_create(WorksheetDocument *document) {
  if (document->deps_table != nullptr) return 1;
  auto *table = static_cast<DependencyTable *>(mem_alloc_zero(sizeof(DependencyTable)));
  if (table == nullptr) return 0;
  // Zeroed memory is not enough here, as 0 is a valid entry index.
  for (RecalcQueue &queue : table->queues) queue.free_head = QUEUE_NO_FREE;
  table->range_list_free = RANGE_LIST_FREE_UNKNOWN;
  document->deps_table = table;
  dep_index_mark_stale(document);
  return 1;
}

// Creates the table on first use. Null means memory ran out, so callers must test the result.
DependencyTable *deps_table_of(WorksheetDocument *document) {
  if (document->deps_table == nullptr && !deps_table_create(document)) {
    document->recalc_phase = DEPS_NO_MEMORY;
  }
  return document->deps_table;
}

// All queue indexes handed out earlier become invalid. With `free_it` zero, the emptied table
// stays attached and can be filled again.
void deps_table_clear(WorksheetDocument *document, int free_it) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr) return;
  table->pass_interrupted = 0;
  table->resume_queue = 0;
  table->resume_entry = 0;
  table->progress = 0;
  for (RecalcQueue &queue : table->queues) queue_reset(&queue);
  table->user_count = 0;
  table->flagged_users = 0;
  mem_free_and_null(&table->users);
  dep_index_table_free(table);
  range_cover_free(&table->cover);
  range_cover_free(&table->counted);
  // The document's range list goes with it.
  mem_free_and_null(&table->range_list_uses);
  table->range_list_room_of = nullptr;
  table->range_list_room = 0;
  mem_free_and_null(&table->order_walk);
  sweep_order_free(&table->order);
  recalc_classes_forget(table);
  if (free_it) mem_free_and_null(&document->deps_table);
}

// The index lets go of the document first, while its table still exists.
void recalc_free_document_state(WorksheetDocument *document, int free_it) {
  dep_index_forget_document(document);
  deps_table_clear(document, free_it);
}

int32_t recalc_queue_add(WorksheetDocument *document, int queue_number, int sheet, int row,
                         int column) {
  assert(queue_number >= 0 && queue_number < DEPS_QUEUES);
  DependencyTable *table = deps_table_of(document);
  if (table == nullptr) return -1;
  RecalcQueue *queue = &table->queues[queue_number];
  int32_t index = queue->free_head;
  if (index != QUEUE_NO_FREE) {
    queue->free_head = queue->entries[index].next_free;
  } else {
    // Entries are written as they are handed out: the doubled room is left
    // uncleared. A failure gives -1, never 0, which is an entry like any
    // other.
    if (queue->used == queue->capacity &&
        !dep_grow(&queue->entries, &queue->capacity, 1, INT32_MAX)) {
      document->recalc_phase = DEPS_NO_MEMORY;
      return -1;
    }
    index = queue->used++;
  }
  QueueEntry &entry = queue->entries[index];
  // SHEET_CURRENT is resolved now, so the entry keeps its sheet when the current one changes
  // later.
  entry.sheet = static_cast<int16_t>(sheet == SHEET_CURRENT ? document->current_sheet : sheet);
  entry.cell.row = static_cast<int16_t>(row);
  entry.cell.column = static_cast<int16_t>(column);
  queue->live++;
  // A new class-0 root is walked by the next pass. While every root is
  // walked (a rebuild) there is nothing to mark: the end of the sweep that
  // stops walking them all forgets the marks.
  if (queue_number == 0 && table->walk_all == 0) dep_index_touch_root(document, index);
  if (queue_number != 0) set_state_if_consistent(document, DEPS_CLASSES);
  return index;
}

// A negative index means a search by position, in the cycle queue alone. Otherwise the index comes
// without its queue, so the position decides: for index 4, if queue 0 holds another cell there and
// queue 1 has `used` 3, queue 3 is tried. Without a match nothing changes.
void recalc_queue_remove(WorksheetDocument *document, int32_t index, int sheet, int row,
                         int column) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr) return;
  if (index < 0) {
    RecalcQueue *queue = &table->queues[RECALC_CLASS_CYCLE];
    int32_t found = queue_find(queue, sheet, row, column);
    if (found >= 0) queue_free_entry(queue, found);
    return;
  }
  for (int number : {0, 1, 3}) {
    RecalcQueue *queue = &table->queues[number];
    if (index < queue->used && same_position(queue->entries[index], sheet, row, column)) {
      queue_free_entry(queue, index);
      return;
    }
  }
}

void recalc_queue_remove_key(WorksheetDocument *document, int sheet, int row, int column) {
  recalc_queue_remove(document, -1, sheet, row, column);
  // The state changes even when no entry was found.
  set_state_if_consistent(document, DEPS_CLASSES);
}

int32_t recalc_queue_move(WorksheetDocument *document, int queue_number, int32_t index,
                          int new_queue) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr || index < 0 || index >= table->queues[queue_number].used) return -1;
  // A copy, because the add below may reallocate the array it came from.
  QueueEntry entry = table->queues[queue_number].entries[index];
  int32_t moved =
      recalc_queue_add(document, new_queue, entry.sheet, entry.cell.row, entry.cell.column);
  if (moved < 0) return -1;
  // Freed only after the add succeeded, so a failed move leaves the entry in its old queue. The
  // caller must replace its old index with the returned one.
  queue_free_entry(&table->queues[queue_number], index);
  return moved;
}
