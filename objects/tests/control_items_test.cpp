// The items of list-type controls: sorted and refused adds, inserting and
// deleting through item references, their errors, moving a dragged item
// and the 16-bit count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "foundation/collate.h"
#include "foundation/errors.h"
#include "foundation/tests/core_messages_fixture.h"
#include "objects/control.h"
#include "objects/control_item_readers.h"
#include "objects/control_ops.h"
#include "objects/tests/control_arg_stream.h"

namespace {

// A text keeps its length in its first element and its characters after it, so each string is
// built from t[0] characters starting at t + 1, with no terminator needed. The cast to
// ControlTextItem holds just for controls whose items are text; one with another item layout must
// not be passed.
std::vector<std::string> texts_of(const ControlRecord *c) {
  std::vector<std::string> out;
  const void *items = nullptr;
  int16_t count = 0;
  ctl_get_items(c, &items, &count);
  for (int i = 0; i < count; i++) {
    const LenString *t = static_cast<const ControlTextItem *>(items)[i].text;
    out.emplace_back(reinterpret_cast<const char *>(t + 1), t[0]);
  }
  return out;
}

// The pending error and the collation are global state, so they are reset at both ends of a test.
// A code left by one test would otherwise spoil the next one's check of pending_code.
class ControlItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pending_error.pending_code = 0;
    collate_load(nullptr);  // the built-in collation
  }
  // ctl_destroy takes the address of the pointer, hence the reference in the loop. The controls go
  // while the collation loaded in SetUp is still in place.
  void TearDown() override {
    for (ControlRecord *&c : made_) ctl_destroy(nullptr, &c);
    pending_error.pending_code = 0;
    collate_reset();
  }
  // Registering a control as soon as it is made leaves its destruction to TearDown, even when a
  // failed ASSERT returns from the test early.
  ControlRecord *keep(ControlRecord *c) {
    made_.push_back(c);
    return c;
  }
  // The && skips further adds after the first failure. A duplicate that a list box refuses is no
  // failure: three spellings of one word can give 1 and still leave one item.
  int add(ControlRecord *c, std::initializer_list<const char *> texts) {
    int done = 1;
    for (const char *t : texts) {
      LenString p[256];
      done = done && ctl_add_item(c, c_to_pstr(t, p), ITEM_GROWTH);
    }
    return done;
  }
  std::string error_text() const {
    return std::string(reinterpret_cast<const char *>(pending_error.text + 1),
                       pending_error.text[0]);
  }

  std::vector<ControlRecord *> made_;
  // Templates for the errors compared by text: %d takes a number and %p a text, so asking for item
  // 3 of a group of two gives "Item 3 of 2". As a member it exists before SetUp runs and outlasts
  // TearDown.
  CoreMessages messages_{
      {{ERR_ITEM_OUT_OF_RANGE, "Item %d of %d"}, {ERR_NO_SUCH_ITEM, "No item %p"}}};
};

// CONTROL_VARIANT is what makes this group sort. The @ in "B@eta" is dropped from the text and
// marks the character after it as the mnemonic, at position 2 counted from 1; plain "Beta" gets
// its first character, position 1.
TEST_F(ControlItemsTest, SortedGroupKeepsCollationOrder) {
  ControlRecord *group = keep(create_check_group());
  group->flags |= CONTROL_VARIANT;
  ASSERT_EQ(add(group, {"Beta", "alpha", "Gamma", "B@eta"}), 1);
  EXPECT_EQ(texts_of(group), (std::vector<std::string>{"alpha", "Beta", "Beta", "Gamma"}));
  // Equal texts keep the order they were added in: the second has its
  // mnemonic at 2.
  EXPECT_EQ(group->items[1].mnemonic_position, 1);
  EXPECT_EQ(group->items[2].mnemonic_position, 2);
}

TEST_F(ControlItemsTest, ListBoxRefusesCaseOnlyDuplicatesUntilCleared) {
  ControlRecord *list = keep(create_list_box());
  list->tail[LISTBOX_FLAGS] |= LISTBOX_NO_DUPLICATES;
  ASSERT_EQ(add(list, {"Apple", "APPLE", "apple"}), 1);
  EXPECT_EQ(texts_of(list), (std::vector<std::string>{"Apple"}));
  // Clearing the items also ends the refusal of duplicates, so the same two spellings that gave
  // one item before now give two.
  ctl_clear_items(list);
  ASSERT_EQ(add(list, {"Apple", "APPLE"}), 1);
  EXPECT_EQ(texts_of(list).size(), 2u);
}

