// Pointing references into a formula, the "$" cycle, the sum button's
// range search, the edit-bar buttons' hit tests and the direction pad's
// jump to the data's edge, in a worksheet window without a toolkit side.
#include <cstring>
#include <string>
#include <vector>

#include "foundation/pstring.h"
#include "foundation/value.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_edit.h"
#include "sheet/cell_entry.h"
#include "sheet/document.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_point_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/keys.h"
#include "sheetwin/tests/selection_fixture.h"
#include "shell/window_registry.h"

namespace {

class EntryPointTest : public SelectionTest {
 protected:
  void SetUp() override {
    SelectionTest::SetUp();
    c_to_pstr("Helvetica", font_);
    const TextStyle font{{0, 0, 0, 1}, 10, 0, 0, font_};
    ASSERT_EQ(create_text_box(&box_, &font), &box_);
    tail_->layout.reference_sheet = -1;
    tail_->entry.last_button = -2;
  }
  void TearDown() override {
    tail_->entry = SheetEntryPart{};
    window_->controls.focus = window_->controls.focus_text = nullptr;
    control_free_parts(&box_);
    key_select_mode = 0;
    entry_sum_box_shown = 0;
    SelectionTest::TearDown();
  }

  // Puts a number, a formula ("=...") or a text into a cell.
  void put(int row, int column, const std::string &text) {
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
    const double number = std::strtod(text.c_str(), &end);
    EntryRequest request{range, nullptr, buffer, nullptr};
    if (text[0] == '=') {
      request = EntryRequest{range, nullptr, nullptr, text.c_str()};
    } else if (!text.empty() && *end == '\0') {
      value.number = number;
      request = EntryRequest{range, &value, nullptr, nullptr};
    } else {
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
    text_set_selection(&box_.text, box_.text.length, box_.text.length, nullptr);
    tail_->entry.active_text = &box_;
    window_->controls.focus = window_->controls.focus_text = &box_;
  }
  std::string text() const {
    return std::string(text_real_chars(&box_.text), static_cast<size_t>(box_.text.length));
  }
  void point_at(int first_row, int last_row, int first_column, int last_column) {
    set_list({{SEL_ITEM_CELLS, 0, 0, 0, 0},
              {SEL_ITEM_POINTING, first_row, last_row, first_column, last_column}});
    pointer_update(0, 0);
  }

  LenString font_[256];
  ControlRecord box_{};
};

TEST_F(EntryPointTest, PointingAtOneCellThenAnotherReplacesTheReference) {
  start_entry("=");
  ASSERT_TRUE(entry_pointing(window_));
  EXPECT_FALSE(entry_plain(window_));
  point_at(0, 0, 0, 0);
  EXPECT_EQ(text(), "=A1");
  EXPECT_EQ(tail_->entry.insertion_state, -1);
  EXPECT_EQ(tail_->entry.insertion_flags, ENTRY_REF_SAME_SHEET);
  point_at(1, 1, 1, 1);
  EXPECT_EQ(text(), "=B2");
  point_at(1, 3, 1, 2);
  EXPECT_EQ(text(), "=B2..C4");
  // The range dropped with force: the reference before the caret is kept
  // for the next pointing or the "$" button.
  set_list({{SEL_ITEM_CELLS, 0, 0, 0, 0}});
  pointer_update(0, 1);
  EXPECT_EQ(tail_->entry.insertion_state, 6);
}

TEST_F(EntryPointTest, PointingReplacesTheSelectedTextAfterTyping) {
  start_entry("=1+xyz");
  text_set_selection(&box_.text, 3, 6, nullptr);
  point_at(2, 2, 0, 0);
  EXPECT_EQ(text(), "=1+A3");
}

TEST_F(EntryPointTest, PlainEntryIsNotPointing) {
  start_entry("12");
  EXPECT_FALSE(entry_pointing(window_));
  EXPECT_TRUE(entry_plain(window_));
  window_->controls.focus = nullptr;
  EXPECT_FALSE(entry_plain(window_));
}

TEST_F(EntryPointTest, DollarCyclesTheReferenceBeforeTheCaret) {
  start_entry("=A1");
  tail_->entry.insertion_state = 2;
  const char *forms[] = {"=$A$1", "=$A1", "=A$1", "=A1", "=$A$1"};
  for (const char *form : forms) {
    entry_dollar_cycle(window_);
    EXPECT_EQ(text(), form);
    EXPECT_EQ(tail_->entry.insertion_state, static_cast<int>(std::strlen(form)) - 1);
  }
  EXPECT_EQ(tail_->entry.insertion_flags, 0x0f);
}

TEST_F(EntryPointTest, DollarCyclesARangeInsideTheWrapper) {
  start_entry("=1+sum(A1..B2)");
  tail_->entry.insertion_state = 11;
  entry_dollar_cycle(window_);
  EXPECT_EQ(text(), "=1+sum($A$1..$B$2)");
  EXPECT_EQ(tail_->entry.insertion_state, 15);
}

TEST_F(EntryPointTest, DollarLeavesOtherTextAlone) {
  start_entry("=1+2");
  tail_->entry.insertion_state = 1;
  entry_dollar_cycle(window_);
  EXPECT_EQ(text(), "=1+2");
  tail_->entry.insertion_state = 40;  // more than the text
  entry_dollar_cycle(window_);
  EXPECT_EQ(text(), "=1+2");
}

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
    int16_t range[4];
    sum_range_find(doc_, c.row, c.column, range);
    EXPECT_EQ(std::vector<int16_t>(range, range + 4), std::vector<int16_t>(c.range, c.range + 4))
        << c.name;
    for (size_t r = 0; r < c.cells.size(); r++) {
      for (size_t col = 0; col < c.cells[r].size(); col++)
        put(static_cast<int>(r), static_cast<int>(col), "");
    }
  }
}

