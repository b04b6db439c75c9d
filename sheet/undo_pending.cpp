// Pending: undo and clearing (replaced by their real files).
#include "data/messages.h"
#include "foundation/errors.h"
#include "sheet/clear_cells.h"
#include "sheet/undo.h"

int16_t undo_in_progress;
SavedFormulaBlock *undo_saved_formulas;
WorksheetDocument *undo_record_cut_source;

// Answers 1 without recording anything, so undo_saved_formulas stays as it was.
int undo_save_formula(WorksheetDocument *, int, int, uint16_t) { return 1; }
void undo_withdraw_saved_formula() {}
// The error is posted before the 0 is returned; undo_paste_back returns its 0 without posting one.
int undo_command() {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
int undo_paste_back() { return 0; }
void undo_restore_saved_formulas() {}
void undo_free_saved_formulas() {}
// Fails with the error posted and no cell touched.
int sheet_clear_selection() {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
int sheet_clear_parts(int) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}
