// The names editor windows give scripts: after a document's object, the
// document, or a window and its control; the editor showing the script
// takes the name as its title.
#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/object_window_hooks.h"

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

// The name of a document's object: its control's name for a control's
// host, else its number (drawing objects carry no name).
void object_name(const DrawObject *object, LenString *out) {
  if (object->type == OBJECT_CONTROL_HOST && object->data != nullptr) {
    const LenString *name = object_window_hooks.control_name(object->data);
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
bool form_title(ScriptObject *script, const LenString *window_name, LenString *out) {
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
  if (document != nullptr || window_name == nullptr) return false;
  if (owner == nullptr) return name_with_word(window_name, out);
  script->flags |= SCRIPT_NAMED_FOR_OBJECT;
  const LenString *name = object_window_hooks.control_name(owner);
  static const LenString kEmpty[1] = {0};
  format_pstr(out, msg_cstr(MSG_SCRIPT_OF_WINDOW_OBJECT), window_name,
              name != nullptr ? name : kEmpty);
  return true;
}

}  // namespace

void scriptwin_update_title(ScriptObject *script, const LenString *window_name) {
  if (script == nullptr) return;
  script->flags &= ~(SCRIPT_NAMED_FOR_OBJECT | SCRIPT_NAMED_FOR_DOCUMENT);
  LenString title[PSTR_MAX_LEN + 2] = {0};
  if (!form_title(script, window_name, title)) return;
  if (pstr_compare_nocase(title, script_name(script)) != 0) {
    if (!pstr_assign(&script->file.base_name, title)) return;
    script->serial = script_next_serial();
  }
  const ScriptWindow *editor = scriptwin_editor_of(script);
  if (editor != nullptr) editor->ui->show_title(editor, title, nullptr);
}
