// Pointing references into a formula, the "$" cycle, the sum button's
// range search, the edit-bar buttons' hit tests and the direction pad's
// jump to the data's edge, in a worksheet window without a toolkit side.
#include <cstring>
#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/pstring.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/value.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_edit.h"
#include "script/run_script.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/repaint.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_point_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/keys.h"
#include "sheetwin/tests/selection_fixture.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Tests the formula entry side of a worksheet window: pointing at cells, the "$" cycle, the sum
// range search, the edit-bar buttons, the direction pad and pointing across two windows. A plain
// text box stands in for the active text control: start_entry gives it text and the focus,
// point_at changes the selection, and pointer_update writes the reference into the text. The tests
// follow insertion_state, which is -1 while a pointed reference can still be replaced and
// otherwise the length of the text before the caret that "$" works on. The later fixtures build on
// this one and depend on its SetUp running first and its TearDown last.
class EntryPointTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    c_to_pstr("Helvetica", font_);
    const TextStyle font{{0, 0, 0, 1}, 10, 0, 0, font_};
    // Given a record, create_text_box builds the box in place and returns the same address, so
    // box_ stays a member of the fixture.
    ASSERT_EQ(create_text_box(&box_, &font), &box_);
    // The whole entry part is copied, because tests change its active text, insertion state and
    // button fields freely.
    saved_entry_ = tail_->entry;
    saved_focus_ = window_->controls.focus;
    saved_focus_text_ = window_->controls.focus_text;
    // With -1 here pointed references are written without a sheet name.
    // PointingOnAnotherSheetWritesTheSheet stores a real index to get the name.
    tail_->layout.reference_sheet = -1;
    // -2 is the value for no button, the same one the hit tests return for a miss.
    tail_->entry.last_button = -2;
  }
  void TearDown() override {
    // The window's own edit line and focus come back for its closing.
    tail_->entry = saved_entry_;
    window_->controls.focus = saved_focus_;
    window_->controls.focus_text = saved_focus_text_;
    // Only the parts are freed, since the record itself is a member. It happens after the window's
    // entry and focus are put back, so nothing in the window still points at the box.
    control_free_parts(&box_);
    // Both are globals that outlive the window, so a test that stops half way must not leave them
    // set for the next one.
    key_select_mode = 0;
    entry_sum_box_shown = 0;
    SelectionTest::TearDown();
  }

  // Puts a number, a formula ("=...") or a text into a cell.
  void put(int row, int column, const std::string &text) {
    // First and last row are the same, as are the columns, so the request covers a single cell.
    RangeRef range{static_cast<int16_t>(row),
                   static_cast<int16_t>(row),
                   static_cast<int16_t>(column),
                   static_cast<int16_t>(column),
                   doc_,
                   -2,
                   -2};
    LenString buffer[258];
    to_pstr(text, buffer);
    ValueRecord value{};
    char *end = nullptr;
    // A text counts as a number only when strtod uses all of it: "12" does, while "12a" stops at
    // the a and is entered as a text.
    const double number = std::strtod(text.c_str(), &end);
    EntryRequest request{range, nullptr, buffer, nullptr};
    // Formulas are picked out first and go in as a C string in the last field, while numbers and
    // texts travel in the value record.
    if (text[0] == '=') {
      request = EntryRequest{range, nullptr, nullptr, text.c_str()};
    } else if (!text.empty() && *end == '\0') {
      value.number = number;
      request = EntryRequest{range, &value, nullptr, nullptr};
    } else {
      // The empty string ends here too: strtod would leave end on the terminator, and only the
      // empty() test keeps it from being entered as the number 0. The sum range test uses this to
      // empty its cells.
      value.tag = VAL_HEAP_TEXT;
      request = EntryRequest{range, &value, buffer, nullptr};
    }
    ASSERT_EQ(enter_cell(&request), 1) << text;
  }
  static void to_pstr(const std::string &text, LenString *out) { c_to_pstr(text.c_str(), out); }

  // The box becomes the active text control with the focus, holding
  // `text` with the caret at its end.
  void start_entry(const std::string &text) {
    text_set_text(&box_.text, text.data(), static_cast<int32_t>(text.size()), nullptr);
    // Start and end are equal, which makes a caret and not a selection. Pointing then adds to the
    // text instead of replacing part of it.
    text_set_selection(&box_.text, box_.text.length, box_.text.length, nullptr);
    tail_->entry.active_text = &box_;
    // The focus is needed as well as the active text: entry_plain turns false as soon as the focus
    // is gone.
    window_->controls.focus = window_->controls.focus_text = &box_;
  }
  std::string text() const {
    return std::string(text_real_chars(&box_.text), static_cast<size_t>(box_.text.length));
  }
  void point_at(int first_row, int last_row, int first_column, int last_column) {
    // The cell item stays A1 and the pointed range is a second item of its own kind. Each call
    // replaces the whole list, so a new range takes the place of the former one.
    set_list({{SEL_ITEM_CELLS, 0, 0, 0, 0},
              {SEL_ITEM_POINTING, first_row, last_row, first_column, last_column}});
    pointer_update(0, 0);
  }

  LenString font_[256];
  ControlRecord box_{};
  SheetEntryPart saved_entry_{};
  ControlRecord *saved_focus_ = nullptr;
  ControlRecord *saved_focus_text_ = nullptr;
};

