// Window state as the window manager keeps it: restore, maximise (the
// desktop filled, the earlier geometry saved) and iconify, with the
// manager's answer awaited through the toolkit's hooks.
#include "foundation/precondition.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

namespace {

constexpr uint16_t kOpenShown = WIN_REALIZED | WIN_HIDDEN;

bool open_and_shown(const WindowRecord *window) {
  return (window->flags & kOpenShown) == WIN_REALIZED;
}

// Maps an iconified, open and shown window again; true when the manager's
// answer is then to be awaited.
bool deiconify(WindowRecord *window) {
  if ((window->flags & WIN_ICONIFIED) == 0 || !open_and_shown(window)) return false;
  return window_toolkit_hooks.request_state(window, 0);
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

void maximise(WindowRecord *window) {
  WindowStatePart &wm = window->wm;
  // Maximised again (a shown window's state re-applied): the geometry
  // saved first is the one to return to.
  const bool saved = (window->flags & WIN_MAXIMISED) != 0 && wm.restore_width != 0;
  // x, y, width, height.
  int32_t frame[4] = {0, 0, 100, 100};
  if (!saved && open_and_shown(window)) window_toolkit_hooks.frame_geometry(window, frame);
  if (!saved) {
    wm.restore_x = frame[0] - decoration_width;
    wm.restore_y = frame[1] - decoration_height;
    wm.restore_width = frame[2];
    wm.restore_height = frame[3];
  }
  win_set_position_px(window, 0, 0);
  // The frame, decorations included, covers the desktop exactly.
  win_set_size_px(window,
                  desktop_rect[2] - desktop_rect[0] + 1 - decoration_width - decoration_height,
                  desktop_rect[3] - desktop_rect[1] + 1 - 2 * decoration_width);
  window->flags = static_cast<uint16_t>((window->flags & ~WIN_ICONIFIED) | WIN_MAXIMISED);
}

// True when the manager's answer is then to be awaited.
bool iconify(WindowRecord *window) {
  const bool send = open_and_shown(window) && (window->flags & WIN_ICONIFIED) == 0 &&
                    window_toolkit_hooks.request_state(window, 1);
  const bool front = win_list_head(window->window_type) == window;
  window->flags = static_cast<uint16_t>((window->flags | WIN_ICONIFIED) & ~WIN_MAXIMISED);
  if (front) win_activate_next_visible(window);
  return send;
}

}  // namespace

void win_set_state(WindowRecord *window, int mode) {
  PRECONDITION(window != nullptr);
  if (window->window_type == WINDOW_TYPE_MODAL) return;
  const bool document =
      window->window_type == WINDOW_TYPE_MAIN || window->window_type == WINDOW_TYPE_PALETTE;
  if (mode == 1 && !document) return;
  device_set_port(window);
  bool awaited = false;
  if (mode == 2) {
    awaited = iconify(window);
  } else {
    awaited = deiconify(window);
    if (mode == 1) {
      maximise(window);
    } else {
      restore(window);
    }
  }
  if (awaited) window_toolkit_hooks.await_state(window, mode == 2);
  if (dev_ops != nullptr && dev_ops->open_port != nullptr && window->port.drawable != 0)
    dev_ops->open_port(&window->port);
}
