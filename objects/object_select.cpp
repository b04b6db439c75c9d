// Handles of selected drawing objects: no object is shown with handles
// until the on-screen object items exist, so selection items stay
// unlinked. The areas of selected objects are repainted through their
// anchor cells.
#include "objects/object_select.h"

#include "objects/draw_object.h"
#include "sheet/repaint.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"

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

SelectionItem *objsel_select_object(DrawObject *object) {
  SelectionItem *head = sheetwin_selection(current_sheet_window);
  if (head == nullptr) return nullptr;
  for (SelectionItem *item = head; item != nullptr; item = item->next) {
    if (item->kind == SEL_ITEM_OBJECT && item->object == object) return item;
  }
  SelectionItem added{};
  added.kind = SEL_ITEM_OBJECT;
  added.object = object;
  if (!sel_list_add(head, &added)) return nullptr;
  SelectionItem *item = head;
  while (item->next != nullptr) item = item->next;
  objsel_link_items();
  return item;
}

SelectionItem *objsel_link_items() {
  WorksheetWindowTail *tail = sheetwin_tail(current_sheet_window);
  if (tail == nullptr || tail->sel.head.kind == SEL_ITEM_EMPTY) return nullptr;
  SelectionItem *item = &tail->sel.head;
  for (;; item = item->next) {
    if (tail->sel.saved == 0 && item->kind == SEL_ITEM_OBJECT) item->item_link = nullptr;
    if (item->next == nullptr) return item;
  }
}
