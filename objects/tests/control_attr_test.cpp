// The control attribute commands of each group: ranges, values and thumbs
// of scroll bars and sliders, pickers, sorting and bulk texts of list
// controls, the empty-selection option, and the refusals with their
// messages; hidden controls change without drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "data/messages.h"
#include "foundation/errors.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_attr_impl.h"
#include "objects/control_command.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/listbox.h"
#include "objects/scrollbar.h"
#include "objects/tests/control_arg_stream.h"
#include "objects/tests/control_set_fixture.h"

namespace {

// The hook is a plain function with no object to count in, so the count lives here and SetUp
// clears it.
int hook_calls = 0;
// Counts the call and draws nothing.
int count_hook(ControlDrawFn, ControlRecord *) {
  hook_calls++;
  return 1;
}

// Red is the lowest byte: rgb(1, 2, 3) is 1 + 512 + 196608 = 197121.
double rgb(int r, int g, int b) { return r + g * 256.0 + b * 65536.0; }

class ControlAttrTest : public ControlSetTest {
 protected:
  void SetUp() override {
    ControlSetTest::SetUp();
    // Command 45 changes this global, so it is saved here and put back in TearDown for the tests
    // that follow.
    saved_default_ = scrollbar_proportional_default;
    hook_calls = 0;
  }
  void TearDown() override {
    scrollbar_proportional_default = saved_default_;
    // Undoes the window kind that the cell link test sets.
    control_current_kind = -1;
    ControlSetTest::TearDown();
  }
  // Runs the command with changed set; the result, changed in *changed.
  int run(const Command &command, ControlRecord *c, int16_t *changed = nullptr,
          ControlDrawHook hook = nullptr) {
    // The flag is 1 before each command, so a 0 afterwards shows that the command itself cleared
    // it. The local one serves tests that do not look at it.
    int16_t local = 1;
    int16_t *flag = changed != nullptr ? changed : &local;
    *flag = 1;
    return exec_control_attr_command(command.bytes.data(), c, flag, hook);
  }
  int16_t saved_default_ = 1;
};

TEST_F(ControlAttrTest, ScrollBarRangeAndValue) {
  ControlRecord *bar = keep(create_scroll_bar(nullptr));
  int16_t changed = 0;
  EXPECT_EQ(run(Command(40).number(0).number(100), bar, &changed), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(bar->reals[5], 100);  // the range
  EXPECT_EQ(run(Command(40).number(0).number(100), bar, &changed), 1);
  EXPECT_EQ(changed, 0);  // the current range
  // Equal limits leave no range and are refused.
  EXPECT_EQ(run(Command(40).number(5).number(5), bar, &changed), 0);
  EXPECT_EQ(error(), ERR_SCROLL_RANGE);
  EXPECT_EQ(bar->reals[2], 100);  // the old range stays
  EXPECT_EQ(run(Command(43).number(-20), bar, &changed), 1);
  EXPECT_EQ(bar->reals[0], 0);  // stored as the minimum
  EXPECT_EQ(run(Command(43).number(250), bar, &changed), 1);
  EXPECT_EQ(bar->reals[0], 100);
  // The value stands at 100 from the step before, outside the new limits, so it is pulled down to
  // 50.
  EXPECT_EQ(run(Command(40).number(0).number(50), bar, &changed), 1);
  EXPECT_EQ(bar->reals[0], 50);  // the value follows the range
}

TEST_F(ControlAttrTest, ProportionalThumbAndItsDefault) {
  ControlRecord *bar = keep(create_scroll_bar(nullptr));
  bar->tail_byte |= SCROLLBAR_PROPORTIONAL;
  // The default is off while the bar's own bit is on, so command 44 has to clear the bit even
  // though the default needs no change.
  scrollbar_proportional_default = 0;
  int16_t changed = 0;
  EXPECT_EQ(run(Command(44), bar, &changed), 1);
  EXPECT_EQ(bar->tail_byte & SCROLLBAR_PROPORTIONAL, 0);  // cleared all the same
  EXPECT_EQ(run(Command(45), bar, &changed), 1);
  // Command 45 turns on both the default and this bar's bit.
  EXPECT_EQ(scrollbar_proportional_default, 1);
  EXPECT_NE(bar->tail_byte & SCROLLBAR_PROPORTIONAL, 0);
  // Cleared by hand, so that the next check can only pass if command 46 sets the bit itself.
  bar->tail_byte &= static_cast<uint8_t>(~SCROLLBAR_PROPORTIONAL);
  EXPECT_EQ(run(Command(46), bar, &changed), 1);
  EXPECT_NE(bar->tail_byte & SCROLLBAR_PROPORTIONAL, 0);
}

TEST_F(ControlAttrTest, SliderCountsAndLabelFormat) {
  ControlRecord *slider = keep(create_value_slider(nullptr));
  struct Case {
    Command command;
    int result, error;
  } cases[] = {
      {Command(50).number(3).number(3), 0, ERR_SLIDER_RANGE},
      {Command(52).number(1000), 0, ERR_SLIDER_DIVISIONS},
      {Command(52).number(12), 1, 0},
      {Command(53).number(-1), 0, ERR_SLIDER_TICKS},
      {Command(54).number(16), 0, ERR_SLIDER_LABEL_FORMAT},
      {Command(54).number(-3), 1, 0},
      {Command(57), 1, 0},  // not the slider's: nothing to do
  };
  // The rows run in order on one slider, so the checks after the loop also show that the refused
  // commands left the accepted values in place.
  for (const Case &c : cases) {
    // The error stays pending until it is cleared, and would otherwise show up in the next row.
    pending_error = PendingError{};
    EXPECT_EQ(run(c.command, slider), c.result) << int{c.command.bytes[0]};
    EXPECT_EQ(error(), c.error) << int{c.command.bytes[0]};
  }
  EXPECT_EQ(slider->tail[0], 12);
  // The low four bits hold the size of the number and the top bit its sign, so -3 reads as 0x8003.
  // The mask leaves the bits between unchecked.
  EXPECT_EQ(static_cast<uint16_t>(slider->tail[2]) & 0x800F, 0x8003);
}

TEST_F(ControlAttrTest, ColourChoiceSelectsTheStandardEntry) {
  ControlRecord *choice = keep(create_choice_picker(0, nullptr));
  // Each command starts from the entry the one before left, so the three different results show
  // that the colour is looked up every time.
  EXPECT_EQ(run(Command(90).number(rgb(1, 2, 3)), choice), 1);
  EXPECT_EQ(choice->tail[0], 4);
  EXPECT_EQ(run(Command(90).number(rgb(0, 0, 0)), choice), 1);
  EXPECT_EQ(choice->tail[0], 3);
  EXPECT_EQ(run(Command(90).number(rgb(255, 255, 0)), choice), 1);
  EXPECT_EQ(choice->tail[0], 8);
}

TEST_F(ControlAttrTest, PickerChoicesOutOfRange) {
  ControlRecord *marker = keep(create_marker_picker(0, nullptr));
  ControlRecord *pattern = keep(create_pattern_picker(0, nullptr));
  // The limit is tested from both sides: 16 is refused here and 15, the last choice, is taken
  // below.
  EXPECT_EQ(run(Command(85).number(16), marker), 0);
  EXPECT_EQ(error(), ERR_MARKER_RANGE);
  pending_error = PendingError{};
  EXPECT_EQ(run(Command(85).number(15), marker), 1);
  EXPECT_EQ(marker->tail[0], 15);
  EXPECT_EQ(run(Command(91).number(39), pattern), 0);
  EXPECT_EQ(error(), ERR_PATTERN_RANGE);
  int16_t changed = 0;
  // Sends the choice the picker already has, which succeeds but clears the changed flag.
  EXPECT_EQ(run(Command(91).number(pattern->tail[0]), pattern, &changed), 1);
  EXPECT_EQ(changed, 0);  // the same pattern
}

TEST_F(ControlAttrTest, SortingAndItsRefusals) {
  ControlRecord *radio = with_items(create_radio_group(), {"c", "a", "b"});
  EXPECT_EQ(run(Command(120), radio), 1);
  // The text's first element is its length, so the first letter is at index 1. Sorting c, a, b
  // puts a in front.
  EXPECT_EQ(radio->items[0].text[1], 'a');
  EXPECT_NE(radio->flags & CONTROL_VARIANT, 0);
  ControlRecord *palette = keep(create_picture_palette(0));
  EXPECT_EQ(run(Command(120), palette), 0);
  EXPECT_EQ(error(), ERR_SORT_PALETTE);
  pending_error = PendingError{};
  ControlRecord *list = with_items(create_list_box(), {"x"});
  // The list is put into the state by hand, so that the sort is refused for its columns and
  // nothing else.
  list->tail[LISTBOX_FLAGS] |= LISTBOX_COLUMNS;
  EXPECT_EQ(run(Command(120), list), 0);
  EXPECT_EQ(error(), ERR_SORT_COLUMNS);
  pending_error = PendingError{};
  // Without the columns flag the same list refuses command 160, which needs columns.
  list->tail[LISTBOX_FLAGS] &= ~LISTBOX_COLUMNS;
  EXPECT_EQ(run(Command(160).number(1), list), 0);
  EXPECT_EQ(error(), ERR_LIST_NO_COLUMNS);
  pending_error = PendingError{};
  // Items the user reorders keep their order.
  list->tail[LISTBOX_FLAGS] |= LISTBOX_REORDER;
  EXPECT_EQ(run(Command(120), list), 0);
  EXPECT_EQ(error(), ERR_SORT_REORDERED);
  // A refused sort must not leave the list marked as sorted.
  EXPECT_EQ(list->flags & CONTROL_VARIANT, 0);
}

// The variant (sorted) form of a list box can be neither reordered nor
// put in outline mode.
TEST_F(ControlAttrTest, TheVariantListRefusesReorderingAndOutlines) {
  struct Case {
    uint8_t mode;
    int error;
  } const cases[] = {{4, ERR_LIST_VARIANT_REORDER}, {5, ERR_LIST_VARIANT_OUTLINE}};
  for (const Case &c : cases) {
    // A new list for each row, so the first refusal cannot affect the second.
    ControlRecord *list = with_items(create_list_box(), {"b", "a"});
    // An assertion that ends the test, because the refusals below mean nothing unless the list
    // really was sorted.
    ASSERT_EQ(run(Command(120), list), 1);
    pending_error = PendingError{};
    EXPECT_EQ(run(Command(79).byte(c.mode), list), 0) << int(c.mode);
    EXPECT_EQ(error(), c.error) << int(c.mode);
    EXPECT_EQ(list->tail[LISTBOX_FLAGS] & (int{LISTBOX_REORDER} | int{LISTBOX_COLUMNS}), 0)
        << int(c.mode);
    pending_error = PendingError{};
  }
}

TEST_F(ControlAttrTest, BulkTextsOnlyForListsAndPalettes) {
  ControlRecord *radio = with_items(create_radio_group(), {"a"});
  // The list stands between two plain bytes, and the radio group refuses the whole command.
  EXPECT_EQ(run(Command(87).byte(1).list({"x"}).byte(0), radio), 0);
  EXPECT_EQ(error(), ERR_NO_ITEM_TEXTS);
  ControlRecord *palette = keep(create_picture_palette(0));
  EXPECT_EQ(run(Command(87).byte(1).list({"p", "q"}).byte(0), palette), 1);
  EXPECT_EQ(ctl_item_count(palette), 2);
}

TEST_F(ControlAttrTest, EmptySelectionOption) {
  ControlRecord *radio = with_items(create_radio_group(), {"a", "b"});
  EXPECT_EQ(run(Command(159).byte(1), radio), 1);
  EXPECT_NE(radio->flags & CONTROL_MAY_BE_EMPTY, 0);
  // The option allows an empty choice, but this form still leaves the radio group as it is; only
  // the list form in the next line takes the choice away.
  EXPECT_EQ(run(Command(35).number(1), radio), 1);  // single form: nothing
  EXPECT_EQ(run(Command(153).numbers({1}), radio), 1);
  EXPECT_EQ(radio->tail[0], -1);  // list form empties it
  // Turning the option off while nothing is chosen selects the first item again: -1 becomes 0.
  EXPECT_EQ(run(Command(159).byte(0), radio), 1);
  EXPECT_EQ(radio->tail[0], 0);
  // The variant form of the size picker does not accept the option at all.
  ControlRecord *sizes = keep(create_size_picker(1));
  EXPECT_EQ(run(Command(159).byte(1), sizes), 0);
  EXPECT_EQ(error(), ERR_VARIANT_EMPTY_CHOICE);
}

TEST_F(ControlAttrTest, SelectingItemsByReference) {
  ControlRecord *check = with_items(create_check_group(), {"a", "b", "c"});
  // Item numbers count from 1, so 1 and 3 turn on the items at index 0 and 2.
  EXPECT_EQ(run(Command(154).numbers({1, 3}), check), 1);
  EXPECT_NE(check->items[0].flags & ITEM_ON, 0);
  EXPECT_EQ(check->items[1].flags & ITEM_ON, 0);
  EXPECT_NE(check->items[2].flags & ITEM_ON, 0);
  // An item can also be named by its text; this turns off the third one.
  EXPECT_EQ(run(Command(35).text("c"), check), 1);
  EXPECT_EQ(check->items[2].flags & ITEM_ON, 0);
  ControlRecord *popup = with_items(create_popup_button(nullptr, 0), {"a", "b"});
  int16_t changed = 0;
  // Item 2 is stored as index 1. Choosing it again below succeeds without a change.
  EXPECT_EQ(run(Command(30).number(2), popup, &changed), 1);
  EXPECT_EQ(popup->tail[2], 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(run(Command(30).number(2), popup, &changed), 1);
  EXPECT_EQ(changed, 0);
}

TEST_F(ControlAttrTest, HiddenControlsChangeWithoutDrawing) {
  ControlRecord *list = with_items(create_list_box(), {"a", "b"});
  list->flags |= CONTROL_HIDDEN;
  EXPECT_EQ(run(Command(30).number(2), list, nullptr, count_hook), 1);
  // Shows that the selection did change, so the count of 0 hook calls does not come from a command
  // that did nothing.
  EXPECT_NE(list->items[1].flags & ITEM_ON, 0);
  EXPECT_EQ(hook_calls, 0);
}

TEST_F(ControlAttrTest, CellLinksOnlyOnWorksheets) {
  ControlRecord *check = with_items(create_check_group(), {"a"});
  control_current_kind = 1;  // a dialog window
  int16_t changed = 0;
  // The flag goes in as 1, so the 0 checked below shows that the refusal cleared it.
  EXPECT_EQ(run(Command(33).byte(0), check, &changed), 0);
  EXPECT_EQ(error(), ERR_LINK_NEEDS_SHEET);
  EXPECT_EQ(changed, 0);
}

TEST_F(ControlAttrTest, PushButtonNotDrawnFlag) {
  ControlRecord *button = keep(create_push_button(nullptr));
  int16_t changed = 0;
  EXPECT_EQ(run(Command(17).byte(1), button, &changed), 1);
  // For a push button the option is kept in the same bit that means an allowed empty choice in the
  // list controls.
  EXPECT_NE(button->flags & CONTROL_MAY_BE_EMPTY, 0);
  EXPECT_EQ(run(Command(17).byte(1), button, &changed), 1);
  EXPECT_EQ(changed, 0);
  // A command for another type succeeds and only clears the changed flag.
  EXPECT_EQ(run(Command(40).number(0).number(1), button, &changed), 1);  // not its own
  EXPECT_EQ(changed, 0);
}

}  // namespace
