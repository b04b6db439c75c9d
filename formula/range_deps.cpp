#include "formula/range_deps.h"

#include <algorithm>

#include "formula/dep_index.h"
#include "formula/dependencies.h"
#include "formula/deps_impl.h"
#include "formula/range_cover.h"
#include "foundation/errors.h"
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

// Ranges counted as a whole: a range of DEPS_WHOLE_CELLS_MIN to 1000 cells
// holding no formula cell only gives its cells dependents, which matter
// to a value cell only as "some formula refers to it". Such a range is
// kept once in the document's `counted` set with the number of formulas
// that registered it, whatever its size; its cells' dep_link leave it
// out. A formula registered in one of its cells, or a native file written,
// counts it into the cells first. Smaller ranges are counted as they come.

bool holds_formula(WorksheetDocument *document, int sheet, const SheetBounds &b) {
  bool found = false;
  for_each_slot(document, sheet, b, false, [&](CellSlot *slot, int, int) {
    if (cell_is_formula(slot->state)) found = true;
  });
  return found;
}

enum class Whole { kNo, kCounted, kNoMemory };

// Takes the registration of a range of the registering document into its
// counted set: kNo when it must be counted cell by cell, kNoMemory when
// the set cannot grow (the document's state is then 4).
Whole counted_whole(WorksheetDocument *document, int sheet, const SheetBounds &b) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr || cells_of(b) < DEPS_WHOLE_CELLS_MIN) return Whole::kNo;
  RangeCover *set = &table->counted;
  if (range_set_uses(set, sheet, b) == 0 && holds_formula(document, sheet, b)) return Whole::kNo;
  if (range_set_add(set, sheet, b)) return Whole::kCounted;
  document->recalc_phase = DEPS_NO_MEMORY;
  return Whole::kNoMemory;
}

// Counts a range taken out of the counted set into its cells; false when
// a cell cannot be made (the document's state is then 4).
bool count_into_cells(WorksheetDocument *document, const CoverRange &r) {
  const SheetBounds b{r.first_row, r.last_row, r.first_column, r.last_column};
  return for_each_slot(document, r.sheet, b, true, [&](CellSlot *slot, int row, int column) {
    deps_count_up(document, slot, r.sheet, row, column, r.uses);
  });
}

}  // namespace

void deps_count_ranges_at(WorksheetDocument *document, int sheet, int row, int column) {
  DependencyTable *table = document->deps_table;
  CoverRange taken;
  while (table != nullptr && range_set_take(&table->counted, sheet, row, column, &taken)) {
    if (!count_into_cells(document, taken)) return;
  }
}

void deps_count_all_ranges(WorksheetDocument *document) {
  DependencyTable *table = document->deps_table;
  CoverRange taken;
  while (table != nullptr && range_set_take(&table->counted, 0, -1, 0, &taken)) {
    if (!count_into_cells(document, taken)) return;
  }
}

void deps_forget_counted_ranges(WorksheetDocument *document) {
  if (document->deps_table != nullptr) range_cover_free(&document->deps_table->counted);
}

