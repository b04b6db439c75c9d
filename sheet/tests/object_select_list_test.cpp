// The object selection's list keeps each object and each part of one
// once: later repeats are dropped, the first ones keep their order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sheet/document.h"
#include "sheet/sel_list_duplicates.h"
#include "sheet/selection.h"

namespace {

// A zeroed head and nine items go in through sel_list_add, the duplicates are dropped, and the
// walk compares what is left with the entries of given that kept names by index.
TEST(ObjectSelectList, LaterRepeatsOfAnObjectOrPartAreDropped) {
  int a = 0, b = 0;  // two objects
  struct Item {
    int16_t kind;
    void *object;
    int16_t sub_kind;
    int16_t part;
  };
  const std::vector<Item> given = {
      {SEL_ITEM_OBJECT, &a, 0, 0},      {SEL_ITEM_CELLS, nullptr, 0, 0},
      {SEL_ITEM_OBJECT, &a, 0, 0},      {SEL_ITEM_OBJECT_PART, &a, 1, 0},
      {SEL_ITEM_OBJECT_PART, &a, 1, 0}, {SEL_ITEM_OBJECT_PART, &a, 2, 0},
      {SEL_ITEM_OBJECT, &b, 0, 0},      {SEL_ITEM_OBJECT_PART, &a, 1, 3},
      {SEL_ITEM_OBJECT, &b, 0, 0},
  };
  // Entries 2, 4 and 8 repeat 0, 3 and 6 in all four fields and go. Entry 3 stays although entry 0
  // has the same object, as its kind differs; 7 differs from 3 only in its part.
  const std::vector<size_t> kept = {0, 1, 3, 5, 6, 7};
  SelectionItem head{};
  for (const Item &g : given) {
    SelectionItem item{};
    item.kind = g.kind;
    item.object = g.object;
    item.sub_kind = g.sub_kind;
    item.part_index = g.part;
    ASSERT_EQ(sel_list_add(&head, &item), 1);
  }
  sel_list_drop_duplicate_items(&head);
  size_t n = 0;
  for (const SelectionItem *i = &head; i != nullptr; i = i->next, n++) {
    // Stops before kept is read past its end if too many items are left; the count after the loop
    // catches too few.
    ASSERT_LT(n, kept.size());
    const Item &want = given[kept[n]];
    EXPECT_EQ(i->kind, want.kind) << n;
    EXPECT_EQ(i->object, want.object) << n;
    EXPECT_EQ(i->sub_kind, want.sub_kind) << n;
    EXPECT_EQ(i->part_index, want.part) << n;
  }
  EXPECT_EQ(n, kept.size());
  list_free_all(&head);
}

}  // namespace
