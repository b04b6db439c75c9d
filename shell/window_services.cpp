// Small services of the window-manager side: restacking, the title of the
// application shell and the colour levels of the current port.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>

#include "graphics/port.h"
#include "graphics/xdisplay.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

// Holds the restacking state and answers small queries about decorations, colours and the
// application title. win_restack_begin sets the state to 1; win_restack_end clears it and then
// raises the given window.
int16_t window_restack_state;

void win_restack_begin() { window_restack_state = 1; }

void win_restack_end(WindowRecord *window) {
  // Cleared ahead of the early returns, so that a null, iconified or already rising window still
  // ends the restacking.
  window_restack_state = 0;
  if (window == nullptr || (window->flags & WIN_ICONIFIED) != 0 ||
      (window->shell.geometry_guard & GUARD_RAISING) != 0)
    return;
  auto *shell = static_cast<Widget>(win_shell_widget(window));
  if (shell != nullptr && XtIsRealized(shell)) XRaiseWindow(XtDisplay(shell), XtWindow(shell));
}

int win_decoration_height() { return decoration_height; }

int port_colour_levels() {
  // Without a port, or with its color_flag at 0, the answer is two levels.
  return current_port != nullptr && current_port->color_flag != 0 ? xdisplay.map_entries : 2;
}

void app_shell_set_title() {
  if (app_shell == nullptr || product_display_name == nullptr || product_display_name[0] == 0)
    return;
  char title[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(product_display_name, title);
  XtVaSetValues(app_shell, XtNtitle, title, nullptr);
}

void win_noop(WindowRecord *) {}
