#include "sheetwin/sheet_window.h"

#include "sheet/document.h"
#include "shell/window_registry.h"

// Worksheet windows are only registered so far (their kind and document):
// they have no views, layout or areas to invalidate.

WorksheetDocument *sheetwin_document(WindowRecord *window) { return win_document(window); }
ViewState *sheetwin_view(WindowRecord *) { return nullptr; }
int sheetwin_shown_sheet(WindowRecord *) { return -1; }
void sheetwin_set_last_sheet(WindowRecord *, int) {}
int sheetwin_switch_sheet(WindowRecord *, int, int) { return 0; }
int sheetwin_layout_stamp(WindowRecord *) { return 0; }
void sheetwin_set_layout_stamp(WindowRecord *, int) {}
int sheetwin_views_grow(WindowRecord *, int) { return 1; }
void sheetwin_view_copy(WindowRecord *, int, int) {}
void sheetwin_view_init(WindowRecord *, int, const SheetRecord *) {}
void sheetwin_invalidate_areas(WorksheetDocument *, int) {}

void doc_clear_pending_repaints(WorksheetDocument *document) {
  for (int p = 0; document->sheets != nullptr && p < document->sheet_count; p++) {
    list_free_all(&document->sheets[p].repaint);
  }
}
