// Looking windows up by selector: the front window, the front document
// and the window of the event being handled.
#include "shell/window_registry.h"

#include <gtest/gtest.h>

#include "shell/event_window.h"
#include "shell/window_kinds.h"

namespace {

class FindWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet_ = win_register(WINDOW_KIND_WORKSHEET, nullptr);
    palette_ = win_register(WINDOW_KIND_PALETTE, nullptr);
  }
  void TearDown() override {
    win_set_event_window(nullptr, saved_state_);
    win_unregister(palette_);
    win_unregister(sheet_);
  }
  WindowRecord *sheet_ = nullptr;
  WindowRecord *palette_ = nullptr;
  int saved_state_ = 0;
};

TEST_F(FindWindow, SelectorsNameTheirWindows) {
  EXPECT_EQ(find_window(WIN_SELECT_ACTIVE), palette_);
  EXPECT_EQ(find_window(WIN_SELECT_FRONT_DOCUMENT), sheet_);
  EXPECT_EQ(find_window(WINDOW_KIND_WORKSHEET), sheet_);
}

TEST_F(FindWindow, EventTargetIsTheEventWindow) {
  EXPECT_EQ(find_window(WIN_SELECT_EVENT_TARGET), nullptr);
  saved_state_ = win_set_event_window(sheet_, 1);
  EXPECT_EQ(find_window(WIN_SELECT_EVENT_TARGET), sheet_);
  win_set_event_window(palette_, 1);
  EXPECT_EQ(find_window(WIN_SELECT_EVENT_TARGET), palette_);
}

}  // namespace
