// Every case of a test program on the shared display ends with the toolkit
// as it found it: what a case leaves behind (a key down, a grab, an armed
// timeout, queued input) would reach the next case.
// The test framework before the X headers, whose macros clash with it.
// clang-format off
#include <gtest/gtest.h>
// clang-format on
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/idle_tick.h"
#include "testsupport/x_session.h"
#include "testsupport/xt_timeouts.h"

namespace {

constexpr int kDrainTimeoutMs = 10000;

// Lets go of every key and button still down: a key a case left down
// repeats into the windows of the cases after it.
void release_held_input(Display *display) {
  char keys[32];
  XQueryKeymap(display, keys);
  for (int code = 8; code < 256; code++)
    if (keys[code / 8] & (1 << (code % 8)))
      XTestFakeKeyEvent(display, static_cast<unsigned>(code), False, CurrentTime);
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y,
                &mask);
  for (unsigned button = Button1; button <= Button5; button++)
    if (mask & (Button1Mask << (button - Button1)))
      XTestFakeButtonEvent(display, button, False, CurrentTime);
}

// Drops the input still queued: it belongs to the case that made it.
void drop_queued_input(Display *display) {
  constexpr long kInput = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | EnterWindowMask | LeaveWindowMask;
  XEvent event;
  while (XCheckMaskEvent(display, kInput, &event)) {
  }
}

// Every case ends with the toolkit as the next one expects it: no key or
// button down, no grab, the focus following the pointer, none of the
// program's timeouts armed (an idle tick or a delayed focus would run in
// the next case), no input of this case queued and the rest handled.
// VORLA_REPORT_LEFT_TIMEOUTS names the cases that left timeouts armed.
class ToolkitReset : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo &info) override {
    Display *display = event_display_if_open();
    if (display == nullptr) return;
    release_held_input(display);
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    drop_queued_input(display);
    x_drain(kDrainTimeoutMs);
    disarm_idle_timer();
    focus_timer_cancel_for(focus_timer_cancel_for(nullptr));
    const int left = xt_timeouts_remove_all(app_context);
    if (left != 0 && getenv("VORLA_REPORT_LEFT_TIMEOUTS") != nullptr)
      fprintf(stderr, "%s.%s left %d timeouts\n", info.test_suite_name(), info.name(), left);
  }
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ToolkitReset);
  return true;
}();

}  // namespace
