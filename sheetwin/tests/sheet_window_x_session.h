// The X session of the worksheet window suites on the tests' private
// server: the toolkit and the screen device started, mwm up, and the
// screen's size, the usable screen area and the colour pairs new
// documents start from set as start-up sets them.
#ifndef VORLA_SHEETWIN_TESTS_SHEET_WINDOW_X_SESSION_H
#define VORLA_SHEETWIN_TESTS_SHEET_WINDOW_X_SESSION_H

#include "graphics/xdisplay.h"
#include "shell/ui_init_defaults.h"
#include "shell/window_manager.h"
#include "testsupport/x_session.h"

enum class SheetWindowX11 { NO_SERVER, NO_MANAGER, READY };

inline SheetWindowX11 sheet_window_x_start() {
  Display *display = event_display();
  if (display == nullptr || !screen_device_start()) return SheetWindowX11::NO_SERVER;
  if (!await_window_manager(display)) return SheetWindowX11::NO_MANAGER;
  xdisplay.screen_width = DisplayWidth(display, DefaultScreen(display));
  xdisplay.screen_height = DisplayHeight(display, DefaultScreen(display));
  desktop_rect_start();
  ui_fill_defaults(nullptr, 0);
  return SheetWindowX11::READY;
}

#endif
