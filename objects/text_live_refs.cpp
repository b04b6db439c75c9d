// Live formula references in a text box: every "(=formula)" of the text
// compiled as a formula of the current document and shown as its value
// while the references are on; the formula text comes back when they are
// turned off.
#include <cstring>

#include "data/messages.h"
#include "formula/compile.h"
#include "formula/compile_state.h"
#include "formula/dependencies.h"
#include "formula/interpreter.h"
#include "formula/lexer.h"
#include "formula/lister.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/text_find.h"
#include "sheet/compile_error_slot.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// The window the text box commands apply to.
constexpr int COMMAND_WINDOW = -9;
// The general number format with the digits cells show in it.
constexpr uint16_t GENERAL_DIGITS = 10;
// The most characters a listed formula may have.
constexpr size_t LISTED_MAX = 4096;

// While it lives, formulas are evaluated at row 0, column 0 of `sheet` (the
// document's current sheet when outside the document's sheets).
struct EvaluationCell {
  explicit EvaluationCell(int sheet) {
    WorksheetDocument *document = current_document;
    current_row = current_column = 0;
    const bool inside = document != nullptr && sheet >= 0 && sheet < document->sheet_index_count;
    current_sheet = static_cast<int16_t>(inside                ? sheet
                                         : document != nullptr ? document->current_sheet
                                                               : -1);
  }
  CurrentCellGuard saved;
};

// The worksheet window that evaluates, made current for the duration.
struct EvaluationWindow {
  explicit EvaluationWindow(WindowRecord *window) {
    sheetwin_make_current(window);
    current_document = win_document(window);
  }
  CurrentViewGuard saved_view;
  CurrentCellGuard saved_cell;
};

// The window references are evaluated in: the window the commands apply to
// when it is the active worksheet window, else null.
WindowRecord *evaluation_window() {
  WindowRecord *window = find_window(COMMAND_WINDOW);
  return window != nullptr && window == active_sheet_window ? window : nullptr;
}

// Compiles the reference whose "(" stands at `open`: accepted when code
// was made, the parse stopped at ")" and the document stored the formula.
bool compile_reference(const char *chars, int32_t open, LiveRef *ref) {
  WorksheetDocument *document = current_document;
  if (document == nullptr) return false;
  // A worksheet formula, whatever script may be compiling or running.
  LexerSession session(nullptr);
  compile_formula_flags = 0;
  const int length = compile_formula_text(chars + open + 2);
  const char *stop = formula_token.start;
  const bool ended = length > 0 && compile_error == 0 && stop != nullptr && *stop == ')';
  uint16_t index = 0;
  if (!ended || !formula_store(document, current_sheet, compile_code_start,
                               static_cast<size_t>(length), &index, compile_formula_flags)) {
    return false;
  }
  *ref = LiveRef{open, static_cast<int32_t>(stop - chars) + 1, static_cast<int16_t>(index)};
  return true;
}

bool append_ref(TextEditState *text, const LiveRef &ref) {
  const size_t size = sizeof(LiveRef) * static_cast<size_t>(text->ref_count);
  if (text->ref_count >= INT16_MAX || !mem_resize(&text->refs, size, size + sizeof(LiveRef))) {
    return false;
  }
  text->refs[text->ref_count++] = ref;
  return true;
}

// Scans the text for "(=" and makes a reference of each accepted formula.
void scan_references(TextEditState *text) {
  WorksheetDocument *document = current_document;
  for (int32_t at = 0; at + 1 < text->length; at++) {
    const char *chars = text_real_chars(text);
    if (chars[at] != '(' || chars[at + 1] != '=') continue;
    LiveRef ref{};
    if (!compile_reference(chars, at, &ref)) continue;
    if (!append_ref(text, ref)) {
      formula_release(document, current_sheet, static_cast<uint16_t>(ref.formula));
      continue;
    }
    deps_register_name_use(document, static_cast<uint16_t>(ref.formula), text->owner, 0);
    at = ref.end - 1;
  }
}

// The value as the reference shows it: a number in the general format, a
// text as it stands, an error as message 118 with its code.
void value_text(const ValueRecord *value, LenString *out) {
  out[0] = 0;
  switch (value->tag) {
    case VAL_NUMBER:
      format_number(&value->number, out, GENERAL_DIGITS, nullptr);
      break;
    case VAL_HEAP_TEXT:
    case VAL_OWNED_TEXT:
      if (const LenString *text = val_text(value)) pstr_copy_n(out, text, PSTR_MAX_LEN);
      break;
    case VAL_ERROR:
    case VAL_ARRAY: {
      char format[PSTR_MAX_LEN + 1];
      const int code = value->tag == VAL_ERROR ? value->error : 4;
      format_pstr(out, msg_copy_cstr(MSG_LIVE_REFERENCE_FAILED, format), code);
      break;
    }
    default:
      break;
  }
}

