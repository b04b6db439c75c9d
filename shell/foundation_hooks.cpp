/*
 * Connects the lower layers to the shell by filling the hook tables and function pointers they
 * call through. shell_install_foundation_hooks does all the connecting: it sets single slots,
 * assigns whole tables, calls the install functions of other modules and adds function lists for
 * scripts. The small functions before it adapt shell variables and calls to the signatures of the
 * slots. They read shell state such as app_shell, menu_bar_widget and interrupt_flag when they are
 * called, not when they are installed, so later changes to it are seen.
 */
#include "shell/foundation_hooks.h"

#include "charts/chart_functions.h"
#include "charts/chart_host_hooks.h"
#include "db/db_command.h"
#include "db/db_functions.h"
#include "db/db_hooks.h"
#include "docfile/model_hooks.h"
#include "docfile/window_save_hooks.h"
#include "extern/addin_vectors.h"
#include "extern/boundin.h"
#include "extern/browser.h"
#include "extern/bundle.h"
#include "extern/channel_functions.h"
#include "extern/channels.h"
#include "extern/extern_hooks_install.h"
#include "extern/externals.h"
#include "formats/lotus/lotus_prompt.h"
#include "formula/function_table.h"
#include "formula/pages.h"
#include "formula/view_measure_hooks.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/url.h"
#include "graphics/arrow_hook.h"
#include "graphics/img_decode.h"
#include "graphics/pict_record.h"
#include "graphics/screen_pixel_hooks.h"
#include "help/help_command.h"
#include "objects/arrow_head.h"
#include "objects/control_cell_link.h"
#include "objects/control_hooks_install.h"
#include "objects/object_command.h"
#include "objects/object_copy.h"
#include "objects/object_file_install.h"
#include "objects/object_items.h"
#include "objects/object_list.h"
#include "objects/object_selection_answers.h"
#include "objects/object_window_install.h"
#include "objects/text_find.h"
#include "objects/window_items.h"
#include "print/ps_document.h"
#include "print/range_picture.h"
#include "script/dispatch.h"
#include "script/script_events.h"
#include "script/script_object.h"
#include "sheet/clip.h"
#include "sheet/repaint.h"
#include "sheet/sheet_view.h"
#include "sheet/user_hooks.h"
#include "sheet/window_kind.h"
#include "sheetwin/analysis_selection.h"
#include "sheetwin/debugger_palette_text.h"
#include "sheetwin/dispatch_hooks_install.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/object_painter.h"
#include "sheetwin/open_hooks.h"
#include "sheetwin/page_functions.h"
#include "sheetwin/repaint.h"
#include "sheetwin/script_slots.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_close.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/view_command.h"
#include "sheetwin/view_hooks_install.h"
#include "sheetwin/view_measures.h"
#include "sheetwin/view_range_function.h"
#include "shell/analysis_dialog.h"
#include "shell/app_shell.h"
#include "shell/caret.h"
#include "shell/clip_impl.h"
#include "shell/colour_functions.h"
#include "shell/colour_mixer.h"
#include "shell/cursor.h"
#include "shell/db_platform.h"
#include "shell/debugger_loop.h"
#include "shell/debugger_windows.h"
#include "shell/document_executors.h"
#include "shell/event_functions.h"
#include "shell/event_loop.h"
#include "shell/expose_events.h"
#include "shell/file_dialog.h"
#include "shell/focused_text.h"
#include "shell/font_functions.h"
#include "shell/form_dialog.h"
#include "shell/goto_box.h"
#include "shell/help_search_dialog.h"
#include "shell/input_sources.h"
#include "shell/link_dialog.h"
#include "shell/lotus_prompt_box.h"
#include "shell/menu_item_style.h"
#include "shell/menu_model_hooks.h"
#include "shell/menu_state_source.h"
#include "shell/message_box.h"
#include "shell/message_box_function.h"
#include "shell/message_box_motif.h"
#include "shell/motif_box_print.h"
#include "shell/named_entry_functions.h"
#include "shell/named_event_triggers.h"
#include "shell/namedset_windows.h"
#include "shell/net_wait_box.h"
#include "shell/notice.h"
#include "shell/platform_hooks.h"
#include "shell/popup.h"
#include "shell/print_dialog.h"
#include "shell/process_start.h"
#include "shell/scroll_copy.h"
#include "shell/sort_dialog.h"
#include "shell/splash.h"
#include "shell/system_info.h"
#include "shell/ui_settings_functions.h"
#include "shell/user_interrupt.h"
#include "shell/window_commands.h"
#include "shell/window_create.h"
#include "shell/window_executors.h"
#include "shell/window_find_install.h"
#include "shell/window_info.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"
#include "shell/x_events.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// Just reads the flag, which raise_interrupt sets; poll_interrupt calls poll_user_interrupt
// instead of looking at the flag itself.
bool interrupt_pending() { return interrupt_flag != 0; }
bool poll_interrupt() { return poll_user_interrupt() != 0; }
void show_busy() { set_cursor_kind(CURSOR_BUSY); }
bool window_being_defined() { return defining_window != nullptr; }

