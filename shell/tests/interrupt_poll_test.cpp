// The interrupt poll of long operations: it takes interrupt keys out of
// the X queue, leaves every other event in order and dispatches nothing.
// clang-format off
#include <gtest/gtest.h>
// clang-format on
#include <X11/keysym.h>

#include <ctime>
#include <vector>

#include "script/debugger.h"
#include "shell/app_shell.h"
#include "shell/event_loop.h"
#include "shell/interrupt_keys.h"
#include "shell/tests/event_fixture.h"
#include "shell/user_interrupt.h"
#include "shell/window_registry.h"

namespace {

class InterruptPoll : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(event_display(), nullptr);
    debugger_state = 0;
    window_ = recording_window_open(100, 100);
    ASSERT_NE(window_, nullptr);
    discard_queued_events();
    handler_calls.clear();
    interrupt_flag = 0;
    interrupt_polling = 1;
    app_option_word = 0xffff;
    settle_poll();
  }
  void TearDown() override {
    recording_window_close(window_);
    interrupt_flag = 0;
    interrupt_polling = 1;
    debugger_state = 0;
  }

  XEvent key(KeySym keysym, unsigned state, Time time) {
    XEvent event = key_event_at(window_, KeyPress, time);
    event.xkey.keycode = XKeysymToKeycode(event_display(), keysym);
    event.xkey.state = state;
    return event;
  }

  // The times of the key presses still queued for the case's window, in
  // order.
  std::vector<Time> queued_keys() {
    std::vector<Time> times;
    XEvent event;
    while (XCheckTypedWindowEvent(event_display(), win_port(window_)->drawable, KeyPress, &event))
      times.push_back(event.xkey.time);
    settle_poll();
    return times;
  }
  // Between its reads the poll passes over the queue only when its length
  // changed: a pass over the queue as it is now lets the poll see the next
  // key put back, even one that leaves the queue as long as a pass before.
  static void settle_poll() {
    const int16_t polling = interrupt_polling, flag = interrupt_flag;
    interrupt_polling = 1;
    poll_user_interrupt();
    interrupt_polling = polling;
    interrupt_flag = flag;
  }

  WindowRecord *window_ = nullptr;
};

TEST_F(InterruptPoll, ControlPeriodSetsTheFlagOnceAndReachesNoWindow) {
  queue_events({key(XK_a, 0, 10), key(XK_period, ControlMask, 20), key(XK_b, 0, 30)});
  EXPECT_EQ(poll_user_interrupt(), 1);
  EXPECT_EQ(interrupt_flag, 1);
  EXPECT_EQ(queued_keys(), (std::vector<Time>{10, 30}));
  EXPECT_TRUE(handler_calls.empty());
}

// A key the server sends is read from the connection within a few polls'
// time (the poll reads it at most every few milliseconds).
TEST_F(InterruptPoll, AKeyFromTheServerIsReadInTime) {
  XEvent event = key(XK_period, ControlMask, 90);
  XSendEvent(event_display(), win_port(window_)->drawable, False, KeyPressMask, &event);
  XFlush(event_display());
  timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  int result = 0;
  do {
    result = poll_user_interrupt();
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while (result == 0 && now.tv_sec - start.tv_sec < 3);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(queued_keys().empty());
}

TEST_F(InterruptPoll, EachInterruptKeyInterrupts) {
  const struct {
    KeySym keysym;
    unsigned state;
    int interrupts;
  } cases[] = {
      {XK_period, ControlMask, 1},
      {XK_KP_Decimal, ControlMask | Mod2Mask, 1},
      {XK_period, 0, 0},
      {XK_slash, ControlMask, 0},
  };
  for (const auto &c : cases) {
    if (XKeysymToKeycode(event_display(), c.keysym) == 0) continue;
    interrupt_flag = 0;
    queue_events({key(c.keysym, c.state, 40)});
    EXPECT_EQ(poll_user_interrupt(), c.interrupts) << std::hex << c.keysym;
    EXPECT_EQ(queued_keys().size(), c.interrupts ? 0u : 1u) << std::hex << c.keysym;
  }
}

TEST_F(InterruptPoll, WithoutPollingTheKeyStaysQueued) {
  interrupt_polling = 0;
  queue_events({key(XK_period, ControlMask, 50)});
  EXPECT_EQ(poll_user_interrupt(), 0);
  EXPECT_EQ(queued_keys(), std::vector<Time>{50});
}

// Keys that may not interrupt are swallowed all the same: with the keys
// switched off, and while a script is debugged without polling.
TEST_F(InterruptPoll, AKeyThatMayNotInterruptIsSwallowed) {
  app_option_word = 0xffff & ~OPTION_INTERRUPT_KEYS;
  queue_events({key(XK_period, ControlMask, 60)});
  EXPECT_EQ(poll_user_interrupt(), 0);
  EXPECT_TRUE(queued_keys().empty());

  app_option_word = 0xffff;
  interrupt_polling = 0;
  debugger_state = DEBUG_ARMED;
  queue_events({key(XK_period, ControlMask, 70)});
  EXPECT_EQ(poll_user_interrupt(), 0);
  EXPECT_TRUE(queued_keys().empty());
  EXPECT_EQ(interrupt_flag, 0);
}

TEST_F(InterruptPoll, ControlSlashPausesADebuggedScriptAndStaysQueued) {
  debugger_state = DEBUG_ARMED;
  queue_events({key(XK_slash, ControlMask, 80)});
  EXPECT_EQ(poll_user_interrupt(), 0);
  EXPECT_EQ(debugger_state, DEBUG_ARMED | 0x0104);
  EXPECT_EQ(queued_keys(), std::vector<Time>{80});
}

}  // namespace
