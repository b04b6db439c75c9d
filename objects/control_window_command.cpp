// Command 30: the control statements, run by the executor of the kind of
// the window they address.
#include "data/messages.h"
#include "foundation/errors.h"
#include "objects/control_command.h"
#include "objects/control_ops.h"
#include "objects/sheet_control_command.h"
#include "sheetwin/script_editor.h"
#include "shell/dialog_exec.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

int exec_control_command_on_window(WindowRecord *window, const uint8_t *command) {
  if (window == nullptr) return 0;
  control_current_kind = window->kind;
  int result = 0;
  if (window->kind == WINDOW_KIND_WORKSHEET)
    result = sheet_control_command(window, command);
  else if (window->kind == WINDOW_KIND_SCRIPT_EDITOR)
    result = scriptwin_text_attr_command(window, command);
  else
    result = exec_dialog_command(window, command);
  control_current_kind = -1;
  return result;
}
