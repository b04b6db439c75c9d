// The current-window guard puts the current worksheet window back once:
// at the end of its scope, or earlier through restore; keep leaves the
// window that is current then.
#include <gtest/gtest.h>

#include "sheetwin/entry_window.h"
#include "shell/window_registry.h"

namespace {

class CurrentWindowGuardTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = current_sheet_window; }
  void TearDown() override { current_sheet_window = saved_; }

  WindowRecord first_{};
  WindowRecord second_{};
  WindowRecord *saved_ = nullptr;
};

TEST_F(CurrentWindowGuardTest, PutsTheWindowBackOnce) {
  current_sheet_window = &first_;
  {
    CurrentWindowGuard guard;
    current_sheet_window = &second_;
  }
  EXPECT_EQ(current_sheet_window, &first_);
  {
    CurrentWindowGuard guard;
    current_sheet_window = &second_;
    guard.restore();
    EXPECT_EQ(current_sheet_window, &first_);
    current_sheet_window = nullptr;  // a move after restore stands
  }
  EXPECT_EQ(current_sheet_window, nullptr);
  {
    CurrentWindowGuard guard;
    current_sheet_window = &second_;
    guard.keep();
  }
  EXPECT_EQ(current_sheet_window, &second_);
}

}  // namespace
