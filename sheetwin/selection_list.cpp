// The selection list of a worksheet window: its head, the current item and
// adding items; the cell pointer the window keeps beside it.
#include "foundation/memory.h"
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

SelectionItem *last_item(SelectionItem *head) {
  while (head->next != nullptr) head = head->next;
  return head;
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

bool sel_item_holds(const SelectionItem *item, int row, int column) {
  return row >= item->first_row && row <= item->last_row && column >= item->first_column &&
         column <= item->last_column;
}

SelectionItem *sel_list_current(WindowRecord *window, int mode) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return nullptr;
  SheetSelection &sel = tail->sel;
  SelectionItem *chosen = nullptr;
  if (mode == 2) chosen = range_with_pointer(window, &sel.head);
  if (chosen == nullptr && in_list(&sel.head, sel.current)) chosen = sel.current;
  if (chosen == nullptr && mode == 1) chosen = range_with_pointer(window, &sel.head);
  if (chosen == nullptr) chosen = last_item(&sel.head);
  sel.current = chosen;
  return chosen;
}

int sel_list_add(SelectionItem *head, const SelectionItem *item) {
  if (head->kind == SEL_ITEM_EMPTY) {
    SelectionItem *next = head->next;
    *head = *item;
    head->next = next;
    return 1;
  }
  auto *node = static_cast<SelectionItem *>(mem_alloc_raw(sizeof(SelectionItem)));
  if (node == nullptr) return 0;
  *node = *item;
  node->next = nullptr;
  last_item(head)->next = node;
  return 1;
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
