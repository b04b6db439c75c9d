// The window-manager operations and window scroll bars on a real X server
// with mwm: maximise and restore, iconify, the desktop, size and position
// with the geometry guard, the bounded wait, and scroll-bar drags and
// ranges.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <Xm/ScrollBar.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "graphics/xdisplay.h"
#include "shell/tests/app_shell_fixture.h"
#include "shell/window_create.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/window_scrollbars.h"
#include "shell/window_scrollbars_motif.h"
#include "shell/window_toolkit_hooks.h"

namespace {

// Needs the menu bar, so it may be called only after SetUp has found one.
Display *display() { return XtDisplay(test_menu_bar()); }

Window shell_window(WindowRecord *window) {
  return XtWindow(static_cast<Widget>(win_shell_widget(window)));
}

class WindowManagerX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_menu_bar() == nullptr) GTEST_SKIP() << "no X server";
    // The tests overwrite the global desktop rectangle, so TearDown puts this copy back.
    std::copy(desktop_rect, desktop_rect + 4, desktop_before_);
    xdisplay.screen_width = DisplayWidth(display(), DefaultScreen(display()));
    xdisplay.screen_height = DisplayHeight(display(), DefaultScreen(display()));
    desktop_rect_start();
  }
  void TearDown() override {
    for (WindowRecord *window : windows_) {
      // The toolkit side is taken down while its record is still registered.
      win_destroy_toolkit(window);
      win_unregister(window);
    }
    // One test lowers this bound to 150; later tests need the longer wait again.
    structure_wait_ms = 2000;
    std::copy(desktop_before_, desktop_before_ + 4, desktop_rect);
    test_menu_bar_put_away();
  }

  // A shown worksheet window at (x, y) of width x height, its decoration
  // sizes measured from its frame.
  WindowRecord *open(int x, int y, int width, int height) {
    // The record is freed here if win_create fails; once it succeeds, windows_ holds the record
    // for TearDown.
    auto *window = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
    window->port.owner = window;
    // Top, left, bottom, right, with the last two inclusive: open(200, 150, 300, 200) gives {150,
    // 200, 349, 499}.
    const int32_t rect[4] = {y, x, y + height - 1, x + width - 1};
    // The first element is the length, 4, and the letters follow without a terminator.
    LenString name[] = {4, 't', 'e', 's', 't'};
    if (!win_create(window, rect, name, nullptr, nullptr, WINDOW_KIND_WORKSHEET, 0)) {
      mem_free_and_null(&window);
      return nullptr;
    }
    windows_.push_back(window);
    const Window shell = shell_window(window);
    // A frame other than the shell itself shows that the window manager has put its decoration
    // around the window. Measured earlier, both decoration sizes would come out as 0.
    EXPECT_TRUE(run_until([&] { return viewable(shell) && frame_of(shell) != shell; }, 5000));
    const Box content = root_box(shell), frame = root_box(frame_of(shell));
    // The left border is the width, and the top edge with the title bar is the height.
    decoration_width = static_cast<int16_t>(content.x - frame.x);
    decoration_height = static_cast<int16_t>(content.y - frame.y);
    return window;
  }

  std::vector<WindowRecord *> windows_;
  int32_t desktop_before_[4] = {};
};

TEST_F(WindowManagerX, MaximiseFillsTheDesktopAndRestoreLeavesTheWindowAsItWas) {
  WindowRecord *window = open(200, 150, 300, 200);
  ASSERT_NE(window, nullptr);
  const Window shell = shell_window(window);
  // The size must have settled before it is saved, as the restored window is compared with this
  // box exactly.
  ASSERT_TRUE(run_until([&] { return root_box(shell).width == 300; }, 5000));
  const Box before = root_box(shell);
  // The title bar makes the top thicker than the side, so this fails if the two sizes are swapped
  // or were never measured.
  ASSERT_GT(decoration_height, decoration_width);

  win_set_state(window, 1);
  // Box holds x, y, width and height, while desktop_rect holds top, left, bottom and right
  // inclusive; hence the swapped indices and the added 1. Left 10 and right 589 make a width of
  // 580.
  const Box desktop = {desktop_rect[1], desktop_rect[0], desktop_rect[3] - desktop_rect[1] + 1,
                       desktop_rect[2] - desktop_rect[0] + 1};
  EXPECT_TRUE(run_until([&] { return root_box(frame_of(shell)) == desktop; }, 5000))
      << root_box(frame_of(shell)) << " against " << desktop;
  EXPECT_EQ(window->flags & (WIN_MAXIMISED | WIN_ICONIFIED), WIN_MAXIMISED);

  win_set_state(window, 0);
  EXPECT_TRUE(run_until([&] { return root_box(shell) == before; }, 5000))
      << root_box(shell) << " against " << before;
  EXPECT_EQ(window->flags & WIN_MAXIMISED, 0);
  EXPECT_EQ(window->wm.restore_width, 0) << "nothing saved after restoring";

  // A second round trip ends where the first did: nothing grows.
  win_set_state(window, 1);
  // Restored at once, without waiting for the maximised frame, so the saved box must not depend on
  // how far the window manager has got.
  win_set_state(window, 0);
  EXPECT_TRUE(run_until([&] { return root_box(shell) == before; }, 5000)) << root_box(shell);
}

