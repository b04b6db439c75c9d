// Dialog keys: Return and Tab with text boxes, mnemonics, typing in list
// boxes, and the arrow rules of the control types as tables.
#include "shell/dialog_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/key_translate.h"
#include "shell/tests/dialog_test_window.h"

namespace {

// Builds small modeless dialogs and sends them keys, either through dlg_key and dlg_nav_key or
// straight to the arrow function of one control type. The effect is mostly read from
// control_calls, where the recorder logs what reached the controls: 8 for motion, 9 for a press,
// 10 for a release and 11 for a typed key. A test adds its controls, sets flags and the default
// button, calls prepare, and empties the log just before the key. Expected clicks are compared as
// points at the centre of an item, cell or part, so an empty list means that no press may happen.
constexpr int RETURN = 13, TAB = 9;
constexpr int UP = 1, LEFT = 2, DOWN = 3, RIGHT = 4, FIRST = 9, LAST = 10;

class DialogKeysTest : public DialogWindowTest {
 protected:
  // Text boxes are 40 high and span 10 to 300 across. With takes_tab the box may keep Return and
  // Tab for itself; without it those keys act on the dialog.
  ControlRecord *text_box(WindowRecord *w, const char *text, int32_t top, bool takes_tab) {
    ControlRecord *box = add(w, create_text_box(nullptr, nullptr), top, 10, top + 40, 300);
    if (takes_tab) box->flags |= CONTROL_TAKES_TAB;
    text_set_text(&box->text, text, static_cast<int32_t>(std::string(text).size()), nullptr);
    return box;
  }
  // Gives the control its items as length-prefixed strings and returns it, so that the call can
  // wrap add. The items must be in place before prepare.
  ControlRecord *with_items(ControlRecord *control, const std::vector<std::string> &texts) {
    // The buffers are sized in full up front and do not grow, so the pointers collected in items
    // stay valid until ctl_add_items has run.
    std::vector<std::vector<LenString>> buffers(texts.size(), std::vector<LenString>(258));
    std::vector<LenString *> items;
    for (size_t i = 0; i < texts.size(); i++)
      items.push_back(c_to_pstr(texts[i].c_str(), buffers[i].data()));
    // EXPECT is used because a function that returns a value cannot contain an ASSERT.
    EXPECT_EQ(ctl_add_items(control, items.data(), static_cast<int>(items.size())), 1);
    return control;
  }
  // The points the least-form controls were pressed at, for `control`.
  static std::vector<std::vector<int32_t>> press_points(const ControlRecord *control) {
    // Presses on other controls are left out, so a test that could press a neighbour has to look
    // at calls(9) as well.
    std::vector<std::vector<int32_t>> out;
    for (int i = 0; i < static_cast<int>(control_calls.size()); i++)
      if (control_calls[i].what == 9 && control_calls[i].control == control)
        out.push_back({control_calls[i].v, control_calls[i].h});
    return out;
  }
  // Rectangles run top, left, bottom, right, and points are v before h. The division drops a half:
  // {10, 10, 40, 100} gives {25, 55}.
  static std::vector<int32_t> centre(const int32_t rect[4]) {
    return {(rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2};
  }
  // The key codes this control was given to type, in order. A key that the dialog used itself
  // leaves no entry here.
  static std::vector<int> keys_typed(const ControlRecord *control) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(control_calls.size()); i++)
      if (control_calls[i].what == 11 && control_calls[i].control == control)
        out.push_back(control_calls[i].value);
    return out;
  }
};

// Return has two possible takers, the focused text box and the default button. Both outcomes are
// checked from both sides: the one that gets the key, and the other that must not see it.
TEST_F(DialogKeysTest, ReturnPressesTheDefaultButtonUnlessTheTextBoxTakesIt) {
  for (bool takes : {false, true}) {
    // The log is shared by both rounds, so the typed Return or the press of one round must not be
    // counted in the next.
    control_calls.clear();
    WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
    ControlRecord *box = text_box(w, "text", 10, takes);
    ControlRecord *ok = button(w, "OK", 100, 10, 140, 110);
    tail(w)->default_button = ok;
    prepare(w);
    // The box was added first and so has the focus. Without that the key would not be contested
    // and the test would prove nothing.
    ASSERT_EQ(w->controls.focus, box);
    dlg_key(w, RETURN, 0);
    if (takes) {
      EXPECT_EQ(keys_typed(box), std::vector<int>{RETURN});
      EXPECT_TRUE(calls(9).empty());
    } else {
      EXPECT_TRUE(keys_typed(box).empty());
      EXPECT_EQ(calls(9), std::vector<ControlRecord *>{ok});
    }
  }
}

