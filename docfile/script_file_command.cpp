#include "docfile/script_file_command.h"

#include <cstring>

#include "data/messages.h"
#include "docfile/script_file_hooks.h"
#include "docfile/window_open_hooks.h"
#include "formula/rt_modules.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/mode_refusal.h"
#include "script/args.h"
#include "script/debugger.h"
#include "script/event_window_hooks.h"
#include "script/recorder.h"
#include "script/run_script.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_settings_word.h"
#include "script/script_use.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "sheet/user_hooks.h"
#include "sheet/window_kind.h"

namespace {

// Load options of the sub-commands. While the debugger watches scripts
// they are compiled for it and keep their source.
constexpr uint32_t LOAD_AND_RUN =
    SCRIPT_LOAD_CLOSE_UNHELD | SCRIPT_LOAD_RUN | SCRIPT_LOAD_LIST | SCRIPT_LOAD_NO_SOURCE;
constexpr uint32_t LOAD_ONLY = SCRIPT_LOAD_NO_NAME_ALT | SCRIPT_LOAD_CLOSE_UNHELD |
                               SCRIPT_LOAD_EDITOR | SCRIPT_LOAD_TAKE_USE | SCRIPT_LOAD_LIST |
                               SCRIPT_LOAD_NO_SOURCE;
constexpr uint32_t DEBUGGING_ADDS = SCRIPT_LOAD_DEBUG, DEBUGGING_REMOVES = SCRIPT_LOAD_NO_SOURCE;
// Converting: the file record kept for the written copy; compiled for the
// debugger (mode 2) or marked as not debuggable.
constexpr uint32_t CONVERT_DEBUGGABLE = 0x088810, CONVERT_PLAIN = 0x180810;
// Options of sub-command 17: a second file, debugging information, and
// source kept for the debugger.
constexpr uint32_t LOAD_BOUND = 0x20000;
constexpr uint8_t OPTION_END = 0, OPTION_BIND = 1, OPTION_DEBUG = 2, OPTION_DEBUG_SOURCE = 3;
// Load options of an edited script: kept off the script list while
// temporary scripts are; named for its object (no file of its own) or
// for its document.
constexpr uint32_t EDIT_LISTED = 89, EDIT_UNLISTED = 81;
constexpr uint32_t EDIT_FOR_OBJECT = 0x40000, EDIT_FOR_DOCUMENT = 0x0200;
// A script kept loaded until released by name.
constexpr uint32_t KEPT_LOADED = SCRIPT_LOAD_EDITOR;
// The script's option bits that forbid keeping it as text only.
constexpr uint32_t TEXT_ONLY_FORBIDDEN = 0x40200;

// Editor windows the statement opens: for editing, never run.
constexpr int EDITOR_OPTIONS = 4106;
constexpr int EDITOR_KIND = 7;
constexpr uint32_t EDITOR_SET_MASK = 0x100000;
constexpr uint32_t EDITOR_CLEAR_MASK = 0xFFEFFFFF;

constexpr int ERR_NO_SCRIPT_WINDOW = 60;
constexpr int ERR_DEBUGGER_NOT_RUNNING = 94;
constexpr int ERR_TEXT_ONLY_FORBIDDEN = 135;
constexpr int ERR_RECORDING_REFUSED = 1932;
constexpr int ERR_NO_SCRIPTS_IN_WINDOW = 409;

// Set by sub-command 9.
int trace_level;

// The front script-editor window, or null.
WindowRecord *active_editor() { return event_window_hooks.find(WINDOW_KIND_SCRIPT_EDITOR); }

uint32_t debugging_options(uint32_t options) {
  return debugger_watches_scripts() ? (options | DEBUGGING_ADDS) & ~DEBUGGING_REMOVES : options;
}

ScriptObject *load_named(const LenString *name, uint32_t options) {
  return script_load(name, options, nullptr, nullptr, nullptr, SCRIPT_VERSION_CURRENT, 0, nullptr);
}

// Sub-command 0: a script called from a running one continues in the
// loaded script, so the dispatcher's saved position becomes the loader's.
// A script open in an editor runs as the editor shows it (the file may
// hold an older text, and the loaded script would refuse a second load).
int load_and_run(const uint8_t **cursor, const uint8_t **saved_pc) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  ScriptObject *edited = script_find_by_title(name);
  if (edited != nullptr && scriptwin_of_script(edited) != nullptr) {
    return script_compile_and_run(edited);
  }
  if (saved_pc != nullptr) vm_pc = *saved_pc;
  if (load_named(name, debugging_options(LOAD_AND_RUN)) == nullptr) return 0;
  if (saved_pc != nullptr) *saved_pc = vm_pc;
  return 1;
}

