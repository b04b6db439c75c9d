// Registering and unregistering the references of formula cells.
#include "formula/dependencies.h"

#include "formula/dep_index.h"
#include "formula/deps_impl.h"
#include "formula/formula_refs.h"
#include "formula/range_deps.h"
#include "formula/recalc.h"
#include "formula/storage_order.h"
#include "formula/walk_summary.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/listeners.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/row_vector_stamp.h"

namespace {

// The change kind unregistering tells the cell listeners.
constexpr int CHANGE_UNREGISTERED = 6;

int sheet_id(const WorksheetDocument *document, int sheet) {
  return sheet == SHEET_CURRENT ? document->current_sheet : sheet;
}

// The formula index of a formula cell's slot, as its unpacked image holds it.
unsigned formula_index(const CellSlot *slot) {
  return cell_kind(slot->state) <= CELL_BLANK ? 0 : slot->formula;
}

NameRecord *name_of(const RangeRef &ref) {
  WorksheetDocument *d = ref.document;
  if (d == nullptr || d->names == nullptr || ref.last_sheet < 0 ||
      ref.last_sheet >= d->name_count) {
    return nullptr;
  }
  return d->names[ref.last_sheet];
}

// Whether the reference is one cell of the registering document, as most
// are: deps_add_range would count it as a range of one cell on one sheet.
bool own_cell(const WorksheetDocument *document, const RangeRef &ref) {
  return ref.document == document && ref.first_sheet == ref.last_sheet && ref.first_sheet >= 0 &&
         ref.first_row == ref.last_row && ref.first_column == ref.last_column;
}

// Counts a dependent into the cell of own_cell; false when its slot cannot
// be made (the document's state is then 4).
bool add_own_cell(WorksheetDocument *document, const RangeRef &ref) {
  const int sheet = ref.first_sheet;
  if (sheet_record_of(document, sheet) == nullptr) return true;
  CellSlot *slot = cell_slot_obtain(document, sheet, ref.first_row, ref.first_column);
  if (slot == nullptr) return false;
  deps_count_up(document, slot, sheet, ref.first_row, ref.first_column, 1);
  return true;
}

// Whether the reference is a small range within one row vector of its
// sheet of the registering document: deps_add_range would count a
// dependent into each of its cells, as add_row_cells does.
RowVector *own_short_row(WorksheetDocument *document, const RangeRef &ref) {
  if (ref.document != document || ref.first_sheet != ref.last_sheet ||
      ref.first_row != ref.last_row ||
      ref.last_column - ref.first_column + 1L >= DEPS_WHOLE_CELLS_MIN) {
    return nullptr;
  }
  const SheetRecord *record = sheet_record_of(document, ref.first_sheet);
  if (record == nullptr || ref.first_row > record->last_row) return nullptr;
  RowVector *vector = record->rows[ref.first_row];
  return vector != nullptr && vector->first <= ref.first_column && vector->last >= ref.last_column
             ? vector
             : nullptr;
}

void add_row_cells(WorksheetDocument *document, RowVector *vector, const RangeRef &ref) {
  for (int column = ref.first_column; column <= ref.last_column; column++) {
    deps_count_up(document, row_slot(vector, column), ref.first_sheet, ref.first_row, column, 1);
  }
}

// Registers (`add`) or unregisters every reference of formula `index` as
// the cell (sheet, row, column) sees it; `check`: the rebuild's storage
// order check, or null. Registration stops when a cell's slot cannot be
// made.
void walk_references(WorksheetDocument *document, unsigned index, int sheet, int row, int column,
                     bool add, StorageOrderCheck *check) {
  RefListCursor cursor = reflist_begin(formula_refs(document, index));
  RangeRef ref;
  while (cursor.at != cursor.end) {
    const bool decoded = reflist_next(&cursor, document, sheet, row, column, 0, &ref);
    storage_order_reference(document, check, decoded, ref, sheet, row, column);
    if (!decoded) continue;
    if (add && own_cell(document, ref)) {
      if (!add_own_cell(document, ref)) return;
      continue;
    }
    if (RowVector *vector = add ? own_short_row(document, ref) : nullptr) {
      add_row_cells(document, vector, ref);
      continue;
    }
    if (ref.first_sheet == REFLIST_NAME_SHEET) {
      NameRecord *name = name_of(ref);
      if (name == nullptr) continue;
      if (ref.document == document) {
        // A name's range is counted once, for its first user.
        if (add && name->usage++ != 0) continue;
        if (!add && (name->usage == 0 || --name->usage != 0)) continue;
      } else if (add) {
        name->usage_flags |= NAME_USAGE_TRACKED;
      }
      if (!scan_formula_refs(&ref, ref.document, ref.last_sheet, 0)) continue;
    }
    if (add) {
      if (!deps_add_range(document, &ref, 0)) return;
    } else {
      deps_remove_range(document, &ref);
    }
  }
}

// `held`: the cell's slot, when the caller took it from its row, or null.
void register_formula(WorksheetDocument *document, unsigned index, int sheet, int row, int column,
                      CellSlot *held) {
  const uint32_t stamp = row_vector_stamp;
  // A rebuild forgets the summary, the order and the classes once, before
  // it registers every formula.
  const bool rebuilding = document->deps_state == RECALC_PHASE_REGISTER;
  StorageOrderCheck *check = nullptr;
  if (!rebuilding) {
    walk_summary_invalidate();
    sweep_order_forget(document);
  } else {
    check = storage_order_check(document);
    storage_order_formula(document, check, index);
  }
  // The cell's own count must be whole before it decides whether it is a root.
  const DependencyTable *table = document->deps_table;
  if (table != nullptr && range_set_may_hold(&table->counted, row, column)) {
    deps_count_ranges_at(document, sheet, row, column);
  }
  walk_references(document, index, sheet, row, column, true, check);
  // A failure leaves the document to be rebuilt. An index not built yet
  // (as after a rebuild's reset) takes the formula when it is built.
  table = document->deps_table;
  if (table == nullptr || table->indexed) dep_index_formula(document, index, sheet, row, column);
  // Registration may have moved the cell's row.
  CellSlot *slot = held != nullptr && row_vector_stamp == stamp
                       ? held
                       : cell_slot_find(document, sheet, row, column);
  if (slot == nullptr) return;
  // A rebuild makes the roots once every formula is counted
  // (deps_make_rebuilt_roots): most formulas registered early are read by
  // one registered later, and would join a queue only to leave it again.
  if (rebuilding) {
    // No cycle check while rebuilding: the class pass finds cycles.
  } else if (slot->dep_link == 0) {
    deps_make_root(document, slot, sheet, row, column);
  } else if (deps_check_circular(document, sheet, row, column)) {
    slot = cell_slot_find(document, sheet, row, column);
    if (slot != nullptr) slot->link_flags |= DEPS_QUEUED;
  }
  // The new formula must be evaluated, and what depends on it after it;
  // a rebuild walks every root anyway.
  if (!rebuilding) dep_index_touch_cell(document, sheet, row, column);
  deps_schedule_if_needed(document, index);
  if (!rebuilding) recalc_classes_registered(document, sheet, row, column);
  notify_listeners(document, sheet, row, row, column, column, DEPS_CHANGE_REGISTERED);
}

void unregister_formula(WorksheetDocument *document, unsigned index, int sheet, int row,
                        int column) {
  walk_summary_invalidate();
  sweep_order_forget(document);
  walk_references(document, index, sheet, row, column, false, nullptr);
  dep_index_forget(document, sheet, row, column);
  CellSlot *slot = cell_slot_find(document, sheet, row, column);
  bool reschedule = doc_range_list_contains(document, sheet, row, column) != 0;
  if (slot != nullptr) {
    uint16_t flags = slot->link_flags;
    bool cycle_class = (flags & CELL_LINK_DEP_CLASS) == RECALC_CLASS_CYCLE;
    bool root_by_index = (flags & DEPS_QUEUED) && !cycle_class;
    if (root_by_index) {
      deps_leave_queue(document, slot, sheet, row, column);
    } else {
      if (slot->dep_link != 0) reschedule = true;
      recalc_queue_remove(document, -1, sheet, row, column);
      slot->link_flags &= static_cast<uint16_t>(~DEPS_QUEUED);
    }
    if (flags & DEPS_REFERENCED_ELSEWHERE) reschedule = true;
  }
  if (reschedule) deps_schedule_if_needed(document, index);
  notify_listeners(document, sheet, row, row, column, column, CHANGE_UNREGISTERED);
}

}  // namespace

