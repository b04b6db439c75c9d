#include "formula/range_deps.h"

#include "formula/dep_index.h"
#include "formula/dependencies.h"
#include "formula/deps_impl.h"
#include "formula/range_cover.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"

namespace {

SheetBounds bounds_of(const RangeRef *range) {
  return SheetBounds{range->first_row, range->last_row, range->first_column, range->last_column};
}

long cells_of(const SheetBounds &b) {
  return static_cast<long>(b.last_row - b.first_row + 1) * (b.last_column - b.first_column + 1);
}

bool counted_by_list(const SheetBounds &b) { return cells_of(b) > DEPS_RANGE_CELLS_MAX; }

// Calls step(sheet id) for every sheet of the range in tab order; stops at
// a sheet the document does not have, or when step returns false.
template <typename Step>
void for_each_sheet(WorksheetDocument *document, const RangeRef *range, Step step) {
  int first = sheet_position(document, range->first_sheet);
  int last = sheet_position(document, range->last_sheet);
  if (first < 0 || last < 0) return;
  for (int position = first; position <= last; position++) {
    int sheet = sheet_at_position(document, position);
    if (sheet < 0 || sheet_record_of(document, sheet) == nullptr || !step(sheet)) return;
  }
}

// Calls step(slot, row, column) for the cells of the bounds on `sheet`,
// row by row. A row whose vector holds all the columns is stepped through
// directly; in any other, missing cells are made (`make`; false when one
// cannot be, the document's state being 4) or passed over.
template <typename Step>
bool for_each_slot(WorksheetDocument *document, int sheet, const SheetBounds &b, bool make,
                   Step step) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  for (int row = b.first_row; row <= b.last_row; row++) {
    RowVector *vector =
        record != nullptr && row >= 0 && row <= record->last_row ? record->rows[row] : nullptr;
    if (vector != nullptr && vector->first <= b.first_column && vector->last >= b.last_column) {
      for (int column = b.first_column; column <= b.last_column; column++) {
        step(row_slot(vector, column), row, column);
      }
      continue;
    }
    for (int column = b.first_column; column <= b.last_column; column++) {
      CellSlot *slot = make ? cell_slot_obtain(document, sheet, row, column)
                            : cell_slot_find(document, sheet, row, column);
      if (slot != nullptr) {
        step(slot, row, column);
      } else if (make) {
        return false;
      }
    }
    // Making cells may have moved the sheet's rows.
    record = sheet_record_of(document, sheet);
  }
  return true;
}

// One referenced cell of the registering document gains a dependent.
void count_up(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column) {
  if (cell_is_formula(slot->state) && (slot->link_flags & DEPS_QUEUED) &&
      (slot->link_flags & CELL_LINK_DEP_CLASS) != RECALC_CLASS_CYCLE) {
    deps_leave_queue(document, slot, sheet, row, column);
  }
  slot->dep_link++;
}

// One referenced cell loses a dependent; a formula cell left with none
// becomes a root again.
void count_down(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column) {
  bool queued_by_index = (slot->link_flags & DEPS_QUEUED) &&
                         (slot->link_flags & CELL_LINK_DEP_CLASS) != RECALC_CLASS_CYCLE;
  if (queued_by_index || slot->dep_link <= 0) return;
  if (--slot->dep_link == 0 && cell_is_formula(slot->state)) {
    deps_make_root(document, slot, sheet, row, column);
  }
}

// Ranges registered while every formula of a document is registered at
// once: a range holding no formula cell only gains dependents, which
// nothing reads before the registration ends, so its cells are counted
// then, once, by the number of formulas that registered it.
struct BatchEntry {
  bool used;
  bool has_formula;  // counted cell by cell as it comes
  int16_t sheet;
  SheetBounds bounds;
  int32_t uses;
};

// A fixed table, so that the batch never allocates: past half full,
// ranges are counted as they come. Ranges of fewer cells than
// kBatchCellsMin always are.
constexpr uint32_t kBatchCapacity = 4096;
constexpr long kBatchCellsMin = 8;

struct RangeBatch {
  WorksheetDocument *document;  // null: no batch under way
  BatchEntry entries[kBatchCapacity];
  uint32_t used;
} batch;

bool same_bounds(const SheetBounds &a, const SheetBounds &b) {
  return a.first_row == b.first_row && a.last_row == b.last_row &&
         a.first_column == b.first_column && a.last_column == b.last_column;
}

BatchEntry *batch_probe(int sheet, const SheetBounds &b) {
  const uint64_t key = static_cast<uint64_t>(static_cast<uint16_t>(b.first_row)) << 48 |
                       static_cast<uint64_t>(static_cast<uint16_t>(b.last_row)) << 32 |
                       static_cast<uint64_t>(static_cast<uint16_t>(b.first_column)) << 16 |
                       static_cast<uint16_t>(b.last_column);
  uint32_t at = static_cast<uint32_t>(
      ((key ^ static_cast<uint64_t>(sheet) << 24) * 0x9E3779B97F4A7C15ull) >> 32);
  for (;; at++) {
    BatchEntry &e = batch.entries[at % kBatchCapacity];
    if (!e.used || (e.sheet == sheet && same_bounds(e.bounds, b))) return &e;
  }
}

bool holds_formula(WorksheetDocument *document, int sheet, const SheetBounds &b) {
  bool found = false;
  for_each_slot(document, sheet, b, false, [&](CellSlot *slot, int, int) {
    if (cell_is_formula(slot->state)) found = true;
  });
  return found;
}

