// Dropping repeated object items from a selection list.
#ifndef VORLA_SHEET_SEL_LIST_DUPLICATES_H
#define VORLA_SHEET_SEL_LIST_DUPLICATES_H

struct SelectionItem;

// Removes every later object item that repeats an earlier item of its
// kind: the same object and the same part of it.
void sel_list_drop_duplicate_items(SelectionItem *head);

#endif
