// The event loop's modes on a real toolkit window: the drain, the wait
// that a press ends, nested modal loops and the tracking chain, the main
// loop's quit, the interrupt key flush and the user signals.
#include <gtest/gtest.h>
// after gtest: the X headers define None and Bool
#include <X11/keysym.h>
#include <unistd.h>

#include <ctime>

#include "script/debugger.h"
#include "sheetwin/entry_window.h"
#include "shell/event_loop.h"
#include "shell/expose_events.h"
#include "shell/input_sources.h"
#include "shell/tests/event_fixture.h"
#include "shell/tests/recording_window_test.h"
#include "shell/timers.h"
#include "shell/window_registry.h"

namespace {

class EventLoop : public RecordingWindowTest {
 protected:
  void TearDown() override {
    interrupt_flag = 0;
    RecordingWindowTest::TearDown();
  }
  int queued_of_window(long mask) {
    int count = 0;
    XEvent event;
    while (XCheckWindowEvent(event_display(), window_->port.drawable, mask, &event)) count++;
    return count;
  }
};

TEST_F(EventLoop, DrainDispatchesOnlyExposureAndStructure) {
  queue_events({key_event_at(window_, KeyPress, 100),
                button_event_at(window_, ButtonPress, 110, 5, 5),
                motion_event_at(window_, 120, 6, 6), expose_event_at(window_, 1, 2, 3, 4)});
  process_expose_events();
  std::vector<HandlerCall> want = {{window_, 1, 2, 1, 5, 3}};
  EXPECT_EQ(handler_calls, want);
  EXPECT_EQ(queued_of_window(KeyPressMask), 1);
  EXPECT_EQ(queued_of_window(ButtonPressMask), 1);
  EXPECT_EQ(queued_of_window(PointerMotionMask), 1);
}

TEST_F(EventLoop, PressEndsAWaitAndIsConsumed) {
  queue_events(
      {button_event_at(window_, ButtonPress, 100, 5, 5), expose_event_at(window_, 0, 0, 4, 4)});
  // A deadline a day away: a press that did not end the wait would hold
  // the case until the case watchdog ends it.
  event_loop(nullptr, nullptr, time(nullptr) + 24 * 60 * 60);
  std::vector<HandlerCall> want = {{window_, 1, 0, 0, 3, 3}};
  EXPECT_EQ(handler_calls, want);  // the press reached no window
  EXPECT_EQ(queued_of_window(ButtonPressMask), 0);
}

TEST_F(EventLoop, PastDeadlineEndsAtOnce) {
  queue_events({motion_event_at(window_, 120, 6, 6)});
  event_loop(nullptr, nullptr, time(nullptr) - 1);
  event_loop(nullptr, nullptr, LOOP_PLAIN_MODAL);
  EXPECT_EQ(queued_of_window(PointerMotionMask), 1);
}

// The crossing, focus, property and window manager events of a window
// gone (one a script opened and closed) go with the drain; those of a
// live window stay.
TEST_F(EventLoop, DrainDropsTheEventsOfWindowsGone) {
  Display *display = event_display();
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 4, 4, 0, 0, 0);
  XDestroyWindow(display, gone);
  std::vector<XEvent> events;
  for (int type : {EnterNotify, LeaveNotify, FocusIn, FocusOut, PropertyNotify, ClientMessage}) {
    for (Window w : {gone, Window(window_->port.drawable)}) {
      XEvent e = {};
      e.type = type;
      e.xany.display = display;
      e.xany.window = w;
      events.push_back(e);
    }
  }
  queue_events(events);
  event_loop(nullptr, nullptr, time(nullptr) - 1);
  int left_of_gone = 0, left_of_live = 0;
  for (XEvent e; XCheckIfEvent(
           display, &e, [](Display *, XEvent *, XPointer) { return True; }, nullptr);)
    (e.xany.window == gone ? left_of_gone : left_of_live)++;
  EXPECT_EQ(left_of_gone, 0);
  EXPECT_EQ(left_of_live, 6);
}

// A script that opens and closes documents in a loop moves the focus and
// the pointer off its own window and back each round: of a live window's
// crossing and focus events only the newest of each type stay queued, in
// their order, so the queue no longer grows with the rounds.
TEST_F(EventLoop, DrainKeepsOnlyTheNewestCrossingAndFocusOfALiveWindow) {
  Display *display = event_display();
  const Window live = window_->port.drawable;
  std::vector<XEvent> events;
  auto add = [&](int type, unsigned long serial) {
    XEvent e = {};
    e.type = type;
    e.xany.display = display;
    e.xany.window = live;
    e.xany.serial = serial;
    events.push_back(e);
  };
  unsigned long serial = 0;
  for (int round = 0; round < 200; round++)
    for (int type : {FocusOut, LeaveNotify, FocusIn, EnterNotify}) add(type, ++serial);
  add(FocusOut, ++serial);
  add(PropertyNotify, ++serial);
  queue_events(events);
  event_loop(nullptr, nullptr, time(nullptr) - 1);
  std::vector<std::pair<int, unsigned long>> left;
  for (XEvent e; XCheckIfEvent(
           display, &e, [](Display *, XEvent *, XPointer) { return True; }, nullptr);)
    left.emplace_back(e.type, e.xany.serial);
  const std::vector<std::pair<int, unsigned long>> want = {{LeaveNotify, 798},
                                                           {FocusIn, 799},
                                                           {EnterNotify, 800},
                                                           {FocusOut, 801},
                                                           {PropertyNotify, 802}};
  EXPECT_EQ(left, want);
}