// Takes the registration of a range of the batch's document into the
// batch; false when it must be counted now.
bool batch_takes(WorksheetDocument *document, int sheet, const SheetBounds &b) {
  if (batch.document != document || cells_of(b) < kBatchCellsMin) return false;
  BatchEntry *e = batch_probe(sheet, b);
  if (!e->used) {
    if (2 * (batch.used + 1) > kBatchCapacity) return false;
    *e = BatchEntry{true, holds_formula(document, sheet, b), static_cast<int16_t>(sheet), b, 0};
    batch.used++;
  }
  if (e->has_formula) return false;
  e->uses++;
  return true;
}

}  // namespace

void deps_batch_begin(WorksheetDocument *document) {
  deps_batch_end();
  batch.document = document;
}

void deps_batch_end() {
  WorksheetDocument *document = batch.document;
  batch.document = nullptr;
  for (uint32_t i = 0; batch.used != 0 && i < kBatchCapacity; i++) {
    BatchEntry &e = batch.entries[i];
    if (e.used && !e.has_formula && document != nullptr) {
      for_each_slot(document, e.sheet, e.bounds, true,
                    [&](CellSlot *slot, int, int) { slot->dep_link += e.uses; });
    }
    e.used = false;
  }
  batch.used = 0;
}

int deps_add_range(WorksheetDocument *document, const RangeRef *range, int dirty) {
  WorksheetDocument *target = range->document;
  if (target == nullptr) return 1;
  if (target != document) doc_link_register_back(target, document);
  SheetBounds b = bounds_of(range);
  int result = 1;
  for_each_sheet(target, range, [&](int sheet) {
    if (counted_by_list(b)) {
      if (dirty) deps_state_raise(target, DEPS_CLASSES);
      if (!doc_range_list_add(target, sheet, &b)) result = 0;
      return result != 0;
    }
    if (target == document && !dirty && batch_takes(document, sheet, b)) return true;
    const bool made =
        for_each_slot(target, sheet, b, true, [&](CellSlot *slot, int row, int column) {
          if (target == document) {
            count_up(document, slot, sheet, row, column);
          } else {
            slot->link_flags |= DEPS_REFERENCED_ELSEWHERE;
          }
          if (dirty) {
            slot->marks |= CELL_MARK_RECALC;
            deps_state_raise(target, DEPS_CLASSES);
          }
        });
    if (!made) result = 0;
    return made;
  });
  return result;
}

void deps_remove_range(WorksheetDocument *document, const RangeRef *range) {
  WorksheetDocument *target = range->document;
  if (target == nullptr) return;
  if (target != document) deps_state_raise(document, DEPS_CLASSES);
  SheetBounds b = bounds_of(range);
  for_each_sheet(target, range, [&](int sheet) {
    if (counted_by_list(b)) {
      doc_range_list_remove(target, sheet, &b);
      return true;
    }
    if (target != document) return true;
    for_each_slot(document, sheet, b, false, [&](CellSlot *slot, int row, int column) {
      count_down(document, slot, sheet, row, column);
    });
    return true;
  });
}

void deps_unregister_range(WorksheetDocument *document, const RangeRef *range) {
  if (deps_tracking(document)) deps_remove_range(document, range);
  dep_index_names_changed(document);
}

void deps_register_range(WorksheetDocument *document, const RangeRef *range) {
  if (deps_tracking(document)) deps_add_range(document, range, 1);
  dep_index_names_changed(document);
}

int doc_range_list_add(WorksheetDocument *document, int sheet, const SheetBounds *bounds) {
  unsigned count = document->range_list_count;
  RangeCover *cover = range_cover_ready(document);
  // Without a free entry the list grows at once, however long it is.
  DependencyTable *table = document->deps_table;
  unsigned slot = table != nullptr && table->range_list_free == 0 ? count
                  : cover != nullptr                              ? cover->first_free
                                                                  : 0;
  while (slot < count && document->range_list_keys[slot] != -1) slot++;
  if (slot == count && table != nullptr) table->range_list_free = 0;
  if (slot == count) {
    if (count == UINT16_MAX ||
        !mem_resize(&document->range_list, count * sizeof(SheetBounds),
                    (count + 1) * sizeof(SheetBounds)) ||
        !mem_resize(&document->range_list_keys, count * sizeof(int16_t),
                    (count + 1) * sizeof(int16_t))) {
      // Both arrays keep `count` entries: a grown first one only has room.
      document->recalc_phase = DEPS_NO_MEMORY;
      return 0;
    }
    document->range_list_count = static_cast<uint16_t>(count + 1);
  } else if (table != nullptr && table->range_list_free > 0) {
    table->range_list_free--;
  }
  document->range_list[slot] = *bounds;
  document->range_list_keys[slot] = static_cast<int16_t>(sheet);
  range_cover_note(cover, document, static_cast<int>(slot), sheet, *bounds, 1);
  return 1;
}

void doc_range_list_remove(WorksheetDocument *document, int sheet, const SheetBounds *bounds) {
  RangeCover *cover = range_cover_ready(document);
  for (unsigned i = range_cover_first_at(cover, sheet, *bounds); i < document->range_list_count;
       i++) {
    const SheetBounds &b = document->range_list[i];
    if (document->range_list_keys[i] == sheet && b.first_row == bounds->first_row &&
        b.last_row == bounds->last_row && b.first_column == bounds->first_column &&
        b.last_column == bounds->last_column) {
      document->range_list_keys[i] = -1;
      range_cover_note(cover, document, static_cast<int>(i), sheet, *bounds, -1);
      DependencyTable *table = document->deps_table;
      if (table != nullptr && table->range_list_free != RANGE_LIST_FREE_UNKNOWN) {
        table->range_list_free++;
      }
      return;
    }
  }
}
