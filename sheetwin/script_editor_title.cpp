// The names of scripts shown in editor windows, and binding an edited
// script to a file.
#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "objects/control.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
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

// A control's title, else its label.
const LenString *control_name(const ControlRecord *control) {
  return control->title != nullptr ? control->title : control->label;
}

// The name of a document's object: its control's name for a control's
// host, else its number (drawing objects carry no name).
void object_name(const DrawObject *object, LenString *out) {
  if (object->type == OBJECT_CONTROL_HOST && object->data != nullptr) {
    const LenString *name = control_name(static_cast<const ControlRecord *>(object->data));
    if (name != nullptr && name[0] != 0) {
      pstr_copy_n(out, name, PSTR_MAX_LEN);
      return;
    }
  }
  format_pstr(out, "%d", static_cast<int>(object->id));
}

// The title of the script: after its document's object or the document,
// else after the window (and its control). The owner object is a
// document's drawing object, or a window's control. False when it has
// none.
bool form_title(ScriptObject *script, WindowRecord *window, LenString *out) {
  const WorksheetDocument *document = script->owner_document;
  const void *owner = script->owner_object;
  if (document != nullptr && document->stream.base_name != nullptr && owner != nullptr) {
    script->flags |= SCRIPT_NAMED_FOR_OBJECT;
    LenString name[PSTR_MAX_LEN + 2];
    object_name(static_cast<const DrawObject *>(owner), name);
    format_pstr(out, msg_cstr(MSG_SCRIPT_OF_OBJECT), document->stream.base_name, name);
    return true;
  }
  if (document != nullptr && document->script == script && document->stream.base_name != nullptr) {
    script->flags |= SCRIPT_NAMED_FOR_DOCUMENT;
    return name_with_word(document->stream.base_name, out);
  }
  if (document != nullptr || window == nullptr || window->name == nullptr) return false;
  if (owner == nullptr) return name_with_word(window->name, out);
  script->flags |= SCRIPT_NAMED_FOR_OBJECT;
  const LenString *name = control_name(static_cast<const ControlRecord *>(owner));
  static const LenString kEmpty[1] = {0};
  format_pstr(out, msg_cstr(MSG_SCRIPT_OF_WINDOW_OBJECT), window->name,
              name != nullptr ? name : kEmpty);
  return true;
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
