// The on-screen object items of the current worksheet window. Until
// objects are shown there are no items to rebuild; the window's last
// selection item is what callers continue from.
#include "objects/object_items.h"

#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"

SelectionItem *sheetwin_build_object_items() {
  WorksheetWindowTail *tail = sheetwin_tail(current_sheet_window);
  if (tail == nullptr || tail->sel.head.kind == SEL_ITEM_EMPTY) return nullptr;
  SelectionItem *item = &tail->sel.head;
  while (item->next != nullptr) item = item->next;
  return item;
}
