// The names of scripts shown in editor windows, and binding an edited
// script to a file.
#include "data/messages.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "sheetwin/script_editor.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

// Script flags the naming sets: named after a document's object (0x40000)
// or after a document (0x0200).
constexpr uint32_t SCRIPT_NAMED_FOR_OBJECT = 0x40000, SCRIPT_NAMED_FOR_DOCUMENT = 0x0200;

// `name` followed by a blank and the word the message file has for a
// script; false when it does not fit.
bool name_with_word(const LenString *name, LenString *out) {
  pstr_copy_n(out, name, PSTR_MAX_LEN);
  static const LenString blank[2] = {1, ' '};
  return pstr_append(out, blank) && pstr_append(out, msg_lookup(MSG_SCRIPT_UNNAMED));
}

// The title of the script: after its document, else after the window.
// The objects' scripts keep their names. False when it has none.
bool form_title(ScriptObject *script, WindowRecord *window, LenString *out) {
  const WorksheetDocument *document = script->owner_document;
  if (document != nullptr && document->script == script && document->stream.base_name != nullptr) {
    script->flags |= SCRIPT_NAMED_FOR_DOCUMENT;
    return name_with_word(document->stream.base_name, out);
  }
  if (document == nullptr && window != nullptr && script->owner_object == nullptr &&
      window->name != nullptr)
    return name_with_word(window->name, out);
  return false;
}

}  // namespace

void scriptwin_update_title(ScriptObject *script, WindowRecord *window) {
  if (script == nullptr) return;
  script->flags &= ~(SCRIPT_NAMED_FOR_OBJECT | SCRIPT_NAMED_FOR_DOCUMENT);
  LenString title[PSTR_MAX_LEN + 2] = {0};
  if (!form_title(script, window, title)) return;
  if (pstr_compare_nocase(title, script_name(script)) != 0) {
    if (!pstr_assign(&script->file.base_name, title)) return;
    script->serial = script_next_serial();
  }
  WindowRecord *editor = scriptwin_of_script(script);
  if (editor != nullptr) win_set_title(editor, title, nullptr);
}

int script_save_window(const LenString *path, ScriptObject *script) {
  // A script loaded for an editor is bound as it is, without a report.
  const int mode =
      (script->flags & SCRIPT_LOAD_EDITOR) != 0 ? 0 : SCRIPT_BIND_CREATE | SCRIPT_BIND_REPORT;
  if (!script_bind_file(path, script, mode)) return 0;
  WindowRecord *editor = scriptwin_of_script(script);
  if (editor != nullptr && script->file.base_name != nullptr)
    win_set_title(editor, script->file.base_name, script->file.full_path);
  return 1;
}