TEST_F(EntryPointTest, PointingAtOneCellThenAnotherReplacesTheReference) {
  start_entry("=");
  ASSERT_TRUE(entry_pointing(window_));
  EXPECT_FALSE(entry_plain(window_));
  point_at(0, 0, 0, 0);
  EXPECT_EQ(text(), "=A1");
  // -1 marks the reference as still being pointed at. That is why the next call turns "=A1" into
  // "=B2" and not into "=A1B2".
  EXPECT_EQ(tail_->entry.insertion_state, -1);
  EXPECT_EQ(tail_->entry.insertion_flags, ENTRY_REF_SAME_SHEET);
  point_at(1, 1, 1, 1);
  EXPECT_EQ(text(), "=B2");
  // Rows 1 to 3 and columns 1 to 2 count from 0, which gives B2..C4.
  point_at(1, 3, 1, 2);
  EXPECT_EQ(text(), "=B2..C4");
  // The range dropped with force: the reference before the caret is kept
  // for the next pointing or the "$" button.
  set_list({{SEL_ITEM_CELLS, 0, 0, 0, 0}});
  pointer_update(0, 1);
  // 6 is the length of "B2..C4". The reference has stopped being replaceable and is now the text
  // before the caret that the "$" button would change.
  EXPECT_EQ(tail_->entry.insertion_state, 6);
}

TEST_F(EntryPointTest, PointingReplacesTheSelectedTextAfterTyping) {
  start_entry("=1+xyz");
  // Characters 3 to 6 are "xyz", so the first pointing takes their place and "=1+" is left as it
  // was.
  text_set_selection(&box_.text, 3, 6, nullptr);
  point_at(2, 2, 0, 0);
  EXPECT_EQ(text(), "=1+A3");
}

// Without a leading "=" there is no formula to point into, so the entry is plain. With the focus
// gone it is not plain either.
TEST_F(EntryPointTest, PlainEntryIsNotPointing) {
  start_entry("12");
  EXPECT_FALSE(entry_pointing(window_));
  EXPECT_TRUE(entry_plain(window_));
  window_->controls.focus = nullptr;
  EXPECT_FALSE(entry_plain(window_));
}

TEST_F(EntryPointTest, DollarCyclesTheReferenceBeforeTheCaret) {
  start_entry("=A1");
  // 2 is the length of "A1", without the "=". The fourth step is back at the relative form and the
  // fifth starts the cycle again.
  tail_->entry.insertion_state = 2;
  const char *forms[] = {"=$A$1", "=$A1", "=A$1", "=A1", "=$A$1"};
  for (const char *form : forms) {
    entry_dollar_cycle(window_);
    EXPECT_EQ(text(), form);
    // The count has to follow the text as signs come and go, or the next step would work on the
    // wrong characters. "=$A$1" has 5 characters, so the state is 4.
    EXPECT_EQ(tail_->entry.insertion_state, static_cast<int>(std::strlen(form)) - 1);
  }
  EXPECT_EQ(tail_->entry.insertion_flags, 0x0f);
}

TEST_F(EntryPointTest, DollarCyclesARangeInsideTheWrapper) {
  start_entry("=1+sum(A1..B2)");
  // 11 counts all of "sum(A1..B2)", with the name and parentheses. The cycle changes only the
  // range inside, and four added signs make the count 15.
  tail_->entry.insertion_state = 11;
  entry_dollar_cycle(window_);
  EXPECT_EQ(text(), "=1+sum($A$1..$B$2)");
  EXPECT_EQ(tail_->entry.insertion_state, 15);
}

