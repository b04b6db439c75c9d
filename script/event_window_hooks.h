// What firing a script event asks of the windows: the event window (the
// window of the event being handled, which statements address), the
// current window (the one the drawing port draws into), set aside while a
// paint handler draws, and a window's content rectangle. The shell
// installs its registry's answers with the window-finding ones
// (shell/window_find_install.h); until then there is no window.
#ifndef VORLA_SCRIPT_EVENT_WINDOW_HOOKS_H
#define VORLA_SCRIPT_EVENT_WINDOW_HOOKS_H

#include <cstdint>

struct WindowRecord;

struct EventWindowHooks {
  // The window of the event being handled, or null.
  WindowRecord *(*event_window)();
  // Makes `window` the event window with `state` and gives the state the
  // previous event window had.
  int (*set_event_window)(WindowRecord *window, int state);
  // The window the drawing port draws into, or null, and making `window`
  // (or none) that window.
  WindowRecord *(*current)();
  void (*set_current)(WindowRecord *window);
  // The window's content rectangle in pixels: top, left, bottom, right.
  void (*content_rect)(const WindowRecord *window, int32_t rect[4]);
};

extern EventWindowHooks event_window_hooks;

// No window: none is the event or current window, and a rectangle is
// empty.
extern const EventWindowHooks event_window_none;

#endif