// A box that takes Tab must still let the keyboard user through. Arriving by Tab selects its whole
// text, and while that selection stands the next Tab moves on; after a click into the box, Tab is
// typed instead.
TEST_F(DialogKeysTest, TabSelectsTheTextItReachesAndMovesOnTheSecondTime) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *first = text_box(w, "first", 10, false);
  ControlRecord *second = text_box(w, "hello", 60, true);
  ControlRecord *ok = button(w, "OK", 120, 10, 160, 110);
  prepare(w);
  ASSERT_EQ(w->controls.active, first);
  dlg_key(w, TAB, 0);
  ASSERT_EQ(w->controls.active, second);
  // The selection runs from 0 to 5, the length of "hello". This full selection is what the second
  // Tab depends on.
  EXPECT_EQ(second->text.sel_start, 0);
  EXPECT_EQ(second->text.sel_end, 5);
  EXPECT_TRUE(keys_typed(second).empty());
  dlg_key(w, TAB, 0);  // the whole text is selected: Tab moves on
  EXPECT_EQ(w->controls.active, ok);
  EXPECT_TRUE(keys_typed(second).empty());
  // Back into the box, click into it: now Tab is typed.
  dlg_key(w, TAB, KEYMOD_SHIFT);
  // Shift reverses the direction, from the button back to the second box.
  ASSERT_EQ(w->controls.active, second);
  // The point v 80, h 50 lies inside the second box, which covers 60 to 100 down and 10 to 300
  // across.
  dlg_mouse_press(w, 80, 50, POINTER_BUTTON1);
  dlg_mouse_release(w, 80, 50, POINTER_BUTTON1);
  EXPECT_NE(second->flags & CONTROL_TEXT_CLICKED, 0);
  dlg_key(w, TAB, 0);
  // One Tab is logged for the whole test, so the earlier Tabs did move between controls and were
  // not typed.
  EXPECT_EQ(keys_typed(second), std::vector<int>{TAB});
  EXPECT_EQ(w->controls.active, second);
}

// The navigation key goes in through dlg_nav_key with Control held, so the dispatch to the picker
// is tested along with the target cell.
TEST_F(DialogKeysTest, ControlEndOnAColourPickerReachesItsLastCell) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  const int32_t rect[4] = {10, 10, 70, 270};
  ControlRecord *picker = add(w, create_pattern_picker(0, rect), 10, 10, 70, 270);
  prepare(w);
  ASSERT_EQ(w->controls.active, picker);
  PickerGrid grid;
  ASSERT_EQ(ctl_picker_grid(picker, &grid), 1);
  dlg_nav_key(w, LAST, KEYMOD_CONTROL);
  // The last of 3 rows and 13 columns is row 2, column 12, counted from zero. Its centre is that
  // many whole cells from the grid's origin plus half a cell.
  const std::vector<int32_t> last_cell = {
      2 * grid.cell_height + grid.origin_top + grid.cell_height / 2,
      12 * grid.cell_width + grid.origin_left + grid.cell_width / 2};
  EXPECT_EQ(press_points(picker), std::vector<std::vector<int32_t>>{last_cell});
}