TEST_F(EntryPointTest, DollarLeavesOtherTextAlone) {
  start_entry("=1+2");
  // The one character before the caret is "2", which is no reference, so nothing changes.
  tail_->entry.insertion_state = 1;
  entry_dollar_cycle(window_);
  EXPECT_EQ(text(), "=1+2");
  tail_->entry.insertion_state = 40;  // more than the text
  entry_dollar_cycle(window_);
  EXPECT_EQ(text(), "=1+2");
}

// Each range is first row, last row, first column, last column, with -1 in all four when nothing
// can be summed. A run of numbers right above comes first, then one to the left. Failing both, the
// search goes upward again and may take in gaps and subtotals: with numbers in rows 0 and 1, row 2
// empty and the pointer in row 3, the range is rows 0 to 2.
TEST_F(EntryPointTest, SumRangeFollowsThePreferenceOrder) {
  struct Case {
    const char *name;
    std::vector<std::vector<std::string>> cells;  // rows from A1; "" empty
    int row, column;                              // the pointer
    int16_t range[4];
  } cases[] = {
      {"clean run above", {{"1"}, {"2"}, {"3"}, {""}}, 3, 0, {0, 2, 0, 0}},
      {"run above stops under text", {{"x"}, {"2"}, {"3"}, {""}}, 3, 0, {1, 2, 0, 0}},
      {"clean run left when above is empty", {{"", "", ""}, {"1", "2", ""}}, 1, 2, {1, 1, 0, 1}},
      {"gap under the numbers: upward with text first",
       {{"1"}, {"2"}, {""}, {""}},
       3,
       0,
       {0, 2, 0, 0}},
      {"a subtotal above numbers stops the run",
       {{"1"}, {"2"}, {"=sum(A1..A2)"}, {"4"}, {"5"}, {""}},
       5,
       0,
       {3, 4, 0, 0}},
      {"subtotals only: upward when nothing left",
       {{"1"}, {"=sum(A1..A1)"}, {""}},
       2,
       0,
       {0, 1, 0, 0}},
      {"nothing to sum", {{"a"}, {"b"}, {""}}, 2, 0, {-1, -1, -1, -1}},
      {"top row: the row to the left", {{"1", "2", ""}}, 0, 2, {0, 0, 0, 1}},
  };
  for (const Case &c : cases) {
    for (size_t r = 0; r < c.cells.size(); r++) {
      for (size_t col = 0; col < c.cells[r].size(); col++) {
        if (!c.cells[r][col].empty())
          put(static_cast<int>(r), static_cast<int>(col), c.cells[r][col]);
      }
    }
    // The range is read straight from the document for the given cell, so neither the pointer nor
    // an entry has to be set up.
    int16_t range[4];
    sum_range_find(doc_, c.row, c.column, range);
    EXPECT_EQ(std::vector<int16_t>(range, range + 4), std::vector<int16_t>(c.range, c.range + 4))
        << c.name;
    // The cases share one sheet, so each one empties its cells again. A number left behind would
    // lengthen the next case's run.
    for (size_t r = 0; r < c.cells.size(); r++) {
      for (size_t col = 0; col < c.cells[r].size(); col++)
        put(static_cast<int>(r), static_cast<int>(col), "");
    }
  }
}

TEST_F(EntryPointTest, ButtonsAndQuadrantsAreFoundByPoint) {
  SheetLayout &layout = tail_->layout;
  // Buttons of 20 units stand 21 apart, with 10 more units before button 6. So button 5 starts at
  // 50 + 105 = 155 and button 6 at 50 + 126 + 10 = 186, which is also the left edge of the second
  // group.
  layout.button_size = 20;
  const int32_t bar[4] = {2, 50, 21, 50 + 8 * 21 + 10};
  const int32_t second[4] = {25, 50 + 6 * 21 + 10, 44, 50 + 8 * 21 + 10};
  std::memcpy(layout.button_bar, bar, sizeof bar);
  std::memcpy(layout.second_group, second, sizeof second);
  struct Case {
    int v, h, button;
  } cases[] = {
      {5, 50, 0},
      {5, 69, 0},
      {5, 71, 1},
      {5, 50 + 5 * 21, 5},
      {5, 50 + 6 * 21 + 10, 6},
      {5, 50 + 7 * 21 + 10, 7},
      {5, 49, -2},
      {22, 60, -2},
      {30, second[1], 8},
      {30, second[1] + 21, 9},
      {30, second[1] - 1, -2},
  };
  for (const Case &c : cases) {
    // The two groups have separate hit tests. The second is asked only after the first answers -2,
    // and it numbers its buttons from 8.
    int button = entrybar_button_at(window_, c.v, c.h);
    if (button == -2) button = entrybar_button_at_2(window_, c.v, c.h);
    EXPECT_EQ(button, c.button) << c.v << "," << c.h;
  }
}

