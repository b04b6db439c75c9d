// Inside the command dispatcher: what one command sees, the command table,
// and the executors of parts of the program that are not built yet.
#ifndef VORLA_SCRIPT_DISPATCH_IMPL_H
#define VORLA_SCRIPT_DISPATCH_IMPL_H

#include <cstdint>

#include "script/dispatch.h"

struct SheetView;
struct WindowRecord;

// What the dispatcher works out at entry, handed to each command.
struct CommandContext {
  const uint8_t *args;       // the block after the command number
  WindowRecord *active;      // the active window, or null
  int active_kind;           // its kind; -1 without one or off screen
  WindowRecord *front;       // the front document window, or null
  SheetView *front_view;     // the view it shows, or null
  bool offscreen;            // a script drawing context is open
  const uint8_t **saved_pc;  // the dispatcher's copy of vm_pc (commands 0, 33)
};

using CommandFn = int (*)(CommandContext &context);

// The routing table, by command number 0..60 (dispatch_table.cpp).
extern const CommandFn command_table[CMD_LAST + 1];

// Executors not available yet. Each field is, by name and signature, the
// executor of a command (or of part of one) that another part of the
// program owns; a null field makes that command post
// error 35 and give 0. When an executor is built, its field is filled in
// the one initialiser in dispatch_table.cpp, or, for the windows' commands,
// at start-up by the interactive program (shell/window_executors.h); tests
// put doubles here and restore the table.
struct PendingExecutors {
  // documents, scripts and files
  int (*open_command)(const uint8_t *block, const uint8_t **saved_pc);
  int (*save_document)(WindowRecord *window, const uint8_t *block);
  int (*file_dialog_command)(const uint8_t *block);       // SAVE's file dialog
  int (*file_save_dialog_command)(const uint8_t *block);  // OPEN's
  int (*script_command)(const uint8_t *block, int active_kind, const uint8_t **saved_pc);
  int (*script_compile_and_run)(WindowRecord *editor);
  // worksheet model
  int (*document_settings_command)(const uint8_t *block);
  int (*sheet_print_command)(const uint8_t *block);
  int (*select_items_command)(const uint8_t *block);
  int (*undo_command)();
  int (*fill_command)(int sub_command);
  int (*insert_delete_command)(int insert, int mode);
  int (*sheet_attribute_command)(const uint8_t *block);
  int (*doc_ranges_command)(const uint8_t *block);
  int (*query_range_command)(const uint8_t *block);
  int (*series_fill)();  // the series walk over the selection
  int (*clear_command)(int mode);
  int (*sheet_size_command)(const uint8_t *block);
  int (*view_command)(const uint8_t *block);
  // the view statement's text insertion (8, 15): into the text boxes of
  // a dialog-type target window, else as view_command
  int (*insert_text_command)(const uint8_t *block);
  int (*update_command)(const uint8_t *block, int active_kind);
  int (*name_registry_command)(const uint8_t *block);
  int (*sheet_clipboard_command)(const uint8_t *block);
  int (*sheet_clear_selection)();
  // worksheet and script windows
  int (*select_command)(const uint8_t *block, int active_kind);
  int (*data_table_command)(const uint8_t *block);
  int (*page_setup_command)(const uint8_t *block);
  int (*sheet_command)(const uint8_t *block);
  int (*scriptwin_print_command)(WindowRecord *window, const uint8_t *block);
  // text editing: the target text of commands 6 and 7 (null: none)
  void *(*edit_target_text)(WindowRecord *window, int active_kind);
  int (*text_clipboard_command)(void *text, int sub_command, WindowRecord *window);
  int (*text_clear_selection)(void *text, WindowRecord *window);
  void (*clip_offer_text)(int form);
  int (*exec_text_command)(WindowRecord *editor, const uint8_t *block);
  // objects, controls, charts, drawing
  int (*exec_object_command)(const uint8_t *block);
  int (*control_command_by_kind)(WindowRecord *window, const uint8_t *block);
  int (*chart_attr_command)(const uint8_t *block);
  int (*gfx_set_context_attribute)(const uint8_t *block);
  int (*exec_graphics_command)(const uint8_t *block);
  int (*arg_read_attribute)(const uint8_t **cursor);  // into the default attributes
  // windows and dialogs
  int (*exec_window_command)(const uint8_t *block);
  int (*apply_to_windows)(WindowRecord *window, const uint8_t *block);
  int (*dialog_attribute_command)(const uint8_t *block, WindowRecord *window);
  int (*alert_command)(const uint8_t *block);
  int (*help_command)(const uint8_t *block);
  // scripts: menus, events, debugger, named sets, analysis
  int (*menu_command)(const uint8_t *block);
  int (*wait_command)(const uint8_t *block);
  int (*debugger_command)(const uint8_t *block);
  int (*error_trap_set)(const uint8_t *block);
  int (*namedset_command)(const uint8_t *block);
  int (*named_event_command)(const uint8_t *block);
  int (*analysis_command)(const uint8_t *block);
  int (*array_command)(const uint8_t *block);
  // outside the program
  int (*db_command)(const uint8_t *block);
  int (*exec_bundle_command)(const uint8_t *block);
  int (*channel_command)(const uint8_t *block);
};

extern PendingExecutors pending_executors;

// Posts error 35 for a command whose executor is not built; gives 0.
int command_not_available();

// Calls a pending executor, or posts error 35 when it is not built.
template <typename Fn, typename... Args>
int call_pending(Fn fn, Args... args) {
  return fn != nullptr ? fn(args...) : command_not_available();
}

#endif
