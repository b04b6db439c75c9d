#include "docfile/script_file_command.h"

#include <cstring>

#include "data/messages.h"
#include "extern/externals.h"
#include "formula/rt_modules.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/mode_refusal.h"
#include "script/args.h"
#include "script/debugger.h"
#include "script/recorder.h"
#include "script/run_script.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Load options of the sub-commands.
constexpr uint32_t LOAD_AND_RUN =
    SCRIPT_LOAD_CLOSE_UNHELD | SCRIPT_LOAD_RUN | SCRIPT_LOAD_LIST | SCRIPT_LOAD_NO_SOURCE;
constexpr uint32_t LOAD_ONLY = SCRIPT_LOAD_NO_NAME_ALT | SCRIPT_LOAD_CLOSE_UNHELD |
                               SCRIPT_LOAD_EDITOR | SCRIPT_LOAD_TAKE_USE | SCRIPT_LOAD_LIST |
                               SCRIPT_LOAD_NO_SOURCE;
// A script kept loaded until released by name.
constexpr uint32_t KEPT_LOADED = SCRIPT_LOAD_EDITOR;
// The script's option bits that forbid keeping it as text only.
constexpr uint32_t TEXT_ONLY_FORBIDDEN = 0x40200;

// Editor windows the statement opens: for editing, never run.
constexpr int EDITOR_CREATION_CODE = 4106;
constexpr int EDITOR_KIND = 7;
constexpr uint32_t EDITOR_SET_MASK = 0x100000;
constexpr uint32_t EDITOR_CLEAR_MASK = 0xFFEFFFFF;

constexpr int ERR_NO_SCRIPT_WINDOW = 60;
constexpr int ERR_DEBUGGER_NOT_RUNNING = 94;
constexpr int ERR_TEXT_ONLY_FORBIDDEN = 135;
constexpr int ERR_RECORDING_REFUSED = 1932;

// Set by sub-command 9.
int trace_level;

// The front script-editor window, or null.
WindowRecord *active_editor() { return find_window(WINDOW_KIND_SCRIPT_EDITOR); }

int load(const uint8_t **cursor, uint32_t options) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  ScriptObject *s =
      script_load(name, options, nullptr, nullptr, nullptr, SCRIPT_VERSION_CURRENT, 0, nullptr);
  return s != nullptr;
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
  if ((unload ? unload_external(full) : load_external(full)) != 0) return 1;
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
  if (mode != 0 && !report_unavailable_in_mode(ERR_RECORDING_REFUSED)) return 0;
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

// Sub-command 10: each selected object's script, or the document's, in an
// editor; one already shown comes to the front.
int edit_document_script() {
  WorksheetDocument *document = current_document;
  if (document == nullptr) {
    report_error(ERR_NO_WINDOW);
    return 0;
  }
  WindowRecord *shown = scriptwin_of_script(document->script);
  if (scriptwin_document(shown) != document) shown = nullptr;
  if (shown != nullptr) return win_bring_to_front(shown) ? 1 : 0;
  LenString title[PSTR_MAX_LEN + 2] = {0};
  if (document->stream.base_name != nullptr) pstr_append(title, document->stream.base_name);
  pstr_append(title, msg_lookup(MSG_SCRIPT_UNNAMED));
  const LenString no_path[1] = {0};
  return script_open_window(title, no_path, document, &document->script, EDITOR_CREATION_CODE,
                            nullptr, EDITOR_KIND, EDITOR_SET_MASK, EDITOR_CLEAR_MASK);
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

int script_file_command(const uint8_t *block, int /*active_kind*/, const uint8_t ** /*saved_pc*/) {
  const uint8_t *cursor = block + 1;
  switch (block[0]) {
    case 0:
      return load(&cursor, LOAD_AND_RUN);
    case 2:
      return load(&cursor, LOAD_ONLY);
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
      return edit_document_script();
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