TEST_F(EntryPointTest, ReleaseOffThePressedButtonDoesNothing) {
  SheetLayout &layout = tail_->layout;
  layout.button_size = 20;
  const int32_t bar[4] = {2, 50, 21, 228};
  std::memcpy(layout.button_bar, bar, sizeof bar);
  start_entry("=A1");
  tail_->entry.insertion_state = 2;
  entrybar_press(window_, 5, 50 + 5 * 21 + 3);  // "$"
  EXPECT_EQ(layout.pressed_button, 5);
  // This point lies on button 0, yet button_under becomes -2: while a button is held, only that
  // button counts as being under the pointer.
  entrybar_track(window_, 5, 52);
  EXPECT_EQ(tail_->entry.button_under, -2);
  entrybar_release(window_);
  EXPECT_EQ(text(), "=A1");
  EXPECT_EQ(layout.pressed_button, -2);
  // Leaving the button does not cancel the press for good. Coming back before the release makes it
  // act, and "=A1" becomes "=$A$1".
  entrybar_press(window_, 5, 50 + 5 * 21 + 3);
  entrybar_track(window_, 5, 52);
  entrybar_track(window_, 5, 50 + 5 * 21 + 1);
  entrybar_release(window_);
  EXPECT_EQ(text(), "=$A$1");
  EXPECT_EQ(tail_->entry.last_button, 5);
}

class DataEdgeTest : public EntryPointTest {
 protected:
  void SetUp() override {
    EntryPointTest::SetUp();
    // The active area ends at row 99 and column 49. Those are the places a jump reaches when no
    // more data lies ahead.
    doc_->area = SheetBounds{0, 99, 0, 49};
    // Jumps to the area's edge scroll the view: the real layout runs.
    run_layout(LAYOUT_FULL);
  }
  // Fills row 0 (or column 0) with blocks: "x" cells at the given indexes.
  void fill(bool row, const std::vector<int> &indexes) {
    for (int i : indexes) put(row ? 0 : i, row ? i : 0, "1");
  }
  int jump_from(int row, int column, int direction, int modifiers = 0) {
    // Selection and pointer are set afresh before the jump, so the cases do not depend on one
    // another. The result is the coordinate along the jump: the column for left and right, the row
    // for up and down.
    set_list({{SEL_ITEM_CELLS, row, row, column, column}});
    set_pointer(row, column);
    sheetwin_jump_to_data_edge(window_, direction, modifiers);
    return direction == EDGE_LEFT || direction == EDGE_RIGHT ? pointer_column() : pointer_row();
  }
};

TEST_F(DataEdgeTest, JumpsAlongARow) {
  // The data form two blocks, columns 2 to 4 and 8 to 9. A jump stops at the end of the block it
  // is in, or at the near edge of the next one: 3 goes to 4, and 4 goes to 8.
  fill(true, {2, 3, 4, 8, 9});
  struct Case {
    int from, direction, to;
  } cases[] = {
      {2, EDGE_RIGHT, 4},                       // inside a block to its last cell
      {3, EDGE_RIGHT, 4},  {4, EDGE_RIGHT, 8},  // from its last cell over the gap
      {0, EDGE_RIGHT, 2},                       // from before the data to its first cell
      {6, EDGE_RIGHT, 8},                       // from an empty cell to the next block
      {9, EDGE_RIGHT, 49},                      // off the data: the active area's edge
      {9, EDGE_LEFT, 8},   {8, EDGE_LEFT, 4},
      {2, EDGE_LEFT, 0},   {20, EDGE_LEFT, 9},  // past the row's last cell: to it
  };
  for (const Case &c : cases) {
    EXPECT_EQ(jump_from(0, c.from, c.direction), c.to) << c.from << " dir " << c.direction;
  }
}

TEST_F(DataEdgeTest, JumpsAlongAColumn) {
  // The same rules hold downward, with a block in rows 1 to 2 and a single cell in row 5. From row
  // 60 the jump up finds row 5, and from row 1 it goes on to the top of the area.
  fill(false, {1, 2, 5});
  struct Case {
    int from, direction, to;
  } cases[] = {
      {1, EDGE_DOWN, 2}, {2, EDGE_DOWN, 5}, {5, EDGE_DOWN, 99}, {0, EDGE_DOWN, 1},
      {5, EDGE_UP, 2},   {2, EDGE_UP, 1},   {1, EDGE_UP, 0},    {60, EDGE_UP, 5},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(jump_from(c.from, 0, c.direction), c.to) << c.from << " dir " << c.direction;
  }
}

