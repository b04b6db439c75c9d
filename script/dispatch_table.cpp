// The commands 0..60: their guards, the work the dispatcher does itself,
// and the call of each command's executor.
#include <cstring>

#include "data/messages.h"
#include "formula/recalc_command.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/mode_refusal.h"
#include "foundation/product_record.h"
#include "foundation/pstring.h"
#include "graphics/output_context.h"
#include "script/analysis.h"
#include "script/arg_attributes.h"
#include "script/args.h"
#include "script/array_command.h"
#include "script/cell_attribute_command.h"
#include "script/debugger.h"
#include "script/dispatch_hooks.h"
#include "script/dispatch_impl.h"
#include "script/doc_commands.h"
#include "script/event_window_hooks.h"
#include "script/menu_bar.h"
#include "script/named_events.h"
#include "script/namedset.h"
#include "script/names_command.h"
#include "script/put_command.h"
#include "script/recalc_command.h"
#include "script/registry_command.h"
#include "script/run_script.h"
#include "script/script_window.h"
#include "script/sheet_arg_readers.h"
#include "script/window_default.h"
#include "sheet/block_copy.h"
#include "sheet/cell_attribute.h"
#include "sheet/clear_cells.h"
#include "sheet/clipboard.h"
#include "sheet/current_window.h"
#include "sheet/db_query.h"
#include "sheet/doc_settings.h"
#include "sheet/fill.h"
#include "sheet/insert_delete.h"
#include "sheet/names.h"
#include "sheet/oprec.h"
#include "sheet/picture_command.h"
#include "sheet/reference.h"
#include "sheet/series_fill.h"
#include "sheet/sheet_view.h"
#include "sheet/sort_command.h"
#include "sheet/undo.h"
#include "sheet/user_hooks.h"
#include "sheet/window_kind.h"

// ---------------------------------------------------------------------
// EXECUTORS NOT AVAILABLE YET
// The executors of parts of the program that are not built. Every null
// field makes its command post error 35 ("not available") and give 0;
// building an executor means filling its field here, nothing else. The
// filled fields name executors that exist. The windows' executors are
// filled at start-up by the interactive program
// (shell/window_executors.h): a program without windows leaves them out.
// The document files' executors are filled by the program and the batch
// tool (shell/document_executors.h).
// ---------------------------------------------------------------------
namespace {

// The drawing statements are handed this layer's decoders, which the
// graphics layer does not call itself.
int draw_statement(const uint8_t *block) {
  return exec_graphics_command(block, &script_sheet_arg_readers);
}
int context_attribute(const uint8_t *clause) {
  return gfx_set_context_attribute(clause, arg_read_attribute);
}

}  // namespace