// The hook passes the arguments alone; the first two parameters of browser_remote_control are
// fixed at null and 0.
int browser_remote(const char *const *args) { return browser_remote_control(nullptr, 0, args); }

int product_variant() { return app_product_variant; }
void set_option_word(uint16_t word) { app_option_word = word; }

// Replaces the title held in app_title_resource, which owns its string. The copy is made before
// the old title is freed, so when memory runs out the old one stays and the answer is 0. The size
// is the length byte plus one for the terminator: 6 bytes for a title of 5 characters.
int set_window_title(const LenString *title) {
  auto *copy = static_cast<char *>(mem_alloc_raw(title[0] + 1u));
  if (copy == nullptr) return 0;
  pstr_to_c_buf(title, copy);
  mem_free_and_null(&app_title_resource);
  app_title_resource = copy;
  return 1;
}

void *top_shell() { return app_shell; }

// Gives the caller a new record to be released through free_picture, or null. When the allocation
// fails the test stops at its first half and the null pointer itself is returned, with no
// decoding. After a failed decode both the contents and the record are freed.
PictRecord *decode_picture(const uint8_t *data, int32_t length) {
  // Zeroed, so that pict_free finds no stray values in a record that the decoder left partly
  // filled.
  auto *picture = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  if (picture == nullptr || img_decode_memory(picture, data, length) == IMG_OK) return picture;
  pict_free(picture);
  mem_free_and_null(&picture);
  return nullptr;
}

// The contents go first, since they are reached through the record. Only the local pointer is
// nulled; the caller's copy must not be used afterwards.
void free_picture(PictRecord *picture) {
  pict_free(picture);
  mem_free_and_null(&picture);
}

int ask_user(const char *text, int buttons) { return win_message_box(text, nullptr, buttons); }
bool busy_suppressed() { return busy_cursor_suppressed != 0; }
bool input_waiting() { return x_events_pending() != 0; }
void raise_interrupt() { interrupt_flag = 1; }

// The front window of `document`, or null.
WindowRecord *front_window_of(const WorksheetDocument *document) {
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) {
    if (w->document == document) return w;
  }
  return nullptr;
}

// Goes through the windows from the front and returns the first document that `match` accepts, so
// a document without a window is not found. One with several windows may be tested more than once.
// `context` is handed to `match` unread.
const WorksheetDocument *shown_document(bool (*match)(const WorksheetDocument *, const void *),
                                        const void *context) {
  for (const WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) {
    if (w->document != nullptr && match(w->document, context)) return w->document;
  }
  return nullptr;
}

// The kind is tested on the document's front window alone; for another kind, or with no window at
// all, nothing happens.
void reveal_document(const WorksheetDocument *document) {
  WindowRecord *window = front_window_of(document);
  if (window != nullptr &&
      (window->kind == WINDOW_KIND_WORKSHEET || window->kind == WINDOW_KIND_SCRIPT_EDITOR))
    win_reveal(window);
}

void repaint_active_now() {
  if (WindowRecord *window = find_window(WIN_SELECT_ACTIVE)) {
    win_repaint_now(window);
  } else {
    // With no active window to repaint, the waiting expose events are handled instead.
    process_expose_events();
  }
}

