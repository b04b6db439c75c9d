// The window event handler on a real toolkit window, fed synthetic events
// with chosen server times: click kinds, stopped drags, the resting-button
// repeat, exposure coalescing and the modal filter.
#include <gtest/gtest.h>

#include "shell/cursor.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/idle_tick.h"
#include "shell/tests/event_fixture.h"
#include "shell/tests/recording_window_test.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

// Feeds hand-made X events straight into window_event_handler and compares the calls that reach
// the window's handlers with an expected list. The recording window logs them in handler_calls,
// where slot 9 stands for a press, 10 for a release, 8 for a move and 1 for a paint; pointer calls
// give the vertical coordinate ahead of the horizontal one. Pointer state, tracking state and the
// modal window are globals shared between tests, so several tests reset or restore them. Events
// for a second window bypass feed, which is tied to window_.
class WindowEvents : public RecordingWindowTest {
 protected:
  void feed(XEvent event) { window_event_handler(nullptr, window_, &event, nullptr); }
  HandlerCall call(int slot, int v, int h, int flags) { return {window_, slot, v, h, flags, 0}; }
};

struct ClickStep {
  int type;
  Time time;
  int x, y;
  unsigned state;
  int slot, flags;  // the call expected (slot 0: none)
};

struct ClickCase {
  const char *name;
  std::vector<ClickStep> steps;
};

TEST_F(WindowEvents, ClickKindsFollowTimeAndDistance) {
  // The release's 0x10 bit marks a click: 1100 - 1000 = 100 with an offset of (2, 1) gives 0x50,
  // while 1251 - 1000 = 251, or an offset of (3, 3), gives 0x40. A second press 150 after the last
  // release adds 0x04 and a third gets 0x08; a press 251 after the release starts again at 0x40.
  const ClickCase cases[] = {
      {"quick click",
       {{ButtonPress, 1000, 10, 10, 0, 9, 0x40}, {ButtonRelease, 1100, 12, 11, 0, 10, 0x50}}},
      {"held too long",
       {{ButtonPress, 1000, 10, 10, 0, 9, 0x40}, {ButtonRelease, 1251, 10, 10, 0, 10, 0x40}}},
      {"moved too far",
       {{ButtonPress, 1000, 10, 10, 0, 9, 0x40}, {ButtonRelease, 1100, 13, 13, 0, 10, 0x40}}},
      {"double and triple",
       {{ButtonPress, 1000, 10, 10, 0, 9, 0x40},
        {ButtonRelease, 1050, 10, 10, 0, 10, 0x50},
        {ButtonPress, 1200, 12, 13, 0, 9, 0x44},
        {ButtonRelease, 1250, 12, 13, 0, 10, 0x4c},
        {ButtonPress, 1400, 10, 11, 0, 9, 0x48}}},
      {"second press too late",
       {{ButtonPress, 1000, 10, 10, 0, 9, 0x40},
        {ButtonRelease, 1050, 10, 10, 0, 10, 0x50},
        {ButtonPress, 1301, 10, 10, 0, 9, 0x40}}},
      {"modifiers and button 3",
       {{ButtonPress, 1000, 10, 10, ControlMask | ShiftMask | Mod1Mask, 9, 0x0503}}},
      {"release without a drag", {{ButtonRelease, 1000, 10, 10, 0, 0, 0}}},
  };
  // Successive cases lie 100000 apart, far more than the 400 the longest case spans, so the last
  // click of one case cannot pair with the first of the next.
  Time base = 0;
  for (const ClickCase &c : cases) {
    pointer_state_reset();
    base += 100000;
    for (const ClickStep &s : c.steps) {
      handler_calls.clear();
      // The expected flags also choose the button to feed: 0x0503 has bit 0x0100 and gives
      // Button3, while 0x40 lacks it and gives Button1.
      unsigned button = s.flags & 0x0100 ? Button3 : Button1;
      feed(button_event_at(window_, s.type, base + s.time, s.x, s.y, s.state, button));
      std::vector<HandlerCall> want;
      if (s.slot != 0) want.push_back(call(s.slot, s.y, s.x, s.flags));
      EXPECT_EQ(handler_calls, want) << c.name << " at " << s.time;
    }
  }
}