// The search starts below the current row, ignores case and wraps to the top. With "b" at rows 1,
// 3 and 5, row 1 leads to 3, 3 to 5, and 5 back to 1. A letter found nowhere else gives no click.
TEST_F(DialogKeysTest, ALetterInAListBoxMovesToTheNextRowWithItWrapping) {
  struct Case {
    int selected, letter, clicked;  // -1: none
  } cases[] = {
      {1, 'b', 3},                // the next row with "b" after the current one
      {3, 'B', 5},  {5, 'b', 1},  // wrapping to the top
      {-1, 'b', 1},               // nothing selected: from the top
      {2, 'c', -1},               // only the current row has it
      {0, 'z', -1},
  };
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *list = with_items(add(w, create_list_box(), 10, 10, 200, 200),
                                   {"apple", "banana", "cherry", "blue", "avocado", "berry"});
  prepare(w);
  ASSERT_EQ(w->controls.active, list);
  for (const Case &c : cases) {
    const int32_t row = c.selected;
    // A count of 0 passes no row, which leaves the list without a selection for the -1 case.
    list_select_items(list, &row, c.selected >= 0 ? 1 : 0);
    // The current item is kept apart from the selection, so it is cleared too; otherwise the
    // search could start from the row of the previous case.
    if (c.selected < 0) ctl_set_current_item(list, -1);
    // Emptied after the selection is set up, so that the log holds what the key alone caused.
    control_calls.clear();
    dlg_key(w, c.letter, 0);
    // Where the rows lie in the window (a redraw leaves them relative).
    ctl_set_bounds(list, 10, 10, 200, 200);
    listbox_layout(list);
    std::vector<std::vector<int32_t>> expected;
    int32_t rect[4];
    // For -1 the expected list stays empty, and the comparison then demands that the letter
    // pressed nothing.
    if (c.clicked >= 0 && ctl_item_rect(list, c.clicked, rect)) expected.push_back(centre(rect));
    EXPECT_EQ(press_points(list), expected) << c.selected << " " << c.letter;
  }
}

// The same window is built with the option on and off. A lower-case g must press "@Go" in the
// first round and do nothing in the second.
TEST_F(DialogKeysTest, MnemonicKeysPressTheirButtonOnlyWhileSwitchedOn) {
  for (bool on : {true, false}) {
    control_calls.clear();
    // The two words differ in bit 0x2000 alone, so that bit decides the result.
    window_options = on ? 0xb000 : 0x9000;
    WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
    ControlRecord *ok = button(w, "@Go", 10, 10, 50, 110);
    button(w, "@Stop", 10, 200, 50, 300);
    prepare(w);
    ASSERT_EQ(w->controls.focus, nullptr);
    dlg_key(w, 'g', 0);
    EXPECT_EQ(calls(9), on ? std::vector<ControlRecord *>{ok} : std::vector<ControlRecord *>{});
    // No match: a beep while on (result 1), nothing while off.
    EXPECT_EQ(dialog_mnemonic_key(w, 'x', 0), on ? 1 : 0);
  }
}

struct ItemArrow {
  // start is made the current item before the key, and reached is where the key must lead. Items
  // count from 0 for radio groups, pickers and list boxes, but from 1 for check groups, whose
  // table compares reached with the current item and not with a click.
  int start, code, reached;  // -1: no click
};

// Up and Left go back, Down and Right go ahead, and both wrap among items 0 to 2. First and Last
// give no click when the group is already there, as in {0, FIRST, -1}, and neither does code 12.
TEST_F(DialogKeysTest, RadioGroupArrowsWrap) {
  const ItemArrow cases[] = {
      {0, UP, 2},     {0, LEFT, 2},  {2, DOWN, 0}, {2, RIGHT, 0}, {1, DOWN, 2}, {1, UP, 0},
      {0, FIRST, -1}, {2, FIRST, 0}, {0, LAST, 2}, {2, LAST, -1}, {1, 12, -1},
  };
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *radio =
      with_items(add(w, create_radio_group(), 10, 10, 100, 200), {"a", "b", "c"});
  prepare(w);
  for (const ItemArrow &c : cases) {
    ctl_set_current_item(radio, c.start);
    control_calls.clear();
    // The arrow function is called directly, so the table tests the rule of the control type apart
    // from the dispatch in dlg_key.
    radio_arrow(w, radio, c.code);
    std::vector<std::vector<int32_t>> expected;
    int32_t rect[4];
    if (c.reached >= 0 && ctl_item_rect(radio, c.reached, rect)) expected.push_back(centre(rect));
    EXPECT_EQ(press_points(radio), expected) << c.start << " " << c.code;
  }
}