// The WM_CHANGE_STATE messages a second client sees on the root.
int change_state_messages(Display *watcher, Atom change_state, long *state) {
  int count = 0;
  // The round trip to the server brings in the events already sent. The loop then empties the
  // queue, so each call counts only the messages since the one before. With no message, *state
  // keeps its old value.
  XSync(watcher, False);
  while (XPending(watcher) > 0) {
    XEvent event;
    XNextEvent(watcher, &event);
    if (event.type == ClientMessage && event.xclient.message_type == change_state) {
      count++;
      *state = event.xclient.data.l[0];
    }
  }
  return count;
}

TEST_F(WindowManagerX, IconifySendsOneChangeStateAndHiddenWindowsOnlyTheFlag) {
  WindowRecord *window = open(100, 100, 200, 120);
  ASSERT_NE(window, nullptr);
  // A connection of its own can select events on the root window without changing what the
  // toolkit's connection receives.
  Display *watcher = XOpenDisplay(DisplayString(display()));
  ASSERT_NE(watcher, nullptr);
  XSelectInput(watcher, DefaultRootWindow(watcher), SubstructureNotifyMask);
  // True throws away the events queued so far, so that nothing from opening the window is counted.
  XSync(watcher, True);
  const Atom change_state = XInternAtom(watcher, "WM_CHANGE_STATE", False);
  const Window shell = shell_window(window);

  win_set_state(window, 2);
  long state = 0;
  // Checked directly and not through run_until: win_set_state itself must not return before the
  // window is unmapped.
  EXPECT_FALSE(viewable(shell)) << "the unmapping was awaited";
  EXPECT_EQ(change_state_messages(watcher, change_state, &state), 1);
  EXPECT_EQ(state, IconicState);
  EXPECT_EQ(window->flags & WIN_ICONIFIED, WIN_ICONIFIED);

  win_set_state(window, 2);  // already iconified: nothing sent
  EXPECT_EQ(change_state_messages(watcher, change_state, &state), 0);
  win_set_state(window, 0);
  EXPECT_TRUE(viewable(shell)) << "the mapping was awaited";
  EXPECT_EQ(window->flags & WIN_ICONIFIED, 0);

  // The flag is set on the record alone and the window stays mapped, so the next state change may
  // alter only WIN_ICONIFIED.
  window->flags |= WIN_HIDDEN;
  win_set_state(window, 2);
  EXPECT_EQ(change_state_messages(watcher, change_state, &state), 0);
  EXPECT_EQ(window->flags & WIN_ICONIFIED, WIN_ICONIFIED);
  // Both flags are cleared so that the record again agrees with the window, which is still on the
  // screen.
  window->flags &= static_cast<uint16_t>(~(WIN_HIDDEN | WIN_ICONIFIED));
  XCloseDisplay(watcher);
}

TEST_F(WindowManagerX, DesktopFromTheMenuBarAndDesktopGeometry) {
  const int sw = xdisplay.screen_width, sh = xdisplay.screen_height;
  // Fixed sizes keep the expected numbers independent of the window manager's real decoration.
  decoration_width = 5;
  decoration_height = 27;
  // Bars and desktops are top, left, bottom, right. The first bar ends at 40, so the desktop
  // starts at 40 + 27 + 5 + 2 = 74. An empty geometry falls back to the bar, as a null one does.
  // Negative offsets count from the far edges: on a 1024 x 768 screen "400x300-100-100" gives
  // {368, 524, 668, 924}. Without a size, "+20+30" reaches to 10 pixels from the right and bottom
  // edges.
  struct Case {
    int32_t bar[4];
    const char *geometry;
    int32_t desktop[4];
  } cases[] = {
      {{10, 10, 40, 400}, nullptr, {40 + 27 + 5 + 2, 10, sh - 10, sw - 10}},
      {{30, 100, 60, 400}, "", {60 + 5 + 2, 95, sh - 10, sw - 10}},
      {{10, 10, 40, 400}, "400x300-100-100", {sh - 100 - 300, sw - 100 - 400, sh - 100, sw - 100}},
      {{10, 10, 40, 400}, "+20+30", {30, 20, sh - 10, sw - 10}},
      {{10, 10, 40, 400}, "200x100+20+30", {30, 20, 130, 220}},
  };
  for (const Case &c : cases) {
    desktop_rect_from_bar(c.bar, c.geometry);
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(desktop_rect[i], c.desktop[i]) << (c.geometry ? c.geometry : "none") << " " << i;
  }
}