TEST_F(WindowEvents, StopBitInPressEndsTheDragAtOnce) {
  const struct {
    uint16_t stop;
    int v, h;
  } cases[] = {{0x1000, -1, -1}, {0x8000, -1, -1}, {0x1000 | 0x4000, 20, 30}};
  // The recording window asks for the stop while it handles the press, so a single fed event has
  // to yield both calls. The release reports -1, -1 unless 0x4000 is set as well, which yields the
  // press position, v 20 and h 30.
  for (const auto &c : cases) {
    pointer_state_reset();
    stop_bits_on_press = c.stop;
    feed(button_event_at(window_, ButtonPress, 5000, 30, 20));
    std::vector<HandlerCall> want = {call(9, 20, 30, 0x40), call(10, c.v, c.h, 0x50)};
    EXPECT_EQ(handler_calls, want) << c.stop;
    EXPECT_EQ(*track_state, 0);
    EXPECT_EQ(tracking_window, nullptr);
  }
}

TEST_F(WindowEvents, StopBitsReachTheOuterLevel) {
  uint16_t outer = 0x0040;
  // The outer level is a local here, so the global pointer is cleared before the test returns. The
  // stop bit is added to what the level holds: 0x0040 | 0x1000 = 0x1040.
  outer_track_state = &outer;
  stop_bits_on_press = 0x1000;
  feed(button_event_at(window_, ButtonPress, 5000, 30, 20));
  outer_track_state = nullptr;
  EXPECT_EQ(outer, 0x1040);
}

TEST_F(WindowEvents, MotionDuringADragCarriesTheButton) {
  WindowRecord *other = recording_window_open(50, 50);
  ASSERT_NE(other, nullptr);
  feed(button_event_at(window_, ButtonPress, 5000, 30, 20));
  handler_calls.clear();
  // The drag belongs to the window that got the press, so this move over the other window must
  // leave no call in the list.
  XEvent elsewhere = motion_event_at(other, 5010, 5, 5);
  window_event_handler(nullptr, other, &elsewhere, nullptr);
  feed(motion_event_at(window_, 5020, 40, 25));
  std::vector<HandlerCall> want = {call(8, 25, 40, 0x40)};
  EXPECT_EQ(handler_calls, want);
  // A stop asked for while moving releases at once.
  handler_calls.clear();
  stop_bits_on_move = 0x1000;
  feed(motion_event_at(window_, 5030, 41, 26));
  // The move is delivered first, and the release follows within the same event with -1, -1 for its
  // place.
  want = {call(8, 26, 41, 0x40), call(10, -1, -1, 0x40)};
  EXPECT_EQ(handler_calls, want);
  EXPECT_EQ(*track_state, 0);
  recording_window_close(other);
}

TEST_F(WindowEvents, Resting_buttonRepeatsFromTheThirdTick) {
  Display *display = event_display();
  // The pointer has to rest where the press will be reported, (30, 20), for the tick to repeat.
  // XSync lets the server carry out the warp, and the events it causes are then thrown away.
  XWarpPointer(display, None, window_->port.drawable, 0, 0, 0, 0, 30, 20);
  XSync(display, False);
  discard_queued_events();
  // A chosen cursor kind: the tick does not ask the window by position.
  const int16_t saved_kind = current_cursor_kind;
  current_cursor_kind = CURSOR_ARROW;
  feed(button_event_at(window_, ButtonPress, 5000, 30, 20));
  std::vector<HandlerCall> repeats;
  for (int tick = 1; tick <= 4; tick++) {
    handler_calls.clear();
    idle_tick(nullptr, nullptr);
    // The tick number takes the place of the slot, so the comparison shows which tick repeated:
    // nothing on ticks 1 and 2, then a move with 0x60, the button's 0x40 plus 0x20, on ticks 3 and
    // 4.
    for (const HandlerCall &c : handler_calls)
      if (c.slot == 8) repeats.push_back({nullptr, tick, c.a, c.b, c.c, 0});
  }
  std::vector<HandlerCall> want = {{nullptr, 3, 20, 30, 0x60, 0}, {nullptr, 4, 20, 30, 0x60, 0}};
  EXPECT_EQ(repeats, want);
  // A moved pointer is only recorded by the next tick.
  XWarpPointer(display, None, window_->port.drawable, 0, 0, 0, 0, 35, 20);
  XSync(display, False);
  discard_queued_events();
  handler_calls.clear();
  idle_tick(nullptr, nullptr);
  for (const HandlerCall &c : handler_calls) EXPECT_NE(c.slot, 8);
  EXPECT_EQ(last_pointer_pos[1], 35);
  current_cursor_kind = saved_kind;
}

