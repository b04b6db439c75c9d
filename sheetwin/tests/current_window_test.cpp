// The current-view guard puts the current window and its view back once:
// at the end of its scope, or earlier through restore; keep leaves the
// pair that is current then.
#include <gtest/gtest.h>

#include "sheet/sheet_view.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

class CurrentViewGuardTest : public testing::Test {
 protected:
  void SetUp() override {
    saved_window_ = current_sheet_window;
    saved_view_ = current_view;
  }
  void TearDown() override { sheet_set_current(saved_window_, saved_view_); }

  void expect_current(WindowRecord *window, SheetView *view) {
    EXPECT_EQ(current_sheet_window, window);
    EXPECT_EQ(current_view, view);
  }

  WindowRecord first_{};
  WindowRecord second_{};
  SheetView first_view_{};
  SheetView second_view_{};
  WindowRecord *saved_window_ = nullptr;
  SheetView *saved_view_ = nullptr;
};

TEST_F(CurrentViewGuardTest, PutsTheWindowAndItsViewBackOnce) {
  sheet_set_current(&first_, &first_view_);
  {
    CurrentViewGuard guard;
    sheet_set_current(&second_, &second_view_);
  }
  expect_current(&first_, &first_view_);
  {
    CurrentViewGuard guard;
    sheet_set_current(&second_, nullptr);
    guard.restore();
    expect_current(&first_, &first_view_);
    sheet_set_current(nullptr, nullptr);  // a move after restore stands
  }
  expect_current(nullptr, nullptr);
  {
    CurrentViewGuard guard;
    sheet_set_current(&second_, &second_view_);
    guard.keep();
  }
  expect_current(&second_, &second_view_);
}

// A window that shows no worksheet (a page window, a script editor) is
// current without a view.
TEST_F(CurrentViewGuardTest, OnlyAWorksheetWindowMakesItsViewCurrent) {
  sheet_set_current(&first_, &first_view_);
  sheetwin_make_current(&second_);
  expect_current(&second_, nullptr);
  sheetwin_make_current(nullptr);
  expect_current(nullptr, nullptr);
}

}  // namespace
