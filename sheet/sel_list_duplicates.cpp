/*
 * Compares each object item with the items behind it and unlinks the repeats, so the earliest
 * stays and the order holds.
 */
#include "sheet/sel_list_duplicates.h"

#include "foundation/memory.h"
#include "sheet/selection.h"

void sel_list_drop_duplicate_items(SelectionItem *head) {
  for (SelectionItem *item = head; item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_OBJECT && item->kind != SEL_ITEM_OBJECT_PART) continue;
    for (SelectionItem *before = item; before->next != nullptr;) {
      SelectionItem *later = before->next;
      if (later->kind != item->kind || later->object != item->object ||
          later->sub_kind != item->sub_kind || later->part_index != item->part_index) {
        // `before` moves on past kept items; after a removal it stays, to test its new follower.
        before = later;
        continue;
      }
      before->next = later->next;
      mem_free_and_null(&later);
    }
  }
}
