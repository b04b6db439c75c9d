// Close requests from the window manager and the idle tick of dialogs.
#include "objects/control.h"
#include "objects/control_ops.h"
#include "shell/debugger_windows.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/user_interrupt.h"

// Returns 1 only when the close_window call here removed the window. It returns 0 when the click
// on the cancel button was not accepted, and also when that click already closed the window.
int dlg_close_request(WindowRecord *window) {
  const int type = window->window_type;
  if ((window->flags & WIN_REALIZED) != 0) device_set_port(window);
  const DialogTail *tail = dlg_tail(window);
  ControlRecord *cancel = tail != nullptr ? tail->cancel_button : nullptr;
  // The cancel button answers the request as if clicked.
  if (cancel != nullptr && (cancel->flags & CONTROL_NO_INPUT) == 0) {
    if (dialog_press_button(window, cancel) == 0 || !dlg_open(window, type)) return 0;
  }
  close_window(window, 1);
  return dlg_open(window, type) ? 0 : 1;
}

// Hides the window instead of closing it. A window already hidden this way answers 0, and one that
// is not realized gets the flag without any event.
int docdlg_close_request(WindowRecord *window) {
  if ((window->flags2 & WIN2_HIDDEN_BY_COMMAND) != 0) return 0;
  const bool realized = (window->flags & WIN_REALIZED) != 0;
  if (realized &&
      dialog_fire_event(DLGEV_CLOSE_REQUEST, window, nullptr, nullptr, nullptr, nullptr) == 0)
    return 0;
  window->flags2 |= WIN2_HIDDEN_BY_COMMAND;
  if (realized) win_show(window, 0);
  return 1;
}

// A user interrupt closes the dialog in place of the idle event, unless the dialog is already
// marked done.
void dlg_idle(WindowRecord *window) {
  if (poll_user_interrupt() != 0) {
    const DialogTail *tail = dlg_tail(window);
    if (tail != nullptr && tail->done != 0) return;
    device_set_port(window);
    close_window(window, 0);
    return;
  }
  dialog_fire_event(DLGEV_IDLE, window, nullptr, nullptr, nullptr, nullptr);
}

void debugger_idle(WindowRecord *window) {
  // Read before the event, whose handler may close the window; debugger_idle_step runs only if it
  // is still registered.
  const int type = window->window_type;
  dialog_fire_event(DLGEV_IDLE, window, nullptr, nullptr, nullptr, nullptr);
  if (dlg_open(window, type)) debugger_idle_step(window);
}
