// Worksheet windows on a real X server with mwm: made through the
// toolkit, resized, moved, maximised, iconified and restored by their
// slots, and the same actions recorded as command texts whose replay
// does the action without being recorded again.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/product_record.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/output_context.h"
#include "graphics/xdisplay.h"
#include "script/recorder.h"
#include "sheet/cell_entry.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/new_document.h"
#include "sheetwin/repaint.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "testsupport/x_session.h"
#include "testsupport/xvfb_fixture.h"

namespace {

constexpr int kWaitMs = 5000;

std::vector<std::string> recorded_lines;

void catch_line(const char *text, int) { recorded_lines.emplace_back(text); }

// Pixels as twips at the server's resolution.
std::string twips(int pixels, bool horizontal) {
  const int dpi = horizontal ? screen_dpi_horizontal : screen_dpi_vertical;
  return std::to_string((pixels * 1440 + dpi / 2) / dpi);
}

class SheetWindowX : public BuiltCommandsTest {
 protected:
  static void TearDownTestSuite() {
    xvfb_stop_window_manager(24);
    BuiltCommandsTest::TearDownTestSuite();
  }

  void SetUp() override {
    Display *display = event_display();
    if (display == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
    ASSERT_TRUE(await_window_manager(display)) << "mwm did not come up";
    xdisplay.screen_width = DisplayWidth(display, DefaultScreen(display));
    xdisplay.screen_height = DisplayHeight(display, DefaultScreen(display));
    desktop_rect_start();
    saved_mode_ = product_record.mode_word;
    pending_error = PendingError{};
    ASSERT_EQ(doc_create_for_file(pstr_temp("Book"), 1, &doc_, 0, 0, 1), 1);
    const WindowRect rect{1500, 1500, 6000, 4500};  // 400 x 300 at (100, 100)
    window_ = open_worksheet_window(doc_, &rect, 0, SHEETWIN_DEFAULT_TYPE);
    ASSERT_NE(window_, nullptr);
    ASSERT_NE(win_shell_widget(window_), nullptr) << "made through the toolkit";
    shell_ = XtWindow(static_cast<Widget>(win_shell_widget(window_)));
    ASSERT_TRUE(run_until([&] { return viewable(shell_) && frame_of(shell_) != shell_; }, kWaitMs));
    // The decorations as start-up measures them, so that positions asked
    // for are the positions the manager gives.
    const Box content = root_box(shell_), frame = root_box(frame_of(shell_));
    decoration_width = static_cast<int16_t>(content.x - frame.x);
    decoration_height = static_cast<int16_t>(content.y - frame.y);
    recorded_lines.clear();
    recorder_sink = catch_line;
  }

  void TearDown() override {
    recorder_target = nullptr;
    recorder_sink = nullptr;
    product_record.mode_word = saved_mode_;
    if (window_ != nullptr) worksheet_window_forget(window_);
    if (doc_ != nullptr) doc_free(doc_, 1);
    current_sheet_window = active_sheet_window = nullptr;
    pending_error = PendingError{};
  }

  void record() {
    product_record.mode_word = 1;
    recorder_target = window_;
    ASSERT_TRUE(win_records_actions(window_));
  }

  bool size_is(int width, int height) {
    return run_until(
        [&] {
          const Box b = root_box(shell_);
          return b.width == width && b.height == height;
        },
        kWaitMs);
  }

  // Moves by the slot to (v, h) and then 40 down and 60 right: the
  // window follows by exactly that.
  void expect_moves(int v, int h) {
    sheetwin_move(window_, v, h);
    ASSERT_TRUE(run_until([&] { return window_->shell.x != 0 || window_->shell.y != 0; }, kWaitMs));
    XSync(xdisplay.display, False);
    run_until([] { return false; }, 200);  // let the manager place it
    const Box before = root_box(shell_);
    sheetwin_move(window_, v + 40, h + 60);
    EXPECT_TRUE(run_until(
        [&] {
          const Box b = root_box(shell_);
          return b.x == before.x + 60 && b.y == before.y + 40;
        },
        kWaitMs))
        << root_box(shell_) << " after " << before;
  }

  WorksheetDocument *doc_ = nullptr;
  WindowRecord *window_ = nullptr;
  Window shell_ = 0;
  uint16_t saved_mode_ = 0;
};

TEST_F(SheetWindowX, TheWindowIsOpenedWithItsHandlersAndPort) {
  EXPECT_EQ(window_->handlers.paint, sheetwin_handlers.paint);
  EXPECT_EQ(window_->handlers.close, sheetwin_handlers.close);
  EXPECT_NE(window_->port.drawable, 0u);
  EXPECT_EQ(sheetwin_tail(window_)->events.hover_cell[0], -2);
  EXPECT_TRUE(sheetwin_is_shown(window_));
}

TEST_F(SheetWindowX, ResizeMoveMaximiseIconifyAndRestoreThroughTheManager) {
  sheetwin_resize(window_, 200, 300);
  EXPECT_TRUE(size_is(300, 200)) << root_box(shell_);
  sheetwin_resize(window_, 10, 20);
  EXPECT_EQ(window_->shell.width, win_min_width());
  EXPECT_EQ(window_->shell.height, win_min_height());
  // The manager may keep a frame wider than the least window; the window
  // takes the size the manager reports.
  EXPECT_TRUE(run_until(
      [&] {
        const Box b = root_box(shell_);
        return b.height == win_min_height() && window_->shell.width == b.width;
      },
      kWaitMs));
  sheetwin_resize(window_, 200, 300);
  ASSERT_TRUE(size_is(300, 200)) << root_box(shell_) << " " << window_->shell.width;

  ASSERT_NO_FATAL_FAILURE(expect_moves(50, 80));

  const Box before = root_box(shell_);
  sheetwin_set_state(window_, 1);
  EXPECT_TRUE(run_until([&] { return root_box(shell_).width > before.width; }, kWaitMs));
  sheetwin_set_state(window_, 0);
  EXPECT_TRUE(run_until([&] { return root_box(shell_) == before; }, kWaitMs))
      << root_box(shell_) << " before " << before;

  sheetwin_set_state(window_, 2);
  EXPECT_TRUE(run_until([&] { return !viewable(shell_); }, kWaitMs));
  EXPECT_EQ(window_->flags & WIN_ICONIFIED, WIN_ICONIFIED);
  sheetwin_set_state(window_, 0);
  EXPECT_TRUE(run_until([&] { return viewable(shell_); }, kWaitMs));
  EXPECT_EQ(window_->flags & WIN_ICONIFIED, 0);
}

TEST_F(SheetWindowX, RecordedActionsGiveCommandTextsThatReplayUnrecorded) {
  ASSERT_NO_FATAL_FAILURE(record());
  sheetwin_resize(window_, 250, 350);
  EXPECT_TRUE(size_is(350, 250)) << root_box(shell_);
  EXPECT_EQ(recorded_lines, std::vector<std::string>{"WINDOW SIZE (" + twips(350, true) + ", " +
                                                     twips(250, false) + ")"});

  recorded_lines.clear();
  ASSERT_NO_FATAL_FAILURE(expect_moves(30, 40));
  EXPECT_EQ(recorded_lines,
            (std::vector<std::string>{
                "WINDOW MOVE (" + twips(40, true) + ", " + twips(30, false) + ")",
                "WINDOW MOVE (" + twips(100, true) + ", " + twips(70, false) + ")"}));

  recorded_lines.clear();
  sheetwin_set_state(window_, 2);
  EXPECT_TRUE(run_until([&] { return !viewable(shell_); }, kWaitMs));
  EXPECT_EQ(recorded_lines, std::vector<std::string>{"WINDOW ICONIFY 0"});
  EXPECT_EQ(pending_error.error_count, 0) << pending_error.last_code;

  recorder_target = nullptr;
  sheetwin_set_state(window_, 0);
  EXPECT_TRUE(run_until([&] { return viewable(shell_); }, kWaitMs));
}

// A screenshot of the window's drawable.
class Shot {
 public:
  explicit Shot(WindowRecord *window) {
    XSync(xdisplay.display, False);
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    XGetGeometry(xdisplay.display, window->port.drawable, &root, &x, &y, &width, &height, &border,
                 &depth);
    image_ =
        XGetImage(xdisplay.display, window->port.drawable, 0, 0, width, height, AllPlanes, ZPixmap);
  }
  ~Shot() {
    if (image_ != nullptr) XDestroyImage(image_);
  }
  bool taken() const { return image_ != nullptr; }
  bool white(int x, int y) const { return (XGetPixel(image_, x, y) & 0xffffff) == 0xffffff; }
  // Pixels of column x (row y) from `from` to `to` that are not white.
  int inked_down(int x, int from, int to) const {
    int n = 0;
    for (int y = from; y <= to; y++) n += !white(x, y);
    return n;
  }
  int inked_across(int y, int from, int to) const {
    int n = 0;
    for (int x = from; x <= to; x++) n += !white(x, y);
    return n;
  }

