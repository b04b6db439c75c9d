// Handles of selected drawing objects: no object is shown with handles
// until the on-screen object items exist. The areas of selected objects
// are repainted through their anchor cells.
#include "objects/object_select.h"

#include "objects/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/repaint.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"

void objsel_draw_handles(int mode, int unlink) {
  (void)mode;
  (void)unlink;
}

void objsel_invalidate_in_windows(int redraw) {
  WindowRecord *window = current_sheet_window;
  if (redraw == 0 || window == nullptr) return;
  WorksheetDocument *document = sheetwin_document(window);
  for (const SelectionItem *item = sheetwin_selection(window); item != nullptr; item = item->next) {
    const auto *object = static_cast<const DrawObject *>(item->object);
    if (item->kind != SEL_ITEM_OBJECT || object == nullptr) continue;
    sheet_invalidate_range(document, -1, object->first_row, object->last_row, object->first_column,
                           object->last_column, 0, 0);
  }
}
