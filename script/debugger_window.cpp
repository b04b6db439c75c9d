// Least form until the debugger's windows are built: the close request
// and the hiding, without the debugger's own bookkeeping.
#include "script/debugger_window.h"

#include "script/script_events.h"
#include "shell/window_registry.h"

int debugger_hide_window(WindowRecord *window) {
  script_fire_event(window->script, 12, nullptr, window);
  if (script_event_result() != 0 || !is_window_of_type(window, -1)) return 0;
  window->flags2 |= WIN2_HIDDEN_BY_COMMAND;
  if ((window->flags & WIN_REALIZED) != 0) win_show(window, 0);
  return 1;
}
