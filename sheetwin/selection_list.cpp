// The selection list of a worksheet window: its head and the current item;
// the cell pointer the window keeps beside it.
#include "sheet/document.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"

SelectionItem sel_work_item;
int16_t sel_anchor[2];
int16_t point_anchor[2];

namespace {

bool in_list(const SelectionItem *head, const SelectionItem *item) {
  for (const SelectionItem *i = head; i != nullptr; i = i->next) {
    if (i == item) return true;
  }
  return false;
}

// The first cell range, the last item left out, that holds the pointer.
SelectionItem *range_with_pointer(WindowRecord *window, SelectionItem *head) {
  int16_t row = 0, column = 0;
  sheetwin_cell_pointer(window, &row, &column);
  for (SelectionItem *i = head; i->next != nullptr; i = i->next) {
    if (i->kind == SEL_ITEM_CELLS && sel_item_holds(i, row, column)) return i;
  }
  return nullptr;
}

}  // namespace

SelectionItem *sheetwin_selection(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr ? &tail->sel.head : nullptr;
}

SelectionItem *sel_list_current(WindowRecord *window, int mode) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return nullptr;
  SheetSelection &sel = tail->sel;
  SelectionItem *chosen = nullptr;
  if (mode == 2) chosen = range_with_pointer(window, &sel.head);
  if (chosen == nullptr && in_list(&sel.head, sel.current)) chosen = sel.current;
  if (chosen == nullptr && mode == 1) chosen = range_with_pointer(window, &sel.head);
  if (chosen == nullptr) chosen = sel_list_last(&sel.head);
  sel.current = chosen;
  return chosen;
}

// The window keeps its pointer; while it is the current worksheet window
// the shared current row and column are set with it.
void sheetwin_cell_pointer(WindowRecord *window, int16_t *row, int16_t *column) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  *row = tail != nullptr ? tail->view.pointer_row : int16_t{0};
  *column = tail != nullptr ? tail->view.pointer_column : int16_t{0};
}

void sheetwin_set_cell_pointer(WindowRecord *window, int row, int column) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  tail->view.pointer_row = static_cast<int16_t>(row);
  tail->view.pointer_column = static_cast<int16_t>(column);
  if (window != current_sheet_window) return;
  current_row = tail->view.pointer_row;
  current_column = tail->view.pointer_column;
}
