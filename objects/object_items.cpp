// The on-screen object items of the current worksheet window. Until
// objects are shown there are no items to rebuild; the window's last
// selection item is what callers continue from.
#include "objects/object_items.h"

#include "foundation/memory.h"
#include "objects/object_select.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

SelectionItem *sheetwin_build_object_items() { return objsel_link_items(); }

void doc_rebuild_object_items(WorksheetDocument *document) {
  CurrentWindowGuard saved_window;
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    if (sheetwin_document(w) != document) continue;
    current_sheet_window = w;
    sheetwin_build_object_items();
  }
}

namespace {

ObjectItem *remembered_item;

}  // namespace

void objitem_free_list(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  while (tail->object_items != nullptr) {
    ObjectItem *item = tail->object_items;
    tail->object_items = item->next;
    if (item == remembered_item) remembered_item = nullptr;
    mem_free_and_null(&item);
  }
}

ObjectItem *objitem_remembered() { return remembered_item; }
void objitem_remember(ObjectItem *item) { remembered_item = item; }