// A formula names a list item by its text: the exact text first, then
// the text ignoring case; a control without text items has none.
TEST_F(ControlItemsTest, FormulasFindAnItemByItsText) {
  ControlRecord *list = keep(create_list_box());
  ASSERT_EQ(add(list, {"APPLE", "apple", "Pear"}), 1);
  LenString label[8];
  ControlRecord *button = keep(create_push_button(c_to_pstr("Go", label)));
  const struct {
    ControlRecord *control;
    const char *text;
    int position;  // 0: no item
  } cases[] = {
      {list, "apple", 2}, {list, "APPLE", 1}, {list, "pEAR", 3},
      {list, "Plum", 0},  {button, "Go", 0},
  };
  for (const auto &c : cases) {
    ValueRecord v{};
    ASSERT_EQ(val_set_cstring(&v, c.text), 1);
    // Preset to a value no case expects, so a position left by the previous case cannot pass for a
    // result. Positions count from 1: "apple" gives 2, because its exact match wins over "APPLE"
    // at 1, which matches only when case is ignored.
    vm_int16_args[0] = -1;
    EXPECT_EQ(val_list_item_index(c.control, &v), c.position != 0 ? 1 : 0) << c.text;
    if (c.position != 0) {
      EXPECT_EQ(vm_int16_args[0], c.position) << c.text;
    }
    val_clear(&v);
  }
}

TEST_F(ControlItemsTest, DeletingTheSelectedRadioItemSelectsTheFirst) {
  ControlRecord *group = keep(create_radio_group());
  ASSERT_EQ(add(group, {"One", "Two", "Three"}), 1);
  // radio_select counts from 0 while the numbers in a command count from 1, so this selects "Two"
  // and the command below deletes that same item.
  radio_select(group, 1, nullptr);
  Command remove = Command().numbers({2});
  const uint8_t *cursor = remove.bytes.data();
  EXPECT_EQ(ctl_remove_items_arg(group, &cursor), 1);
  EXPECT_EQ(texts_of(group), (std::vector<std::string>{"One", "Three"}));
  EXPECT_EQ(ctl_current_item(group), 0);
  EXPECT_EQ(group->items[0].flags & ITEM_ON, ITEM_ON);
  // "one" finds "One" by ignoring case, so this empties the group, and an empty group reports -1
  // as its current item.
  Command rest = Command().list({"one", "Three"});
  cursor = rest.bytes.data();
  ctl_remove_items_arg(group, &cursor);
  EXPECT_EQ(ctl_item_count(group), 0);
  EXPECT_EQ(ctl_current_item(group), -1);
}

TEST_F(ControlItemsTest, ReferencesThatNameNoItemReport) {
  ControlRecord *group = keep(create_radio_group());
  ASSERT_EQ(add(group, {"x", "y"}), 1);
  struct Case {
    Command ref;
    int error;
    std::string text;
  } cases[] = {{Command().number(3), ERR_ITEM_OUT_OF_RANGE, "Item 3 of 2"},
               {Command().number(0), ERR_ITEM_OUT_OF_RANGE, "Item 0 of 2"},
               {Command().text("zz"), ERR_NO_SUCH_ITEM, "No item zz"}};
  for (const Case &c : cases) {
    // Cleared for each case, so that an error left by the case before cannot stand in for the one
    // expected.
    pending_error.pending_code = 0;
    const uint8_t *cursor = c.ref.bytes.data();
    int index = 0;
    EXPECT_EQ(ctl_item_ref_arg(&cursor, nullptr, group, &index, 0), ITEMREF_NONE) << c.text;
    EXPECT_EQ(pending_error.pending_code, c.error) << c.text;
    EXPECT_EQ(error_text(), c.text);
  }
  // Texts match exactly first, then ignoring case.
  const uint8_t *cursor = nullptr;
  // No item is exactly "Y", so the second pass finds "y". The reference yields an index counted
  // from 0, which is why the second item gives 1.
  Command upper = Command().text("Y");
  cursor = upper.bytes.data();
  int index = -1;
  EXPECT_EQ(ctl_item_ref_arg(&cursor, nullptr, group, &index, 0), ITEMREF_FOUND);
  EXPECT_EQ(index, 1);
}

// The texts become whole widths by dropping the fraction toward zero: 12.9 gives 12 and -3.7 gives
// -3, not -4. An item can still be named by its text, as "40" finds index 2.
TEST_F(ControlItemsTest, SizePickerReadsWidthsTruncated) {
  ControlRecord *picker = keep(create_size_picker(0));
  ASSERT_EQ(add(picker, {"12.9", "-3.7", "40"}), 1);
  ASSERT_EQ(*control_width_count(picker), 3);
  EXPECT_EQ(picker->widths[0].width, 12);
  EXPECT_EQ(picker->widths[1].width, -3);
  EXPECT_EQ(picker->tail[0], 0);  // the first width is chosen
  Command ref = Command().text("40");
  const uint8_t *cursor = ref.bytes.data();
  int index = -1;
  EXPECT_EQ(ctl_item_ref_arg(&cursor, nullptr, picker, &index, 0), ITEMREF_FOUND);
  EXPECT_EQ(index, 2);
}