 private:
  XImage *image_ = nullptr;
};

// Types `text` into the cell as the entry line does.
void type_into(WorksheetDocument *document, int row, int column, const char *text) {
  EntryRequest request{};
  request.range.first_row = request.range.last_row = static_cast<int16_t>(row);
  request.range.first_column = request.range.last_column = static_cast<int16_t>(column);
  request.range.first_sheet = request.range.last_sheet = -2;
  request.range.document = document;
  LenString buffer[PSTR_MAX_LEN + 2];
  request.text = c_to_pstr(text, buffer);
  ASSERT_EQ(enter_cell(&request), 1) << text;
  entry_release_held(nullptr);
}

const AxisEntry *entry_of(const SheetAxis &axis, int index) {
  for (int i = 0; i < axis.count; i++)
    if (axis.entries[i].index == index) return &axis.entries[i];
  return nullptr;
}

// Needs the cell painting (texts, fills and the grid repair under
// overflowing texts): enabled once it is in.
TEST_F(SheetWindowX, DISABLED_TextsRunOverEmptyNeighboursAndStopAtTheFirstFilledOne) {
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 0, 0, "A left-aligned text running on and on"));
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 0, 3, "x"));
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 1, 0, "1"));
  ASSERT_NO_FATAL_FAILURE(type_into(doc_, 2, 0, "\\-"));
  force_update_sheet_windows();
  sheetwin_paint_rect(window_, 0, 0, window_->port.height - 1, window_->port.width - 1);
  const Shot shot(window_);
  ASSERT_TRUE(shot.taken());
  const SheetLayout &layout = sheetwin_tail(window_)->layout;
  const AxisEntry *a = entry_of(layout.columns, 0), *c = entry_of(layout.columns, 2);
  const AxisEntry *row1 = entry_of(layout.rows, 0), *row2 = entry_of(layout.rows, 1),
                  *row3 = entry_of(layout.rows, 2);
  ASSERT_TRUE(a && c && row1 && row2 && row3);
  const int gap = layout.columns.gap;
  auto full = [&](const AxisEntry *row, int x) {
    return shot.inked_down(x, row->first_pixel, row->last_pixel - gap) ==
           row->last_pixel - gap - row->first_pixel + 1;
  };
  // Row 2 has its grid line between A and B; row 1's text runs across it
  // and across C's, and stops at D's.
  EXPECT_TRUE(full(row2, a->last_pixel));
  EXPECT_FALSE(full(row1, a->last_pixel));
  EXPECT_FALSE(full(row1, c->first_pixel - 1 - gap));
  EXPECT_TRUE(full(row1, c->last_pixel));
  // "\-" fills A3 with dashes: ink across most of the cell's middle band.
  int dashes = 0;
  for (int y = row3->first_pixel; y < row3->last_pixel - gap; y++)
    dashes = std::max(dashes, shot.inked_across(y, a->first_pixel, a->last_pixel - gap));
  EXPECT_GT(dashes, (a->last_pixel - a->first_pixel) / 2);
}

}  // namespace