bool deps_counted_by_range(const WorksheetDocument *document, int sheet, int row, int column) {
  const DependencyTable *table = document != nullptr ? document->deps_table : nullptr;
  return table != nullptr && range_set_holds(&table->counted, sheet, row, column);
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
    const Whole whole =
        target == document && !dirty ? counted_whole(document, sheet, b) : Whole::kNo;
    if (whole == Whole::kNoMemory) result = 0;
    if (whole != Whole::kNo) return result != 0;
    const bool made =
        for_each_slot(target, sheet, b, true, [&](CellSlot *slot, int row, int column) {
          if (target == document) {
            deps_count_up(document, slot, sheet, row, column, 1);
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
    if (document->deps_table != nullptr &&
        range_set_remove(&document->deps_table->counted, sheet, b)) {
      return true;
    }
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

namespace {

// Whether the table keeps the room and uses of the document's list: its
// arrays are the ones the table grew or took over.
bool range_list_known(const WorksheetDocument *document, const DependencyTable *table) {
  return table != nullptr && table->range_list_uses != nullptr &&
         table->range_list_room_of == document->range_list &&
         table->range_list_room >= document->range_list_count;
}

// Takes over a list made elsewhere (read from a file): room for its
// entries, each of one use. False when memory is short.
bool range_list_take_over(WorksheetDocument *document, DependencyTable *table) {
  if (range_list_known(document, table)) return true;
  const unsigned count = document->range_list_count;
  mem_free_and_null(&table->range_list_uses);
  table->range_list_uses =
      static_cast<int32_t *>(mem_alloc_zero(std::max(1u, count) * sizeof(int32_t)));
  if (table->range_list_uses == nullptr) return false;
  std::fill_n(table->range_list_uses, count, 1);
  table->range_list_room_of = document->range_list;
  table->range_list_room = count;
  return true;
}

// Room for one more entry at the end of the range list: its arrays grow
// by doubling, so that a sheet of many formulas naming large ranges does
// not copy the list for each. False when memory is short. Without the
// table, the list has room for its entries only and counts no uses.
bool range_list_grow(WorksheetDocument *document, DependencyTable *table) {
  if (table != nullptr && !range_list_take_over(document, table)) return false;
  const unsigned count = document->range_list_count;
  const unsigned room = table != nullptr ? table->range_list_room : count;
  if (count < room) return true;
  const unsigned grown = std::min<unsigned>(UINT16_MAX, std::max(16u, 2 * room));
  // The arrays keep their room on failure (a grown one only has more), and
  // the list its place.
  if ((table != nullptr &&
       !mem_resize(&table->range_list_uses, std::max(1u, room) * sizeof(int32_t),
                   grown * sizeof(int32_t))) ||
      !mem_resize(&document->range_list_keys, room * sizeof(int16_t), grown * sizeof(int16_t)) ||
      !mem_resize(&document->range_list, room * sizeof(SheetBounds), grown * sizeof(SheetBounds))) {
    return false;
  }
  if (table != nullptr) {
    table->range_list_room_of = document->range_list;
    table->range_list_room = grown;
  }
  return true;
}

// The list's first entry for the bounds on `sheet`, or -1. Without the
// index the list is read from its top.
int range_list_find(const WorksheetDocument *document, RangeCover *cover, int sheet,
                    const SheetBounds &bounds) {
  for (int i = range_cover_first_at(cover, sheet, bounds); i >= 0 && i < document->range_list_count;
       i++) {
    const SheetBounds &b = document->range_list[i];
    if (document->range_list_keys[i] == sheet && b.first_row == bounds.first_row &&
        b.last_row == bounds.last_row && b.first_column == bounds.first_column &&
        b.last_column == bounds.last_column) {
      return i;
    }
  }
  return -1;
}

}  // namespace

int doc_range_list_uses(const WorksheetDocument *document, int entry) {
  if (document->range_list_keys == nullptr || document->range_list_keys[entry] < 0) return 0;
  const DependencyTable *table = document->deps_table;
  return range_list_known(document, table) ? table->range_list_uses[entry] : 1;
}

int doc_range_list_add(WorksheetDocument *document, int sheet, const SheetBounds *bounds) {
  unsigned count = document->range_list_count;
  RangeCover *cover = range_cover_ready(document);
  // A listed range counts one more use on its first entry. Without the
  // index, reading the whole list for it would make a sheet of many
  // distinct ranges slow to register: it takes an entry of its own, as
  // each use in a file's list has.
  const int listed = cover != nullptr ? range_list_find(document, cover, sheet, *bounds) : -1;
  DependencyTable *table = document->deps_table;
  if (listed >= 0) {
    if (!range_list_take_over(document, table)) {
      document->recalc_phase = DEPS_NO_MEMORY;
      return 0;
    }
    table->range_list_uses[listed]++;
    return 1;
  }
  // Without a free entry the list grows at once, however long it is.
  unsigned slot = table != nullptr && table->range_list_free == 0 ? count
                  : cover != nullptr                              ? cover->first_free
                                                                  : 0;
  while (slot < count && document->range_list_keys[slot] != -1) slot++;
  if (slot == count && table != nullptr) table->range_list_free = 0;
  if (slot == count) {
    // The list's count is 16 bits wide: past it the document cannot be
    // recalculated, and the user is told so rather than shown stale values.
    if (count == UINT16_MAX) report_error(ERR_TOO_MANY_LARGE_RANGES);
    if (count == UINT16_MAX || !range_list_grow(document, table)) {
      document->recalc_phase = DEPS_NO_MEMORY;
      return 0;
    }
    document->range_list_count = static_cast<uint16_t>(count + 1);
  } else if (table != nullptr && table->range_list_free > 0) {
    table->range_list_free--;
  }
  document->range_list[slot] = *bounds;
  document->range_list_keys[slot] = static_cast<int16_t>(sheet);
  if (range_list_known(document, table)) table->range_list_uses[slot] = 1;
  range_cover_note(cover, document, static_cast<int>(slot), sheet, *bounds, 1);
  return 1;
}

void doc_range_list_remove(WorksheetDocument *document, int sheet, const SheetBounds *bounds) {
  RangeCover *cover = range_cover_ready(document);
  const int i = range_list_find(document, cover, sheet, *bounds);
  if (i < 0) return;
  // The entry goes with its last use.
  DependencyTable *table = document->deps_table;
  if (range_list_known(document, table) && table->range_list_uses[i] > 1) {
    table->range_list_uses[i]--;
    return;
  }
  document->range_list_keys[i] = -1;
  range_cover_note(cover, document, i, sheet, *bounds, -1);
  if (table != nullptr && table->range_list_free != RANGE_LIST_FREE_UNKNOWN) {
    table->range_list_free++;
  }
}
