// The edit bar's drawing without a display: the direction pad's square
// and arrows, the button rectangles of both groups, and the reference
// box's three forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tests/pstr_util.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_part.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/show_current_cell.h"
#include "sheetwin/tabs.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_registry.h"

namespace {

void set_rect(int32_t r[4], int top, int left, int bottom, int right) {
  r[0] = top;
  r[1] = left;
  r[2] = bottom;
  r[3] = right;
}

class EntryBarTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    if (HasFatalFailure()) return;
    saved_char_width_ = recording_char_width;
    recording_char_width = 7;
    SheetLayout &l = tail_->layout;
    l.button_size = 20;
    l.pressed_button = -2;
    l.pad_pressed = 0;
    set_rect(l.direction_pad, 2, 2, 44, 44);
    set_rect(l.button_bar, 2, 48, 21, 226);
    set_rect(l.reference_box, 25, 48, 44, 183);
    set_rect(l.second_group, 25, 184, 44, 226);
    l.reference_sheet = tail_->shown_sheet;
    c_to_pstr_buf("B7", tail_->entry.reference_text);
  }
  void TearDown() override {
    entry_pointing_origin = PointingOrigin{};
    recording_char_width = saved_char_width_;
    SheetWindowTest::TearDown();
  }

  // The texts drawn in the reference box.
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const DeviceCall &call : recorded_calls)
      if (call.slot == 23) out.push_back(call.text);
    return out;
  }
  static int pictures() {
    int n = 0;
    for (const DeviceCall &call : recorded_calls) n += call.slot == 30;
    return n;
  }

  int32_t saved_char_width_ = 0;
};

TEST_F(EntryBarTest, ThePadIsASquareWhoseSideIsAMultipleOfSix) {
  struct Case {
    int top, left, bottom, right;
    int32_t want[4];
  };
  const Case cases[] = {
      // Inset by 3: 36 pixels across, already a multiple of 6.
      {2, 2, 44, 44, {5, 5, 41, 41}},
      // 40 across: 4 too many, 2 off each end.
      {0, 0, 46, 46, {5, 5, 41, 41}},
      // 41 across: 5 too many, the odd pixel off the start.
      {0, 0, 47, 47, {6, 6, 42, 42}},
      // Wider than high: the width trimmed to the height first.
      {0, 0, 45, 60, {5, 13, 41, 49}},
      // Higher than wide.
      {0, 0, 61, 45, {13, 5, 49, 41}},
  };
  for (const Case &c : cases) {
    set_rect(tail_->layout.direction_pad, c.top, c.left, c.bottom, c.right);
    int32_t r[4];
    ASSERT_EQ(entrybar_pad_square(window_, r), 1);
    EXPECT_EQ((r[2] - r[0]) % 6, 0);
    EXPECT_EQ(r[2] - r[0], r[3] - r[1]);
    for (int i = 0; i < 4; i++) EXPECT_EQ(r[i], c.want[i]) << c.bottom << "x" << c.right;
  }
}

TEST_F(EntryBarTest, ThePadDrawsItsFrameAndFourArrows) {
  tail_->layout.pad_pressed = 2;
  entrybar_draw_pad(window_, 0, 4);
  int polygons = 0, fills = 0;
  std::vector<std::vector<int64_t>> points;
  for (const DeviceCall &call : recorded_calls) {
    polygons += call.slot == 33;
    fills += call.slot == 5;
    if (call.slot == 8) points.push_back(call.args);
  }
  EXPECT_EQ(polygons, 4);
  EXPECT_EQ(fills, 4);
  // Square {5, 5, 41, 41}, thirds of 12: the right arrow's edge at
  // column 29, the up arrow's at row 17, the left arrow's at column 17,
  // the down arrow's at row 29.
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0], (std::vector<int64_t>{17, 29}));
  EXPECT_EQ(points[1], (std::vector<int64_t>{17, 17}));
  EXPECT_EQ(points[2], (std::vector<int64_t>{17, 17}));
  EXPECT_EQ(points[3], (std::vector<int64_t>{29, 17}));
}