TEST_F(DataEdgeTest, ShiftExtendsTheSelection) {
  fill(true, {2, 3, 4});
  // With Shift the starting cell stays in the selection, giving columns 2 to 4. Without it the
  // same jump leaves just the cell it reached.
  jump_from(0, 2, EDGE_RIGHT, ENTRY_MOD_SHIFT);
  EXPECT_EQ(list(), (std::vector<ItemSpec>{{SEL_ITEM_CELLS, 0, 0, 2, 4}}));
  jump_from(0, 2, EDGE_RIGHT, 0);
  EXPECT_EQ(list(), (std::vector<ItemSpec>{{SEL_ITEM_CELLS, 0, 0, 4, 4}}));
}

TEST_F(DataEdgeTest, ThePadReleasedOnItsQuadrantJumps) {
  fill(true, {2, 3, 4});
  // The pad's centre is at 22, 22. A point level with it and near the right side lies in the right
  // quadrant, and one above it in the top quadrant.
  const int32_t pad[4] = {2, 2, 42, 42};
  std::memcpy(tail_->layout.direction_pad, pad, sizeof pad);
  set_pointer(0, 2);
  EXPECT_EQ(dirpad_press(window_, 22, 40), EDGE_RIGHT);
  dirpad_track(window_, 4, 22);  // onto the top triangle
  // The pad works like the buttons: over another quadrant nothing is under the pointer, and
  // returning to the pressed one lets the release jump.
  EXPECT_EQ(tail_->entry.pad_under, 0);
  dirpad_track(window_, 22, 40);
  dirpad_release(window_, 0);
  EXPECT_EQ(pointer_column(), 4);
  EXPECT_EQ(tail_->layout.pad_pressed, 0);
  // A press outside the pad gives 0, the value that stands for no quadrant.
  EXPECT_EQ(dirpad_press(window_, 50, 50), 0);
}

}  // namespace

namespace {

// The second button's script recalculates the document.
TEST_F(EntryPointTest, SecondGroupScriptsRun) {
  for (int message : {MSG_EDITBAR_SCRIPT}) {
    // With automatic recalculation off, A2 is still computed when its formula is entered, to 5 * 2
    // = 10, and it keeps that value after A1 becomes 6. Only the script can then bring it to 12.
    doc_->auto_recalc = 0;
    put(0, 0, "5");
    put(1, 0, "=A1*2");
    put(0, 0, "6");
    double value = 0;
    cell_number_value(doc_, -2, 1, 0, &value);
    ASSERT_EQ(value, 10) << "automatic recalculation is off";
    EXPECT_EQ(run_script_message(message), 1) << message;
    cell_number_value(doc_, -2, 1, 0, &value);
    EXPECT_EQ(value, 12) << message;
  }
}

}  // namespace

namespace {

// A name starting with a letter and made of letters, digits, "_" and "." is written as it is. A
// space, an apostrophe or a leading digit calls for quotes, and an apostrophe inside them is
// doubled: it's becomes 'it''s'.
TEST_F(EntryPointTest, DocumentNamesAreQuotedUnlessPlain) {
  struct Case {
    const char *name, *prefix;
  } cases[] = {
      {"Book", "Book:"},    {"Book_2.vp", "Book_2.vp:"}, {"My Book", "'My Book':"},
      {"it's", "'it''s':"}, {"2nd", "'2nd':"},
  };
  // The document borrows a name buffer that lives only for one pass of the loop, so its own
  // pointer has to come back before the test ends.
  LenString *const saved = doc_->stream.base_name;
  for (const Case &c : cases) {
    LenString name[PSTR_MAX_LEN + 2];
    doc_->stream.base_name = c_to_pstr(c.name, name);
    LenString prefix[PSTR_MAX_LEN + 2];
    entry_document_prefix(doc_, prefix);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(prefix + 1), prefix[0]), c.prefix);
  }
  doc_->stream.base_name = saved;
}

}  // namespace

