/*
 * Fills the dispatcher's table of functions so that commands working on windows reach their code.
 * All entries but one are functions of other modules, stored directly. The exception is text
 * insertion, which picks its destination here each time the command runs. Installation must come
 * before the first such command is dispatched.
 */
#include "shell/window_executors.h"

#include "help/help_command.h"
#include "objects/control_ops.h"
#include "objects/object_select_command.h"
#include "objects/text_edit_target.h"
#include "script/dispatch_impl.h"
#include "sheet/clip.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/data_table.h"
#include "sheetwin/page_setup.h"
#include "sheetwin/script_editor_print.h"
#include "sheetwin/sheet_command.h"
#include "sheetwin/view_command.h"
#include "shell/dialog_exec.h"
#include "shell/dialog_window.h"
#include "shell/message_box.h"
#include "shell/window_commands.h"
#include "shell/window_exec.h"
#include "shell/window_registry.h"

namespace {

// Text insertion goes to the text boxes of a dialog-type window, else to
// the worksheet's view statement.
int insert_text_command(const uint8_t *block) {
  WindowRecord *target = find_window(WIN_SELECT_COMMAND_TARGET);
  // Both paths get the block from its start and their result is returned unchanged. With no target
  // window at all, the text goes to view_command as well.
  if (target != nullptr && is_dialog_type_window(target)) return dialog_insert_text(target, block);
  return view_command(block);
}

}  // namespace

void window_executors_install() {
  // A reference to the global table itself, so each assignment takes effect at once and a second
  // call merely stores the same values.
  PendingExecutors &e = pending_executors;
  // worksheet and script windows
  e.view_command = view_command;
  e.insert_text_command = insert_text_command;
  e.select_command = select_command;
  e.data_table_command = data_table_command;
  e.page_setup_command = page_setup_command;
  e.sheet_command = sheet_command;
  e.select_items_command = object_select_command;
  e.scriptwin_print_command = scriptwin_print_command;
  // text editing in controls and editors
  e.edit_target_text = text_edit_target;
  e.text_clipboard_command = text_edit_target_clipboard;
  e.text_clear_selection = text_edit_target_clear;
  e.clip_offer_text = clip_export_text;
  e.exec_text_command = scriptwin_text_command;
  // controls, windows and dialogs, message boxes, help
  e.control_command_by_kind = exec_control_command_on_window;
  e.exec_window_command = exec_window_command;
  e.apply_to_windows = apply_to_windows;
  e.dialog_attribute_command = dialog_attr_command;
  e.help_command = help_command;
  e.alert_command = alert_command;
}
