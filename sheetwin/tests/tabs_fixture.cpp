/*
 * Gives tab tests a worksheet window whose tab bar has known pixel positions. SetUp fixes the
 * rectangles and the character width, which make_sheets relies on when it lays out the tabs.
 * Drawing lands in the shared recorded_calls, which tab_drawings counts; script lines go to the
 * editor that record opens.
 */
#include "sheetwin/tests/tabs_fixture.h"

#include "foundation/tests/pstr_util.h"
#include "sheet/sheets.h"
#include "sheetwin/tabs.h"
#include "shell/window_registry.h"
#include "testsupport/recording_editor.h"

namespace {

void set_rect(int32_t r[4], int top, int left, int bottom, int right) {
  r[0] = top;
  r[1] = left;
  r[2] = bottom;
  r[3] = right;
}

}  // namespace

void TabsTest::SetUp() {
  SheetWindowTest::SetUp();
  // A fatal failure in the base SetUp only returns from that function, so the check keeps tail_
  // from being used half set up.
  if (HasFatalFailure()) return;
  saved_char_width_ = recording_char_width;
  recording_char_width = kCharWidth;
  tail_->view.view_flags = VIEW_NO_TITLE_ROWS | VIEW_NO_TITLE_COLUMNS;
  SheetLayout &l = tail_->layout;
  set_rect(l.tab_bar, 26, 0, 56, 799);
  for (int i = 0; i < 4; i++) set_rect(l.nav_buttons[i], 31, 20 * i, 48, 20 * i + 20);
  set_rect(l.status_boxes[0], 30, 752, 50, 772);
  set_rect(l.status_boxes[1], 30, 776, 50, 796);
}

void TabsTest::TearDown() {
  recording_editor_close(editor_);
  // The width is a global shared with other tests, so it has to be put back.
  recording_char_width = saved_char_width_;
  SheetWindowTest::TearDown();
}

void TabsTest::record() {
  editor_ = recording_editor_open();
  ASSERT_NE(editor_, nullptr);
}

std::vector<std::string> TabsTest::recorded_lines() const {
  return recording_editor_lines(editor_);
}

void TabsTest::make_sheets(const std::vector<std::string> &names) {
  ASSERT_EQ(sheet_rename(doc_, sheet_at_position(doc_, 0), pstr_temp(names[0]), 0), 1);
  for (size_t i = 1; i < names.size(); i++)
    ASSERT_EQ(sheet_insert(win_document(window_), static_cast<int>(i), pstr_temp(names[i])), 1)
        << names[i];
  ASSERT_EQ(sheetwin_layout_tabs(window_), 1);
  // Dropped so that a test counts only the drawing it causes itself.
  recorded_calls.clear();
}

int TabsTest::tab_drawings() const {
  // The line runs along the own tab's foot, 6 above the bar's bottom.
  const int32_t foot = tail_->layout.tab_bar[2] - 6, bar_right = tail_->layout.tab_bar[3];
  int n = 0;
  for (const DeviceCall &call : recorded_calls)
    n += call.slot == 6 && call.args[0] == foot && call.args[3] == bar_right;
  return n;
}
