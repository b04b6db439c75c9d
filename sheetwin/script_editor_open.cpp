// Opening a script in an editor window: the text box, the script (the
// caller's or loaded), its stored settings, its source in the box.
#include <cstdint>

#include "data/messages.h"
#include "foundation/errors.h"
#include "graphics/output_context.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_layout.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/view_command.h"

namespace {

// The box shows whole lines that do not wrap, with a little room at the
// sides and above and below the text.
constexpr int kNoWrap = 4;
constexpr int32_t kSideRoom = 160, kEndRoom = 40;
// Code bytes of an empty script, and of an empty debuggable one.
constexpr int32_t kEmptyCode = 1, kEmptyDebuggableCode = 12;

ControlRecord *new_text_box() {
  ControlRecord *box = create_text_box(nullptr, nullptr);
  if (box == nullptr) return nullptr;
  TextEditState &text = box->text;
  textbox_set_wrap_mode(&text, kNoWrap, nullptr);
  text.left_margin = text.right_margin = kSideRoom;
  text.top_margin = text.bottom_margin = kEndRoom;
  box->flags |= CONTROL_TAKES_TAB;
  return box;
}

// Where the window goes, in pixels {top, left, bottom, right}: the
// caller's rectangle (twips: left, top, width, height) or the default.
void place_window(const int32_t *rect, int32_t place[4]) {
  int32_t area[4];
  if (rect == nullptr) {
    win_default_rect(nullptr, place, area);
    return;
  }
  const int32_t given[4] = {rect[1], rect[0], rect[3], rect[2]};
  win_default_rect(given, place, area);
}

void place_in_twips(const int32_t place[4], int32_t out[4]) {
  for (int i = 0; i < 4; i++)
    out[i] = scale_to_twips(place[i], (i & 1) != 0 ? screen_dpi_horizontal : screen_dpi_vertical);
}

ScriptObject *load_script(const LenString *name, const LenString *path, int options,
                          ScriptEditorSettings *settings) {
  const uint32_t flags = static_cast<uint32_t>(options) | SCRIPT_LOAD_TAKE_USE;
  if (path != nullptr)
    return script_load(path, flags, nullptr, nullptr, nullptr, SCRIPT_VERSION_CURRENT, 0, settings);
  // A new script: an empty text under the name, bound to no file yet.
  return script_load(name, flags | SCRIPT_LOAD_NO_FILE, "", nullptr, nullptr,
                     SCRIPT_VERSION_CURRENT, 0, settings);
}

bool has_source(const ScriptObject *script) {
  return script->source != nullptr && script->source_length > 1;
}

bool code_without_source(const ScriptObject *script) {
  const int32_t empty =
      (script->header_flags & SCRIPT_HDR_DEBUGGABLE) != 0 ? kEmptyDebuggableCode : kEmptyCode;
  return script->code_length > empty && !has_source(script);
}

// Puts the source into a box that does not hold it yet, the caret at its
// start. A source with
// more lines than a text may have is shown as far as it fits, read-only;
// the length shown, or 0 when it all fits.
int32_t show_source(ControlRecord *box, const ScriptObject *script) {
  TextEditState &text = box->text;
  if (text.length != 0 || !has_source(script)) return 0;
  if (!text_set_text(&text, script->source, script->source_length - 1, nullptr)) return 0;
  text_set_selection(&text, 0, 0, nullptr);
  if (text_truncation_mark == 0) return 0;
  text.flags |= TEXTF_LIVE_VALUES;  // edits refused
  return text_truncation_mark;
}

// The window's title: a document's script in the document's own window
// code carries the given name; others the script's name.
const LenString *title_of(const ScriptObject *script, const LenString *name,
                          const WorksheetDocument *document, int type_code) {
  constexpr int kScriptWindowCode = 7;
  if (document != nullptr && document->script == script && type_code == kScriptWindowCode)
    return name;
  return script_name(script);
}

}  // namespace

int script_open_window(const LenString *name, const LenString *path, WorksheetDocument *document,
                       ScriptObject **slot, int options, const int32_t *rect, int type_code,
                       uint32_t, uint32_t) {
  ScriptEditorSettings settings{};
  settings.text_box = new_text_box();
  if (settings.text_box == nullptr) return 0;
  int32_t place[4];
  place_window(rect, place);
  place_in_twips(place, settings.rect_twips);
  settings.window_code = static_cast<int16_t>(type_code);
  ScriptObject *script = slot != nullptr ? *slot : nullptr;
  const bool callers = script != nullptr;
  if (callers) {
    script->use_count++;
  } else {
    // An empty path is no file: a new script.
    script =
        load_script(name, path != nullptr && path[0] != 0 ? path : nullptr, options, &settings);
  }
  if (script == nullptr || code_without_source(script)) {
    if (script != nullptr) report_error(ERR_SCRIPT_NO_SOURCE);
    script_release(&script);
    ctl_destroy(nullptr, &settings.text_box);
    return 0;
  }
  if (callers) {
    scriptwin_settings_read(&settings, script);
  } else if (script->code != nullptr && script->code_length > 0) {
    script_link(script);
  }
  const int32_t cut = show_source(settings.text_box, script);
  WindowRecord *window = scriptwin_create(script, title_of(script, name, document, type_code),
                                          script->file.full_path, place, &settings, document, cut);
  if (window == nullptr) return 0;
  // An empty slot keeps the script made for it, with a use of its own.
  if (slot != nullptr && !callers) {
    script->use_count++;
    *slot = script;
  }
  win_sync_scrollbars(window);
  return 1;
}