// Runs formula `index` of the current document; its shown text in `out`.
void evaluate(uint16_t index, LenString *out) {
  out[0] = 0;
  size_t length = 0;
  const uint8_t *code = doc_formula_code(current_document, index, &length);
  ValueRecord *result = code != nullptr ? run_formula_code(code) : nullptr;
  if (result == nullptr) return;
  value_text(result, out);
  vm_release_value(result);
  std::memset(result, 0, sizeof *result);
}

// Replaces the reference's characters by `chars` when they differ.
bool replace_reference(TextEditState *text, const LiveRef &ref, const char *chars, int32_t count) {
  const int32_t shown = ref.end - ref.start;
  if (shown == count && std::memcmp(text_real_chars(text) + ref.start, chars, size_t(count)) == 0)
    return false;
  return text_replace_range(text, ref.start, ref.end, chars, count, 1, nullptr) != 0;
}

// Puts back "(=" + the listed formula + ")" and lets the formula go.
void restore_formula_text(TextEditState *text, int i) {
  WorksheetDocument *document = current_document;
  const auto index = static_cast<uint16_t>(text->refs[i].formula);
  deps_unregister_user(document, index, text->owner);
  char listed[LISTED_MAX + 3] = "(=";
  int16_t n = list_formula(document, index, listed + 2, LISTED_MAX);
  if (n < 0) n = 0;
  listed[2 + n] = ')';
  replace_reference(text, text->refs[i], listed, n + 3);
  formula_release(document, current_sheet, index);
}

}  // namespace

int text_live_refs_on(TextEditState *text) {
  WindowRecord *window = find_window(COMMAND_WINDOW);
  if (window == nullptr) {
    report_error(MSG_LIVE_REFERENCE_NO_WINDOW);
    return 0;
  }
  if (window == active_sheet_window && (text->flags & TEXTF_LIVE_VALUES) == 0) {
    EvaluationWindow evaluating(window);
    EvaluationCell cell(-1);
    scan_references(text);
    // The document's writer and the reference adjustment look for this.
    if (text->ref_count > 0 && text->owner != nullptr) text->owner->flags |= CONTROL_HAS_FORMULAS;
    device_set_port(window);
    text->flags |= TEXTF_LIVE_VALUES;
    text_live_refs_refresh(text, nullptr, -1, 0, 0);
  }
  text->flags |= TEXTF_LIVE_VALUES;
  return 1;
}

// Every formula is taken as depending on the change (and so `force` adds
// nothing): a reference's text is only replaced when its value's differs.
int text_live_refs_refresh(TextEditState *text, int16_t *changed, int sheet, int change_kind,
                           int /*force*/) {
  if ((text->flags & TEXTF_LIVE_VALUES) == 0) return 1;
  text->flags &= static_cast<uint16_t>(~TEXTF_LIVE_VALUES);
  bool any = false;
  {
    EvaluationCell cell(sheet);
    for (int i = 0; change_kind == 0 && i < text->ref_count; i++) {
      LenString shown[PSTR_MAX_LEN + 2];
      evaluate(static_cast<uint16_t>(text->refs[i].formula), shown);
      any |= replace_reference(text, text->refs[i], reinterpret_cast<const char *>(shown + 1),
                               shown[0]);
    }
  }
  text->flags |= TEXTF_LIVE_VALUES;
  if (changed != nullptr) *changed = any ? 1 : 0;
  return 1;
}

int text_live_refs_off(TextEditState *text) {
  const uint16_t shown = TEXTF_LIVE_VALUES;
  WindowRecord *window = evaluation_window();
  if (window == nullptr || (text->flags & TEXTF_ENTRY_LINE) || (text->flags & shown) == 0) {
    text->flags &= static_cast<uint16_t>(~shown);
    return 1;
  }
  text->flags &= static_cast<uint16_t>(~shown);
  EvaluationWindow evaluating(window);
  EvaluationCell cell(-1);
  for (int i = 0; i < text->ref_count; i++) restore_formula_text(text, i);
  mem_free_and_null(&text->refs);
  text->ref_count = 0;
  return 1;
}