// The printing box lives under the main window; before it exists pages
// print without one.
int print_progress_show(int page) { return menu_bar_widget == nullptr ? 1 : print_box_show(page); }
// Answers 1 without a main window, just as print_progress_show does, so that both treat a missing
// box alike.
int print_progress_update(int page) {
  return menu_bar_widget == nullptr ? 1 : print_box_update(page);
}
// Its address is handed to ps_progress_install, so it has to be an object that lasts as long as
// the program, not a local one.
const PsProgressOps print_progress = {print_progress_show, print_progress_update, print_box_hide};

}  // namespace

// Assigning a whole table, as for user_hooks or repaint_hooks, overwrites every slot in it. A call
// that sets a single slot of such a table must therefore come after the assignment, or its slot is
// lost.
void shell_install_foundation_hooks() {
  model_hooks_install();
  sqlval_install_locale_hooks();
  chart_install_host_hooks();
  // Set slot by slot through a reference, so slots not named here keep the values they had.
  FoundationHooks &hooks = foundation_hooks;
  hooks.message_box = win_message_box;
  hooks.interrupt_pending = interrupt_pending;
  hooks.poll_interrupt = poll_interrupt;
  hooks.show_busy = show_busy;
  hooks.window_being_defined = window_being_defined;
  hooks.find_bundle_holding = find_bundle_holding;
  hooks.open_bundle_entry = open_bundle_entry;
  hooks.open_bundle = open_bundle;
  hooks.close_bundle_by_name = close_bundle_by_name;
  hooks.remove_input = event_remove_input;
  hooks.browser_remote = browser_remote;
  hooks.product_variant = product_variant;
  hooks.set_option_word = set_option_word;
  hooks.set_window_title = set_window_title;
  db_hooks.top_shell = top_shell;
  // This and free_picture belong together: the record is allocated in the one and freed in the
  // other, so replace both or neither.
  db_hooks.decode_picture = decode_picture;
  db_hooks.free_picture = free_picture;
  db_hooks.busy_begin = platform_busy_begin;
  db_hooks.busy_end = platform_busy_end;
  db_hooks.progress = platform_progress_callback;
  db_hooks.db_setting = platform_db_setting;
  db_hooks.db_text_a = platform_db_text_a;
  db_hooks.db_text_b = platform_db_text_b;
  db_hooks.info_text_1 = platform_db_info_text_1;
  db_hooks.info_text_2 = platform_db_info_text_2;
  db_hooks.info_number = platform_db_info_number;
  db_hooks.object_decode = platform_object_decode;
  db_function_hook = db_functions;
  exec_install_db_command(db_command);
  exec_install_channel_command(channel_command);
  net_wait_box_install();
  exec_install_bundle_command(exec_bundle_command);
  // Unlike the hooks around them, these two functions are called right here and their results are
  // stored.
  boundin_list.services = addin_services();
  boundin_list.callbacks = addin_callbacks();
  externals_install_script_file_hooks();
  lotus_prompt_runner = lotus_prompt_script;
  // The initialisers must follow the order in which the slots are declared, so a new slot goes in
  // at its place in the struct. Slots left out get their default value. The lambdas capture
  // nothing, which lets them convert to plain function pointers; those taking a SheetView pass on
  // its window and read it untested, so the view must not be null.
  user_hooks = {
      .ask = ask_user,
      .notice = win_notice,
      .choose_file_to_open = file_dialog_open,
      .choose_file_to_save = file_dialog_run,
      .choose_colour = colour_mixer_run,
      .set_cursor = set_cursor_kind,
      .busy_suppressed = busy_suppressed,
      .input_waiting = input_waiting,
      .repaint_exposed = process_expose_events,
      .raise_interrupt = raise_interrupt,
      .choose_text = popup_text_choices,
      .choose_marker = popup_markers,
      .choose_pattern = popup_patterns,
      .choose_line_width = popup_line_widths,
      .choose_palette_colour = popup_colours,
      .open_help = help_open_document,
      .beep = app_beep,
      .shown_document = shown_document,
      .reveal = reveal_document,
      .repaint_active_now = repaint_active_now,
      .repaint_all_now = [] { win_repaint_now(nullptr); },
      .retitle = sheetwin_retitle_document,
      .ask_go_to = [](SheetView *view) { goto_box_ask(view->window); },
      .ask_sort = [](SheetView *view) { sort_dialog_ask(view->window); },
      .ask_control_link = [](SheetView *view) { link_dialog_ask(view->window); },
      .ask_text = form_ask_text,
      .place_pointer_box = [](SheetView *view,
                              int show) { sheetwin_place_pointer_box(view->window, show); },
  };
  // Again a whole table. The two lambdas turn the view that the sheet layer knows into the window
  // that the sheetwin functions take, so they too need a view that is not null.
  repaint_hooks = {
      .update_windows = sheetwin_update_all,
      .update_window = [](SheetView *view, int force) { sheetwin_update(view->window, force); },
      .invalidate_areas = sheetwin_invalidate_areas,
      .reshow_selection = [](SheetView *view) { sheetwin_reshow_selection(view->window); },
      .relayout_windows = doc_relayout_windows,
  };
  clip_selections = clip_x_selections;
  // The table is given by address, so a change made to clip_held_ops later is seen through the
  // pointer.
  clip_ops = &clip_held_ops;
  window_toolkit_hooks = window_toolkit_motif;
  // Names the XBM and XPM decoders alone; any other slot of the table takes its default value.
  img_toolkit_decoders = {.xbm = img_decode_xbm, .xpm = img_decode_xpm};
  box_ops = native_box_ops;
  cursor_ops = system_cursor_ops;
  // The caret's drawing and its forgetting of a port are installed together: caret_draw works on
  // ports, and caret_forget_port is the one called when a port is closed.
  screen_pixel_hooks = {.window_port = win_port,
                        .scroll_copy = scroll_copy_pixels,
                        .draw_caret = caret_draw,
                        .port_closed = caret_forget_port};
  menu_style_source = menu_style_table;
  gfx_set_arrow_drawer(draw_arrow_line);
  sheetwin_set_object_painter(sheet_draw_objects);
  named_event_triggers_install();
  objsel_install_answers();
  objects_install_window_hooks();
  text_live_refs_install();
  objects_install_file_hooks();
  menu_model_hooks_install();
  menu_state_source_install();
  script_slots_install();
  sheetwin_install_open_hooks();
  // These four are set in one assignment, which replaces whatever the table held before.
  window_save_hooks = {.notify_save = win_notify_save,
                       .set_options = win_set_save_options,
                       .request_close = win_request_close,
                       .close_worksheet = sheetwin_close};
  sheetwin_install_view_hooks();
  extern_install_hooks();
  objects_install_control_hooks();
  objects_install_free_hooks();
  objects_install_copy_hooks();
  sheetwin_install_dispatch_hooks();
  shell_install_window_find_hooks();
  debugger_palette_text_install();
  debugger_loop_install();
  debugger_windows_install();
  // The roles go by position: the command for opening comes first, the one for saving second.
  exec_install_file_dialogs(file_open_dialog_command, file_save_dialog_command);
  window_executors_install();
  document_executors_install();
  // Static because help_install_about_box receives its address, and a local object would be gone
  // after this function returns. The lambda fixes the argument of show_splash at 1.
  static const HelpAboutBox about_box = {[] { return show_splash(1); }, splash_load_picture};
  help_install_about_box(&about_box);
  namedset_windows_install();
  sheetwin_install_analysis_hooks();
  print_dialogs_install();
  help_search_dialog_install();
  analysis_dialog_install();
  ps_progress_install(&print_progress);
  print_install_model_hooks();
  object_command_install();
  // Adds the rows that map function codes to the functions behind them. The font and focused text
  // lists build their codes from the same base, OP_PAGE239_BASE, with the ids 76, 109 and 121 for
  // fonts and 140 for the focused text, so a new row on that base needs an id that no other row
  // uses.
  function_table_install(&chart_function_list);
  function_table_install(&channel_function_list);
  function_table_install(&colour_function_list);
  function_table_install(&font_function_list);
  function_table_install(&event_function_list);
  function_table_install(&ui_settings_function_list);
  function_table_install(&focused_text_function_list);
  function_table_install(&page_function_list);
  function_table_install(&view_range_function_list);
  function_table_install(&window_item_function_list);
  function_table_install(&named_entry_function_list);
  function_table_install(&system_info_function_list);
  function_table_install(&window_info_function_list);
  function_table_install(&message_box_function_list);
  // Sets one slot and leaves any others in view_measure_hooks as they are.
  view_measure_hooks.measures = sheetwin_view_measures;
}