TEST_F(EntryPointTest, ButtonsAndQuadrantsAreFoundByPoint) {
  SheetLayout &layout = tail_->layout;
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
  entrybar_track(window_, 5, 52);
  EXPECT_EQ(tail_->entry.button_under, -2);
  entrybar_release(window_);
  EXPECT_EQ(text(), "=A1");
  EXPECT_EQ(layout.pressed_button, -2);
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
    doc_->area = SheetBounds{0, 99, 0, 49};
    // Jumps to the area's edge scroll the view: the real layout runs.
    run_layout(LAYOUT_FULL);
  }
  // Fills row 0 (or column 0) with blocks: "x" cells at the given indexes.
  void fill(bool row, const std::vector<int> &indexes) {
    for (int i : indexes) put(row ? 0 : i, row ? i : 0, "1");
  }
  int jump_from(int row, int column, int direction, int modifiers = 0) {
    set_list({{SEL_ITEM_CELLS, row, row, column, column}});
    set_pointer(row, column);
    sheetwin_jump_to_data_edge(window_, direction, modifiers);
    return direction == EDGE_LEFT || direction == EDGE_RIGHT ? pointer_column() : pointer_row();
  }
};

TEST_F(DataEdgeTest, JumpsAlongARow) {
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
  jump_from(0, 2, EDGE_RIGHT, ENTRY_MOD_SHIFT);
  EXPECT_EQ(list(), (std::vector<ItemSpec>{{SEL_ITEM_CELLS, 0, 0, 2, 4}}));
  jump_from(0, 2, EDGE_RIGHT, 0);
  EXPECT_EQ(list(), (std::vector<ItemSpec>{{SEL_ITEM_CELLS, 0, 0, 4, 4}}));
}

TEST_F(DataEdgeTest, ThePadReleasedOnItsQuadrantJumps) {
  fill(true, {2, 3, 4});
  const int32_t pad[4] = {2, 2, 42, 42};
  std::memcpy(tail_->layout.direction_pad, pad, sizeof pad);
  set_pointer(0, 2);
  EXPECT_EQ(dirpad_press(window_, 22, 40), EDGE_RIGHT);
  dirpad_track(window_, 4, 22);  // onto the top triangle
  EXPECT_EQ(tail_->entry.pad_under, 0);
  dirpad_track(window_, 22, 40);
  dirpad_release(window_, 0);
  EXPECT_EQ(pointer_column(), 4);
  EXPECT_EQ(tail_->layout.pad_pressed, 0);
  EXPECT_EQ(dirpad_press(window_, 50, 50), 0);
}

}  // namespace
