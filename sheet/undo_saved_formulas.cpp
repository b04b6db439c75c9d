// The formulas of cells and controls as they were before an operation
// rewrote them, kept for its undo: each entry holds one reference to its
// formula record.
#include "foundation/memory.h"
#include "sheet/cell_store.h"
#include "sheet/control_record.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/formula_hooks.h"
#include "sheet/formula_table.h"
#include "sheet/oprec.h"
#include "sheet/row_table.h"
#include "sheet/undo.h"

SavedFormulaBlock *undo_saved_formulas = nullptr;

namespace {

WorksheetDocument *entry_document(const SavedFormula &entry) {
  return entry.document != nullptr ? entry.document : current_document;
}

// Puts the saved formula back into its cell in place of the cell's
// present one; a cell that no longer holds a value gives it up.
void restore_cell_formula(const SavedFormula &entry) {
  WorksheetDocument *document = entry_document(entry);
  if (document == nullptr) return;
  const int sheet = document->current_sheet;
  cell_lookup(document, sheet, entry.row, entry.column);
  const CellImage present = cell_lookup_state.image;
  CellSlot *slot = cell_lookup_state.slot;
  if (slot == nullptr || cell_kind(slot->state) <= CELL_BLANK) {
    formula_release(document, sheet, entry.formula);
    return;
  }
  if (cell_is_formula(slot->state)) {
    formula_hooks->unregister_cell_at(document, &present, sheet, entry.row, entry.column);
    formula_release(document, sheet, slot->formula);
  }
  slot->formula = entry.formula;
  slot->state = static_cast<uint8_t>((slot->state | CELL_FORMULA) & ~CELL_ERASED);
  formula_hooks->register_cell(document, slot, sheet, entry.row, entry.column);
  formula_hooks->mark_dirty(document, slot, sheet, entry.row, entry.column);
}

// The k-th control host of the list in drawing order, groups searched
// through; *k counts down the controls passed.
ControlRecord *nth_control(DrawObject *list, int *k) {
  for (DrawObject *object = list; object != nullptr; object = object->next) {
    const uint16_t type = object->type & ~OBJECT_DELETED;
    if (type == OBJECT_GROUP) {
      ControlRecord *found = nth_control(static_cast<DrawObject *>(object->data), k);
      if (found != nullptr) return found;
    } else if (type == OBJECT_CONTROL_HOST && (*k)-- == 0) {
      return static_cast<ControlRecord *>(object->data);
    }
  }
  return nullptr;
}

// Puts the saved formula back into its control's embedded reference.
void restore_control_formula(const SavedFormula &entry) {
  WorksheetDocument *document = entry_document(entry);
  if (document == nullptr) return;
  const int sheet = operation_record.sheet;
  const SheetRecord *record = sheet_record_of(document, sheet);
  int k = -1 - entry.row;
  ControlRecord *control = record != nullptr ? nth_control(record->objects, &k) : nullptr;
  if (control == nullptr || entry.column < 0 || entry.column >= control->text.ref_count) {
    formula_release(document, sheet, entry.formula);
    return;
  }
  LiveRef &ref = control->text.refs[entry.column];
  formula_release(document, sheet, static_cast<uint16_t>(ref.formula));
  ref.formula = static_cast<int16_t>(entry.formula);
}

void drop_newest_block() {
  SavedFormulaBlock *block = undo_saved_formulas;
  undo_saved_formulas = block->next;
  mem_free_and_null(&block);
}

}  // namespace

int undo_save_formula(WorksheetDocument *document, int row, int column, uint16_t formula) {
  SavedFormulaBlock *block = undo_saved_formulas;
  if (block == nullptr || block->count == SAVED_FORMULA_BLOCK_ENTRIES) {
    block = static_cast<SavedFormulaBlock *>(mem_alloc_zero(sizeof(SavedFormulaBlock)));
    if (block == nullptr) return 0;
    block->next = undo_saved_formulas;
    undo_saved_formulas = block;
  }
  block->entries[block->count++] =
      SavedFormula{document, static_cast<int16_t>(row), static_cast<int16_t>(column), formula};
  return 1;
}

void undo_withdraw_saved_formula() {
  SavedFormulaBlock *block = undo_saved_formulas;
  if (block == nullptr || block->count == 0) return;
  if (--block->count == 0) drop_newest_block();
}

void undo_restore_saved_formulas() {
  // 1. Cells, newest first.
  for (SavedFormulaBlock *block = undo_saved_formulas; block != nullptr; block = block->next) {
    for (int i = block->count - 1; i >= 0; i--) {
      if (block->entries[i].row >= 0) restore_cell_formula(block->entries[i]);
    }
  }
  // 2. Controls.
  for (SavedFormulaBlock *block = undo_saved_formulas; block != nullptr; block = block->next) {
    for (int i = block->count - 1; i >= 0; i--) {
      if (block->entries[i].row < 0) restore_control_formula(block->entries[i]);
    }
  }
  // 3. The references went back to their holders.
  while (undo_saved_formulas != nullptr) drop_newest_block();
}

void undo_free_saved_formulas() {
  while (SavedFormulaBlock *block = undo_saved_formulas) {
    for (int i = 0; i < block->count; i++) {
      WorksheetDocument *document = entry_document(block->entries[i]);
      if (document != nullptr) formula_release(document, -1, block->entries[i].formula);
    }
    drop_newest_block();
  }
}
