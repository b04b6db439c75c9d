// The worksheet window's keys: keyboard selection modes and the
// navigation slot.
#include "sheetwin/keys.h"

#include <gtest/gtest.h>

#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/object_mouse.h"
#include "objects/text_edit.h"
#include "objects/textbox_draw.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/keyptr_fixture.h"
#include "shell/window_registry.h"

namespace {

// Select goes through sheetwin_scroll_command like the moves do, as code 16. Pressed once it
// enters a mode, pressed again it leaves it.
constexpr int kSelect = 16;
constexpr int kShift = 0x0002;

// The row pair comes before the column pair, so cells(0, 3, 0, 0) is A1:A4.
constexpr ItemSpec cells(int r1, int r2, int c1, int c2) {
  return {SEL_ITEM_CELLS, r1, r2, c1, c2};
}

using KeysTest = KeyPointerTest;

// Select makes the single cell A1 the fixed end. Each arrow then moves the other end one row, so
// three of them reach row 3.
TEST_F(KeysTest, SelectThenThreeDownArrowsSelectsFourRows) {
  set_list({cells(0, 0, 0, 0)});
  set_pointer(0, 0);
  sheetwin_scroll_command(window_, kSelect, 0);
  EXPECT_EQ(key_select_mode, 1);
  for (int i = 0; i < 3; i++) sheetwin_scroll_command(window_, MOVE_DOWN, 0);
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(0, 3, 0, 0)});
  // Select again leaves extend mode and keeps the range.
  sheetwin_scroll_command(window_, kSelect, 0);
  EXPECT_EQ(key_select_mode, 0);
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(0, 3, 0, 0)});
}

// Shift+Select gives mode 2 and leaves the list alone. The first arrow adds a one-cell range at
// the new pointer and turns the mode into 6; from then on arrows move that range instead of adding
// another.
TEST_F(KeysTest, ShiftSelectAddsARangeThatLaterArrowsMove) {
  set_list({cells(0, 0, 0, 0)});
  set_pointer(0, 0);
  sheetwin_scroll_command(window_, kSelect, kShift);
  EXPECT_EQ(key_select_mode, 2);
  sheetwin_scroll_command(window_, MOVE_DOWN, 0);
  EXPECT_EQ(key_select_mode, 6);
  EXPECT_EQ(list(), (std::vector<ItemSpec>{cells(0, 0, 0, 0), cells(1, 1, 0, 0)}));
  // In add mode after the added range started, no new range is started.
  sheetwin_scroll_command(window_, MOVE_RIGHT, 0);
  EXPECT_EQ(list(), (std::vector<ItemSpec>{cells(0, 0, 0, 0), cells(1, 1, 1, 1)}));
  // Shift+Select leaves add mode; a plain arrow then starts afresh.
  sheetwin_scroll_command(window_, kSelect, kShift);
  EXPECT_EQ(key_select_mode, 0);
  sheetwin_scroll_command(window_, MOVE_DOWN, 0);
  // The pointer had reached row 1, column 1, so the arrow lands on row 2, and this one cell
  // replaces both ranges.
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(2, 2, 1, 1)});
}

// No Select is needed here. The anchor stays at row 2, column 1 while the far end goes down and
// then right, and the mode value 8 sets this apart from the modes Select enters.
TEST_F(KeysTest, ShiftArrowsExtendFromTheAnchor) {
  set_list({cells(2, 2, 1, 1)});
  set_pointer(2, 1);
  sheetwin_scroll_command(window_, MOVE_DOWN, kShift);
  sheetwin_scroll_command(window_, MOVE_RIGHT, kShift);
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(2, 3, 1, 2)});
  EXPECT_EQ(key_select_mode, 8);
}

TEST_F(KeysTest, EscapeAndOtherCharactersEndTheMode) {
  set_list({cells(0, 0, 0, 0)});
  set_pointer(0, 0);
  sheetwin_scroll_command(window_, kSelect, 0);
  sheetwin_scroll_command(window_, MOVE_DOWN, 0);
  sheetwin_key(window_, 27, 0);
  EXPECT_EQ(key_select_mode, 0);
  sheetwin_scroll_command(window_, kSelect, 0);
  sheetwin_key(window_, 'a', 0);
  EXPECT_EQ(key_select_mode, 0);
}

// Without a modifier MOVE_WHOLE selects nothing, yet it still ends the mode that Select began.
TEST_F(KeysTest, WholeRowsAndColumnsNeedAModifierAndEndTheMode) {
  set_list({cells(1, 1, 1, 1)});
  set_pointer(1, 1);
  sheetwin_scroll_command(window_, kSelect, 0);
  sheetwin_scroll_command(window_, MOVE_WHOLE, 0);
  EXPECT_EQ(key_select_mode, 0);
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(1, 1, 1, 1)});
}