TEST_F(ControlItemsTest, InsertingBeforeAnItemKeepsTheGivenOrder) {
  ControlRecord *list = keep(create_list_box());
  // Even position 1 is out of range in an empty list, since the number must name an existing item
  // to insert before. With x and y present, 2 names y, and a and b go in ahead of it in the order
  // given.
  Command into_empty = Command().list({"a"}).number(1);
  const uint8_t *cursor = into_empty.bytes.data();
  EXPECT_EQ(ctl_items_from_arg(list, &cursor, 0), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_ITEM_OUT_OF_RANGE);
  ASSERT_EQ(add(list, {"x", "y"}), 1);
  Command insert = Command().list({"a", "b"}).number(2);
  cursor = insert.bytes.data();
  EXPECT_EQ(ctl_items_from_arg(list, &cursor, 0), 1);
  EXPECT_EQ(texts_of(list), (std::vector<std::string>{"x", "a", "b", "y"}));
}

TEST_F(ControlItemsTest, CountStopsAtItsSixteenBitLimit) {
  ControlRecord *list = keep(create_list_box());
  list->tail[0] = ITEM_COUNT_LIMIT;  // as if full: the array is not read
  LenString p[256];
  EXPECT_EQ(ctl_add_item(list, c_to_pstr("more", p), ITEM_GROWTH), 0);
  EXPECT_EQ(list->tail[0], ITEM_COUNT_LIMIT);
  EXPECT_EQ(pending_error.pending_code, 21);
  // The count is put back to 0 before TearDown destroys the list, as no array of that many items
  // stands behind it.
  list->tail[0] = 0;
}

// Positions count from 0. Moving a from 0 to 2 puts it before c, so it ends at index 1, because
// taking it out shifts the rows after it up by one. Moving c from 2 to 0 shifts nothing ahead of
// the target, so it ends at 0.
TEST_F(ControlItemsTest, MovingADraggedItem) {
  struct Case {
    uint16_t flags;
    int from, to;
    std::vector<std::string> order;
  } cases[] = {
      {0, 0, 2, {"b", "a", "c"}},  // down: just before the target
      {0, 2, 0, {"c", "a", "b"}},  // up: at the target
      {0, 1, 1, {"a", "b", "c"}},  // its own place: nothing moves
  };
  for (const Case &c : cases) {
    ControlRecord *list = keep(create_list_box());
    list->tail[LISTBOX_FLAGS] = static_cast<int16_t>(c.flags);
    ASSERT_EQ(add(list, {"a", "b", "c"}), 1);
    ctl_move_item(list, c.from, c.to);
    EXPECT_EQ(texts_of(list), c.order) << c.from << " to " << c.to;
  }
}

// The item functions read the control of the event being handled: with
// no window open there is none (67).
TEST_F(ControlItemsTest, ItemDataNeedsAWindow) {
  for (int kind : {CONTROL_ITEM_TEXT, CONTROL_ITEM_OTHER}) {
    ValueRecord value{};
    EXPECT_EQ(control_item_read(kind, 1, &value), ERR_NO_WINDOW) << kind;
  }
}

// Rectangles run top, left, bottom, right. Three columns of 3 pixels fill 9 of 11, and the 2 spare
// pixels go to the first two columns, which start at 0 and 4; the third starts at 8. Two rows of 5
// fill the height exactly.
TEST_F(ControlItemsTest, GridCellsGiveSparePixelsToTheFirst) {
  const int32_t grid[4] = {0, 0, 9, 10};  // 10 rows, 11 columns of pixels
  int32_t cell[4];
  grid_cell_rect(2, 3, grid, 5, 3, 0, cell);
  EXPECT_EQ((std::vector<int32_t>{cell[0], cell[1], cell[2], cell[3]}),
            (std::vector<int32_t>{0, 0, 5, 4}));
  grid_cell_rect(2, 3, grid, 5, 3, 5, cell);
  EXPECT_EQ((std::vector<int32_t>{cell[0], cell[1], cell[2], cell[3]}),
            (std::vector<int32_t>{5, 8, 9, 10}));
  // Row 6 lies in the second row of cells, from 5 on, and column 9 in the third column, from 8 on:
  // 1 * 3 + 2 = 5. A point below the grid gives -1.
  EXPECT_EQ(grid_cell_at_point(6, 9, 2, 3, grid, 5, 3, -1), 5);
  EXPECT_EQ(grid_cell_at_point(60, 9, 2, 3, grid, 5, 3, -1), -1);
}

}  // namespace
