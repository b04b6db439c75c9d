// Test suites that drive dialog windows on the tests' X server: the
// display, with XTest and the window manager for the suite only, or null
// when the server lacks either.
#ifndef VORLA_OBJECTS_TESTS_DIALOG_X_FIXTURE_H
#define VORLA_OBJECTS_TESTS_DIALOG_X_FIXTURE_H

#include <gtest/gtest.h>
// After gtest: the X headers define None and friends.
#include <X11/Intrinsic.h>

#include "testsupport/x_input.h"
#include "testsupport/x_session.h"
#include "testsupport/xvfb_fixture.h"

class DialogXSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = event_display();
    if (display_ == nullptr || !screen_device_start() || !xtest_ready(display_) ||
        !await_window_manager(display_))
      display_ = nullptr;
  }
  // The window manager runs for this suite only.
  static void TearDownTestSuite() { end_window_manager(display_); }

  static inline Display *display_ = nullptr;
};

#endif
