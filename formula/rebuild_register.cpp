#include "formula/rebuild_register.h"

#include <cstdint>

#include "formula/dependencies.h"
#include "formula/deps_impl.h"
#include "formula/formula_refs.h"
#include "formula/range_cover.h"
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
  bool own_cells;  // every entry is one cell of the formula's own sheet
};
constexpr int kPlans = 32;

// Operand bytes of an entry naming one cell of the formula's own sheet.
constexpr long kCellOperand = 4;

bool is_formula(const CellSlot *slot) {
  return (slot->state & (CELL_FORMULA | CELL_ERASED)) == CELL_FORMULA;
}

bool names_own_cells_only(const RefList *list) {
  if (list == nullptr) return false;
  for (RefListCursor c = reflist_begin(list); c.at < c.end; c.at += 1 + kCellOperand) {
    if (c.at[0] < REFCODE_CELL || c.at[0] > REFCODE_CELL_ABS || c.end - c.at - 1 < kCellOperand)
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
    plan = {index, list, names_own_cells_only(list)};
  }
  return plan;
}

// Counts the formula at (row, column) of `sheet`, whose list names only
// cells of that sheet, into those cells: as a single registration does,
// each cell's slot found through its row, made when it has none. False when
// one cannot be made (the document's state is then 4).
bool count_into_cells(WorksheetDocument *document, const SheetRecord *record,
                      StorageOrderCheck *check, const RefList *list, int sheet, int row,
                      int column) {
  RangeRef ref{};
  ref.document = document;
  ref.first_sheet = ref.last_sheet = static_cast<int16_t>(sheet);
  for (RefListCursor c = reflist_begin(list); c.at < c.end; c.at += 1 + kCellOperand) {
    const uint8_t code = c.at[0];
    reflist_decode_cell(c.at + 1, code == REFCODE_CELL || code == REFCODE_CELL_COL_ABS,
                        code == REFCODE_CELL || code == REFCODE_CELL_ROW_ABS, row, column, &ref);
    storage_order_reference(document, check, true, ref, sheet, row, column);
    const int at_row = ref.first_row, at_column = ref.first_column;
    RowVector *vector = at_row <= record->last_row ? record->rows[at_row] : nullptr;
    CellSlot *slot;
    if (vector != nullptr && at_column >= vector->first && at_column <= vector->last) {
      slot = row_slot(vector, at_column);
    } else {
      slot = cell_slot_make(document, sheet, at_row, at_column);
      if (slot == nullptr) return false;
      // Making the cell may have moved the sheet's rows.
      record = sheet_record_of(document, sheet);
    }
    // Registration makes the roots only once every formula is counted: a
    // cell leaves a queue only when a slower registration put it there.
    if (slot->link_flags & DEPS_QUEUED) {
      deps_count_up(document, slot, sheet, at_row, at_column, 1);
    } else {
      slot->dep_link++;
    }
  }
  return true;
}

// Registers the formula cell `slot` at (row, column) of `sheet`, whose
// record is `record`. The
// document is not consistent while a rebuild registers: no scheduling rule
// applies to the formula.
void register_cell(WorksheetDocument *document, const SheetRecord *record, StorageOrderCheck *check,
                   FormulaPlan *plans, CellSlot *slot, int sheet, int row, int column) {
  const unsigned index = slot->formula;
  const DependencyTable *table = document->deps_table;
  // The general path for what it alone does: a document not tracked (as
  // deps_tracking tells), an index being kept, ranges counted as a whole
  // at the cell.
  if ((document->recalc_phase & (DEPS_REBUILD | DEPS_NO_MEMORY)) ||
      (document->doc_flags & DOC_FLAG_HIDDEN) || table == nullptr || table->indexed ||
      range_set_may_hold(&table->counted, row, column) ||
      !plan_of(plans, document, index).own_cells) {
    deps_register_cell(document, slot, sheet, row, column);
    return;
  }
  storage_order_formula(document, check, index);
  const RefList *list = plans[index % kPlans].list;
  if (!count_into_cells(document, record, check, list, sheet, row, column)) return;
  notify_listeners(document, sheet, row, row, column, column, DEPS_CHANGE_REGISTERED);
}

}  // namespace

void rebuild_register_formulas(WorksheetDocument *document) {
  StorageOrderCheck *check = storage_order_check(document);
  FormulaPlan plans[kPlans];
  for (FormulaPlan &plan : plans) plan = {UINT32_MAX, nullptr, false};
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
        register_cell(document, record, check, plans, slot, sheet, row, column);
        if (row_vector_stamp != stamp) {
          // Registering made cells and moved rows: the cell and its row are found again.
          slot = cell_slot_find(document, sheet, row, column);
          record = sheet_record_of(document, sheet);
          vector = record != nullptr && row <= record->last_row ? record->rows[row] : nullptr;
        }
        if (slot != nullptr) slot->marks |= CELL_MARK_RECALC;
      }
    }
  }
}
