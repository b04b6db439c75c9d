// The saved selection of a worksheet window and the recording of
// selection changes, in their least form: no command saves a selection
// yet and nothing records.
#include "sheet/document.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"

bool sheetwin_has_saved_selection(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr && tail->sel.saved != 0;
}

void sheetwin_restore_saved_selection(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->sel.saved == 0) return;
  SheetSelection &sel = tail->sel;
  list_free_all(&sel.head);
  sel.head = sel.saved_head;
  sel.saved_head = SelectionItem{};
  sel.current = nullptr;
  sel.saved = 0;
  sheetwin_set_cell_pointer(window, sel.saved_pointer[0], sel.saved_pointer[1]);
}

void sheetwin_record_selection() {}