PendingExecutors pending_executors = {
    .open_command = nullptr,              // installed by the program and the batch tool
    .save_document = nullptr,             // installed by the program and the batch tool
    .file_dialog_command = nullptr,       // installed by the interactive program
    .file_save_dialog_command = nullptr,  // installed by the interactive program
    .script_command = nullptr,            // installed by the program and the batch tool
    .script_compile_and_run = scriptwin_compile_and_run,
    .document_settings_command = doc_settings_command,
    .sheet_print_command = print_command,
    .select_items_command = nullptr,  // installed by the windows
    .undo_command = undo_command,
    .fill_command = sheet_fill_selection,
    .insert_delete_command = sheet_insert_delete_selection,
    .sheet_attribute_command = cell_attribute_command,
    .doc_ranges_command = sort_command,
    .query_range_command = db_query_command,
    .series_fill = series_fill_selection,
    .clear_command = sheet_clear_parts,
    .sheet_size_command = sheet_set_sizes_command,
    .view_command = nullptr,         // installed by the windows
    .insert_text_command = nullptr,  // installed by the windows
    .update_command = screen_update_command,
    .name_registry_command = registry_command,
    .sheet_clipboard_command = clipboard_command,
    .sheet_clear_selection = sheet_clear_selection,
    .select_command = nullptr,           // installed by the windows
    .data_table_command = nullptr,       // installed by the windows
    .page_setup_command = nullptr,       // installed by the windows
    .sheet_command = nullptr,            // installed by the windows
    .scriptwin_print_command = nullptr,  // installed by the windows
    .edit_target_text = nullptr,         // installed by the windows
    .text_clipboard_command = nullptr,   // installed by the windows
    .text_clear_selection = nullptr,     // installed by the windows
    .clip_offer_text = nullptr,          // installed by the windows
    .exec_text_command = nullptr,        // installed by the windows
    .exec_object_command = nullptr,      // installed by the object layer
    .control_command_by_kind = nullptr,  // installed by the windows
    .chart_attr_command = nullptr,       // installed by the charts
    .gfx_set_context_attribute = context_attribute,
    .exec_graphics_command = draw_statement,
    .arg_read_attribute = arg_read_default_attribute,
    .exec_window_command = nullptr,       // installed by the windows
    .apply_to_windows = nullptr,          // installed by the windows
    .dialog_attribute_command = nullptr,  // installed by the windows
    .alert_command = nullptr,             // installed by the windows
    .help_command = nullptr,              // installed by the windows
    .menu_command = menu_command,
    .wait_command = wait_command,
    .debugger_command = debugger_command,
    .error_trap_set = error_trap_set,
    .namedset_command = namedset_command,
    .named_event_command = named_event_command,
    .analysis_command = analysis_command,
    .array_command = array_command,
    .db_command = nullptr,           // installed by the database layer
    .exec_bundle_command = nullptr,  // runtime bundles
    .channel_command = nullptr,      // installed by the channel layer
};

namespace {

// Bytes of the text argument of commands 34 and 35, with its NUL.
constexpr int TEXT_ARG_SIZE = PSTR_MAX_LEN + 2;

bool has_document_window(const CommandContext &c) {
  if (c.front != nullptr) return true;
  report_error(ERR_NO_DOCUMENT);
  return false;
}

bool in_worksheet(const CommandContext &c) { return c.active_kind == WINDOW_KIND_WORKSHEET; }

int no_such_command(CommandContext &) {
  report_error(ERR_UNKNOWN_COMMAND);
  return 0;
}

// The open statement's sub-command of a script's save dialog.
constexpr uint8_t OPEN_SAVE_DIALOG = 13;

// 0: open documents, scripts, help files and bundles; 13 is a script's
// save dialog.
int cmd_open(CommandContext &c) {
  if (c.offscreen) return 0;
  if (c.args[0] == OPEN_SAVE_DIALOG)
    return call_pending(pending_executors.file_save_dialog_command, c.args + 1);
  return call_pending(pending_executors.open_command, c.args, c.saved_pc);
}

// 1: save, or a file-selection box.
int cmd_save(CommandContext &c) {
  const int sub = c.args[0];
  if (c.offscreen && sub != 9) return 0;
  if (sub == 8) return call_pending(pending_executors.file_dialog_command, c.args + 1);
  WindowRecord *window = c.active;
  bool worksheet_wanted = false;
  if (sub == 2 || sub == 3 || sub == 4 || sub == 9) {
    window = c.front;
  } else if (sub == 5 || sub == 6) {
    window = sheet_front_view_window();
    worksheet_wanted = true;
  }
  if (window == nullptr) {
    report_error(worksheet_wanted ? ERR_NO_DOCUMENT : ERR_NO_WINDOW);
    return 0;
  }
  return call_pending(pending_executors.save_document, window, c.args);
}

int cmd_document_settings(CommandContext &c) {
  if (!has_document_window(c)) return 0;
  return call_pending(pending_executors.document_settings_command, c.args);
}

// 3: print the front worksheet or script editor.
int cmd_print(CommandContext &c) {
  const int sub = c.args[0];
  WindowRecord *window = sub == 5 || sub == 7 || sub == 10 ? sheet_front_view_window() : c.front;
  if (window == nullptr) return 0;
  switch (script_window_kind(window)) {
    case WINDOW_KIND_WORKSHEET:
      return call_pending(pending_executors.sheet_print_command, c.args);
    case WINDOW_KIND_SCRIPT_EDITOR:
      return call_pending(pending_executors.scriptwin_print_command, window, c.args);
    default:
      return 0;
  }
}

// 4: quit; 255 does nothing.
int cmd_quit(CommandContext &c) {
  const int mode = c.args[0];
  if (mode == 255) return 0;
  dispatch_hooks.quit(mode);
  return 1;
}

// 10 (and 5, whose own number is read as the sub-command): undo or redo.
int undo_at(CommandContext &c, const uint8_t *sub) {
  const bool allowed = in_worksheet(c) || operation_record.kind == OPREC_TEXT_EDIT ||
                       (c.front != nullptr && operation_record.kind > OPREC_NONE);
  if (!allowed) return 0;
  if (*sub != 5 && *sub != 6) return 0;
  return call_pending(pending_executors.undo_command);
}
int cmd_undo_short(CommandContext &c) { return undo_at(c, c.args - 1); }
int cmd_undo(CommandContext &c) { return undo_at(c, c.args); }

// The text commands 6 and 7 work on: an editor's or control's text, or the
// open in-cell entry of the front document window; null for the cells.
void *edit_target(const CommandContext &c) {
  if (pending_executors.edit_target_text == nullptr) return nullptr;
  return pending_executors.edit_target_text(in_worksheet(c) ? c.front : c.active, c.active_kind);
}

// Around a text operation in a worksheet window the window is the
// drawing port, set for the target text; all is put back afterwards.
class TextDrawingScope {
 public:
  TextDrawingScope(const CommandContext &c, void *text) {
    if (in_worksheet(c) && c.front != nullptr)
      dispatch_hooks.begin_text_drawing(c.front, text, &saved_);
  }
  ~TextDrawingScope() { dispatch_hooks.end_text_drawing(&saved_); }
  TextDrawingScope(const TextDrawingScope &) = delete;
  TextDrawingScope &operator=(const TextDrawingScope &) = delete;