namespace {

class EditBarButtonTest : public EntryPointTest {
 protected:
  void SetUp() override {
    EntryPointTest::SetUp();
    SheetLayout &layout = tail_->layout;
    // The same geometry as in the hit test: 21 units from button to button, 10 more before button
    // 6, and buttons 8 and 9 in the second group.
    layout.button_size = 20;
    const int32_t bar[4] = {2, 50, 21, 50 + 8 * 21 + 10};
    const int32_t second[4] = {25, 50 + 6 * 21 + 10, 44, 50 + 8 * 21 + 10};
    std::memcpy(layout.button_bar, bar, sizeof bar);
    std::memcpy(layout.second_group, second, sizeof second);
  }
  // Works out a point three units inside the button, then presses and releases there. Button 7
  // gives 50 + 147 + 10 + 3 = 210, while button 8 is index 0 of the second group, without the
  // extra gap.
  void click(int button) {
    const SheetLayout &layout = tail_->layout;
    const int32_t *rect = button < 8 ? layout.button_bar : layout.second_group;
    const int index = button < 8 ? button : button - 8;
    const int h = rect[1] + index * 21 + (button >= 6 && button < 8 ? 10 : 0) + 3;
    entrybar_press(window_, rect[0] + 3, h);
    entrybar_release(window_);
  }
};

TEST_F(EditBarButtonTest, CancelWhilePointingRemovesOnlyTheReference) {
  start_entry("=1+");
  key_select_mode = 1;
  point_at(0, 1, 0, 0);
  ASSERT_EQ(text(), "=1+A1..A2");
  // While a range is being pointed at, cancel takes back the reference alone and not the entry:
  // "=1+" remains, the pointed item leaves the selection and the key select mode ends.
  click(6);
  EXPECT_EQ(text(), "=1+");
  EXPECT_EQ(tail_->entry.insertion_state, 0);
  EXPECT_EQ(list(), (std::vector<ItemSpec>{{SEL_ITEM_CELLS, 0, 0, 0, 0}}));
  EXPECT_EQ(key_select_mode, 0);
}

TEST_F(EditBarButtonTest, EnterWhilePointingKeepsTheReference) {
  start_entry("=");
  key_select_mode = 1;
  point_at(2, 2, 1, 1);
  click(7);
  EXPECT_EQ(text(), "=B3");
  // The state changes from -1 to 2, the length of "B3". Without that count the "$" button would
  // have no reference to work on.
  EXPECT_EQ(tail_->entry.insertion_state, 2);
  EXPECT_EQ(list(), (std::vector<ItemSpec>{{SEL_ITEM_CELLS, 0, 0, 0, 0}}));
  // The "$" button now cycles the kept reference.
  click(5);
  EXPECT_EQ(text(), "=$B$3");
}

// The sum button types the sum function and puts the range above into
// its parentheses, selected.
TEST_F(EditBarButtonTest, SumTypesTheFunctionAroundTheRangeAbove) {
  put(0, 0, "1");
  put(1, 0, "2");
  put(2, 0, "3");
  set_pointer(3, 0);
  update_sheet_windows(0);  // as the event loop does before the press
  start_entry("=");
  click(8);
  // Sheet names are length-prefixed: the first element is the count and the characters follow. The
  // name is read from the document so that the test does not depend on what a new sheet is called.
  const std::string name(reinterpret_cast<const char *>(sheet_name(doc_, current_sheet) + 1),
                         sheet_name(doc_, current_sheet)[0]);
  const std::string reference = name + "!A1..A3";
  EXPECT_EQ(text(), "=sum(" + reference + ")");
  // "=sum(" has 5 characters, so the selection starts right after the parenthesis and covers the
  // whole reference. Pointing elsewhere would replace it, because pointing replaces selected text.
  EXPECT_EQ(box_.text.sel_start, 5);
  EXPECT_EQ(box_.text.sel_end, 5 + static_cast<int>(reference.size()));
  EXPECT_EQ(entry_sum_box_shown, 1);
  EXPECT_EQ(tail_->entry.last_button, 8);
}

// Without an entry in progress the sum starts a formula in the edit line.
TEST_F(EditBarButtonTest, SumWithoutAnEntryStartsTheFormula) {
  put(0, 0, "1");
  put(0, 1, "2");
  set_pointer(0, 2);
  update_sheet_windows(0);
  // start_entry is not called here, so the formula goes to the window's own edit line and not to
  // box_.
  ControlRecord *line = tail_->entry.edit_line;
  ASSERT_NE(line, nullptr);
  click(8);
  const std::string typed(text_real_chars(&line->text), static_cast<size_t>(line->text.length));
  EXPECT_EQ(typed.substr(0, 5), "=sum(");
  // The sheet's name stands between the function and the cells, so only the two ends are compared.
  // "A1..B1)" has 7 characters.
  EXPECT_EQ(typed.substr(typed.size() - 7), "A1..B1)");
}

TEST_F(EditBarButtonTest, SumWithNothingToAddLeavesTheCaretInTheFunction) {
  // A text alone gives no range to add. The function is still typed, but the caret waits between
  // the parentheses and entry_sum_box_shown stays 0.
  put(0, 0, "a");
  set_pointer(1, 0);
  update_sheet_windows(0);
  start_entry("=");
  click(8);
  EXPECT_EQ(text(), "=sum()");
  EXPECT_EQ(box_.text.sel_start, 5);
  EXPECT_EQ(box_.text.sel_end, 5);
  EXPECT_EQ(entry_sum_box_shown, 0);
}

}  // namespace