void deps_state_raise(WorksheetDocument *document, int16_t state) {
  if (document->recalc_phase == DEPS_CONSISTENT) document->recalc_phase = state;
}

bool deps_tracking(const WorksheetDocument *document) {
  return document != nullptr && !(document->recalc_phase & (DEPS_REBUILD | DEPS_NO_MEMORY)) &&
         !(document->doc_flags & DOC_FLAG_HIDDEN);
}

void deps_make_root(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column) {
  int queue = slot->link_flags & CELL_LINK_DEP_CLASS;
  if (queue == RECALC_CLASS_CYCLE) recalc_queue_remove(document, -1, sheet, row, column);
  int32_t entry = recalc_queue_add(document, queue, sheet, row, column);
  if (entry < 0) return;  // out of memory: the state asks for a rebuild
  if (queue != RECALC_CLASS_CYCLE) slot->dep_link = entry;
  slot->link_flags |= DEPS_QUEUED;
}

void deps_count_up(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column,
                   int32_t uses) {
  if (cell_is_formula(slot->state) && (slot->link_flags & DEPS_QUEUED) &&
      (slot->link_flags & CELL_LINK_DEP_CLASS) != RECALC_CLASS_CYCLE) {
    deps_leave_queue(document, slot, sheet, row, column);
  }
  slot->dep_link += uses;
}