TEST_F(WindowManagerX, SizeAndPositionKeepTheMinimumAndTheGuard) {
  WindowRecord *window = open(100, 100, 200, 120);
  ASSERT_NE(window, nullptr);
  // The height comes before the width: 30 high and 40 wide are both raised to 60, the least for a
  // main window.
  win_set_size_px(window, 30, 40);
  EXPECT_EQ(window->shell.width, 60);
  EXPECT_EQ(window->shell.height, 60);
  // Only the record's type changes, which is enough to pick the dialog rule; 0 and -5 are then
  // raised to 1.
  window->window_type = WINDOW_TYPE_MODELESS;
  win_set_size_px(window, 0, -5);
  EXPECT_EQ(window->shell.width, 1) << "dialogs may be 1 x 1";
  EXPECT_EQ(window->shell.height, 1);
  // Back to the main type, so that the calls below follow the main window's rule again.
  window->window_type = WINDOW_TYPE_MAIN;
  win_set_size_px(window, 150, 250);
  EXPECT_EQ(window->port.width, 250);
  EXPECT_EQ(window->port.height, 150);

  // The vertical offset comes first: 10 down and 20 to the right of the desktop's corner.
  win_set_position_px(window, 10, 20);
  EXPECT_EQ(window->shell.x, desktop_rect[1] + 20) << "relative to the desktop";
  EXPECT_EQ(window->shell.y, desktop_rect[0] + 10);
  // While these bits are set, size and position calls leave the record alone, so 200 and 300 below
  // must not show up in it.
  window->shell.geometry_guard = GUARD_MOVING | GUARD_RESIZING;
  win_set_position_px(window, 200, 200);
  win_set_size_px(window, 300, 300);
  EXPECT_EQ(window->shell.x, desktop_rect[1] + 20) << "the manager's own move is not repeated";
  EXPECT_EQ(window->shell.width, 250);
  // Left set, the guard would hold off the closed-window size call below, and that check would
  // pass for the wrong reason.
  window->shell.geometry_guard = 0;

  const uint16_t open_flag = WIN_REALIZED;
  window->flags &= static_cast<uint16_t>(~open_flag);
  win_set_size_px(window, 90, 90);
  EXPECT_EQ(window->shell.width, 250) << "a closed window is left alone";
  window->flags |= open_flag;

  int32_t twips[4];
  // Starts at 0, so the comparison below shows that the call filled it in.
  uint16_t flags = 0;
  win_get_rect_twips(window, twips, &flags);
  EXPECT_EQ(flags, window->flags);
  int32_t outer[4];
  win_outer_rect_px(window, outer);
  // This rectangle starts with the left edge, unlike desktop_rect, and is relative to the desktop.
  // With a border of 5 it runs from 15 to 264, which is the shell's own width of 250 with no
  // border added.
  EXPECT_EQ(outer[0], 20 - decoration_width);
  EXPECT_EQ(outer[2] - outer[0] + 1, 250);
}

// How long the wait lasts is for the benchmarks to say; here it ends
// without the answer.
TEST_F(WindowManagerX, TheWaitForTheManagerEndsAtItsBound) {
  WindowRecord *window = open(100, 100, 100, 100);
  ASSERT_NE(window, nullptr);
  // Keeps the test short, since the call below has to use up its whole bound.
  structure_wait_ms = 150;
  // A shown window is not unmapped by anyone: the answer never comes.
  EXPECT_FALSE(wait_structure_event(win_shell_widget(window), UnmapNotify));
}

// Scroll bars: a bar in its own shell, the window's calls recorded.
struct ScrollCall {
  // Slot 7 marks a scroll_to call and slot 2 a scroll_key call, whose navigation code is stored in
  // value.
  int slot, horizontal, final, value;
  bool operator==(const ScrollCall &other) const = default;
};
std::vector<ScrollCall> scroll_calls;

