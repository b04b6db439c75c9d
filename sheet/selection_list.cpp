// Adding to a selection list and the items' cells.
#include "foundation/memory.h"
#include "sheet/selection.h"

SelectionItem *sel_list_last(SelectionItem *head) {
  while (head->next != nullptr) head = head->next;
  return head;
}

bool sel_item_holds(const SelectionItem *item, int row, int column) {
  return row >= item->first_row && row <= item->last_row && column >= item->first_column &&
         column <= item->last_column;
}

int sel_list_add(SelectionItem *head, const SelectionItem *item) {
  if (head->kind == SEL_ITEM_EMPTY) {
    // The head keeps its own link; the copied item's link belongs to the list it came from.
    SelectionItem *next = head->next;
    *head = *item;
    head->next = next;
    return 1;
  }
  // The object and item_link pointers are copied as they are, so both items refer to the same
  // object.
  auto *node = static_cast<SelectionItem *>(mem_alloc_raw(sizeof(SelectionItem)));
  if (node == nullptr) return 0;
  *node = *item;
  node->next = nullptr;
  sel_list_last(head)->next = node;
  return 1;
}
