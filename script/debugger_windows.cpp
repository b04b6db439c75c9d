// Least forms until the debugger's windows are built: hiding follows the
// close request; the idle step has nothing to refresh yet.
#include "script/debugger_windows.h"

#include "script/script_events.h"
#include "shell/window_registry.h"

int debugger_hide_window(WindowRecord *window) {
  const int type = window->window_type;
  const bool realized = (window->flags & WIN_REALIZED) != 0;
  if (realized) {
    script_fire_event(window->script, EVENT_CLOSE_REQUEST, nullptr, window);
    if (script_event_result() != 0 || !is_window_of_type(window, type)) return 0;
  }
  window->flags2 |= WIN2_HIDDEN_BY_COMMAND;
  if (realized) win_show(window, 0);
  return 1;
}

void debugger_idle_step(WindowRecord *) {}