 private:
  TextDrawingSaved saved_{};
};

// Script editors and palettes show their text with scroll bars.
void resync_text_window(const CommandContext &c) {
  if (c.active != nullptr &&
      (c.active_kind == WINDOW_KIND_SCRIPT_EDITOR || c.active_kind == WINDOW_KIND_PALETTE)) {
    dispatch_hooks.sync_scrollbars(c.active);
  }
}

// 7, on the bytes after the command (or after sub-command 7 of command 6).
int clear_at(CommandContext &c) {
  if (void *text = edit_target(c)) {
    int result;
    {
      TextDrawingScope drawing(c, text);
      result = call_pending(pending_executors.text_clear_selection, text, c.active);
    }
    resync_text_window(c);
    return result;
  }
  if (!in_worksheet(c)) return 0;
  int result = call_pending(pending_executors.sheet_clear_selection);
  if (result != 0) oprec_begin(OPREC_CLEAR);
  return result;
}
int cmd_clear(CommandContext &c) { return clear_at(c); }

// 6: cut, copy and paste of the edited text or of the cells.
int cmd_edit(CommandContext &c) {
  const uint8_t *block = c.args;
  const int sub = block[0];
  if (sub == 2 && block[1] == 7 && !in_worksheet(c)) {
    report_error(ERR_NOT_IN_WORKSHEET);
    return 0;
  }
  if (sub == 3 || sub == 4) return 1;
  if (sub == 7) {
    c.args = block + 1;
    return clear_at(c);
  }
  void *text = edit_target(c);
  if (text == nullptr) {
    if (!in_worksheet(c)) return 0;
    return call_pending(pending_executors.sheet_clipboard_command, block);
  }
  if (sub == 2 && block[1] != 0) return 0;
  if (sub == 2 && pending_executors.clip_offer_text != nullptr)
    pending_executors.clip_offer_text(1);
  int result;
  {
    TextDrawingScope drawing(c, text);
    result = call_pending(pending_executors.text_clipboard_command, text, sub, c.active);
  }
  resync_text_window(c);
  return result;
}

int cmd_select(CommandContext &c) {
  return call_pending(pending_executors.select_command, c.args, c.active_kind);
}

// 9: select from lists; an empty selection afterwards is an error.
int cmd_select_items(CommandContext &c) {
  if (!has_document_window(c)) return 0;
  if (pending_executors.select_items_command == nullptr) return command_not_available();
  int result = pending_executors.select_items_command(c.args);
  const SelectionItem *selection = c.front_view != nullptr ? &c.front_view->sel.head : nullptr;
  if (selection == nullptr || selection->kind == 0) {
    report_error(ERR_NOTHING_SELECTED);
    result = 0;
  }
  return result;
}

// 11: sub-command 2 copies a block between two ranges; the others fill the
// selection of a worksheet window.
int cmd_copy_fill(CommandContext &c) {
  const int sub = c.args[0];
  if (sub == 2) {
    const unsigned char *cursor = c.args + 1;
    RangeRef source{};
    RangeRef target{};
    if (!arg_as_range(&cursor, &source) || !arg_as_range(&cursor, &target)) return 0;
    if (source.document == nullptr || target.document == nullptr) return 0;
    range_normalize_sheets(&source, nullptr);
    range_normalize_sheets(&target, nullptr);
    return sheet_copy_block(&source.first_row, &source.first_column, source.document,
                            &source.first_sheet, &target.first_row, &target.first_column,
                            target.document, &target.first_sheet, 0);
  }
  if (!in_worksheet(c)) return 0;
  if (pending_executors.fill_command == nullptr) return command_not_available();
  const SelectionItem *selection = c.front_view != nullptr ? &c.front_view->sel.head : nullptr;
  const bool single = selection == nullptr || selection->next == nullptr;
  if (single && !undo_save_selection()) return 0;
  int result = pending_executors.fill_command(sub);
  if (single) oprec_begin(sub != 0 ? OPREC_FILL_DOWN : OPREC_FILL_RIGHT);
  return result;
}

// 12 and 13: insert or delete rows or columns at the selection.
int cmd_insert_delete(CommandContext &c, int insert) {
  if (!in_worksheet(c)) return 0;
  return call_pending(pending_executors.insert_delete_command, insert, 0);
}
int cmd_insert(CommandContext &c) { return cmd_insert_delete(c, 1); }
int cmd_delete(CommandContext &c) { return cmd_insert_delete(c, 0); }

// 14: the names command; its actions 7 and 8 are the picture statement,
// which checks for itself what it needs.
int cmd_name(CommandContext &c) {
  if (c.args[0] == PICTURE_ACTION_PLACE || c.args[0] == PICTURE_ACTION_TABLE)
    return exec_picture_command(c.args);
  if (!in_worksheet(c)) {
    report_error(ERR_NOT_IN_WORKSHEET);
    return 0;
  }
  return exec_names_command(c.args);
}

int cmd_attribute(CommandContext &c) {
  if (c.offscreen) return call_pending(pending_executors.gfx_set_context_attribute, c.args);
  return exec_attribute_command(c.args);
}

int cmd_recalc(CommandContext &c) {
  if (c.args[0] != RECALC_CMD_FOREGROUND && !has_document_window(c)) return 0;
  return recalc_command(c.args);
}

// Commands that need a document window and hand the block on.
template <int (*PendingExecutors::*Executor)(const uint8_t *)>
int with_document_window(CommandContext &c) {
  if (!has_document_window(c)) return 0;
  return call_pending(pending_executors.*Executor, c.args);
}

// Commands that hand the block on without a guard.
template <int (*PendingExecutors::*Executor)(const uint8_t *)>
int unguarded(CommandContext &c) {
  return call_pending(pending_executors.*Executor, c.args);
}

int cmd_object(CommandContext &c) {
  const bool exempt = c.args[0] == 7 && c.offscreen;
  if (!exempt && !has_document_window(c)) return 0;
  return call_pending(pending_executors.exec_object_command, c.args);
}

int cmd_put(CommandContext &c) {
  if (!has_document_window(c)) return 0;
  return exec_put_command(c.args);
}

// 24: the series fill, clear by kind, or insert and delete with a mode.
int cmd_clear_insert(CommandContext &c) {
  const int sub = c.args[0];
  if (sub == 12 || sub == 13) {
    if (!in_worksheet(c)) return 0;
    return call_pending(pending_executors.insert_delete_command, sub == 12 ? 1 : 0,
                        static_cast<int>(c.args[1]));
  }
  if (!has_document_window(c)) return 0;
  if (sub == 0) return call_pending(pending_executors.series_fill);
  // 1 formats, 2 formulas, 3 contents; the clear takes others as 2.
  return call_pending(pending_executors.clear_command, sub);
}

// 26: the interface option words, else the view settings.
int cmd_view(CommandContext &c) {
  const int sub = c.args[0];
  const int16_t value = c.args[1];
  switch (sub) {
    case 9:
    case 10:
    case 11:
      product_record.entry_options[sub - 9] = value;
      return 1;
    case 17:
      product_record.sheet_tab_option = value;
      dispatch_hooks.redraw_tab_bars(1);
      return 1;
    case 8:
    case 15:
      return call_pending(pending_executors.insert_text_command, c.args);
    default:
      return call_pending(pending_executors.view_command, c.args);
  }
}

int cmd_update(CommandContext &c) {
  return call_pending(pending_executors.update_command, c.args, c.active_kind);
}

// 30: controls, by the kind of the window they are in.
int control_in_window(WindowRecord *window, const uint8_t *block) {
  return call_pending(pending_executors.control_command_by_kind, window, block);
}
int cmd_control(CommandContext &c) { return exec_on_active_window(control_in_window, c.args, 0); }

int cmd_script(CommandContext &c) {
  return call_pending(pending_executors.script_command, c.args, c.active_kind, c.saved_pc);
}

// 34: run a line of script text; an empty text runs the front script
// editor's script.
int cmd_run_text(CommandContext &c) {
  // Each level keeps its own text: the line runs in place and may run
  // further lines.
  LenString argument[TEXT_ARG_SIZE];
  const unsigned char *cursor = c.args;
  if (!arg_as_string(&cursor, argument)) return 0;
  char *text = pstr_to_c_inplace(argument);
  if (text[0] != '\0') return run_script_text(text);
  WindowRecord *editor = event_window_hooks.find(WINDOW_KIND_SCRIPT_EDITOR);
  if (editor == nullptr) return 0;
  return call_pending(pending_executors.script_compile_and_run, editor);
}

// 35: a message box; an error value shows as its message text.
int cmd_message(CommandContext &c) {
  LenString argument[TEXT_ARG_SIZE];
  const unsigned char *cursor = c.args;
  arg_eval_depth++;
  if (arg_as_string(&cursor, argument)) {
    user_hooks.ask(pstr_to_c_inplace(argument), MSGBOX_INFO);
  }
  arg_eval_depth--;
  return 1;
}

// 37: the default rectangle of new windows, given in twips.
int cmd_window_rect(CommandContext &c) {
  const unsigned char *cursor = c.args;
  ArgRect rect{};
  if (!arg_as_rect(&cursor, &rect)) return 0;
  default_window_rect[0] = scale_by_dpi(rect.top_left.vertical, screen_dpi_vertical);
  default_window_rect[1] = scale_by_dpi(rect.top_left.horizontal, screen_dpi_horizontal);
  default_window_rect[2] = scale_by_dpi(rect.bottom_right.vertical, screen_dpi_vertical);
  default_window_rect[3] = scale_by_dpi(rect.bottom_right.horizontal, screen_dpi_horizontal);
  return 1;
}

// 38: international settings, read with the statement argument decoders.
int cmd_international(CommandContext &c) {
  static const IntlArgReaders readers = {arg_as_string, arg_as_int16, arg_as_value};
  return intl_command_with(c.args, &readers);
}

// 40: the debugger statement.
int cmd_debugger(CommandContext &c) {
  const int sub = c.args[0];
  if (sub == 3 && !debugger_active()) return 1;
  if (sub == 7) return call_pending(pending_executors.error_trap_set, c.args + 1);
  if ((debugger_state & DEBUG_ARMED) || product_mode() > 2) {
    return call_pending(pending_executors.debugger_command, c.args);
  }
  return report_unavailable_in_mode(MSG_CMD_REFUSED);
}

int cmd_retired(CommandContext &) {
  report_error(ERR_COMMAND_RETIRED);
  return 0;
}

int windows_operation(WindowRecord *window, const uint8_t *block) {
  return call_pending(pending_executors.apply_to_windows, window, block);
}
int cmd_apply_to_windows(CommandContext &c) {
  return exec_on_active_window(windows_operation, c.args, 1);
}

template <int Message>
int refused(CommandContext &) {
  return report_unavailable_in_mode(Message);
}

}  // namespace