// What the timeouts inside the nested loops saw.
struct NestProbe {
  int16_t outer_done = 0, inner_done = 0;
  WindowRecord *outer_modal = nullptr, *inner_modal = nullptr;
  WindowRecord *seen_outer = nullptr, *seen_inner = nullptr, *after_inner = nullptr;
  uint16_t inner_word_at_entry = 0xffff;
};
NestProbe *probe;

void inner_timeout(XtPointer, XtIntervalId *) {
  probe->seen_inner = modal_window;
  probe->inner_word_at_entry = *track_state;
  *track_state = 0x1040;  // the inner drag was stopped
  probe->inner_done = 1;
}

void outer_timeout(XtPointer, XtIntervalId *) {
  probe->seen_outer = modal_window;
  *track_state = 0x0040;  // the outer level is dragging
  XtAppAddTimeOut(app_context, 0, inner_timeout, nullptr);
  event_loop(probe->inner_modal, &probe->inner_done, LOOP_ORDINARY);
  probe->after_inner = modal_window;
  probe->outer_done = 1;
}

TEST_F(EventLoop, NestedLoopsRestoreModalWindowAndTrackingChain) {
  WindowRecord *dialog = recording_window_open(50, 50);
  ASSERT_NE(dialog, nullptr);
  NestProbe p;
  probe = &p;
  p.outer_modal = window_;
  p.inner_modal = dialog;
  uint16_t *base = track_state;
  XtAppAddTimeOut(app_context, 0, outer_timeout, nullptr);
  event_loop(window_, &p.outer_done, LOOP_ORDINARY);
  EXPECT_EQ(p.seen_outer, window_);
  EXPECT_EQ(p.seen_inner, dialog);
  EXPECT_EQ(p.inner_word_at_entry, 0);
  EXPECT_EQ(p.after_inner, window_);
  EXPECT_EQ(modal_window, nullptr);
  EXPECT_EQ(track_state, base);
  EXPECT_EQ(outer_track_state, nullptr);
  recording_window_close(dialog);
}

// The innermost level ends after the level around it was asked to stop.
void stop_enclosing(XtPointer client, XtIntervalId *) {
  *outer_track_state |= 0x1000;
  *static_cast<int16_t *>(client) = 1;
}

void nest(XtPointer, XtIntervalId *) {
  int16_t done = 0;
  XtAppAddTimeOut(app_context, 0, stop_enclosing, &done);
  event_loop(probe->inner_modal, &done, LOOP_ORDINARY);
  probe->outer_done = 1;
}

// Leaving a level passes the stop of the level around it on to the next
// one out when that one is tracking.
TEST_F(EventLoop, StopsPassOutwardWhenTheOuterLevelTracks) {
  for (uint16_t outside : {0x0040, 0x0000}) {
    NestProbe p;
    probe = &p;
    p.inner_modal = window_;
    *track_state = outside;
    XtAppAddTimeOut(app_context, 0, nest, nullptr);
    event_loop(window_, &p.outer_done, LOOP_ORDINARY);
    EXPECT_EQ(*track_state, outside ? 0x1040 : 0) << outside;
  }
}

void set_done(XtPointer client, XtIntervalId *) { *static_cast<int16_t *>(client) = 1; }

// A done flag that a timeout sets ends the loop without waiting for X input.
TEST_F(EventLoop, TimeoutEndsAModalLoopWithoutXInput) {
  int16_t done = 0;
  XtAppAddTimeOut(app_context, 0, set_done, &done);
  event_loop(window_, &done, LOOP_PLAIN_MODAL);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(modal_window, nullptr);
}

int16_t dialog_done;

