// Asking the worksheet windows to paint the repaint bookkeeping now, and
// the bookkeeping's part of an update, which is the model's whatever
// windows there are.
#include "sheet/document.h"
#include "sheet/formula_hooks.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"

namespace {

void leave_windows(int) {}
void leave_view(SheetView *, int) {}
void leave_areas(WorksheetDocument *, int) {}
void leave_selection(SheetView *) {}
void leave_layout(WorksheetDocument *) {}

}  // namespace

constexpr RepaintHooks repaint_quiet_hooks = {
    .update_windows = leave_windows,
    .update_window = leave_view,
    .invalidate_areas = leave_areas,
    .reshow_selection = leave_selection,
    .relayout_windows = leave_layout,
};

RepaintHooks repaint_hooks = repaint_quiet_hooks;

void update_sheet_windows(int recalculate) {
  if (recalculate != 0) formula_hooks->schedule_auto();
  repaint_hooks.update_windows(0);
  for (WorksheetDocument *document = doc_list; document != nullptr; document = document->next)
    doc_clear_pending_repaints(document);
}

void force_update_sheet_windows() {
  repaint_hooks.update_windows(1);
  for (WorksheetDocument *document = doc_list; document != nullptr; document = document->next) {
    doc_clear_pending_repaints(document);
    if (SheetRecord *record = sheet_record_of(document, document->current_sheet))
      record->change_flags = 0;
  }
}
