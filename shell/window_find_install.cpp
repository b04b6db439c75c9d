#include "shell/window_find_install.h"

#include "sheet/window_find_hooks.h"
#include "shell/window_registry.h"

void shell_install_window_find_hooks() {
  window_find_hooks = {
      .active = [] { return find_window(WIN_SELECT_ACTIVE); },
      .command_target = [] { return find_window(WIN_SELECT_COMMAND_TARGET); },
      .front_document = [] { return find_window(WIN_SELECT_FRONT_DOCUMENT); },
      .event_target = [] { return find_window(WIN_SELECT_EVENT_TARGET); },
      .event_dialog = [] { return find_window(WIN_SELECT_EVENT_DIALOG); },
      .of_kind = find_window,
  };
}
