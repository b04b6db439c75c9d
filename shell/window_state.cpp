// Window state through the window manager: restore, maximise (the desktop
// filled, the earlier geometry saved) and iconify (WM_CHANGE_STATE), and
// mapping with the manager's answer awaited for a bounded time.
#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "graphics/device.h"
#include "graphics/port.h"
#include "shell/update_region.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

constexpr uint16_t kOpenShown = WIN_REALIZED | WIN_HIDDEN;

bool open_and_shown(const WindowRecord *window) {
  return (window->flags & kOpenShown) == WIN_REALIZED;
}

// The shell's content position on the root and its size, as the server
// has them (the toolkit's copy may lag behind the manager's placing).
bool server_geometry(Widget shell, int32_t *x, int32_t *y, int32_t *width, int32_t *height) {
  if (shell == nullptr || !XtIsRealized(shell)) return false;
  Display *display = XtDisplay(shell);
  XWindowAttributes attributes;
  Window child;
  int rx = 0, ry = 0;
  if (!XGetWindowAttributes(display, XtWindow(shell), &attributes) ||
      !XTranslateCoordinates(display, XtWindow(shell), attributes.root, 0, 0, &rx, &ry, &child))
    return false;
  *x = rx;
  *y = ry;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

// Maps an iconified, open and shown window again; true when a MapNotify
// is then to be awaited.
bool deiconify(WindowRecord *window, Widget shell) {
  if ((window->flags & WIN_ICONIFIED) == 0 || !open_and_shown(window) || shell == nullptr)
    return false;
  XMapWindow(XtDisplay(shell), XtWindow(shell));
  return true;
}

void restore(WindowRecord *window) {
  WindowStatePart &wm = window->wm;
  if (wm.restore_width != 0) {
    win_set_position_px(window, wm.restore_y - desktop_rect[0], wm.restore_x - desktop_rect[1]);
    // The content size that was saved, so the round trip leaves the window
    // as it was rather than larger by its decorations.
    win_set_size_px(window, wm.restore_height, wm.restore_width);
    wm.restore_x = wm.restore_y = wm.restore_width = wm.restore_height = 0;
  }
  window->flags &= static_cast<uint16_t>(~(WIN_ICONIFIED | WIN_MAXIMISED));
}

void maximise(WindowRecord *window, Widget shell) {
  WindowStatePart &wm = window->wm;
  // Maximised again (a shown window's state re-applied): the geometry
  // saved first is the one to return to.
  const bool saved = (window->flags & WIN_MAXIMISED) != 0 && wm.restore_width != 0;
  int32_t x = 0, y = 0, width = 100, height = 100;
  if (!saved && open_and_shown(window)) server_geometry(shell, &x, &y, &width, &height);
  if (!saved) {
    wm.restore_x = x - decoration_width;
    wm.restore_y = y - decoration_height;
    wm.restore_width = width;
    wm.restore_height = height;
  }
  win_set_position_px(window, 0, 0);
  // The frame, decorations included, covers the desktop exactly.
  win_set_size_px(window,
                  desktop_rect[2] - desktop_rect[0] + 1 - decoration_width - decoration_height,
                  desktop_rect[3] - desktop_rect[1] + 1 - 2 * decoration_width);
  window->flags = static_cast<uint16_t>((window->flags & ~WIN_ICONIFIED) | WIN_MAXIMISED);
}

void send_iconic_state(Widget shell) {
  Display *display = XtDisplay(shell);
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = XtWindow(shell);
  event.xclient.message_type = XInternAtom(display, "WM_CHANGE_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = IconicState;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// True when an UnmapNotify is then to be awaited.
bool iconify(WindowRecord *window, Widget shell) {
  const bool send =
      open_and_shown(window) && (window->flags & WIN_ICONIFIED) == 0 && shell != nullptr;
  if (send) send_iconic_state(shell);
  const bool front = win_list_head(window->window_type) == window;
  window->flags = static_cast<uint16_t>((window->flags | WIN_ICONIFIED) & ~WIN_MAXIMISED);
  if (front) win_activate_next_visible(window);
  return send;
}

}  // namespace

void win_set_state(WindowRecord *window, int mode) {
  if (window == nullptr || window->window_type == WINDOW_TYPE_MODAL) return;
  const bool document =
      window->window_type == WINDOW_TYPE_MAIN || window->window_type == WINDOW_TYPE_PALETTE;
  if (mode == 1 && !document) return;
  device_set_port(window);
  auto *shell = static_cast<Widget>(win_shell_widget(window));
  if (shell != nullptr && !XtIsRealized(shell)) shell = nullptr;
  int awaited = 0;
  if (mode == 2) {
    if (iconify(window, shell)) awaited = UnmapNotify;
  } else {
    if (deiconify(window, shell)) awaited = MapNotify;
    if (mode == 1) {
      maximise(window, shell);
    } else {
      restore(window);
    }
  }
  if (awaited != 0) wait_structure_event(shell, awaited);
  if (dev_ops != nullptr && dev_ops->open_port != nullptr && window->port.drawable != 0)
    dev_ops->open_port(&window->port);
}