const CommandFn command_table[CMD_LAST + 1] = {
    cmd_open,                                                      // 0
    cmd_save,                                                      // 1
    cmd_document_settings,                                         // 2
    cmd_print,                                                     // 3
    cmd_quit,                                                      // 4
    cmd_undo_short,                                                // 5
    cmd_edit,                                                      // 6
    cmd_clear,                                                     // 7
    cmd_select,                                                    // 8
    cmd_select_items,                                              // 9
    cmd_undo,                                                      // 10
    cmd_copy_fill,                                                 // 11
    cmd_insert,                                                    // 12
    cmd_delete,                                                    // 13
    cmd_name,                                                      // 14
    cmd_attribute,                                                 // 15
    cmd_recalc,                                                    // 16
    with_document_window<&PendingExecutors::doc_ranges_command>,   // 17
    with_document_window<&PendingExecutors::data_table_command>,   // 18
    with_document_window<&PendingExecutors::query_range_command>,  // 19
    with_document_window<&PendingExecutors::analysis_command>,     // 20
    cmd_object,                                                    // 21
    with_document_window<&PendingExecutors::chart_attr_command>,   // 22
    cmd_put,                                                       // 23
    cmd_clear_insert,                                              // 24
    with_document_window<&PendingExecutors::sheet_size_command>,   // 25
    cmd_view,                                                      // 26
    cmd_update,                                                    // 27
    unguarded<&PendingExecutors::menu_command>,                    // 28
    unguarded<&PendingExecutors::exec_window_command>,             // 29
    cmd_control,                                                   // 30
    unguarded<&PendingExecutors::wait_command>,                    // 31
    unguarded<&PendingExecutors::help_command>,                    // 32
    cmd_script,                                                    // 33
    cmd_run_text,                                                  // 34
    cmd_message,                                                   // 35
    unguarded<&PendingExecutors::exec_graphics_command>,           // 36
    cmd_window_rect,                                               // 37
    cmd_international,                                             // 38
    unguarded<&PendingExecutors::name_registry_command>,           // 39
    cmd_debugger,                                                  // 40
    cmd_retired,                                                   // 41
    cmd_apply_to_windows,                                          // 42
    no_such_command,                                               // 43
    unguarded<&PendingExecutors::alert_command>,                   // 44
    refused<MSG_CMD_REFUSED>,                                      // 45
    refused<MSG_DEVICE_NOT_AVAILABLE>,                             // 46
    refused<MSG_FILE_TYPE_NOT_AVAILABLE>,                          // 47
    unguarded<&PendingExecutors::array_command>,                   // 48
    unguarded<&PendingExecutors::namedset_command>,                // 49
    unguarded<&PendingExecutors::named_event_command>,             // 50
    unguarded<&PendingExecutors::page_setup_command>,              // 51
    unguarded<&PendingExecutors::db_command>,                      // 52
    refused<MSG_CONNECTION_NOT_AVAILABLE>,                         // 53
    refused<MSG_FEATURE_NOT_AVAILABLE>,                            // 54
    no_such_command,                                               // 55
    refused<MSG_FEATURE_NOT_AVAILABLE>,                            // 56
    unguarded<&PendingExecutors::exec_bundle_command>,             // 57
    refused<MSG_CMD_REFUSED>,                                      // 58
    unguarded<&PendingExecutors::channel_command>,                 // 59
    unguarded<&PendingExecutors::sheet_command>,                   // 60
};
