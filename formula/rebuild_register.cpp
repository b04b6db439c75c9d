#include "formula/rebuild_register.h"

#include <cstdint>

#include "formula/dependencies.h"
#include "formula/deps_impl.h"
#include "formula/formula_refs.h"
#include "formula/range_cover.h"
#include "formula/range_deps.h"
#include "formula/reflist_decode.h"
#include "formula/storage_order.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/listeners.h"
#include "sheet/reference.h"
#include "sheet/row_table.h"
#include "sheet/row_vector_stamp.h"
#include "sheet/sheets.h"

namespace {

// What registration needs of a formula record, kept for the cells that
// share it: a sheet's formulas come in runs of one record.
struct FormulaPlan {
  unsigned index;  // UINT32_MAX: none
  const RefList *list;
  bool own_sheet;  // every entry is a cell or range of the formula's own sheet
  // Every entry is a cell of that sheet in a relative column: the formulas
  // of a run of cells along a row name runs of cells along rows.
  bool along;
};
constexpr int kPlans = 32;

// Operand bytes of an entry naming a cell or a range of the formula's own
// sheet, as reflist_next reads them.
constexpr long kCellOperand = 4;
constexpr long kRangeOperand = 9;

long operand_of(uint8_t code) { return code == REFCODE_RANGE ? kRangeOperand : kCellOperand; }

bool is_formula(const CellSlot *slot) {
  return (slot->state & (CELL_FORMULA | CELL_ERASED)) == CELL_FORMULA;
}

bool names_relative_columns_only(const RefList *list) {
  for (RefListCursor c = reflist_begin(list); c.at < c.end; c.at += 1 + operand_of(c.at[0])) {
    if (c.at[0] != REFCODE_CELL && c.at[0] != REFCODE_CELL_ROW_ABS) return false;
  }
  return true;
}

bool names_own_sheet_only(const RefList *list) {
  if (list == nullptr) return false;
  for (RefListCursor c = reflist_begin(list); c.at < c.end; c.at += 1 + operand_of(c.at[0])) {
    if (c.at[0] < REFCODE_CELL || c.at[0] > REFCODE_RANGE || c.end - c.at - 1 < operand_of(c.at[0]))
      return false;
  }
  return true;
}

// The plan of formula `index`, made when it is not kept: registration
// changes no formula's list.
const FormulaPlan &plan_of(FormulaPlan *plans, const WorksheetDocument *document, unsigned index) {
  FormulaPlan &plan = plans[index % kPlans];
  if (plan.index != index) {
    const RefList *list = formula_refs(document, index);
    const bool own_sheet = names_own_sheet_only(list);
    plan = {index, list, own_sheet, own_sheet && names_relative_columns_only(list)};
  }
  return plan;
}

// The slot of the cell (row, column) of the sheet of `record`, found
// through its row, made when it has none (*record is then found again:
// making a cell may move the sheet's rows). Null when it cannot be made.
CellSlot *slot_at(WorksheetDocument *document, const SheetRecord **record, int sheet, int row,
                  int column) {
  RowVector *vector = row <= (*record)->last_row ? (*record)->rows[row] : nullptr;
  if (vector != nullptr && column >= vector->first && column <= vector->last)
    return row_slot(vector, column);
  CellSlot *slot = cell_slot_make(document, sheet, row, column);
  *record = sheet_record_of(document, sheet);
  return slot;
}

// One more dependent of the cell. Registration makes the roots only once
// every formula is counted: a cell leaves a queue only when the general
// path put it there.
void count_up(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column) {
  if (slot->link_flags & DEPS_QUEUED) {
    deps_count_up(document, slot, sheet, row, column, 1);
  } else {
    slot->dep_link++;
  }
}

// Counts the range of the formula's own sheet into its cells, as a single
// registration does: a range within one row, of few cells, straight
// through the row; a larger one as deps_add_range counts it. False when a
// cell cannot be made (the document's state is then 4).
bool count_into_range(WorksheetDocument *document, const SheetRecord **record,
                      const RangeRef &ref) {
  const int sheet = ref.first_sheet, row = ref.first_row;
  if (row == ref.last_row && ref.first_column == ref.last_column) {
    CellSlot *slot = slot_at(document, record, sheet, row, ref.first_column);
    if (slot != nullptr) count_up(document, slot, sheet, row, ref.first_column);
    return slot != nullptr;
  }
  RowVector *vector = row <= (*record)->last_row ? (*record)->rows[row] : nullptr;
  if (row == ref.last_row && ref.last_column - ref.first_column + 1L < DEPS_WHOLE_CELLS_MIN &&
      vector != nullptr && vector->first <= ref.first_column && vector->last >= ref.last_column) {
    for (int column = ref.first_column; column <= ref.last_column; column++)
      count_up(document, row_slot(vector, column), sheet, row, column);
    return true;
  }
  const bool counted = deps_add_range(document, &ref, 0) != 0;
  // Counting the range may have made cells.
  *record = sheet_record_of(document, sheet);
  return counted;
}

// storage_order_reference for a cell of the formula's own sheet: one at or
// above and at or left of the formula's, as nearly all are, comes before
// it both row by row and column by column.
void order_cell(WorksheetDocument *document, StorageOrderCheck *check, const RangeRef &ref,
                int sheet, int row, int column) {
  const int at_row = ref.first_row, at_column = ref.first_column;
  if (at_row <= row && at_column <= column && (at_row != row || at_column != column)) return;
  storage_order_reference(document, check, true, ref, sheet, row, column);
}

// Counts the formula at (row, column) of `sheet`, whose list names only
// cells and ranges of that sheet, into them: as a single registration
// does, each cell's slot found through its row. False when a cell cannot
// be made (the document's state is then 4).
bool count_into_cells(WorksheetDocument *document, const SheetRecord *record,
                      StorageOrderCheck *check, const RefList *list, int sheet, int row,
                      int column) {
  RangeRef ref{};
  ref.document = document;
  ref.first_sheet = ref.last_sheet = static_cast<int16_t>(sheet);
  for (RefListCursor c = reflist_begin(list); c.at < c.end;) {
    const uint8_t code = c.at[0];
    if (code == REFCODE_RANGE) {
      reflist_decode_bounds(c.at + 2, c.at[1], row, column, &ref);
      range_normalize(&ref, nullptr);
      c.at += 1 + kRangeOperand;
      storage_order_reference(document, check, true, ref, sheet, row, column);
      if (!count_into_range(document, &record, ref)) return false;
      continue;
    }
    reflist_decode_cell(c.at + 1, code == REFCODE_CELL || code == REFCODE_CELL_COL_ABS,
                        code == REFCODE_CELL || code == REFCODE_CELL_ROW_ABS, row, column, &ref);
    c.at += 1 + kCellOperand;
    order_cell(document, check, ref, sheet, row, column);
    CellSlot *slot = slot_at(document, &record, sheet, ref.first_row, ref.first_column);
    if (slot == nullptr) return false;
    count_up(document, slot, sheet, ref.first_row, ref.first_column);
  }
  return true;
}

// The formula cells from `column` of the row vector on that share the
// formula of the first.
int run_length(RowVector *vector, int column) {
  const CellSlot *slot = row_slot(vector, column);
  int count = 1;
  while (column + count <= vector->last && is_formula(slot + count) &&
         slot[count].formula == slot->formula) {
    count++;
  }
  return count;
}

// Whether no range counted as a whole may hold a cell of the run of
// `count` cells from (row, column).
bool clear_of_counted(const RangeCover &set, int row, int column, int count) {
  return set.count <= set.dead || row < set.span_first_row || row > set.span_last_row ||
         column + count - 1 < set.span_first_column || column > set.span_last_column;
}

// Counts the formulas of the run of `count` cells from (row, column) of
// `sheet`, which share a record whose entries are all cells of that sheet
// in relative columns, into the cells they name: each entry names a run of
// cells along one row (wrapping at the sheet's edge as decoding does),
// found through the one row vector. As a single registration of each
// does; false when a cell cannot be made (the document's state is then 4).
bool count_along(WorksheetDocument *document, const SheetRecord *record, StorageOrderCheck *check,
                 const RefList *list, int sheet, int row, int column, int count) {
  RangeRef ref{};
  ref.document = document;
  ref.first_sheet = ref.last_sheet = static_cast<int16_t>(sheet);
  for (RefListCursor c = reflist_begin(list); c.at < c.end; c.at += 1 + kCellOperand) {
    reflist_decode_cell(c.at + 1, c.at[0] == REFCODE_CELL, true, row, column, &ref);
    const int at_row = ref.first_row, first = ref.first_column;
    for (int j = 0; j < count; j++) {
      const int at_column = (first + j) & SHEET_INDEX_MASK;
      ref.first_column = ref.last_column = static_cast<int16_t>(at_column);
      order_cell(document, check, ref, sheet, row, column + j);
      CellSlot *slot = slot_at(document, &record, sheet, at_row, at_column);
      if (slot == nullptr) return false;
      count_up(document, slot, sheet, at_row, at_column);
    }
  }
  return true;
}

// Registers the formula cell `slot` at (row, column) of `sheet`, whose
// record is `record` and whose row vector is `vector`, and with it the
// cells after it in the row that share its formula when each of their
// entries names a cell in a relative column. The cells registered: 1 or
// more. The document is not consistent while a rebuild registers: no
// scheduling rule applies to the formulas.
int register_cells(WorksheetDocument *document, const SheetRecord *record, RowVector *vector,
                   StorageOrderCheck *check, FormulaPlan *plans, CellSlot *slot, int sheet, int row,
                   int column) {
  const unsigned index = slot->formula;
  const DependencyTable *table = document->deps_table;
  // The general path for what it alone does: a document not tracked (as
  // deps_tracking tells), an index being kept, ranges counted as a whole
  // at the cell.
  if ((document->recalc_phase & (DEPS_REBUILD | DEPS_NO_MEMORY)) ||
      (document->doc_flags & DOC_FLAG_HIDDEN) || table == nullptr || table->indexed ||
      range_set_may_hold(&table->counted, row, column) ||
      !plan_of(plans, document, index).own_sheet) {
    deps_register_cell(document, slot, sheet, row, column);
    return 1;
  }
  const FormulaPlan &plan = plans[index % kPlans];
  storage_order_formula(document, check, index);
  const int run = plan.along ? run_length(vector, column) : 1;
  if (run > 1 && clear_of_counted(table->counted, row, column, run)) {
    if (count_along(document, record, check, plan.list, sheet, row, column, run)) {
      for (int j = 0; j < run; j++)
        notify_listeners(document, sheet, row, row, column + j, column + j, DEPS_CHANGE_REGISTERED);
    }
    return run;
  }
  if (count_into_cells(document, record, check, plan.list, sheet, row, column))
    notify_listeners(document, sheet, row, row, column, column, DEPS_CHANGE_REGISTERED);
  return 1;
}

}  // namespace

