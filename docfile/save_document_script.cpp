// Saving the script of a script-editor window, and the SAVE statement's
// subcommands in such windows.
#include "data/messages.h"
#include "docfile/save_document.h"
#include "docfile/window_save_hooks.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "script/args.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/document.h"

namespace {

// Subcommands of script-editor windows. Stored in scripts: do not
// renumber.
enum {
  SCRIPT_SUB_CLOSE = 0,
  SCRIPT_SUB_CLOSE_QUIETLY = 1,
  SCRIPT_SUB_SAVE = 2,
  SCRIPT_SUB_DIALOG = 3,
  SCRIPT_SUB_AS = 4,
  SCRIPT_SUB_MODIFIED = 9,
  SCRIPT_SUB_WITH_OPTIONS = 11,
  SCRIPT_SUB_SAVE_CLOSE = 12,
  SCRIPT_SUB_AS_CLOSE = 14,
};

// Format bytes of subcommand 4: a script file, or plain text.
enum { SCRIPT_FORMAT_FILE = 0, SCRIPT_FORMAT_TEXT = 4 };

// Script option bits that keep a script's window open after its save.
constexpr uint32_t SCRIPT_KEEPS_WINDOW = 0x40200;

// Whether the script is its document's script, saved with the document.
bool is_document_script(const ScriptObject *script) {
  return script->owner_document != nullptr && script->owner_document->script == script;
}

// The close text after subcommands 12 and 14, unless the script keeps its
// window.
int then_close(WindowRecord *window, int saved) {
  if (!saved || scriptwin_tail(window) == nullptr) return saved;
  ScriptObject *script = scriptwin_script(window);
  if (script == nullptr || (script->flags & SCRIPT_KEEPS_WINDOW) != 0) return saved;
  return save_run_close_text(script->file.base_name);
}

// Subcommands 4 and 14: the format byte, then the path.
int save_script_as(WindowRecord *window, const uint8_t **cursor) {
  ScriptObject *script = scriptwin_script(window);
  const int format = arg_raw_byte(cursor);
  if (script == nullptr || (format != SCRIPT_FORMAT_FILE && format != SCRIPT_FORMAT_TEXT)) return 0;
  LenString path[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, path) || path[0] == 0) return 0;
  script->text_form = format == SCRIPT_FORMAT_TEXT;
  return script_window_save(window, path);
}

// Subcommand 11: mode 0 saves, 1 saves under a path; mode 2 checks its
// version text and writes nothing (a script copy is not made).
int save_script_with_options(WindowRecord *window, const uint8_t **cursor) {
  const int mode = arg_raw_byte(cursor);
  LenString text[PSTR_MAX_LEN + 2];
  if (mode == 2) {
    if (arg_as_string(cursor, text)) save_version_from_text(text, 1);
    return 0;
  }
  if (mode > 2) return 0;
  if (mode == 1 && (!arg_as_string(cursor, text) || text[0] == 0)) return 0;
  WindowSaveOptions options;
  if (!save_read_window_options(cursor, &options)) return 0;
  window_save_hooks.set_options(window, &options);
  int result = script_window_save(window, mode == 1 ? text : nullptr);
  if (scriptwin_tail(window) != nullptr) window_save_hooks.set_options(window, nullptr);
  return result;
}

}  // namespace

int script_window_save(WindowRecord *window, const LenString *path) {
  ScriptObject *script = scriptwin_script(window);
  if (script == nullptr || !scriptwin_flush(window) || !script_write_file(script, 1)) return 0;
  const bool of_document = is_document_script(script);
  if (!of_document && path != nullptr && !script_save_window(path, script)) return 0;
  if (!script_save_allowed(window)) return 0;
  if (of_document) {
    if (scriptwin_modified(window, 1)) script->owner_document->modified = 1;
  } else if (path == nullptr && !(script->file.flags & STREAM_FLAG_OPEN)) {
    return save_script_as_dialog(window);
  }
  if (!script_write_file(script, of_document)) return 0;
  scriptwin_modified(window, 0);
  return 1;
}

int save_script_command(WindowRecord *window, const uint8_t *arguments) {
  const uint8_t *cursor = arguments;
  const int sub = arg_raw_byte(&cursor);
  switch (sub) {
    case SCRIPT_SUB_CLOSE:
    case SCRIPT_SUB_CLOSE_QUIETLY:
      return script_window_close(window, sub == SCRIPT_SUB_CLOSE_QUIETLY);
    case SCRIPT_SUB_SAVE:
      return script_window_save(window, nullptr);
    case SCRIPT_SUB_SAVE_CLOSE:
      return then_close(window, script_window_save(window, nullptr));
    case SCRIPT_SUB_DIALOG:
      return save_script_as_dialog(window);
    case SCRIPT_SUB_AS:
      return save_script_as(window, &cursor);
    case SCRIPT_SUB_AS_CLOSE:
      return then_close(window, save_script_as(window, &cursor));
    case SCRIPT_SUB_MODIFIED:
      // The editor keeps its own changed mark: only clearing it is asked.
      if (arg_raw_byte(&cursor) == 0) scriptwin_modified(window, 0);
      return 1;
    case SCRIPT_SUB_WITH_OPTIONS:
      return save_script_with_options(window, &cursor);
    default:
      return 0;
  }
}