// Sub-command 17's options, up to the end byte; unknown kinds are passed
// over. The second file's name goes to `bound` (empty without one).
bool read_load_options(const uint8_t **cursor, uint32_t *options, LenString *bound) {
  for (;;) {
    switch (arg_raw_byte(cursor)) {
      case OPTION_END:
        return true;
      case OPTION_BIND:
        if (!arg_as_string(cursor, bound)) return false;
        *options |= LOAD_BOUND;
        break;
      case OPTION_DEBUG:
        *options = (*options | SCRIPT_LOAD_DEBUG) & ~SCRIPT_LOAD_NO_SOURCE;
        break;
      case OPTION_DEBUG_SOURCE:
        *options |= SCRIPT_LOAD_DEBUG_SOURCE;
        break;
      default:
        break;
    }
  }
}

// Sub-commands 2 and 17: a script file loaded, for 17 with options and
// bound to a second file (a refusal lets the script go).
int load(const uint8_t **cursor, bool with_options) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  uint32_t options = debugging_options(LOAD_ONLY);
  LenString bound[PSTR_MAX_LEN + 2] = {0};
  if (with_options && !read_load_options(cursor, &options, bound)) return 0;
  ScriptObject *script = load_named(name, options);
  if (script == nullptr) return 0;
  if (bound[0] != 0 && !script_save_window(bound, script)) {
    script_release(&script);
    return 0;
  }
  return 1;
}

// Sub-command 1: a script file written to another file in the current
// form, without its source for mode 0. Answers 0 whatever happens.
int convert(const uint8_t **cursor) {
  LenString source[PSTR_MAX_LEN + 2], destination[PSTR_MAX_LEN + 2];
  uint8_t mode = 0;
  if (!arg_as_string(cursor, source) || !arg_as_string(cursor, destination) ||
      !arg_as_byte(cursor, &mode)) {
    return 0;
  }
  ScriptObject *script = load_named(source, mode == 2 ? CONVERT_DEBUGGABLE : CONVERT_PLAIN);
  if (script == nullptr) return 0;
  // The load options go (the linked state stays), and it is written in
  // the file form, not as text.
  script->flags &= SCRIPT_LINKED;
  script->text_form = 0;
  if (script_save_window(destination, script) && mode == 0) {
    mem_free_and_null(&script->source);
    script->source = static_cast<char *>(mem_alloc_zero(1));
    script->source_length = script->source != nullptr ? 1 : 0;
  }
  script_write_file(script, 0);
  script_release(&script);
  return 0;
}

// Sub-command 4: a script file opened for editing.
int open_in_editor(const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  return window_open_hooks.open_script(name, name, nullptr, nullptr, EDITOR_OPTIONS, nullptr,
                                       EDITOR_KIND, EDITOR_SET_MASK, EDITOR_CLEAR_MASK);
}

// Sub-command 8: a kept-loaded script released by its file name or path.
int release_named(const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  for (ScriptObject *s = script_list; s != nullptr; s = s->next) {
    const LenString *base = s->file.base_name, *path = s->file.full_path;
    const bool named = (base != nullptr && pstr_compare_nocase(base, name) == 0) ||
                       (path != nullptr && pstr_compare_nocase(path, name) == 0);
    if (!named) continue;
    if (!(s->flags & KEPT_LOADED)) return 0;
    s->flags &= ~KEPT_LOADED;
    script_release(&s);
    return 1;
  }
  return 0;
}

// The error of sub-command 11, 12, 21 or 22, formatted with the name.
void report_external(int n, const LenString *name) {
  char text[2 * PSTR_MAX_LEN + 2];
  char c_name[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(n), pstr_to_c(name, c_name));
  report_error_cstr(text, n);
}

// Sub-commands 11, 12, 21, 22: a listed real-time module counts as loaded
// (loading and unloading it succeed at once).
int external(int sub, const uint8_t **cursor) {
  const bool unload = sub == 12 || sub == 22;
  const bool server = sub == 21 || sub == 22;
  const int error = sub == 11   ? ERR_LIBRARY_NOT_LOADED
                    : sub == 12 ? ERR_LIBRARY_NOT_UNLOADED
                    : sub == 21 ? ERR_SERVER_NOT_STARTED
                                : ERR_SERVER_NOT_STOPPED;
  LenString name[PSTR_MAX_LEN + 2] = {0};
  if (!arg_as_string(cursor, name) || name[0] == 0) {
    report_external(error, name);
    return 0;
  }
  if (rt_module_is_loaded(name)) return 1;
  LenString full[PSTR_MAX_LEN + 2] = {0};
  if (server) pstr_append(full, msg_lookup(MSG_RT_SERVER_PREFIX));
  pstr_append(full, name);
  const int done =
      unload ? script_file_hooks.unload_external(full) : script_file_hooks.load_external(full);
  if (done != 0) return 1;
  report_external(error, name);
  return 0;
}