namespace {

TEST_F(EntryPointTest, DollarCyclesTheSheetPartAfterTheCells) {
  const int sheet = doc_append_sheet(doc_);
  ASSERT_GE(sheet, 0);
  LenString name[16];
  ASSERT_EQ(sheet_rename(doc_, sheet, c_to_pstr("Data", name), 0), 1);
  start_entry("=Data!B2");
  // 7 is the length of "Data!B2", so the sheet part lies within the text the cycle may change.
  tail_->entry.insertion_state = 7;
  std::vector<std::string> forms;
  // Nine steps are enough to see each form of the sheet part: three with the name, four with the
  // relative position and the first two with the absolute one.
  for (int i = 0; i < 9; i++) {
    entry_dollar_cycle(window_);
    forms.push_back(text());
  }
  // The cells' forms first; each return to relative cells steps the sheet
  // on: named, relative position, absolute position.
  EXPECT_EQ(forms, (std::vector<std::string>{"=Data!$B$2", "=Data!$B2", "=Data!B$2", "=S2B2",
                                             "=S2$B$2", "=S2$B2", "=S2B$2", "=$S2B2", "=$S2$B$2"}));
}

}  // namespace

namespace {

TEST_F(EntryPointTest, PointingOnAnotherSheetWritesTheSheet) {
  const int sheet = doc_append_sheet(doc_);
  ASSERT_GE(sheet, 0);
  // The entry belongs to the appended sheet while the window shows another one. The shown sheet's
  // name therefore has to go before the cell.
  tail_->layout.reference_sheet = static_cast<int16_t>(sheet);  // the entry's sheet
  start_entry("=");
  point_at(0, 0, 1, 1);
  const LenString *shown = sheet_name(doc_, tail_->shown_sheet);
  EXPECT_EQ(text(), "=" + std::string(reinterpret_cast<const char *>(shown + 1), shown[0]) + "!B1");
  EXPECT_EQ(tail_->entry.insertion_flags, ENTRY_REF_WITH_SHEET);
}

}  // namespace

namespace {

// A second document "My Book" with a window, whose edit line is a box of
// its own; everything goes when the test ends.
class CrossWindowTest : public EntryPointTest {
 protected:
  void SetUp() override {
    EntryPointTest::SetUp();
    const TextStyle font{{0, 0, 0, 1}, 10, 0, 0, font_};
    ASSERT_EQ(create_text_box(&box2_, &font), &box2_);
    ASSERT_EQ(doc_create_for_file(pstr_temp("My Book"), 1, &other_, 0, 0, 1), 1);
    // The second window needs its document to exist first, and the tail is taken from the window
    // once it is open.
    window2_ = open_worksheet_window(other_, nullptr, 0, SHEETWIN_DEFAULT_TYPE);
    ASSERT_NE(window2_, nullptr);
    tail2_ = sheetwin_tail(window2_);
    // Saved before box2_ is put in, so that the window can be closed with the controls it was
    // opened with.
    saved_entry2_ = tail2_->entry;
    tail2_->layout.continuous = 1;
    // box2_ serves as both edit line and active text, because the formula is moved into the edit
    // line of whichever window is pointed into.
    tail2_->entry.edit_line = tail2_->entry.active_text = &box2_;
    tail2_->entry.insertion_state = 0;
    tail_->entry.edit_line = &box_;
  }
  // The order matters: pointing across windows ends first, so the origin no longer refers to
  // either window, and the first window is made current before the second goes. The second window
  // gets its own entry part back, then it goes, then its document, and the box is freed last. The
  // null tests are for a SetUp that stopped early, since TearDown runs even then.
  void TearDown() override {
    entry_point_end();
    sheetwin_make_current(window_);
    current_document = doc_;
    if (tail2_ != nullptr) {
      tail2_->entry = saved_entry2_;
      window2_->controls.focus = window2_->controls.focus_text = nullptr;
      list_free_all(&tail2_->sel.head);
    }
    if (window2_ != nullptr) worksheet_window_forget(window2_);
    if (other_ != nullptr) doc_free(other_, 1);
    control_free_parts(&box2_);
    EntryPointTest::TearDown();
  }
  std::string text2() const {
    return std::string(text_real_chars(&box2_.text), static_cast<size_t>(box2_.text.length));
  }

