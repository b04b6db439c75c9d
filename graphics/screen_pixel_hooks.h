// What drawing asks of the screen's windows outside the device table: the
// port a window draws into, scrolling part of the current port's window
// by copying its pixels (port_scroll_rect, graphics/port_scroll.h),
// drawing the text caret over pixels it saves (shell/caret.h), and
// dropping those as their port closes. The shell points the table at its
// X side at start-up (shell/foundation_hooks.h). Until then no port has a
// window on a display, so the quiet defaults give a window no port, copy
// nothing, queue no repaint, draw no caret and have no saved pixels to
// drop, as the X side does without a display.
#ifndef VORLA_GRAPHICS_SCREEN_PIXEL_HOOKS_H
#define VORLA_GRAPHICS_SCREEN_PIXEL_HOOKS_H

#include <cstdint>

struct Port;
struct WindowRecord;

struct ScreenPixelHooks {
  // The port of a window record (win_port, shell/window_registry.h).
  Port *(*window_port)(WindowRecord *window);
  // Copies the pixels of the source rectangle {top, left, bottom, right}
  // of the current port to the destination's top-left corner when the
  // source lies wholly inside the port's clip; otherwise queues a repaint
  // of the destination.
  void (*scroll_copy)(const int32_t source[4], const int32_t destination[4]);
  // Mode 1 draws the caret rectangle in the current port over the pixels
  // it saves; mode 0 only puts the saved pixels back (caret_draw).
  void (*draw_caret)(int32_t top, int32_t left, int32_t bottom, int32_t right, int mode);
  // Told by the device as `port` closes: pixels the caret saved from it
  // are dropped without being put back (caret_forget_port).
  void (*port_closed)(const Port *port);
};

extern ScreenPixelHooks screen_pixel_hooks;

// The quiet defaults, as before start-up.
extern const ScreenPixelHooks screen_pixel_quiet_hooks;

#endif