TEST_F(KeysTest, ShiftKeyCodesAreOnlyOfferedToObjects) {
  set_list({cells(1, 1, 1, 1)});
  set_pointer(1, 1);
  sheetwin_scroll_command(window_, 17, 0);
  sheetwin_scroll_command(window_, 18, 0);
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(1, 1, 1, 1)});
  EXPECT_EQ(key_select_mode, 0);
}

}  // namespace

namespace {

// A text box of the window's control list with the keyboard focus.
ControlRecord *focused_box(WindowRecord *window) {
  // The caller has to check for null, which is returned when the box can't be created or added.
  // Both focus pointers are set to the box, as the key tests need it to receive typed text.
  ControlRecord *box = create_text_box(nullptr, nullptr);
  if (box == nullptr) return nullptr;
  const int32_t twips[4] = {0, 0, 300, 2000};
  if (ctl_add(window, box, twips) != 1) return nullptr;
  window->controls.focus = window->controls.focus_text = box;
  return box;
}

// The control goes from the window's list (the edit line stays).
void drop_control(WindowRecord *window, const ControlRecord *control) {
  // The focus pointers are cleared before the control is deleted, so that they don't outlast it.
  // Deselecting everything first means the delete takes this control and no other one.
  window->controls.focus = window->controls.focus_text = nullptr;
  ctl_deselect_all(window);
  for (ControlNode *node = window->controls.first; node != nullptr; node = node->next)
    if (node->control == control) node->flags |= NODE_SELECTED;
  ctl_delete_selected(window);
}

// The selection could move here, as no mode or entry is in its way, but the focused box gets both
// characters and the list stays the same.
TEST_F(KeysTest, AKeyGoesToTheFocusedTextBoxEvenWhenThePointerCouldMove) {
  set_list({cells(1, 1, 1, 1)});
  set_pointer(1, 1);
  ControlRecord *box = focused_box(window_);
  ASSERT_NE(box, nullptr);
  sheetwin_key(window_, 'a', 0);
  sheetwin_key(window_, 'b', 0);
  EXPECT_STREQ(textbox_text(box)->text, "ab");
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(1, 1, 1, 1)});
  drop_control(window_, box);
}

// The caret starts behind "ab" at 2. With the option on, Left moves it to 1 and the selected cell
// stays; without an edit line in the window, a text box takes its place.
TEST_F(KeysTest, WithTheOptionTheEditLineKeepsTheNavigationKeys) {
  set_list({cells(1, 1, 1, 1)});
  set_pointer(1, 1);
  // The window's own edit line, or a text box standing for it.
  const bool stand_in = tail_->entry.edit_line == nullptr;
  ControlRecord *line = stand_in ? focused_box(window_) : tail_->entry.edit_line;
  ASSERT_NE(line, nullptr);
  tail_->entry.edit_line = line;
  window_->controls.focus = window_->controls.focus_text = line;
  TextEditState *text = textbox_text(line);
  ASSERT_EQ(text_set_text(text, "ab", 2, nullptr), 1);
  text->sel_start = text->sel_end = 2;
  // The option is a global, so it is on for this one command only and off again before the checks.
  edit_line_keeps_navigation = 1;
  sheetwin_scroll_command(window_, MOVE_LEFT, 0);
  edit_line_keeps_navigation = 0;
  EXPECT_EQ(text->sel_start, 1);
  EXPECT_EQ(list(), std::vector<ItemSpec>{cells(1, 1, 1, 1)});
  text_set_text(text, "", 0, nullptr);
  if (stand_in) {
    tail_->entry.edit_line = nullptr;
    drop_control(window_, line);
  } else {
    window_->controls.focus = window_->controls.focus_text = nullptr;
  }
}

}  // namespace

namespace {

// The edit line's text.
std::string edit_text(WorksheetWindowTail *tail) {
  // A missing text state or buffer reads as an empty string, so callers can compare without a null
  // check.
  const TextEditState *text = textbox_text(tail->entry.edit_line);
  return text != nullptr && text->text != nullptr ? text->text : "";
}

// Typing "=1+" leaves the formula waiting for an operand, so Select and Down insert a reference
// instead of just moving. The first Escape takes out that reference and ends the mode but keeps
// what was typed; the second is for the entry itself.
TEST_F(KeysTest, EscapeRemovesExactlyTheReferencePointingInserted) {
  if (tail_->entry.edit_line == nullptr) GTEST_SKIP() << "no edit line";
  set_list({cells(0, 0, 0, 0)});
  set_pointer(0, 0);
  for (const char c : std::string("=1+")) sheetwin_key(window_, c, 0);
  ASSERT_EQ(edit_text(tail_), "=1+");
  sheetwin_scroll_command(window_, kSelect, 0);
  sheetwin_scroll_command(window_, MOVE_DOWN, 0);
  EXPECT_NE(edit_text(tail_), "=1+") << "a reference was pointed";
  sheetwin_key(window_, 27, 0);
  EXPECT_EQ(edit_text(tail_), "=1+");
  EXPECT_EQ(key_select_mode, 0);
  sheetwin_key(window_, 27, 0);  // the entry goes
}

}  // namespace