TEST_F(EventLoop, ModalLoopRefusesPressesToDocumentWindows) {
  WindowRecord *dialog = recording_window_open(50, 50);
  ASSERT_NE(dialog, nullptr);
  dialog->window_type = dialog->port.window_type = WINDOW_TYPE_MODAL;
  dialog->handlers.pointer_pressed = [](WindowRecord *, int, int, int) { dialog_done = 1; };
  dialog_done = 0;
  queue_events({button_event_at(window_, ButtonPress, 100, 5, 5),
                key_event_at(window_, KeyPress, 105),
                button_event_at(dialog, ButtonPress, 110, 5, 5)});
  event_loop(dialog, &dialog_done, LOOP_ORDINARY);
  EXPECT_EQ(dialog_done, 1);
  EXPECT_TRUE(handler_calls.empty());  // the document window heard nothing
  EXPECT_EQ(queued_of_window(ButtonPressMask | KeyPressMask), 0);
  // Registered in the main list, it leaves from there.
  dialog->window_type = dialog->port.window_type = WINDOW_TYPE_MAIN;
  recording_window_close(dialog);
}

// The program's windows are the drawables of the main list's windows.
TEST_F(EventLoop, AppWindowsAreThoseOfTheMainList) {
  WindowRecord *w = win_register(0, nullptr);
  ASSERT_NE(w, nullptr);
  w->port.drawable = 0x123456;
  EXPECT_EQ(is_app_window(0x123456), 1);
  EXPECT_EQ(is_app_window(0x123457), 0);
  w->port.drawable = 0;
  win_unregister(w);
}

// A press queued by a timeout or an input source ends a wait: the wait
// must have served them.
WindowRecord *press_target;
void press_when_served(EventSource *) {
  queue_events({button_event_at(press_target, ButtonPress, 200, 5, 5)});
}

TEST_F(EventLoop, AWaitServesTimeoutsAndInputSources) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EventSource timer{}, input{};
  timer.kind = EVENT_SOURCE_TIMER;
  input.kind = EVENT_SOURCE_INPUT;
  input.parameter = fds[0];
  timer.callback = input.callback = press_when_served;
  press_target = window_;
  ASSERT_EQ(timer_arm(&timer), 1);
  // A deadline a day away, as above.
  event_loop(nullptr, nullptr, time(nullptr) + 24 * 60 * 60);
  ASSERT_EQ(input_add(&input, 0), 1);
  event_loop(nullptr, nullptr, time(nullptr) + 24 * 60 * 60);
  event_source_remove(&input);
  close(fds[0]);
  close(fds[1]);
}

// The wait lasts until the deadline and leaves the input it does not take
// queued (what the wait costs the processor is measured in bench/).
TEST_F(EventLoop, WaitBlocksUntilTheDeadline) {
  queue_events({motion_event_at(window_, 120, 6, 6)});
  time_t deadline = time(nullptr) + 1;
  event_loop(nullptr, nullptr, deadline);
  EXPECT_GE(time(nullptr), deadline);
  EXPECT_EQ(queued_of_window(PointerMotionMask), 1);
}

TEST_F(EventLoop, MainLoopEndsWhenEveryWindowAgreesToClose) {
  recording_window_close(window_);  // the one window has closed
  window_ = nullptr;
  int16_t quit = 1;
  interrupt_flag = 1;
  event_loop(nullptr, &quit, LOOP_ORDINARY);
  EXPECT_EQ(interrupt_flag, 0);
  EXPECT_EQ(quit, 1);
}

// What a script switched off for its run is back on when the main loop
// next waits for input.
TEST_F(EventLoop, MainLoopRestoresPaintingPollingAndTheScriptState) {
  struct Seen {
    int16_t done, updating, polling, interrupt;
    uint16_t run_state;
  } seen{};
  recording_window_close(window_);
  window_ = nullptr;
  screen_updating[0] = 0;
  interrupt_polling = 0;
  interrupt_flag = 0;
  debugger_state = 0xffff;
  XtAppAddTimeOut(
      app_context, 0,
      [](XtPointer data, XtIntervalId *) {
        auto *s = static_cast<Seen *>(data);
        *s = {1, screen_updating[0], interrupt_polling, interrupt_flag, debugger_state};
      },
      &seen);
  event_loop(nullptr, &seen.done, LOOP_ORDINARY);
  EXPECT_EQ(seen.updating, 1);
  EXPECT_EQ(seen.polling, 1);
  EXPECT_EQ(seen.run_state, 0xbe83);
  debugger_state = 0;
}

TEST_F(EventLoop, InterruptFlushDropsKeysUpToThePeriod) {
  Display *display = event_display();
  XEvent period = key_event_at(window_, KeyPress, 130);
  period.xkey.keycode = XKeysymToKeycode(display, XK_period);
  queue_events({key_event_at(window_, KeyPress, 100), key_event_at(window_, KeyRelease, 110),
                period, key_event_at(window_, KeyPress, 140)});
  interrupt_flag = 1;
  flush_keys_after_interrupt();
  EXPECT_EQ(interrupt_flag, 1);
  XEvent left;
  ASSERT_TRUE(XCheckWindowEvent(display, window_->port.drawable, KeyPressMask, &left));
  EXPECT_EQ(left.xkey.time, 140u);
  EXPECT_FALSE(XCheckWindowEvent(display, window_->port.drawable, KeyPressMask, &left));
}

}  // namespace