TEST_F(EntryBarTest, ButtonsSixAndSevenStandHalfAButtonApart) {
  struct Case {
    int item;
    int32_t want[4];
  };
  const Case cases[] = {
      {0, {2, 48, 21, 67}},    {1, {2, 69, 21, 88}},   {5, {2, 153, 21, 172}},
      {6, {2, 184, 21, 203}},  {7, {2, 205, 21, 224}}, {8, {25, 184, 44, 203}},
      {9, {25, 205, 44, 224}},
  };
  for (const Case &c : cases) {
    int32_t r[4];
    ASSERT_EQ(entrybar_button_rect(window_, c.item, r), 1);
    for (int i = 0; i < 4; i++) EXPECT_EQ(r[i], c.want[i]) << "button " << c.item;
  }
  int32_t r[4];
  EXPECT_EQ(entrybar_button_rect(window_, 10, r), 0);
  EXPECT_EQ(entrybar_button_rect(window_, -1, r), 0);
}

TEST_F(EntryBarTest, TheReferenceBoxShowsItsThreeForms) {
  ASSERT_EQ(sheet_insert(win_document(window_), 1, pstr_temp("Other")), 1);
  // Plain: the reference alone, from the box's left edge.
  entrybar_draw(window_, -1, -1);
  EXPECT_EQ(texts(), std::vector<std::string>{"B7"});
  EXPECT_EQ(pictures(), 0);

  // A reference on another sheet carries the sheet's name.
  recorded_calls.clear();
  tail_->layout.reference_sheet = static_cast<int16_t>(sheet_at_position(doc_, 1));
  entrybar_draw(window_, -1, -1);
  EXPECT_EQ(texts(), std::vector<std::string>{"Other!B7"});

  // Pointed into from another window: the origin's document and sheet.
  recorded_calls.clear();
  tail_->layout.reference_sheet = tail_->shown_sheet;
  entry_pointing_origin.window = window_;
  entry_pointing_origin.pointed_window = window_;
  entrybar_draw(window_, -1, -1);
  EXPECT_EQ(texts(), std::vector<std::string>{"Book:S1!B7"});
}

// After a switch to another sheet (a click on its tab) the box shows the
// cell pointer of the sheet shown, without a sheet name.
TEST_F(EntryBarTest, TheBoxOfASwitchedSheetNamesNoSheet) {
  ASSERT_EQ(sheet_insert(win_document(window_), 1, pstr_temp("Other")), 1);
  // Without the redraw, which would lay the sheet out with the screen's
  // devices; the entry line shows the new sheet's cell as the redraw does.
  ASSERT_EQ(sheetwin_switch_sheet(window_, 1, 0), 1);
  sheetwin_show_current_cell(window_, 0, nullptr);
  recorded_calls.clear();
  entrybar_draw(window_, -1, -1);
  ASSERT_EQ(texts().size(), 1u);
  EXPECT_EQ(texts()[0].find('!'), std::string::npos) << texts()[0];
}

TEST_F(EntryBarTest, APressedReferenceBoxMovesItsTextByAPixel) {
  entrybar_draw(window_, -1, -1);
  std::vector<int64_t> plain;
  for (const DeviceCall &call : recorded_calls)
    if (call.slot == 23) plain = call.args;
  recorded_calls.clear();
  tail_->layout.pressed_button = -1;
  entrybar_draw(window_, -1, -1);
  std::vector<int64_t> pressed;
  for (const DeviceCall &call : recorded_calls)
    if (call.slot == 23) pressed = call.args;
  ASSERT_EQ(plain.size(), 2u);
  ASSERT_EQ(pressed.size(), 2u);
  EXPECT_EQ(pressed[0], plain[0] + 1);
  EXPECT_EQ(pressed[1], plain[1] + 1);
  EXPECT_EQ(plain[1], 48);
}

}  // namespace
