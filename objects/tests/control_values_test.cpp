// Control values: the number and text forms by type, setting a control
// from numbers and texts, the cell forms and their bits, and the range
// checks of item numbers and bit-encoded numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/value.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/control_value.h"
#include "objects/listbox.h"
#include "objects/tests/control_set_fixture.h"
#include "shell/core_init.h"

namespace {

// Sets controls from numbers, texts and errors and reads them back as numbers, texts and cell
// values, mostly through three fixture helpers that own and release the value records. The helpers
// fold an error into the number or string they return, so one comparison covers both outcomes. An
// item argument of -1 addresses the control as a whole, while 0 and up address single items. A
// chosen item's number counts from 1, so item 0 reads as 1 through the whole control. Controls are
// made without a window or device, and the base fixture destroys them.
std::string text_of(const ValueRecord &v) {
  // The first unit holds the length and the characters follow it, so the string is built from t +
  // 1 with t[0] characters. A value with no text gives "(none)", which keeps it apart from an
  // empty text.
  const LenString *t = val_text(&v);
  return t == nullptr ? "(none)" : std::string(reinterpret_cast<const char *>(t + 1), t[0]);
}

ValueRecord number(double x) {
  // The tag stays zero from the initialiser, so this relies on zero being the number tag.
  ValueRecord v{};
  v.number = x;
  return v;
}

// An owned text value; the test releases it.
ValueRecord text(const char *s) {
  ValueRecord v{};
  LenString p[256];
  val_set_text_copy(&v, c_to_pstr(s, p));
  return v;
}

// Adds helpers that do one whole set or get, including the release of the value, so that tests can
// compare plain results.
class ControlValuesTest : public ControlSetTest {
 protected:
  // Sets the control from `value` (released afterwards): the error code.
  int set(ControlRecord *c, int n, ValueRecord value, int *changed = nullptr) {
    // Stands in when the caller does not ask about changes, so ctl_set_value still gets a place to
    // write to.
    int count = 0;
    const int error = ctl_set_value(c, n, &value, changed != nullptr ? changed : &count, nullptr);
    // The record was passed by value but its text is shared with the caller's copy, so a caller
    // must not clear that copy as well.
    val_clear(&value);
    return error;
  }
  double number_of(ControlRecord *c, int n) {
    ValueRecord v{};
    ctl_get_number(c, n, &v);
    // An error becomes -1000 minus its code, so code 12 reads as -1012, well away from the small
    // numbers a control gives here.
    const double x = v.tag == VAL_NUMBER ? v.number : -1000 - v.error;
    val_clear(&v);
    return x;
  }
  std::string text_of_control(ControlRecord *c, int n) {
    ValueRecord v{};
    ctl_get_text(c, n, &v);
    // The characters are copied into the std::string before val_clear releases the record.
    std::string s = v.tag == VAL_ERROR ? "error " + std::to_string(v.error) : text_of(v);
    val_clear(&v);
    return s;
  }
};

TEST_F(ControlValuesTest, CheckGroupBitsGiveOnAndSecondStates) {
  ControlRecord *group = with_items(create_check_group(), {"a", "b", "c"});
  group->items[0].flags |= ITEM_ON;
  group->items[1].flags |= ITEM_MIXED | ITEM_THREE_STATE;
  group->items[2].flags |= ITEM_ON;
  double cell_number = 0;
  LenString cell_text[256];
  ctl_get_cell_value(group, &cell_number, cell_text);
  // Items 0 and 2 are on, giving bits 1 + 4 = 5. Item 1 is in its second state, giving its bit 2
  // moved up by 32 places. The sum 8589934597 is below 2 to the 53rd, so a double holds it
  // exactly.
  EXPECT_EQ(cell_number, 5 + 2 * 4294967296.0);
  EXPECT_EQ(cell_text[0], 0);
  EXPECT_EQ(number_of(group, -1), 1);  // the first item that is on
  EXPECT_EQ(number_of(group, 1), 2);   // its second state
  EXPECT_EQ(text_of_control(group, -1), "a");
}

TEST_F(ControlValuesTest, CheckGroupFromANumberCountsLeftOverBits) {
  ControlRecord *group = with_items(create_check_group(), {"a", "b", "c"});
  // 9 is 1 + 8: bit 0 turns item 0 on, and bit 3 belongs to no item of the three. The answer is 1
  // although both count as changes, so it is a yes or no, not a total.
  EXPECT_EQ(ctl_set_state_from_number(group, 9, nullptr), 1);
  EXPECT_NE(group->items[0].flags & ITEM_ON, 0);
  EXPECT_EQ(group->items[1].flags & ITEM_ON, 0);
  EXPECT_EQ(group->items[2].flags & ITEM_ON, 0);
  // The same number again: only the leftover bit 3 counts as a change.
  EXPECT_EQ(ctl_set_state_from_number(group, 9, nullptr), 1);
  // Bit 0 matches the present state and no bit is left over, so nothing counts as changed.
  EXPECT_EQ(ctl_set_state_from_number(group, 1, nullptr), 0);
}

TEST_F(ControlValuesTest, BitNumbersOutsideTheirRangeAreRefused) {
  ControlRecord *group = with_items(create_check_group(), {"a", "b"});
  group->items[1].flags |= ITEM_ON;
  // A negative number, a NaN, an infinity and 2 to the 50th plus 1 stand for the ways a number can
  // fall outside the bits.
  for (double x : {-1.0, std::nan(""), HUGE_VAL, 1125899906842625.0}) {
    // The error is cleared on each pass so that the code found below comes from this number. The
    // result 0 alone would not tell a refusal from a number that changes nothing.
    pending_error = PendingError{};
    EXPECT_EQ(ctl_set_state_from_number(group, x, nullptr), 0) << x;
    EXPECT_EQ(pending_error.pending_code, 12) << x;
    // Item 1 was on beforehand, so this shows that a refused number leaves the group untouched.
    EXPECT_NE(group->items[1].flags & ITEM_ON, 0) << x;
  }
}

TEST_F(ControlValuesTest, RadioGroupSeeksItsTexts) {
  ControlRecord *group = with_items(create_radio_group(), {"x", "y", "2.5"});
  EXPECT_EQ(set(group, -1, number(0)), ERR_NO_ITEM_WITH_TEXT);  // no item '0'
  // The number 2 picks the second item, although no item has the text "2".
  EXPECT_EQ(set(group, -1, number(2)), 0);
  EXPECT_EQ(number_of(group, -1), 2);
  EXPECT_EQ(text_of_control(group, -1), "y");
  // Texts match without regard to case: "X" finds the item "x".
  EXPECT_EQ(set(group, -1, text("X")), 0);
  EXPECT_EQ(number_of(group, -1), 1);
  EXPECT_EQ(set(group, -1, number(0.5)), ERR_NO_ITEM_WITH_TEXT);
  EXPECT_EQ(set(group, -1, text("2.5")), 0);
  // Item 2 by index is the third item, "2.5", and reads 1 because it is the one chosen.
  EXPECT_EQ(number_of(group, 2), 1);
  // Item numbers saturate instead of wrapping.
  EXPECT_EQ(set(group, -1, number(1e300)), ERR_NO_ITEM_WITH_TEXT);
  // The refused number leaves the earlier choice of the third item in place.
  EXPECT_EQ(number_of(group, -1), 3);
}

TEST_F(ControlValuesTest, ListBoxTakesTextsAndNumbers) {
  ControlRecord *list = with_items(create_list_box(), {"A", "B", "C"});
  int changed = 0;
  EXPECT_EQ(set(list, -1, text("b"), &changed), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(number_of(list, -1), 2);
  EXPECT_EQ(text_of_control(list, -1), "B");
  EXPECT_EQ(set(list, -1, number(3)), 0);
  EXPECT_EQ(number_of(list, -1), 3);
  EXPECT_EQ(set(list, -1, text("D")), ERR_NO_ITEM_WITH_TEXT);
  // The two bad indexes give different errors: 7 lies past the three items, while -3 is below -1,
  // the code for the whole control.
  EXPECT_EQ(number_of(list, 7), -1000 - ERR_ITEM_TOO_LARGE);
  EXPECT_EQ(number_of(list, -3), -1000 - ERR_BAD_ITEM_CODE);
}

TEST_F(ControlValuesTest, PickersCheckTheirChoices) {
  struct Case {
    ControlRecord *(*make)();
    double value;
    int error;
  } cases[] = {
      {[] { return create_pattern_picker(0, nullptr); }, 38, 0},
      {[] { return create_pattern_picker(0, nullptr); }, 39, ERR_WRONG_ARGUMENT_KIND},
      {[] { return create_marker_picker(0, nullptr); }, 15, 0},
      {[] { return create_marker_picker(0, nullptr); }, -1, ERR_WRONG_ARGUMENT_KIND},
  };
  for (const Case &c : cases) {
    // Each case gets a new picker, so a value set by one case cannot make another pass.
    ControlRecord *picker = keep(c.make());
    EXPECT_EQ(set(picker, -1, number(c.value)), c.error) << c.value;
    if (c.error == 0) {
      EXPECT_EQ(number_of(picker, -1), c.value);
    }
  }
  ControlRecord *pattern = keep(create_pattern_picker(0, nullptr));
  // Item indexes end at 37 although the value 38 is accepted above, so the limits for values and
  // for indexes differ by one.
  EXPECT_EQ(number_of(pattern, 37), 0);
  EXPECT_EQ(number_of(pattern, 38), -1000 - ERR_ITEM_TOO_LARGE);
}

TEST_F(ControlValuesTest, SizePickerWithoutAChoiceIsMinusOne) {
  ControlRecord *picker = keep(create_size_picker(0));
  const int32_t widths[] = {20, 40};
  ASSERT_EQ(sizepicker_add_values(picker, widths, 2), 1);
  picker->tail[0] = -1;  // nothing chosen
  // This -1 is an ordinary number, not an error, which number_of would turn into -1000 or less.
  EXPECT_EQ(number_of(picker, -1), -1);
  // The picker is set by width, not by position: 40 chooses the second width, which then reads 1
  // under index 1.
  EXPECT_EQ(set(picker, -1, number(40)), 0);
  EXPECT_EQ(number_of(picker, -1), 40);
  EXPECT_EQ(number_of(picker, 1), 1);
}

TEST_F(ControlValuesTest, ColourChoiceTakesRgbAndNames) {
  static const LenString names[9][10] = {{3, 'R', 'e', 'd'},
                                         {5, 'G', 'r', 'e', 'e', 'n'},
                                         {4, 'B', 'l', 'u', 'e'},
                                         {5, 'B', 'l', 'a', 'c', 'k'},
                                         {5, 'O', 't', 'h', 'e', 'r'},
                                         {5, 'W', 'h', 'i', 't', 'e'},
                                         {4, 'C', 'y', 'a', 'n'},
                                         {7, 'M', 'a', 'g', 'e', 'n', 't', 'a'},
                                         {6, 'Y', 'e', 'l', 'l', 'o', 'w'}};
  LenString *saved[9];
  for (int i = 0; i < 9; i++) {
    // The colour names are global, so the old pointers are kept and the test's own names take
    // their places, whatever the core has loaded.
    saved[i] = core_colour_names[i];
    core_colour_names[i] = const_cast<LenString *>(names[i]);
  }
  ControlRecord *choice = keep(create_choice_picker(0, nullptr));
  EXPECT_EQ(set(choice, -1, text("blue")), 0);
  // Blue is the high byte of the number and red the low one, so pure blue is 0xFF0000.
  EXPECT_EQ(number_of(choice, -1), 0xFF0000);
  EXPECT_EQ(text_of_control(choice, -1), "Blue");
  EXPECT_EQ(set(choice, -1, number(0x010203)), 0);
  // 0x010203 matches none of the named colours, so the choice moves to the cell for other colours,
  // which has no text to give.
  EXPECT_EQ(choice->tail[0], CHOICE_OTHER_CELL);
  EXPECT_EQ(text_of_control(choice, -1), "");
  // "Other" stands in the name table but names no colour, so it cannot be chosen by text.
  EXPECT_EQ(set(choice, -1, text("Other")), ERR_NO_ITEM_WITH_TEXT);
  // The checks above are EXPECTs, which carry on after a failure, so the global names are still
  // put back.
  for (int i = 0; i < 9; i++) core_colour_names[i] = saved[i];
}

TEST_F(ControlValuesTest, TextBoxAnswersTextQueries) {
  ControlRecord *box = keep(create_text_box(nullptr, nullptr));
  int changed = 0;
  EXPECT_EQ(set(box, -1, text("hello"), &changed), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(set(box, -1, text("hello"), &changed), 0);
  // `changed` still held 1 from the first call, so ctl_set_value must write the 0 itself when the
  // text is the same.
  EXPECT_EQ(changed, 0);
  // A text box as a whole gives its length as a number; index 1 below gives its second character.
  EXPECT_EQ(number_of(box, -1), 5);
  EXPECT_EQ(text_of_control(box, -1), "hello");
  EXPECT_EQ(text_of_control(box, 1), "e");
  EXPECT_EQ(text_of_control(box, -3), "error 16");
}

TEST_F(ControlValuesTest, ButtonsAndScalesTakeTheirValues) {
  LenString label[256];
  ControlRecord *button = keep(create_push_button(c_to_pstr("OK", label)));
  EXPECT_EQ(set(button, -1, text("")), 0);  // an empty text keeps the label
  EXPECT_EQ(text_of_control(button, -1), "OK");
  EXPECT_EQ(set(button, -1, number(12)), 0);
  EXPECT_EQ(text_of_control(button, -1), "12");
  ControlRecord *bar = keep(create_scroll_bar(nullptr));
  // reals[1] and reals[2] are the ends of the range, so -4 is raised to 0 while 7 is kept.
  bar->reals[1] = 0, bar->reals[2] = 10;
  EXPECT_EQ(set(bar, -1, number(-4)), 0);
  EXPECT_EQ(number_of(bar, -1), 0);  // stored as the minimum
  EXPECT_EQ(set(bar, -1, number(7)), 0);
  EXPECT_EQ(number_of(bar, -1), 7);
  ValueRecord error{};
  val_set_error(&error, 23);
  // The code 23 comes back unchanged from the value, which shows that it is passed on and not
  // replaced by an argument error.
  EXPECT_EQ(set(bar, -1, error), 23);  // an error value gives its own code
}

}  // namespace
