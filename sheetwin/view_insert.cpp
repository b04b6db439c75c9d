// The view command's text insertion (settings 8 and 15): text typed into
// the entry line of a worksheet window or into a script editor.
#include <cstring>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/text_edit.h"
#include "objects/textbox_draw.h"
#include "script/args.h"
#include "script/script_window.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/view_command.h"
#include "sheetwin/worksheet_window.h"
#include "sheetwin/zoom_stack.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Text as read for an insertion: a LenString's characters, or a joined
// list that is freed afterwards.
struct InsertText {
  LenString single[PSTR_MAX_LEN + 2];
  char *joined = nullptr;
  long length = 0;
  const char *chars() const {
    return joined != nullptr ? joined : reinterpret_cast<const char *>(single + 1);
  }
  ~InsertText() { mem_free_and_null(&joined); }
};

bool read_text(const uint8_t **cursor, bool list, InsertText *text) {
  if (list) return arg_join_texts(cursor, &text->joined, &text->length, 0) != 0;
  if (!arg_as_string(cursor, text->single)) return false;
  text->length = text->single[0];
  return true;
}

// After an inserted function call, its argument place is selected: the
// text between the nearest "(" before the caret's ")" and that ")".
void select_arguments(TextEditState *text) {
  const int32_t caret = text->sel_end;
  if (caret <= 0 || text->text[caret - 1] != ')') return;
  for (int32_t i = caret - 2; i >= 0; i--) {
    if (text->text[i] != '(') continue;
    text_set_selection(text, i + 1, caret - 1, nullptr);
    return;
  }
}

// The field typing goes to: the active text, else a number field's own.
TextEditState *target_text(WorksheetWindowTail *tail) {
  ControlRecord *field = tail->entry.active_text;
  return field != nullptr &&
                 (field->type == CONTROL_TEXT_BOX || field->type == CONTROL_TEXT_FIELD ||
                  field->type == CONTROL_EMBEDDED_TEXT)
             ? textbox_text(field)
             : nullptr;
}

int insert_into_sheet(WindowRecord *window, const InsertText &chars) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  tail->entry.insertion_state = 0;
  if (!entry_in_progress(window)) entry_key(window, '=', 0, 0);
  TextEditState *text = target_text(tail);
  if (text == nullptr) return 1;
  const int pushed = zoom_push_actual_size(window);
  const int inserted =
      text_insert(text, chars.chars(), static_cast<int32_t>(chars.length), 1, nullptr);
  if (pushed) zoom_pop(window);
  if (inserted) select_arguments(text);
  return 1;
}

}  // namespace

int view_insert_text(const uint8_t *block) {
  WindowRecord *window = find_window(WIN_SELECT_COMMAND_TARGET);
  if (window == nullptr) {
    report_error(ERR_NO_WINDOW);
    return 0;
  }
  const int kind = win_kind(window);
  // Windows that take commands of their own (dialogs) have the text from
  // the dispatcher; others take none.
  if (kind != WINDOW_KIND_WORKSHEET && kind != WINDOW_KIND_SCRIPT_EDITOR) {
    report_error(ERR_NO_WINDOW);
    return 0;
  }
  const uint8_t *cursor = block;
  const bool list = arg_raw_byte(&cursor) == VIEW_SET_INSERT_LIST;
  InsertText text;
  if (!read_text(&cursor, list, &text)) return 0;
  const bool drawn = screen_updating[0] != 0 && (window->flags & WIN_REALIZED) != 0;
  device_set_port(drawn ? window : nullptr);
  if (kind == WINDOW_KIND_WORKSHEET) return insert_into_sheet(window, text);
  // An editor reads one more text; the first one's length counts.
  LenString further[PSTR_MAX_LEN + 2];
  arg_as_string(&cursor, further);
  return scriptwin_insert_text(window, text.chars(), text.length);
}
