// The worksheet window's slots without a display: what a paint of the
// frame strips draws, the command texts recorded window actions become
// (and that running them records nothing new), and the save question of
// a close.
#include "sheetwin/handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/product_record.h"
#include "script/recorder.h"
#include "sheet/document.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_registry.h"
#include "testsupport/recording_editor.h"

namespace {

// The strips above the cells: pad and edit bar in rows 0-24, the tab bar
// in rows 26-40; the row axis starts at pixel 44 with its band, its
// heading at 45.
constexpr int kCellsTop = 44;

class HandlersTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    if (HasFatalFailure()) return;
    window_->handlers = sheetwin_handlers;
    SheetLayout &layout = tail_->layout;
    lay_out_axis(&layout.rows, kCellsTop, 599, 20, 0, 20, 1);
    lay_out_axis(&layout.columns, 0, 799, 40, 0, 80, 1);
    set_rect(layout.direction_pad, 2, 2, 22, 40);
    set_rect(layout.reference_box, 2, 44, 22, 120);
    set_rect(layout.button_bar, 2, 124, 22, 200);
    set_rect(layout.second_group, 2, 204, 22, 240);
    set_rect(layout.edit_text, 2, 244, 22, 797);
    set_rect(layout.tab_bar, 26, 0, 40, 799);
    tail_->view.zoom = 100;
    saved_mode_ = product_record.mode_word;
    saved_separator_ = intl.list_separator;
  }
  void TearDown() override {
    recording_editor_close(editor_);
    product_record.mode_word = saved_mode_;
    intl.list_separator = saved_separator_;
    SheetWindowTest::TearDown();
  }

  static void set_rect(int32_t r[4], int top, int left, int bottom, int right) {
    r[0] = top;
    r[1] = left;
    r[2] = bottom;
    r[3] = right;
  }

  // Recording as the macro recorder does, into a script editor: the
  // window in front records.
  void record() {
    product_record.mode_word = 1;
    if (editor_ == nullptr) editor_ = recording_editor_open();
    ASSERT_NE(editor_, nullptr);
    recorder_set_window(1, editor_);
    ASSERT_TRUE(win_records_actions(window_));
  }
  std::vector<std::string> recorded_lines() const { return recording_editor_lines(editor_); }

  // The lowest pixel row any recorded drawing call reached.
  static int lowest_drawn_row() {
    int lowest = -1;
    for (const DeviceCall &call : recorded_calls) {
      if (call.slot == 6 || call.slot == 31) lowest = std::max<int>(lowest, call.args[2]);
      if (call.slot == 11 || call.slot == 23) lowest = std::max<int>(lowest, call.args[0]);
    }
    return lowest;
  }

  // The lines round the sheet area start on the row above the cells; the
  // bars' bevels and tab lines all lie higher.
  static int frame_lines() {
    int n = 0;
    for (const DeviceCall &call : recorded_calls) n += call.slot == 6 && call.args[0] == kCellsTop;
    return n;
  }

  static int count(int slot) {
    int n = 0;
    for (const DeviceCall &call : recorded_calls) n += call.slot == slot;
    return n;
  }

  WindowRecord *editor_ = nullptr;
  uint16_t saved_mode_ = 0;
  unsigned char saved_separator_ = ',';
};

