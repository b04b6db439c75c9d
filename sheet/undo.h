// Undo of the last operation: taking the recorded operation back, doing
// it again, and the formulas kept aside while an operation rewrote them.
#ifndef VORLA_SHEET_UNDO_H
#define VORLA_SHEET_UNDO_H

#include <cstdint>

struct WorksheetDocument;

constexpr int SAVED_FORMULA_BLOCK_ENTRIES = 64;

// A formula as it was before an operation rewrote it.
struct SavedFormula {
  WorksheetDocument *document;  // null: the current document
  int16_t row;                  // -1 - k for the k-th control of the sheet
  int16_t column;               // for a control: the index of its formula
  uint16_t formula;             // the record; the entry holds one reference
};

struct SavedFormulaBlock {
  SavedFormula entries[SAVED_FORMULA_BLOCK_ENTRIES];
  uint16_t count;
  SavedFormulaBlock *next;  // older block
};

// 1 while undo_command reverses an operation (0 while it does it again):
// nothing is saved for undo and no reference counts as lost meanwhile.
extern int16_t undo_in_progress;
// The saved formulas, newest block first.
extern SavedFormulaBlock *undo_saved_formulas;
// The cut source a paste took over, given back when the paste is undone.
extern WorksheetDocument *undo_record_cut_source;

// Keeps `formula` for undo; the list takes over one reference the caller
// holds. 1, or 0 with error 21 when no block can be had.
int undo_save_formula(WorksheetDocument *document, int row, int column, uint16_t formula);
// Withdraws the newest saved entry (its rewrite could not be stored): the
// reference goes back to the caller.
void undo_withdraw_saved_formula();

// Reverses the recorded operation, or does it again when it was reversed.
// 1, or 0 when the reversal failed.
int undo_command();
// Pastes the undo document's cells back into the saved selection.
int undo_paste_back();
// Puts the saved formulas back and frees the list.
void undo_restore_saved_formulas();
// Frees every saved-formula block with the references they hold.
void undo_free_saved_formulas();

// Range-walker steps (sheet/range_walk.h). Clears the erased mark of the
// walker's cell and registers it again (the undo of a clear or cut).
int undo_unerase_step();
// Stores the formula of the walker's cell (of the undo document or a
// shadow document) into the same cell of undo_restore_target, in place of
// what the deletion's reference adjustment made of it.
int undo_restore_formula_step();

#endif