// Sub-commands 5 and 15: the front editor's script compiled with `mode`.
int compile_active(int mode) {
  WindowRecord *editor = active_editor();
  ScriptObject *script = scriptwin_script(editor);
  if (script == nullptr) return 0;
  return script_compile_window(script, mode);
}

// Sub-command 6: 0 stops recording, 1 records into the front editor, 2
// and above append the joined texts with mode - 2.
int record(const uint8_t **cursor) {
  uint8_t mode = arg_raw_byte(cursor);
  WindowRecord *editor = active_editor();
  if (mode != 0 && editor == nullptr) {
    report_error(ERR_NO_SCRIPT_WINDOW);
    return 0;
  }
  if (mode != 0 && !report_unavailable_in_runtime(ERR_RECORDING_REFUSED)) return 0;
  if (mode <= 1) {
    recorder_set_window(mode, editor);
    return mode == 0 ? 1 : recorder_target != nullptr;
  }
  char *text = nullptr;
  long length = 0;
  if (!arg_join_texts(cursor, &text, &length, 2)) return 0;
  recorder_append(text, mode - 2);
  mem_free_and_null(&text);
  return 1;
}

// A script set into an item's slot belongs to the current document (and
// its object) and is saved in the document's form.
void adopt(ScriptObject *script, void *object) {
  if (script == nullptr) return;
  script->text_form = 0;
  script->owner_document = current_document;
  script->owner_object = object;
  scriptwin_update_title(script, nullptr);
}

int attach_to_item(const ScriptSlotItem &item, void *data) {
  if (item.building) return 1;
  const uint8_t *cursor = *static_cast<const uint8_t *const *>(data);
  if (!arg_run_script(&cursor, item.slot)) return 0;
  adopt(*item.slot, item.object);
  return 1;
}

bool has_control_scripts(int kind) {
  return kind == WINDOW_KIND_MODAL_DIALOG || kind == WINDOW_KIND_DOC_DIALOG ||
         kind == WINDOW_KIND_MODELESS_DIALOG || kind == WINDOW_KIND_DOC_DIALOG_ALT ||
         kind == WINDOW_KIND_PALETTE;
}

// The editor title of a document's own script: its file name and the word
// for a script.
void document_title(const WorksheetDocument *document, LenString *out) {
  if (document->stream.base_name != nullptr) pstr_append(out, document->stream.base_name);
  static const LenString blank[2] = {1, ' '};
  pstr_append(out, blank);
  pstr_append(out, msg_lookup(MSG_SCRIPT_UNNAMED));
}

int edit_item(const ScriptSlotItem &item, void *) {
  WorksheetDocument *document = current_document;
  ScriptObject *held = *item.slot;
  ScriptWindow *shown = held != nullptr ? scriptwin_editor_of(held) : nullptr;
  if (shown != nullptr && shown->document == document)
    return shown->ui->bring_to_front(shown) ? 1 : 0;
  uint32_t options =
      (script_settings_word & SCRIPT_SETTINGS_TEMP_OFF_LIST) != 0 ? EDIT_UNLISTED : EDIT_LISTED;
  options |= item.object != nullptr ? EDIT_FOR_OBJECT : EDIT_FOR_DOCUMENT;
  // An object's script takes its title from its object once it has one.
  LenString title[PSTR_MAX_LEN + 2] = {0};
  if (item.object == nullptr) document_title(document, title);
  const LenString no_path[1] = {0};
  if (!window_open_hooks.open_script(title, no_path, document, item.slot, static_cast<int>(options),
                                     nullptr, EDITOR_KIND, EDITOR_SET_MASK, EDITOR_CLEAR_MASK)) {
    return 0;
  }
  if (held == nullptr && *item.slot != nullptr) {
    (*item.slot)->owner_document = document;
    (*item.slot)->owner_object = item.object;
    scriptwin_update_title(*item.slot, nullptr);
  }
  return 1;
}

