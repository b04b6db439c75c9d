// Pointing on a real X server: typed "=" then clicks and arrow keys on
// cells write their references into the edit line, and the edit bar's
// buttons act on what pointing wrote.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.

#include <string>

#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/text_edit.h"
#include "sheet/doc_attach_file.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/keys.h"
#include "sheetwin/worksheet_window.h"
#include "shell/ui_init_defaults.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_session.h"

namespace {

// The window manager stays up for the worksheet window suite that follows
// (it stops it): a manager started again at once can map that suite's
// first window iconified.
class PointingX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    Display *display = event_display();
    if (display == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
    if (!xtest_ready(display)) GTEST_SKIP() << "no XTest";
    ASSERT_TRUE(await_window_manager(display)) << "mwm did not come up";
    xdisplay.screen_width = DisplayWidth(display, DefaultScreen(display));
    xdisplay.screen_height = DisplayHeight(display, DefaultScreen(display));
    desktop_rect_start();
    ui_fill_defaults(nullptr, 0);
    pending_error = PendingError{};
    ASSERT_EQ(doc_create_for_file(pstr_temp("Book"), 1, &doc_, 0, 0, 1), 1);
    const WindowRect rect{1500, 1500, 9000, 6000};  // 600 x 400 at (100, 100)
    window_ = open_worksheet_window(doc_, &rect, 0, SHEETWIN_DEFAULT_TYPE);
    ASSERT_NE(window_, nullptr);
    tail_ = sheetwin_tail(window_);
    ASSERT_NE(tail_->entry.edit_line, nullptr) << "the window has its edit line";
    ASSERT_TRUE(run_until([&] { return sheetwin_is_shown(window_); }, kXWaitMs));
    // The window takes the keyboard focus by a click on its first cell.
    click_cell(0, 0);
  }

  void TearDown() override {
    key_select_mode = 0;
    // The pointer leaves the window's place for the next suite's window.
    if (xdisplay.display != nullptr) {
      xtest_move(xdisplay.display, DefaultRootWindow(xdisplay.display), 0, 0);
    }
    if (window_ != nullptr) worksheet_window_forget(window_);
    if (doc_ != nullptr) doc_free(doc_, 1);
    // What the server still sends about the closed window is handled now,
    // not by the next suite's first window.
    x_drain(kXWaitMs);
    active_sheet_window = nullptr;
    sheetwin_make_current(nullptr);
    pending_error = PendingError{};
  }

  void click_cell(int row, int column) {
    const SheetLayout &layout = tail_->layout;
    const AxisEntry &r = layout.rows.entries[layout.rows.title_count + row];
    const AxisEntry &c = layout.columns.entries[layout.columns.title_count + column];
    xtest_click(xdisplay.display, window_->port.drawable, c.first_pixel + 4, r.first_pixel + 4);
  }
  void click_button(int button) {
    const SheetLayout &layout = tail_->layout;
    const int size = layout.button_size;
    const int h =
        layout.button_bar[1] + button * (size + 1) + size / 2 + (button >= 6 ? size / 2 : 0);
    xtest_click(xdisplay.display, window_->port.drawable, h, layout.button_bar[0] + size / 2);
  }
  std::string edit_text() const {
    const TextEditState &t = tail_->entry.edit_line->text;
    return std::string(text_real_chars(&t), static_cast<size_t>(t.length));
  }
  // Waits until the edit line shows `text`.
  bool shows(const std::string &text) {
    return run_until([&] { return edit_text() == text; }, kXWaitMs);
  }

  WorksheetDocument *doc_ = nullptr;
  WindowRecord *window_ = nullptr;
  WorksheetWindowTail *tail_ = nullptr;
};

TEST_F(PointingX, ClicksInsertReferencesAfterOperators) {
  ASSERT_TRUE(xtest_type(xdisplay.display, "="));
  ASSERT_TRUE(shows("=")) << edit_text();
  click_cell(0, 0);
  EXPECT_TRUE(shows("=A1")) << edit_text();
  // Pointing again after a reference puts "+" before the new one.
  click_cell(1, 1);
  EXPECT_TRUE(shows("=A1+B2")) << edit_text();
  // After the "-" button the next reference follows the operator.
  click_button(2);
  EXPECT_TRUE(shows("=A1+B2-")) << edit_text();
  click_cell(2, 0);
  EXPECT_TRUE(shows("=A1+B2-A3")) << edit_text();
  // The "$" button cycles the reference just pointed.
  click_button(5);
  EXPECT_TRUE(shows("=A1+B2-$A$3")) << edit_text();
  click_button(5);
  EXPECT_TRUE(shows("=A1+B2-$A3")) << edit_text();
}

}  // namespace
