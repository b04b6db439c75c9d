/*
 * Runs one command block by using its first byte as an index into the command table. Before the
 * call it gathers the active and front windows into a context, makes the front sheet current and,
 * for editing commands, ends the recorded operation. The handler's result comes back as the
 * status, and the bytecode position is put back afterwards. Executors from other layers are
 * installed as function pointers in a shared table.
 */
#include "script/dispatch.h"

#include "data/messages.h"
#include "formula/recalc.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "graphics/output_context.h"
#include "script/args.h"
#include "script/dispatch_hooks.h"
#include "script/dispatch_impl.h"
#include "script/event_window_hooks.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/oprec.h"
#include "sheet/sheet_view.h"
#include "sheet/user_hooks.h"
#include "sheet/window_kind.h"

namespace {

// Commands 0..27, except the two undo commands, end the recorded
// operation first, so undo restores only what the command itself records.
bool ends_recorded_operation(int command) {
  // The range test relies on the command numbers: 27 ends the operation, 28 does not, and 5 and 10
  // are left out because undo needs the record intact.
  return command <= CMD_UPDATE && command != CMD_UNDO_SHORT && command != CMD_UNDO;
}

// Ends the recorded operation; command 1 keeps the dependency state of the
// current worksheet window's document across it.
void end_recorded_operation(int command) {
  WorksheetDocument *document = current_view != nullptr ? current_view->document : nullptr;
  // Read before the operation ends, since it is this earlier value that a save puts back.
  int16_t deps_state = document != nullptr ? doc_deps_state(document) : 0;
  oprec_end(0);
  if (command == CMD_SAVE && document != nullptr) doc_deps_state(document) = deps_state;
}

}  // namespace

// The argument decoders stop at the statement's own end: a damaged
// length never lets them read the next statement.
void script_run_statement(const uint8_t *command, const uint8_t *end) {
  // Kept and put back so that a statement run from within another leaves the outer one's limit in
  // force.
  const uint8_t *saved_block_end = arg_block_end;
  arg_block_end = end;
  exec_command(command);
  arg_block_end = saved_block_end;
}

int command_not_available() {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}

int16_t exec_command(const uint8_t *block) {
  if (!user_hooks.busy_suppressed()) user_hooks.set_cursor(CURSOR_BUSY);
  dispatch_hooks.settle_selection();

  CommandContext context{};
  context.offscreen = gfx_context_depth != 0;
  context.active = event_window_hooks.find(SCRIPT_WINDOW_ACTIVE);
  // The kind is -1 both without an active window and while drawing off-screen, so handlers must
  // not take -1 to mean that no window exists.
  context.active_kind =
      context.active != nullptr && !context.offscreen ? script_window_kind(context.active) : -1;
  context.front = event_window_hooks.find(SCRIPT_WINDOW_FRONT_DOCUMENT);
  context.front_view =
      context.front != nullptr
          ? sheet_view_of_window(script_window_document(context.front), context.front)
          : nullptr;
  sheet_set_current(context.front, context.front_view);
  const uint8_t *saved_pc = vm_pc;
  // The context points at the local copy, so a handler that writes through it changes where the
  // bytecode continues. The pointer is good only during this call.
  context.saved_pc = &saved_pc;

  const int command = *block++;
  context.args = block;
  if (!context.offscreen && ends_recorded_operation(command)) {
    end_recorded_operation(command);
    sheet_set_current(context.front, front_view);
  }

  int result = 0;
  // The byte can hold up to 255, so this check keeps numbers from 61 on from indexing the table.
  if (command > CMD_LAST) {
    report_error(ERR_UNKNOWN_COMMAND);
  } else {
    result = command_table[command](context);
  }
  vm_pc = saved_pc;
  // Only the low 16 bits survive, so a handler result of 65536 would come back as 0.
  return static_cast<int16_t>(result);
}

int exec_on_active_window(WindowCommandFn handler, const uint8_t *block, int without_window) {
  WindowRecord *window = event_window_hooks.find(SCRIPT_WINDOW_COMMAND_TARGET);
  if (window == nullptr && without_window == 0) {
    report_error(ERR_NO_WINDOW);
    return 0;
  }
  return handler(window, block);
}

int exec_attribute_command(const uint8_t *block) {
  WindowRecord *window = event_window_hooks.find(SCRIPT_WINDOW_COMMAND_TARGET);
  if (window == nullptr) {
    // The reader advances a local cursor; the caller does not learn how far it got.
    const uint8_t *cursor = block;
    return call_pending(pending_executors.arg_read_attribute, &cursor);
  }
  switch (script_window_kind(window)) {
    case WINDOW_KIND_WORKSHEET:
      return call_pending(pending_executors.sheet_attribute_command, block);
    case WINDOW_KIND_SCRIPT_EDITOR: {
      // The result is held so that the scroll bars can be brought in line after the text command
      // has run.
      int result = call_pending(pending_executors.exec_text_command, window, block);
      dispatch_hooks.sync_scrollbars(window);
      return result;
    }
    default:
      return call_pending(pending_executors.dialog_attribute_command, block, window);
  }
}

// Both entries are overwritten unconditionally, so a later call replaces the earlier pair.
void exec_install_file_dialogs(FileDialogCommandFn open_dialog, FileDialogCommandFn save_dialog) {
  pending_executors.file_dialog_command = open_dialog;
  pending_executors.file_save_dialog_command = save_dialog;
}

void exec_install_object_command(int (*executor)(const uint8_t *block)) {
  pending_executors.exec_object_command = executor;
}

void exec_install_chart_command(int (*executor)(const uint8_t *block)) {
  pending_executors.chart_attr_command = executor;
}

void exec_install_db_command(int (*executor)(const uint8_t *block)) {
  pending_executors.db_command = executor;
}

void exec_install_channel_command(int (*executor)(const uint8_t *block)) {
  pending_executors.channel_command = executor;
}

// Just the pointer is stored, so the executor must stay callable for as long as commands can run.
void exec_install_bundle_command(int (*executor)(const uint8_t *block)) {
  pending_executors.exec_bundle_command = executor;
}