// Also right after the press, while the repeat is held back: the closed
// window is never called (nor touched: the sanitizer would see it).
TEST_F(WindowEvents, ClosedWindowEndsTheDragAtTheNextTick) {
  for (int ticks_before : {0, 2}) {
    pointer_state_reset();
    WindowRecord *other = recording_window_open(50, 50);
    ASSERT_NE(other, nullptr);
    other->handlers.idle = [](WindowRecord *) { ADD_FAILURE() << "idle call"; };
    XEvent press = button_event_at(other, ButtonPress, 5000, 5, 5);
    window_event_handler(nullptr, other, &press, nullptr);
    recording_window_close(other);
    handler_calls.clear();
    // Setting the counter stands in for ticks already run: from 0 the repeat is still held back,
    // from 2 the next tick is the third, where a repeat would be due.
    tick_count = ticks_before;
    idle_tick(nullptr, nullptr);
    for (const HandlerCall &c : handler_calls) EXPECT_NE(c.window, other);
    EXPECT_EQ(*track_state, 0);
    EXPECT_EQ(tracking_window, nullptr);
  }
}

TEST_F(WindowEvents, QueuedExposuresPaintOnceUpToAConfigure) {
  XEvent configure = {};
  configure.xconfigure.type = ConfigureNotify;
  configure.xconfigure.display = event_display();
  configure.xconfigure.window = configure.xconfigure.event = window_->port.drawable;
  configure.xconfigure.width = 200;
  configure.xconfigure.height = 150;
  queue_events({expose_event_at(window_, 0, 0, 10, 10), expose_event_at(window_, 50, 40, 10, 20),
                configure, expose_event_at(window_, 100, 100, 5, 5)});
  feed(expose_event_at(window_, 5, 5, 10, 10));
  // The fed area and the two queued ahead of the configure merge into one paint. The farthest
  // edges are 50 + 10 = 60 and 40 + 20 = 60, and the last pixel is inclusive, hence 59, 59.
  std::vector<HandlerCall> want = {{window_, 1, 0, 0, 59, 59}};
  EXPECT_EQ(handler_calls, want);
  EXPECT_EQ(painting, 0);
  XEvent later;
  // The exposure behind the configure must still be queued; its x of 100 tells it from the others.
  ASSERT_TRUE(XCheckWindowEvent(event_display(), window_->port.drawable, ExposureMask, &later));
  EXPECT_EQ(later.xexpose.x, 100);
}

TEST_F(WindowEvents, OtherWindowsInputIsDroppedUnderAModalLoop) {
  WindowRecord *dialog = recording_window_open(50, 50);
  ASSERT_NE(dialog, nullptr);
  modal_window = dialog;
  feed(button_event_at(window_, ButtonPress, 5000, 30, 20));
  feed(button_event_at(window_, ButtonRelease, 5010, 30, 20));
  EXPECT_TRUE(handler_calls.empty());
  // Moves still get through to a window outside the modal loop, with flags 0 as no drag was
  // started.
  feed(motion_event_at(window_, 5020, 31, 21));
  std::vector<HandlerCall> want = {call(8, 21, 31, 0)};
  EXPECT_EQ(handler_calls, want);
  XEvent press = button_event_at(dialog, ButtonPress, 5030, 5, 5);
  window_event_handler(nullptr, dialog, &press, nullptr);
  EXPECT_EQ(handler_calls.back(), (HandlerCall{dialog, 9, 5, 5, 0x40, 0}));
  modal_window = nullptr;
  recording_window_close(dialog);
}