TEST_F(HandlersTest, APaintOfTheStripsStopsAboveTheCells) {
  struct Case {
    const char *what;
    uint16_t view_flags;
    int bottom;
    bool tab_bar;      // the tab bar's box is drawn
    bool frame_lines;  // the two lines round the sheet area
  };
  const Case cases[] = {
      {"edit bar only, tab bar hidden", VIEW_TAB_BAR_HIDDEN, 24, false, false},
      {"strips down to the tab bar, tab bar hidden", VIEW_TAB_BAR_HIDDEN, 40, false, false},
      {"strips with the tab bar", 0, 40, true, false},
      {"into the cells", VIEW_TAB_BAR_HIDDEN, 300, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    tail_->view.view_flags = c.view_flags;
    recorded_calls.clear();
    sheetwin_paint_rect(window_, 0, 0, c.bottom, 799);
    // The edit bar's boxes are drawn in every case.
    EXPECT_GE(count(31), 4);
    bool tab_box = false;
    for (const DeviceCall &call : recorded_calls)
      tab_box |= call.slot == 31 && call.args[0] == 26 && call.args[2] == 40;
    EXPECT_EQ(tab_box, c.tab_bar);
    EXPECT_EQ(frame_lines(), c.frame_lines ? 2 : 0);
    if (!c.frame_lines) {
      EXPECT_LE(lowest_drawn_row(), kCellsTop);
    }
  }
}

TEST_F(HandlersTest, FrameLinesRunAlongTheSheetAreaToTheWindowEdges) {
  sheetwin_paint_rect(window_, 100, 100, 200, 200);
  std::vector<std::vector<int64_t>> lines;
  for (const DeviceCall &call : recorded_calls)
    if (call.slot == 6) lines.push_back(call.args);
  const std::vector<std::vector<int64_t>> expected = {
      {kCellsTop, 0, 599, 0, 1},           // vertical, left of the column axis
      {kCellsTop, 0, kCellsTop, 799, 0}};  // horizontal, above the rows
  EXPECT_EQ(lines, expected);
}

TEST_F(HandlersTest, NothingIsDrawnWhileScreenUpdatingIsOff) {
  screen_updating[0] = 0;
  sheetwin_paint_rect(window_, 0, 0, 599, 799);
  EXPECT_TRUE(recorded_calls.empty());
}

TEST_F(HandlersTest, RecordedWindowActionsBecomeCommandTextsThatReplayUnrecorded) {
  struct Case {
    const char *what;
    unsigned char separator;
    void (*act)(WindowRecord *);
    const char *text;
    int width, height;  // the size the replay gave; 0: not a resize
  };
  const Case cases[] = {
      {"resize", ',', [](WindowRecord *w) { sheetwin_resize(w, 300, 400); },
       "WINDOW SIZE (6000, 4500)", 400, 300},
      {"resize below the least and beyond the largest", ',',
       [](WindowRecord *w) { sheetwin_resize(w, 10, 100000); }, "WINDOW SIZE (491505, 900)", 32767,
       60},
      {"resize with another list separator", ';',
       [](WindowRecord *w) { sheetwin_resize(w, 300, 400); }, "WINDOW SIZE (6000; 4500)", 400, 300},
      {"move", ',', [](WindowRecord *w) { sheetwin_move(w, 120, 200); }, "WINDOW MOVE (3000, 1800)",
       0, 0},
      {"restore", ',', [](WindowRecord *w) { sheetwin_set_state(w, 0); }, "WINDOW RESTORE 0", 0, 0},
      {"maximise", ',', [](WindowRecord *w) { sheetwin_set_state(w, 1); }, "WINDOW MAXIMIZE 0", 0,
       0},
      {"iconify", ',', [](WindowRecord *w) { sheetwin_set_state(w, 2); }, "WINDOW ICONIFY 0", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    intl.list_separator = c.separator;
    ASSERT_NO_FATAL_FAILURE(record());
    recording_editor_clear(editor_);
    pending_error = PendingError{};
    c.act(window_);
    EXPECT_EQ(pending_error.error_count, 0) << pending_error.last_code;
    // Run once: recorded once, and the replay inside records nothing.
    EXPECT_EQ(recorded_lines(), std::vector<std::string>{c.text});
    if (c.width != 0) {
      EXPECT_EQ(window_->shell.width, c.width);
      EXPECT_EQ(window_->shell.height, c.height);
    }
    window_->shell.width = window_->shell.height = 0;
    tail_->events.placed_known = tail_->events.sized_known = 0;
  }
}

TEST_F(HandlersTest, TheManagerReportingTheWindowsOwnMoveIsNotRecorded) {
  ASSERT_NO_FATAL_FAILURE(record());
  sheetwin_move(window_, 120, 200);
  sheetwin_resize(window_, 300, 400);
  ASSERT_EQ(recorded_lines().size(), 2u);
  // What the manager then reports is where the replays put the window.
  sheetwin_move(window_, 120, 200);
  sheetwin_resize(window_, 300, 400);
  EXPECT_EQ(recorded_lines().size(), 2u);
  // A move by the user elsewhere is recorded.
  sheetwin_move(window_, 130, 200);
  EXPECT_EQ(recorded_lines().back(), "WINDOW MOVE (3000, 1950)");
}

TEST_F(HandlersTest, UnrecordedActionsRecordNothing) {
  recorder_target = nullptr;
  sheetwin_move(window_, 120, 200);
  sheetwin_resize(window_, 300, 400);
  sheetwin_set_state(window_, 0);
  EXPECT_TRUE(recorded_lines().empty());
}

TEST_F(HandlersTest, ClosingAModifiedDocumentAsksWhetherToSave) {
  doc_->modified = 1;
  for (bool recorded : {false, true}) {
    SCOPED_TRACE(recorded ? "recorded" : "not recorded");
    if (recorded) {
      ASSERT_NO_FATAL_FAILURE(record());
    }
    recording_editor_clear(editor_);
    testing::internal::CaptureStderr();
    // Without a box the question answers cancel: the window stays.
    sheetwin_close_request(window_);
    const std::string asked = testing::internal::GetCapturedStderr();
    EXPECT_NE(asked.find("Save the changes to"), std::string::npos) << asked;
    EXPECT_TRUE(is_window_of_type(window_, WINDOW_TYPE_MAIN));
    EXPECT_EQ(recorded_lines(),
              recorded ? std::vector<std::string>{"SAVE CLOSE"} : std::vector<std::string>{});
  }
}

TEST_F(HandlersTest, OpeningResetsThePointerStateAndOpensThePort) {
  tail_->events.hover_cell[0] = 3;
  tail_->events.hover_cell[1] = 4;
  tail_->events.tracked_object = this;
  tail_->events.pointer_area = 2;
  tail_->events.cell_event_running = 1;
  recorded_calls.clear();
  sheetwin_opened(window_);
  EXPECT_EQ(tail_->events.hover_cell[0], -2);
  EXPECT_EQ(tail_->events.hover_cell[1], -2);
  EXPECT_EQ(tail_->events.tracked_object, nullptr);
  EXPECT_EQ(tail_->events.pointer_area, 0);
  EXPECT_EQ(tail_->events.cell_event_running, 0);
  ASSERT_FALSE(recorded_calls.empty());
  EXPECT_EQ(recorded_calls.front().slot, 1);
  EXPECT_EQ(current_sheet_window, window_);
}

TEST_F(HandlersTest, ActivationCarriesTheWindowsOwnCellPointer) {
  tail_->view.pointer_row = 7;
  tail_->view.pointer_column = 3;
  sheetwin_activate(window_, 1);
  EXPECT_EQ(current_row, 7);
  EXPECT_EQ(current_column, 3);
  EXPECT_EQ(active_sheet_window, window_);
  // The shared current cell now another window's (one opened since):
  // leaving the front keeps the window's own pointer.
  current_row = 9;
  current_column = 1;
  sheetwin_activate(window_, 0);
  EXPECT_EQ(tail_->view.pointer_row, 7);
  EXPECT_EQ(tail_->view.pointer_column, 3);
  EXPECT_EQ(current_document, doc_);
  active_sheet_window = nullptr;
}

// Saving the view of the active window, where the shared current cell
// once overwrote its pointer: the current cell is its own, another
// window's (one made current since), or the pointer's own again.
TEST_F(HandlersTest, SavingTheViewKeepsTheWindowsOwnPointer) {
  ASSERT_EQ(find_window(WIN_SELECT_ACTIVE), window_);
  struct Case {
    int16_t current_row, current_column;
  };
  const Case cases[] = {{7, 3}, {9, 1}, {0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.current_row << "," << c.current_column);
    tail_->view.pointer_row = 7;
    tail_->view.pointer_column = 3;
    doc_->view.pointer_row = doc_->view.pointer_column = -1;
    current_row = c.current_row;
    current_column = c.current_column;
    sheetwin_save_view(sheetwin_sheet_view(window_));
    EXPECT_EQ(tail_->view.pointer_row, 7);
    EXPECT_EQ(tail_->view.pointer_column, 3);
    EXPECT_EQ(doc_->view.pointer_row, 7);
    EXPECT_EQ(doc_->view.pointer_column, 3);
  }
}

}  // namespace
