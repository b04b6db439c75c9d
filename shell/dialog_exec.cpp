// The dialog statement's opcodes by kind: creation, selection, tab links,
// and every other opcode as a control attribute.
#include "shell/dialog_exec.h"

#include "graphics/port.h"
#include "script/args.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

// Routes one dialog command by its first byte: 0 to 15 create a control, 16 works on the
// selection, 110 sets tab links and the rest are control attributes. The attribute path receives
// the whole command because it reads the opcode again, while the others get a cursor already past
// it.
enum { OPCODE_LAST_CREATE = 15, OPCODE_SELECT = 16, OPCODE_TAB_LINKS = 110 };

}  // namespace

int exec_dialog_command(WindowRecord *window, const uint8_t *command) {
  DebuggerDrawingScope drawing(window);
  bool shown = (window->flags & WIN_REALIZED) != 0 && (window->flags & WIN_HIDDEN) == 0;
  // A window that is not shown gets a null port, so the command runs without that window as its
  // drawing target.
  device_set_port(shown ? window : nullptr);
  const uint8_t *cursor = command + 1;
  int opcode = command[0];
  if (opcode <= OPCODE_LAST_CREATE) return dialog_create_control(window, opcode, &cursor);
  if (opcode == OPCODE_SELECT) return dialog_selection_command(window, &cursor);
  if (opcode == OPCODE_TAB_LINKS) return dialog_tab_links(window, &cursor);
  return dialog_control_attributes(window, command);
}

bool dialog_read_rect(const uint8_t **cursor, int32_t rect[4]) {
  ArgRect r{};
  // Read into a local first, so a failed read leaves the caller's rectangle untouched.
  if (!arg_as_rect(cursor, &r)) return false;
  rect[0] = r.top_left.vertical;
  rect[1] = r.top_left.horizontal;
  rect[2] = r.bottom_right.vertical;
  rect[3] = r.bottom_right.horizontal;
  return true;
}