void record_scroll_to(WindowRecord *window, int horizontal, int final, int value) {
  scroll_calls.push_back({7, horizontal, final, value});
  // The value is passed on to the record and the bar, so that vscroll_value follows the drag and
  // can be compared with the last call.
  win_update_scrollbars(window, value, 0);
}
void record_navigate(WindowRecord *, int code, int) { scroll_calls.push_back({2, 0, 0, code}); }

class ScrollBarsX : public WindowManagerX {
 protected:
  void SetUp() override {
    WindowManagerX::SetUp();
    // GTEST_SKIP returns only from the base SetUp, so without this check the set-up would go on
    // with no display.
    if (IsSkipped()) return;
    scroll_calls.clear();
    // This record is not in windows_, so the TearDown below has to unregister it.
    window_ = win_register(WINDOW_KIND_WORKSHEET, nullptr);
    window_->handlers.scroll_to = record_scroll_to;
    window_->handlers.scroll_key = record_navigate;
    shell_ = XtAppCreateShell("bars", "VorlaPro", topLevelShellWidgetClass, display(), nullptr, 0);
    Widget bar = win_create_scrollbar(window_, shell_, true);
    XtVaSetValues(shell_, XmNwidth, 40, XmNheight, 200, nullptr);
    // Index 1 is the vertical bar. The record must hold it before the ranges are computed, or
    // there is no bar to show them on.
    window_->shell.scroll_bars[1] = bar;
    // The vertical range is worked out from this height, so the tests change it to stand for a
    // resize.
    window_->port.height = 200;
    window_->port.width = 100;
    XtRealizeWidget(shell_);
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when both members are still null.
    if (shell_ != nullptr) XtDestroyWidget(shell_);
    if (window_ != nullptr) win_unregister(window_);
    // The fraction belongs to the window kind and not to this window, so it would carry over into
    // later tests.
    win_set_scroll_fraction(WINDOW_KIND_WORKSHEET, nullptr);
    WindowManagerX::TearDown();
  }
  Widget bar() { return static_cast<Widget>(window_->shell.scroll_bars[1]); }
  int bar_value(const char *resource) {
    int value = 0;
    XtVaGetValues(bar(), resource, &value, nullptr);
    return value;
  }
  // Button 1 pressed, moved or released at the bar's point (x, y), through
  // the toolkit's dispatch as the server's events go: the bar's own
  // translations and the release handler both see it. (Driving the real
  // pointer proved unreliable here: the window manager's focus handling
  // may take the press.)
  void button(int type, int x, int y) {
    // Static, so the event times go on rising by 50 from one test to the next.
    static Time time = 1000;
    // Button and motion events have the same layout up to the state field, and same_screen sits at
    // the same place, so one set of assignments serves both.
    XEvent event = {};
    event.xbutton.type = type;
    event.xbutton.display = display();
    event.xbutton.window = XtWindow(bar());
    event.xbutton.root = DefaultRootWindow(display());
    event.xbutton.time = time += 50;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.same_screen = True;
    if (type == MotionNotify) {
      event.xmotion.state = Button1Mask;
    } else {
      event.xbutton.button = Button1;
      // X reports the buttons as they were just before the event: none for a press, button 1 for
      // its release.
      event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    }
    XtDispatchEvent(&event);
  }

  WindowRecord *window_ = nullptr;
  Widget shell_ = nullptr;
};