TEST_F(WindowEvents, RestackingConfigureMovesNothing) {
  int resized = 0;
  // The resize handler is a lambda without captures, so it reaches the local counter through a
  // static pointer.
  static int *count;
  count = &resized;
  window_->handlers.resize = [](WindowRecord *, int, int) { ++*count; };
  XEvent configure = {};
  configure.xconfigure.type = ConfigureNotify;
  configure.xconfigure.display = event_display();
  configure.xconfigure.window = window_->port.drawable;
  configure.xconfigure.width = 300;
  configure.xconfigure.height = 100;
  configure.xconfigure.above = 1;
  feed(configure);
  EXPECT_EQ(resized, 0);
  configure.xconfigure.above = None;
  feed(configure);
  feed(configure);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(window_->shell.width, 300);
}

// A move reported by the window manager (a synthetic configure in root
// coordinates) reaches the window as the content's place in the desktop.
TEST_F(WindowEvents, AMoveLosesTheDecorationsAndTheDesktopOrigin) {
  static int32_t moved[2];
  window_->handlers.move = [](WindowRecord *, int v, int h) { moved[0] = v, moved[1] = h; };
  const int16_t saved_width = decoration_width, saved_height = decoration_height;
  const int32_t saved_top = desktop_rect[0], saved_left = desktop_rect[1];
  decoration_width = 4;
  decoration_height = 20;
  desktop_rect[0] = 30;
  desktop_rect[1] = 10;
  XEvent configure = {};
  configure.xconfigure.type = ConfigureNotify;
  configure.xconfigure.send_event = True;
  configure.xconfigure.display = event_display();
  configure.xconfigure.window = window_->port.drawable;
  configure.xconfigure.x = 50;
  configure.xconfigure.y = 100;
  configure.xconfigure.width = window_->shell.width;
  configure.xconfigure.height = window_->shell.height;
  feed(configure);
  // The root position loses the decoration and then the desktop origin: 100 - 20 - 30 = 50 down
  // and 50 - 4 - 10 = 36 across.
  EXPECT_EQ(moved[0], 100 - 20 - 30);
  EXPECT_EQ(moved[1], 50 - 4 - 10);
  decoration_width = saved_width;
  decoration_height = saved_height;
  desktop_rect[0] = saved_top;
  desktop_rect[1] = saved_left;
}

TEST_F(WindowEvents, UnmapIconifiesAndMapRestores) {
  // Unmapping replaces the maximised state by the iconified one, except for a hidden window, which
  // keeps its flags. Mapping takes away the iconified bit and leaves the others, such as
  // WIN_SELECTED.
  const struct {
    int type;
    uint16_t before, after;
  } cases[] = {
      {UnmapNotify, WIN_MAXIMISED, WIN_ICONIFIED},
      {UnmapNotify, WIN_HIDDEN | WIN_MAXIMISED, WIN_HIDDEN | WIN_MAXIMISED},
      {MapNotify, WIN_ICONIFIED | WIN_SELECTED, WIN_SELECTED},
      {MapNotify, WIN_MAXIMISED, WIN_MAXIMISED},
  };
  for (const auto &c : cases) {
    window_->flags = c.before;
    XEvent event = {};
    event.type = c.type;
    event.xany.display = event_display();
    event.xany.window = window_->port.drawable;
    feed(event);
    EXPECT_EQ(window_->flags, c.after) << c.type << " " << c.before;
  }
  window_->flags = 0;
}

// The focus is taken only when it stays for the focus delay.
TEST_F(WindowEvents, FocusLostBeforeTheDelayTakesNoFocus) {
  XEvent event = {};
  event.type = FocusIn;
  event.xfocus.display = event_display();
  event.xfocus.window = window_->port.drawable;
  feed(event);
  // The answer is window_ while its focus is still pending and null once FocusOut has withdrawn
  // it.
  EXPECT_EQ(focus_timer_cancel_for(nullptr), window_);
  event.type = FocusOut;
  feed(event);
  EXPECT_EQ(focus_timer_cancel_for(nullptr), nullptr);
}

}  // namespace