void rebuild_register_formulas(WorksheetDocument *document) {
  StorageOrderCheck *check = storage_order_check(document);
  FormulaPlan plans[kPlans];
  for (FormulaPlan &plan : plans) plan = {UINT32_MAX, nullptr, false, false};
  const int count = doc_sheet_count(document);
  for (int position = 0; position < count; position++) {
    const int sheet = sheet_at_position(document, position);
    const SheetRecord *record = sheet_record_of(document, sheet);
    for (int row = 0; record != nullptr && row <= record->last_row; row++) {
      RowVector *vector = record->rows[row];
      for (int column = vector != nullptr ? vector->first : 0;
           vector != nullptr && column <= vector->last; column++) {
        if (column < vector->first) continue;
        CellSlot *slot = row_slot(vector, column);
        if (!is_formula(slot)) continue;
        const uint32_t stamp = row_vector_stamp;
        const int done =
            register_cells(document, record, vector, check, plans, slot, sheet, row, column);
        if (row_vector_stamp != stamp) {
          // Registering made cells and moved rows: the row is found again.
          record = sheet_record_of(document, sheet);
          vector = record != nullptr && row <= record->last_row ? record->rows[row] : nullptr;
          if (vector == nullptr) break;
          slot = row_slot(vector, column);
        }
        for (int j = 0; j < done; j++) slot[j].marks |= CELL_MARK_RECALC;
        column += done - 1;
      }
    }
  }
}