void deps_leave_queue(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column) {
  recalc_queue_remove(document, slot->dep_link, sheet, row, column);
  slot->link_flags &= static_cast<uint16_t>(~DEPS_QUEUED);
  slot->dep_link = 0;
}

void deps_schedule_if_needed(WorksheetDocument *document, unsigned index) {
  if (document->recalc_phase != DEPS_CONSISTENT) return;
  const DependencyTable *table = document->deps_table;
  bool other_roots = table != nullptr && (table->queues[1].live != 0 ||
                                          table->queues[2].live != 0 || table->queues[3].live != 0);
  bool flagged = table != nullptr && table->flagged_users != 0;
  if ((doc_formula_flags(document, index) & DEPS_RESCHEDULE_FLAGS) || other_roots || flagged) {
    document->recalc_phase = DEPS_CLASSES;
  }
}

void deps_register_cell(WorksheetDocument *document, CellSlot *slot, int sheet, int row,
                        int column) {
  if (!deps_tracking(document) || slot == nullptr || !cell_is_formula(slot->state)) return;
  if (deps_table_of(document) == nullptr) return;
  // A rebuild hands over the slot as its row holds it.
  CellSlot *held = document->deps_state == RECALC_PHASE_REGISTER ? slot : nullptr;
  register_formula(document, formula_index(slot), sheet_id(document, sheet), row, column, held);
}

void deps_register_cell_at(WorksheetDocument *document, const CellImage *image, int sheet, int row,
                           int column) {
  if (!deps_tracking(document) || image == nullptr || !cell_is_formula(image->state)) return;
  if (deps_table_of(document) == nullptr) return;
  register_formula(document, image->formula, sheet_id(document, sheet), row, column, nullptr);
}

void deps_unregister_cell(WorksheetDocument *document, CellSlot *slot, int sheet, int row,
                          int column) {
  if (!deps_tracking(document) || slot == nullptr || !cell_is_formula(slot->state)) return;
  unregister_formula(document, formula_index(slot), sheet_id(document, sheet), row, column);
}

void deps_unregister_cell_at(WorksheetDocument *document, const CellImage *image, int sheet,
                             int row, int column) {
  if (!deps_tracking(document) || image == nullptr || !cell_is_formula(image->state)) return;
  unregister_formula(document, image->formula, sheet_id(document, sheet), row, column);
}