// Sub-command 3: the script argument given to the selected items of the
// worksheet window, or to the controls of the dialogs of the active
// window's kind. The last attachment's result.
int attach(const uint8_t **cursor) {
  WindowRecord *window = event_window_hooks.find(SCRIPT_WINDOW_COMMAND_TARGET);
  if (window == nullptr) {
    report_error(ERR_NO_WINDOW);
    return 0;
  }
  const int kind = script_window_kind(window);
  if (kind == WINDOW_KIND_WORKSHEET) {
    const uint8_t *script = *cursor;
    return script_file_hooks.each_selected_slot(attach_to_item, &script);
  }
  if (has_control_scripts(kind)) return script_file_hooks.bind_control_scripts(cursor, kind);
  report_error_named(script_window_name(window), ERR_NO_SCRIPTS_IN_WINDOW);
  return 0;
}

// Sub-command 10: the scripts of the selected items in editor windows.
int edit_selected() {
  if (current_document == nullptr) {
    report_error(ERR_NO_WINDOW);
    return 0;
  }
  return script_file_hooks.each_selected_slot(edit_item, nullptr);
}

// Sub-command 16: the debugger, or script text run.
int debug(const uint8_t **cursor) {
  const uint8_t kind = arg_raw_byte(cursor);
  switch (kind) {
    case 0: {
      WindowRecord *editor = active_editor();
      ScriptObject *script = scriptwin_script(editor);
      if (script == nullptr) {
        report_error(ERR_NO_SCRIPT_WINDOW);
        return 0;
      }
      if (!script_compile_window(script, SCRIPT_COMPILE_DEBUG)) return 0;
      debugger_show_script(script);
      debugger_refresh_windows();
      return 1;
    }
    case 2:
      if (!(debugger_state & DEBUG_ARMED)) {
        report_error(ERR_DEBUGGER_NOT_RUNNING);
        return 0;
      }
      return debugger_request_run(arg_raw_byte(cursor));
    case 1:
    case 3: {
      char *text = nullptr;
      long length = 0;
      if (!arg_join_texts(cursor, &text, &length, 2)) return 0;
      const int ran = run_script_text_ex(text, kind == 3 ? 0 : 1);
      mem_free_and_null(&text);
      return ran;
    }
    default:
      return 0;
  }
}

// Sub-command 18: a zero byte keeps the front editor's script as text only.
int text_only(const uint8_t **cursor) {
  const uint8_t clear = arg_raw_byte(cursor);
  WindowRecord *editor = active_editor();
  ScriptObject *script = scriptwin_script(editor);
  if (script == nullptr) {
    report_error(ERR_NO_SCRIPT_WINDOW);
    return 0;
  }
  if (clear != 0) {
    script->header_flags &= static_cast<uint16_t>(~SCRIPT_HDR_TEXT_ONLY);
    return 1;
  }
  if (script->flags & TEXT_ONLY_FORBIDDEN) {
    report_error(ERR_TEXT_ONLY_FORBIDDEN);
    return 0;
  }
  script->header_flags |= SCRIPT_HDR_TEXT_ONLY;
  return 1;
}

}  // namespace

int script_file_trace_level() { return trace_level; }

int script_file_command(const uint8_t *block, int /*active_kind*/, const uint8_t **saved_pc) {
  const uint8_t *cursor = block + 1;
  switch (block[0]) {
    case 0:
      return load_and_run(&cursor, saved_pc);
    case 1:
      return convert(&cursor);
    case 2:
    case 17:
      return load(&cursor, block[0] == 17);
    case 3:
      return attach(&cursor);
    case 4:
      return open_in_editor(&cursor);
    case 5:
      return compile_active(0);
    case 15: {
      uint8_t mode = 0;
      return arg_as_byte(&cursor, &mode) ? compile_active(mode) : 0;
    }
    case 6:
      return record(&cursor);
    case 7:
      pending_error = PendingError{};
      return 0;
    case 8:
      return release_named(&cursor);
    case 9: {
      uint8_t level = 0;
      if (arg_as_byte(&cursor, &level)) trace_level = level;
      return 0;
    }
    case 10:
      return edit_selected();
    case 11:
    case 12:
    case 21:
    case 22:
      return external(block[0], &cursor);
    case 13:
      // Ending a running construct by kind: nothing keeps such constructs.
      return 1;
    case 16:
      return debug(&cursor);
    case 18:
      return text_only(&cursor);
    case 23:
    case 24:
      report_error(ERR_SCRIPT_FILE_RETIRED);
      return 1;
    default:
      // 14: the frame control answers 0; 19, 20 do nothing.
      return 0;
  }
}