// Unlike a radio group, a check group moves its current item without clicking it, since moving
// must not toggle a box. From item 1 Up wraps to 3, and code 12 leaves item 2 current.
TEST_F(DialogKeysTest, CheckGroupArrowsCountFromOneAndWrap) {
  const ItemArrow cases[] = {
      {1, UP, 3}, {1, LEFT, 3},  {3, DOWN, 1}, {3, RIGHT, 1}, {2, DOWN, 3},
      {2, UP, 1}, {3, FIRST, 1}, {1, LAST, 3}, {2, 12, 2},
  };
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *group =
      with_items(add(w, create_check_group(), 10, 10, 100, 200), {"a", "b", "c"});
  prepare(w);
  for (const ItemArrow &c : cases) {
    ctl_set_current_item(group, c.start);
    control_calls.clear();
    checkgroup_arrow(w, group, c.code);
    EXPECT_EQ(ctl_current_item(group), c.reached) << c.start << " " << c.code;
    EXPECT_TRUE(calls(9).empty());  // no click
  }
}

// Cells are numbered along the rows, row * 13 + column, from 0 to 38. Down adds 13, so 25 leads to
// 38, and Right adds 1. There is no wrap at a row's end: 12 with Right and 13 with Left give no
// click.
TEST_F(DialogKeysTest, GridPickerArrowsStopAtTheEdges) {
  const ItemArrow cases[] = {
      {0, UP, -1},    {0, LEFT, -1},   {0, DOWN, 13},  {0, RIGHT, 1},  {12, RIGHT, -1},
      {38, DOWN, -1}, {38, RIGHT, -1}, {38, FIRST, 0}, {5, LAST, 38},  {38, LAST, -1},
      {0, FIRST, -1}, {14, UP, 1},     {14, LEFT, 13}, {13, LEFT, -1}, {25, DOWN, 38},
  };
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  const int32_t rect[4] = {10, 10, 70, 270};
  ControlRecord *picker = add(w, create_pattern_picker(0, rect), 10, 10, 70, 270);
  prepare(w);
  for (const ItemArrow &c : cases) {
    ctl_set_current_item(picker, c.start);
    PickerGrid grid;
    ASSERT_EQ(ctl_picker_grid(picker, &grid), 1);
    control_calls.clear();
    // The grid's shape is passed in as 13 columns and 3 rows, the same numbers the expected point
    // is worked out from.
    grid_picker_arrow(w, picker, c.code, 13, 3);
    std::vector<std::vector<int32_t>> expected;
    if (c.reached >= 0) {
      // Cell 38 gives row 2 and column 12; cell 13 gives row 1 and column 0.
      const int row = c.reached / 13, column = c.reached % 13;
      expected.push_back({row * grid.cell_height + grid.origin_top + grid.cell_height / 2,
                          column * grid.cell_width + grid.origin_left + grid.cell_width / 2});
    }
    EXPECT_EQ(press_points(picker), expected) << c.start << " " << c.code;
  }
}

// With row 2 hidden, Down from 1 must land on 3 and Up from 3 on 1. With nothing selected, Down
// starts at row 0.
TEST_F(DialogKeysTest, ListBoxArrowsSkipHiddenRows) {
  const ItemArrow cases[] = {
      {1, DOWN, 3}, {3, UP, 1}, {0, UP, -1}, {0, LAST, 4}, {4, FIRST, 0}, {-1, DOWN, 0},
  };
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *list =
      with_items(add(w, create_list_box(), 10, 10, 200, 200), {"a", "b", "c", "d", "e"});
  ASSERT_NE(list->items, nullptr);
  list->items[2].flags |= 0x20;  // hidden row
  prepare(w);
  for (const ItemArrow &c : cases) {
    // Bit 0x01 is cleared on the five rows first, so that nothing a previous case left there
    // carries over into the next selection.
    for (int i = 0; i < 5; i++) list->items[i].flags &= static_cast<uint16_t>(~0x01);
    const int32_t row = c.start;
    list_select_items(list, &row, c.start >= 0 ? 1 : 0);
    if (c.start < 0) ctl_set_current_item(list, -1);
    control_calls.clear();
    listbox_arrow(w, list, c.code, 0);
    // The rows are laid out again after the key, so that ctl_item_rect gives window positions
    // comparable with the logged press.
    ctl_set_bounds(list, 10, 10, 200, 200);
    listbox_layout(list);
    std::vector<std::vector<int32_t>> expected;
    int32_t rect[4];
    if (c.reached >= 0 && ctl_item_rect(list, c.reached, rect)) expected.push_back(centre(rect));
    EXPECT_EQ(press_points(list), expected) << c.start << " " << c.code;
  }
}

