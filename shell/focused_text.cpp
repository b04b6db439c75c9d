// The lines of the focused text of the script target window.
#include "shell/focused_text.h"

#include <cstring>
#include <iterator>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "foundation/intl.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "sheet/draw_object.h"
#include "sheet/selection.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/worksheet_window.h"
#include "shell/dialog_controls.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

constexpr int FN_FOCUSED_TEXT = 140;

// The separator is read from `intl` on each call, so both passes of text_lines_array must run
// under the same setting to cut alike.
bool breaks_line(char c) {
  return c == ' ' || c == '\t' || c == static_cast<char>(intl.statement_separator);
}

// Calls emit(start, length) for each line of `text`; returns the count.
template <typename Emit>
int split_lines(const char *text, Emit emit) {
  int count = 0;
  const char *p = text;
  for (;;) {
    const char *start = p;
    int n = 0;
    // Length up to and including the last break seen outside quotes, 0 while there is none. The
    // break character stays at the end of its line: with the last blank at offset 250 the line
    // gets 251 characters and the next one starts at offset 251.
    int cut = 0;
    bool quoted = false;
    for (; *p != '\0' && *p != '\r' && n < PSTR_MAX_LEN; p++, n++) {
      if (*p == '"') {
        quoted = !quoted;
      } else if (!quoted && breaks_line(*p)) {
        cut = n + 1;
      }
    }
    count++;
    // The two natural ends are tested before `cut`, so 255 characters followed directly by a
    // carriage return or the end of the text stay one whole line, even with blanks in them.
    if (*p == '\r') {
      emit(start, n);
      // A carriage return that ends the text opens no further line: "a\r" gives one line, "a\r\rb"
      // gives three, the middle one empty.
      if (*++p == '\0') return count;
    } else if (*p == '\0') {
      emit(start, n);
      return count;
    } else if (cut > 0) {
      emit(start, cut);
      p = start + cut;
    } else {
      emit(start, n);
    }
  }
}

// A text box's text.
const char *control_text(const ControlRecord *control) {
  // Null means no text box here and lets the callers search on; an empty text box gives a non-null
  // pointer and ends the search.
  return control != nullptr && control->type == CONTROL_TEXT_BOX ? control->text.text : nullptr;
}

// In a worksheet: the first selected object that holds a text box.
const char *sheet_text(WindowRecord *w) {
  const WorksheetWindowTail *tail = sheetwin_tail(w);
  if (tail == nullptr) return nullptr;
  for (const SelectionItem *i = &tail->sel.head; i != nullptr; i = i->next) {
    if (i->kind != SEL_ITEM_OBJECT && i->kind != SEL_ITEM_CONTROL_TEXT) continue;
    const auto *object = static_cast<const DrawObject *>(i->object);
    // The type has to be tested before `data` is read as a control record.
    if (object == nullptr || object->type != OBJECT_CONTROL_HOST) continue;
    if (const char *text = control_text(static_cast<const ControlRecord *>(object->data))) {
      return text;
    }
  }
  return nullptr;
}

// In a dialog: from the focused control on through the next enabled
// controls, the first one with a text.
const char *dialog_text(WindowRecord *w) {
  for (ControlNode *n = win_focused_control(w); n != nullptr; n = win_next_enabled_control(n)) {
    if (const char *text = control_text(n->control)) return text;
  }
  return nullptr;
}

const char *focused_text(WindowRecord *w) {
  if (w == nullptr) return nullptr;
  switch (w->kind) {
    case WINDOW_KIND_WORKSHEET:
      return sheet_text(w);
    case WINDOW_KIND_MODAL_DIALOG:
    case WINDOW_KIND_DOC_DIALOG:
    case WINDOW_KIND_MODELESS_DIALOG:
    case WINDOW_KIND_DOC_DIALOG_ALT:
    case WINDOW_KIND_PALETTE:
      return dialog_text(w);
    case WINDOW_KIND_SCRIPT_EDITOR:
      return control_text(scriptwin_text_box(w));
    default:
      return nullptr;
  }
}

ValueRecord *focused_text_function(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = vstack_push(top);
  if (v != nullptr) text_lines_array(focused_text(find_window(WIN_SELECT_COMMAND_TARGET)), v);
  return v;
}

const FunctionEntry rows[] = {
    {static_cast<uint16_t>(OP_PAGE239_BASE + FN_FOCUSED_TEXT), focused_text_function},
};

}  // namespace

void text_lines_array(const char *text, ValueRecord *v) {
  // The first pass counts with an emitter that does nothing, so that the array can be made at its
  // final size before the second pass fills it.
  const int count = text != nullptr ? split_lines(text, [](const char *, int) {}) : 0;
  const uint16_t extents[1] = {static_cast<uint16_t>(count)};
  // `extents` is already narrowed to 16 bits, so too large a count must be refused before
  // val_make_array sees it.
  if (count > ARRAY_MAX_EXTENT || !val_make_array(v, 1, extents)) {
    val_set_error(v, ERR_OUT_OF_MEMORY);
    return;
  }
  if (text == nullptr) return;
  uint16_t i = 0;
  bool ok = true;
  split_lines(text, [&](const char *start, int n) {
    LenString line[PSTR_MAX_LEN + 2];
    line[0] = static_cast<LenString>(n);
    std::memcpy(line + 1, start, static_cast<size_t>(n));
    const uint16_t subs[1] = {i++};
    // After one failed store the rest are skipped, and the partly filled array is cleared below
    // before the error is set.
    ok = ok && val_array_set_string(v, subs, line);
  });
  if (!ok) {
    val_clear(v);
    val_set_error(v, ERR_OUT_OF_MEMORY);
  }
}

const FunctionList focused_text_function_list = {rows, std::size(rows)};