TEST_F(ScrollBarsX, RangesFollowTheContent) {
  win_update_scrollbars(window_, 0, 0);
  EXPECT_EQ(window_->wm.scroll_flags, 0) << "the stale range was computed";
  // The arrows take 26 pixels of the height of 200, leaving a track of 174. Less the slider of 20,
  // the largest value is 154.
  EXPECT_EQ(bar_value(XmNmaximum), 200 - 26);
  EXPECT_EQ(bar_value(XmNsliderSize), 20) << "plain rule";
  EXPECT_EQ(window_->wm.vscroll_max, 200 - 26 - 20);

  // At the maximum, a main window's value is pulled back by one.
  win_update_scrollbars(window_, 1000, 0);
  // 1000 is first limited to the maximum of 154 and then lowered by one.
  EXPECT_EQ(window_->wm.vscroll_value, 153);
  EXPECT_EQ(bar_value(XmNvalue), 153);

  // Scrolled to the end before a resize stays at the end; elsewhere 0.
  window_->wm.vscroll_value = window_->wm.vscroll_max;
  window_->port.height = 300;
  win_compute_scroll_ranges(window_);
  // The new height gives 300 - 26 - 20 = 254, and the value moves there from 154 because it was at
  // the old end.
  EXPECT_EQ(window_->wm.vscroll_max, 300 - 26 - 20);
  EXPECT_EQ(window_->wm.vscroll_value, window_->wm.vscroll_max);
  window_->wm.vscroll_value = 10;
  win_compute_scroll_ranges(window_);
  EXPECT_EQ(window_->wm.vscroll_value, 0);

  // A kind's fraction gives the slider, never below 10 pixels.
  struct Case {
    // The track is now 300 - 26 = 274 pixels. Half of it is 137; 0.001 gives less than one pixel
    // and is raised to 10, as is -3; 7 is cut to the whole track, which leaves a range of 0.
    double fraction;
    int slider;
  } cases[] = {{0.5, 137}, {0.001, 10}, {-3, 10}, {7, 274}};
  for (const Case &c : cases) {
    // Static, because the lambda below captures nothing and can still read it.
    static double fraction;
    fraction = c.fraction;
    win_set_scroll_fraction(WINDOW_KIND_WORKSHEET,
                            [](WindowRecord *, bool, bool *) { return fraction; });
    win_compute_scroll_ranges(window_);
    EXPECT_EQ(bar_value(XmNsliderSize), c.slider) << c.fraction;
    EXPECT_EQ(window_->wm.vscroll_max, 274 - c.slider);
  }

  // A hidden window's bar keeps its value.
  window_->flags |= WIN_HIDDEN;
  const int kept = bar_value(XmNvalue);
  win_update_scrollbars(window_, 5, 0);
  EXPECT_EQ(bar_value(XmNvalue), kept);
  window_->flags &= static_cast<uint16_t>(~WIN_HIDDEN);
}

TEST_F(ScrollBarsX, DragSendsLiveCallsThenOneFinalAndArrowsNavigate) {
  win_update_scrollbars(window_, 0, 0);
  ASSERT_TRUE(run_until([&] { return viewable(XtWindow(bar())); }, 5000));
  // Xt writes these resources as Dimension, which is narrower than int, so the variables must have
  // that type.
  Dimension width = 0, height = 0;
  XtVaGetValues(bar(), XmNwidth, &width, XmNheight, &height, nullptr);

  // The arrow at the bottom end: navigation code 3, never scroll_to.
  button(ButtonPress, width / 2, height - 5);
  button(ButtonRelease, width / 2, height - 5);
  ASSERT_FALSE(scroll_calls.empty());
  EXPECT_EQ(scroll_calls.front(), (ScrollCall{2, 0, 0, 3}));
  // The number of calls is left open; what matters is that each of them is navigation.
  for (const ScrollCall &c : scroll_calls) EXPECT_EQ(c.slot, 2) << "no scroll_to from an arrow";
  // Puts the slider back at the top, where the press point worked out below expects it.
  win_update_scrollbars(window_, 0, 0);
  scroll_calls.clear();

  // Half the content shows: the slider fills half the track, below the
  // square top arrow.
  win_set_scroll_fraction(WINDOW_KIND_WORKSHEET, [](WindowRecord *, bool, bool *) { return 0.5; });
  win_compute_scroll_ranges(window_);
  // The top arrow is as high as the bar is wide, so 14 pixels further down is well inside the
  // slider, which is 87 of the 174 track pixels.
  const int x = width / 2, y = width + 14;
  button(ButtonPress, x, y);
  button(MotionNotify, x, y + 8);
  button(MotionNotify, x, y + 16);
  EXPECT_TRUE(scroll_drag_active);
  button(ButtonRelease, x, y + 16);
  // One live call and the final one are the least a drag can give. The loop leaves out the last
  // entry, which is the final call.
  ASSERT_GE(scroll_calls.size(), 2u);
  for (size_t i = 0; i + 1 < scroll_calls.size(); i++) {
    EXPECT_EQ(scroll_calls[i].slot, 7);
    EXPECT_EQ(scroll_calls[i].final, 0) << "live calls during the drag";
  }
  const ScrollCall last = scroll_calls.back();
  EXPECT_EQ(last.value, scroll_calls[scroll_calls.size() - 2].value) << "the last value again";
  EXPECT_EQ(last.value, window_->wm.vscroll_value);
  EXPECT_GT(last.value, 0);
  EXPECT_FALSE(scroll_drag_active);
  EXPECT_EQ(std::count_if(scroll_calls.begin(), scroll_calls.end(),
                          [](const ScrollCall &c) { return c.final == 1; }),
            1);

  // Pressing and releasing the slider without moving it: no final call.
  scroll_calls.clear();
  // The slider moved down with the pointer, so the release point of the drag is still on it.
  button(ButtonPress, x, y + 16);
  button(ButtonRelease, x, y + 16);
  EXPECT_TRUE(scroll_calls.empty());
}

}  // namespace