// What the control saw of a key: a click on a part, or a drag of its
// thumb from its centre to a point.
struct PartKey {
  int code;
  int part;            // clicked part, or -1
  int drag_v, drag_h;  // drag offset from the thumb's centre (with part -1)
  // The thumb is dragged to the bottom or the top of the track. With both false and part -1 the
  // key must cause no press.
  bool to_end, to_start;
};

// The bar is 190 high and 20 wide, hence vertical. Up and Down click its arrows and codes 5 and 7
// its page areas, while Left and code 8 do nothing. First and Last have no part to click, so they
// drag the thumb.
TEST_F(DialogKeysTest, ScrollBarKeysClickTheirPartOrDragTheThumb) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  const int32_t rect[4] = {10, 10, 200, 30};
  ControlRecord *bar = add(w, create_scroll_bar(rect), 10, 10, 200, 30);
  prepare(w);
  ASSERT_TRUE(ctl_is_vertical(bar));
  const PartKey cases[] = {
      {UP, PART_ARROW_BACK, 0, 0, false, false},
      {DOWN, PART_ARROW_AHEAD, 0, 0, false, false},
      {5, PART_PAGE_BACK, 0, 0, false, false},
      {7, PART_PAGE_AHEAD, 0, 0, false, false},
      {LEFT, -1, 0, 0, false, false},
      {8, -1, 0, 0, false, false},
      {FIRST, -1, 0, 0, false, true},
      {LAST, -1, 0, 0, true, false},
  };
  for (const PartKey &c : cases) {
    control_calls.clear();
    scrollbar_arrow(w, bar, c.code);
    int32_t part[4], thumb[4], track[4];
    ASSERT_EQ(ctl_part_rect(bar, PART_THUMB, thumb), 1);
    ASSERT_EQ(ctl_part_rect(bar, PART_TRACK, track), 1);
    std::vector<std::vector<int32_t>> expected;
    if (c.part >= 0 && ctl_part_rect(bar, c.part, part)) expected.push_back(centre(part));
    // A drag begins with a press in the middle of the thumb, so it shows up among the press points
    // like a click.
    if (c.to_end || c.to_start) expected.push_back(centre(thumb));
    EXPECT_EQ(press_points(bar), expected) << c.code;
    if (c.to_end || c.to_start) {
      // The motion is the second entry. The assertion stops the test before a shorter log could be
      // indexed past its end.
      ASSERT_GE(static_cast<int>(control_calls.size()), 2);
      EXPECT_EQ(control_calls[1].what, 8);
      // Only v is checked, because a vertical bar's thumb travels up and down: to track[2], the
      // bottom, or track[0], the top.
      EXPECT_EQ(control_calls[1].v, c.to_end ? track[2] : track[0]) << c.code;
    }
  }
}

