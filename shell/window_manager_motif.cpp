// The Motif side of the window-manager operations: the shell widget,
// showing the size, position and title the records keep, raising, pinning
// the size, the desktop from the screen, and the bounded wait for the
// manager's answers.
#include "shell/window_manager_motif.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <ctime>

#include "graphics/device.h"
#include "graphics/xdisplay.h"
#include "shell/event_window_dispatch.h"
#include "shell/idle_tick.h"
#include "shell/resources.h"
#include "shell/ui_init_defaults.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

// Where start-up puts the menu bar, the desktop's distance from the
// screen's other edges, and at start-up from every edge.
enum { BAR_DEFAULT_PLACE = 10, DESKTOP_MARGIN = 10, DESKTOP_START_INSET = 50 };

int64_t now_ms() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// One coordinate outside 0..size moved one pixel inside.
int inside(int value, int size) {
  if (value <= 0) return 1;
  if (value >= size) return size - 1;
  return value;
}

}  // namespace

void *win_realized_shell(const WindowRecord *window) {
  auto *shell = static_cast<Widget>(win_shell_widget(window));
  return shell != nullptr && XtIsRealized(shell) ? shell : nullptr;
}

void *win_shell_widget(const WindowRecord *window) {
  auto widget = static_cast<Widget>(window->shell.widget);
  while (widget != nullptr && !XtIsShell(widget)) widget = XtParent(widget);
  return widget;
}

void win_show_size_motif(WindowRecord *window) {
  auto *widget = static_cast<Widget>(win_shell_widget(window));
  if (widget == nullptr) return;
  const int width = window->shell.width, height = window->shell.height;
  const auto w = static_cast<Dimension>(width), h = static_cast<Dimension>(height);
  XtVaSetValues(widget, XtNwidth, w, XtNheight, h, nullptr);
  if ((window->flags & WIN_FIXED_SIZE) != 0)
    XtVaSetValues(widget, XtNminWidth, width, XtNmaxWidth, width, XtNminHeight, height,
                  XtNmaxHeight, height, nullptr);
}

void win_show_position_motif(WindowRecord *window) {
  if (auto *widget = static_cast<Widget>(win_shell_widget(window)))
    XtVaSetValues(widget, XtNx, static_cast<Position>(window->shell.x), XtNy,
                  static_cast<Position>(window->shell.y), nullptr);
}

void win_show_title_motif(WindowRecord *window, const LenString *text) {
  Widget shell = static_cast<Widget>(win_realized_shell(window));
  if (shell == nullptr) return;
  char c_text[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(text, c_text);
  XStoreName(XtDisplay(shell), XtWindow(shell), c_text);
  XSetIconName(XtDisplay(shell), XtWindow(shell), c_text);
}

bool wait_structure_event(void *widget, int type) {
  auto *w = static_cast<Widget>(widget);
  if (w == nullptr || !XtIsRealized(w)) return false;
  Display *display = XtDisplay(w);
  // The clock reads whole milliseconds: one more keeps the wait at least
  // as long as its bound.
  const int64_t until = now_ms() + structure_wait_ms + 1;
  for (;;) {
    XEvent event;
    while (XCheckWindowEvent(display, XtWindow(w), StructureNotifyMask, &event)) {
      XtDispatchEvent(&event);
      if (event.type == type) return true;
    }
    const int64_t left = until - now_ms();
    if (left <= 0) return false;
    XFlush(display);
    pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
    XEventsQueued(display, QueuedAfterReading);
  }
}

void win_raise_motif(WindowRecord *window) {
  Widget shell = static_cast<Widget>(win_realized_shell(window));
  if (shell == nullptr) return;
  device_set_port(window);
  Display *display = XtDisplay(shell);
  XRaiseWindow(display, XtWindow(shell));
  XSync(display, False);
  const Window content = window->port.drawable;
  if (explicit_focus) {
    // A window brought forward because it took input or the focus has the
    // keys already. Setting them again makes mwm hand them to the window
    // it activated last, which then comes forward in turn: two windows
    // would take the front from each other for ever.
    if ((window->shell.geometry_guard & GUARD_RAISING) != 0) return;
    // Only a viewable window can take the focus (a window the manager has
    // not mapped yet would be a protocol error).
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, content, &attributes) && attributes.map_state == IsViewable)
      XSetInputFocus(display, content, RevertToParent, CurrentTime);
    return;
  }
  int32_t pos[2];
  if (!port_mouse_position(window, pos)) return;
  const int height = window->port.height, width = window->port.width;
  if (pos[0] >= 0 && pos[0] <= height && pos[1] >= 0 && pos[1] <= width) return;
  XWarpPointer(display, None, content, 0, 0, 0, 0, inside(pos[1], width), inside(pos[0], height));
}

void win_set_fixed_size(WindowRecord *window, int free) {
  const bool fixed = (window->flags & WIN_FIXED_SIZE) != 0;
  auto *shell = static_cast<Widget>(win_shell_widget(window));
  if (free != 0 && fixed) {
    if (shell != nullptr)
      XtVaSetValues(shell, XtNminWidth, 60, XtNmaxWidth, xdisplay.screen_width, XtNminHeight, 60,
                    XtNmaxHeight, xdisplay.screen_height, nullptr);
    window->flags &= static_cast<uint16_t>(~WIN_FIXED_SIZE);
  } else if (free == 0 && !fixed) {
    const int width = window->shell.width, height = window->shell.height;
    if (shell != nullptr)
      XtVaSetValues(shell, XtNminWidth, width, XtNmaxWidth, width, XtNminHeight, height,
                    XtNmaxHeight, height, nullptr);
    window->flags |= WIN_FIXED_SIZE;
  }
}

void desktop_rect_start() {
  const int32_t rect[4] = {DESKTOP_START_INSET, DESKTOP_START_INSET,
                           xdisplay.screen_height - DESKTOP_START_INSET,
                           xdisplay.screen_width - DESKTOP_START_INSET};
  for (int i = 0; i < 4; i++) desktop_rect[i] = desktop_rect_initial[i] = rect[i];
}

void desktop_rect_from_bar(const int32_t bar[4], const char *geometry) {
  const bool at_default_place = bar[0] == BAR_DEFAULT_PLACE && bar[1] == BAR_DEFAULT_PLACE;
  desktop_rect[0] = bar[2] + (at_default_place ? decoration_height : 0) + decoration_width + 2;
  desktop_rect[1] = at_default_place ? BAR_DEFAULT_PLACE : bar[1] - decoration_width;
  const int screen_width = xdisplay.screen_width, screen_height = xdisplay.screen_height;
  desktop_rect[2] = screen_height - DESKTOP_MARGIN;
  desktop_rect[3] = screen_width - DESKTOP_MARGIN;
  if (geometry == nullptr || geometry[0] == '\0') return;
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
  const int mask = XParseGeometry(geometry, &x, &y, &width, &height);
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const int right_from = (mask & XNegative) ? x + screen_width : x;
  const int bottom_from = (mask & YNegative) ? y + screen_height : y;
  if (mask & XValue) desktop_rect[1] = (mask & XNegative) ? right_from - w : x;
  if (mask & YValue) desktop_rect[0] = (mask & YNegative) ? bottom_from - h : y;
  if (mask & WidthValue) desktop_rect[3] = right_from + ((mask & XNegative) ? 0 : w);
  if (mask & HeightValue) desktop_rect[2] = bottom_from + ((mask & YNegative) ? 0 : h);
}

void desktop_rect_init(const int32_t bar[4]) {
  desktop_rect_from_bar(bar, app_resources.desktop_geometry);
}
