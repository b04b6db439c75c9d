// Adding items to a selection list.
#include <gtest/gtest.h>

#include "sheet/document.h"
#include "sheet/selection.h"

namespace {

// A zeroed head counts as empty and takes the first item itself; later items go into new nodes
// behind it. So list_free_all frees only those nodes and resets the link, while the head remains
// the caller's.
TEST(SelectionList, AddFillsAnEmptyHeadThenAppends) {
  SelectionItem head{};
  SelectionItem item{};
  item.kind = SEL_ITEM_CELLS;
  item.last_row = 3;
  item.next = &item;  // the link is never copied
  ASSERT_EQ(sel_list_add(&head, &item), 1);
  EXPECT_EQ(head.kind, SEL_ITEM_CELLS);
  EXPECT_EQ(head.last_row, 3);
  EXPECT_EQ(head.next, nullptr);
  item.kind = SEL_ITEM_POINTING;
  ASSERT_EQ(sel_list_add(&head, &item), 1);
  ASSERT_NE(head.next, nullptr);
  EXPECT_EQ(head.next->kind, SEL_ITEM_POINTING);
  EXPECT_EQ(head.next->last_row, 3);
  EXPECT_EQ(head.next->next, nullptr);
  EXPECT_EQ(sel_list_last(&head), head.next);
  list_free_all(&head);
  EXPECT_EQ(head.next, nullptr);
}

}  // namespace