// This slider is wider than it is high, so Left and Right move the thumb by one pixel and codes 6
// and 8 by its own width. Up and code 7 belong to the other direction and must leave the log
// empty.
TEST_F(DialogKeysTest, SliderKeysDragTheThumbAlongItsOrientation) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  const int32_t rect[4] = {10, 10, 40, 300};
  ControlRecord *slider = add(w, create_value_slider(rect), 10, 10, 40, 300);
  prepare(w);
  ASSERT_FALSE(ctl_is_vertical(slider));
  int32_t thumb[4];
  ASSERT_EQ(ctl_part_rect(slider, PART_THUMB, thumb), 1);
  // Both edges belong to the thumb, hence the 1: columns 50 to 59 make a width of 10, and code 8
  // would drag from 54 to 64.
  const int32_t width = thumb[3] - thumb[1] + 1;
  struct Case {
    int code;
    bool moves;
    int32_t dh;
  } cases[] = {{RIGHT, true, 1},  {LEFT, true, -1}, {8, true, width},
               {6, true, -width}, {UP, false, 0},   {7, false, 0}};
  for (const Case &c : cases) {
    control_calls.clear();
    slider_arrow(w, slider, c.code);
    // The thumb was measured once before the loop, so each drag is expected to start from the same
    // centre, whatever the earlier cases did.
    const std::vector<int32_t> from = centre(thumb);
    if (!c.moves) {
      EXPECT_EQ(static_cast<int>(control_calls.size()), 0) << c.code;
      continue;
    }
    // A whole drag is three entries: press, motion, release. A missing release would leave the
    // drag unfinished.
    ASSERT_EQ(static_cast<int>(control_calls.size()), 3) << c.code;
    EXPECT_EQ(press_points(slider), std::vector<std::vector<int32_t>>{from});
    EXPECT_EQ(control_calls[1].h, from[1] + c.dh) << c.code;
    EXPECT_EQ(control_calls[2].what, 10);
  }
}

// The cases form a chain, each starting at the button the last one reached. B is disabled and
// skipped, so Down from A gives C, and Right from C wraps to A. Code 17 at C stays at C.
TEST_F(DialogKeysTest, PushButtonArrowsPassTheRingToTheNextUsableButton) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  ControlRecord *a = button(w, "A", 10, 10, 40, 100);
  ControlRecord *b = button(w, "B", 10, 110, 40, 200);
  ControlRecord *c = button(w, "C", 10, 210, 40, 300);
  b->flags |= CONTROL_DISABLED;
  tail(w)->default_button = a;
  prepare(w);
  ASSERT_EQ(w->controls.active, a);
  struct Case {
    int code;
    ControlRecord *active;
  } cases[] = {{DOWN, c}, {RIGHT, a}, {UP, c}, {LEFT, a}, {LAST, c}, {17, c}, {FIRST, a}};
  for (const Case &k : cases) {
    // Noted before the key, to check afterwards that the button left behind lost both its active
    // state and its default style.
    ControlRecord *old = w->controls.active;
    dialog_cycle_button(w, k.code);
    EXPECT_EQ(w->controls.active, k.active) << k.code;
    EXPECT_EQ(k.active->active_state, 1) << k.code;
    EXPECT_TRUE(ctl_has_default_style(k.active)) << k.code;
    // When the ring stays where it is, as with code 17, old and new are the same button and there
    // is nothing to have been given up.
    if (old != k.active) {
      EXPECT_EQ(old->active_state, 0) << k.code;
      EXPECT_FALSE(ctl_has_default_style(old)) << k.code;
    }
  }
  // Moving the ring must not press a button along the way.
  EXPECT_TRUE(calls(9).empty());
}

// Up clicks the back arrow and Down the ahead arrow. Left belongs to neither, so it must give no
// press.
TEST_F(DialogKeysTest, NumberFieldArrowsClickTheirArrows) {
  WindowRecord *w = make_window(WINDOW_KIND_MODELESS_DIALOG);
  const int32_t rect[4] = {10, 10, 40, 200};
  ControlRecord *field = add(w, create_number_field(rect), 10, 10, 40, 200);
  prepare(w);
  for (int code : {UP, DOWN, LEFT}) {
    control_calls.clear();
    // Where the arrows lie in the window (a redraw leaves them relative).
    ctl_set_bounds(field, 10, 10, 40, 200);
    ctl_sync_text_style(field);
    int32_t part[4];
    std::vector<std::vector<int32_t>> expected;
    // The arrows are measured before the key here, while the bounds just set still give window
    // positions.
    if (code != LEFT && ctl_part_rect(field, code == UP ? PART_ARROW_BACK : PART_ARROW_AHEAD, part))
      expected.push_back(centre(part));
    numfield_arrow(w, field, code);
    EXPECT_EQ(press_points(field), expected) << code;
  }
}

}  // namespace