  ControlRecord box2_{};
  SheetEntryPart saved_entry2_{};
  WorksheetDocument *other_ = nullptr;
  WindowRecord *window2_ = nullptr;
  WorksheetWindowTail *tail2_ = nullptr;
};

TEST_F(CrossWindowTest, PointingIntoAnotherDocumentWritesItsNameAndComesBack) {
  start_entry("=1+");
  // The origin stands on E5 in its reference box, its selection and its pointer alike, so the
  // three agree when its entry is set aside.
  c_to_pstr("E5", tail_->entry.reference_text);
  set_list({{SEL_ITEM_CELLS, 4, 4, 4, 4}});
  set_pointer(4, 4);
  // The origin loses the front while its formula is typed.
  ASSERT_TRUE(entry_pointing(window_));
  // The switch comes while the first window is still current. It notes that window as the origin,
  // and entry_point_enter relies on this afterwards.
  entry_point_switch(window_);
  ASSERT_EQ(entry_pointing_origin.window, window_);
  // The other document's window comes to the front: its own entry is set
  // aside and the formula comes into its edit line.
  sheetwin_make_current(window2_);
  current_document = other_;
  SelectionItem &head2 = tail2_->sel.head;
  // The second window starts with C8 selected and its pointer there. The test later expects
  // exactly this back, to show that pointing left no trace.
  head2 = SelectionItem{};
  head2.kind = SEL_ITEM_CELLS;
  head2.first_row = head2.last_row = 7;
  head2.first_column = head2.last_column = 2;
  tail2_->sel.current = &head2;
  sheetwin_set_cell_pointer(window2_, 7, 2);
  // Entering sets the second window's own entry aside and shows the origin's formula in its place,
  // so box2_ now holds "=1+".
  ASSERT_TRUE(entry_point_enter(window2_));
  EXPECT_EQ(entry_pointing_origin.pointed_window, window2_);
  EXPECT_EQ(text2(), "=1+");
  // Pointing there writes the document's name, quoted.
  SelectionItem pointing{};
  pointing.kind = SEL_ITEM_POINTING;
  pointing.first_row = pointing.last_row = 0;
  pointing.first_column = pointing.last_column = 1;
  ASSERT_EQ(sel_list_add(&head2, &pointing), 1);
  pointer_update(0, 0);
  const LenString *sheet = sheet_name(other_, tail2_->shown_sheet);
  // A reference into another document carries the quoted document name, the sheet and an absolute
  // cell, whereas pointing within one document writes a relative cell such as A1.
  const std::string written =
      "'My Book':" + std::string(reinterpret_cast<const char *>(sheet + 1), sheet[0]) + "!$B$1";
  EXPECT_EQ(text2(), "=1+" + written);
  EXPECT_EQ(tail2_->entry.insertion_flags, ENTRY_REF_WITH_DOCUMENT);
  // The pointed window loses the front: it gets its own entry back ...
  entry_point_switch(window2_);
  EXPECT_EQ(entry_pointing_origin.pointed_window, nullptr);
  // Empty is what box2_ held before the formula came in. The pointed item is gone from the
  // selection too, leaving the single cell item.
  EXPECT_EQ(text2(), "");
  int16_t row = 0, column = 0;
  sheetwin_cell_pointer(window2_, &row, &column);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(tail2_->sel.head.kind, SEL_ITEM_CELLS);
  EXPECT_EQ(tail2_->sel.head.next, nullptr);
  // ... and the origin, activated again, gets the formula with the
  // reference; pointing across windows ends.
  sheetwin_make_current(window_);
  current_document = doc_;
  // The formula returns to box_ with the reference written in the other window. The state is again
  // -1, as it is right after pointing within one window, so the reference can still be replaced.
  ASSERT_TRUE(entry_point_enter(window_));
  EXPECT_EQ(entry_pointing_origin.window, nullptr);
  EXPECT_EQ(text(), "=1+" + written);
  EXPECT_EQ(tail_->entry.insertion_state, -1);
}

}  // namespace
