/*
 * Answers window questions for formulas and scripts. A stack handler turns its opcode into a
 * function id, window_info fills a WindowInfo with a number, text, error or name list, and store
 * moves that into the stack entry. Keeping the answer apart from the stack lets the arguments be
 * read first and released afterwards. The lookups report failure by writing an error into the same
 * WindowInfo and returning null, so callers just stop.
 */
#include "shell/window_info.h"

#include <iterator>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/fn_system.h"
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "graphics/output_context.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_value.h"
#include "script/script_window.h"
#include "sheet/document.h"
#include "shell/window_commands.h"
#include "shell/window_registry.h"

namespace {

bool is_text(const ValueRecord *v) { return v->tag == VAL_HEAP_TEXT || v->tag == VAL_OWNED_TEXT; }

void set_number(WindowInfo *result, double n) {
  result->kind = WindowInfo::NUMBER;
  result->number = n;
}
void set_flag(WindowInfo *result, bool on) { set_number(result, on ? 1 : 0); }
void set_error(WindowInfo *result, int error) {
  result->kind = WindowInfo::ERROR;
  result->error = error;
}
void set_text(WindowInfo *result, const LenString *text) {
  result->kind = WindowInfo::TEXT;
  // The first element is the length, so a null text leaves a valid empty answer.
  result->text[0] = 0;
  if (text != nullptr) pstr_copy_n(result->text, text, PSTR_MAX_LEN);
}

// The window an argument names; null with `result` made the error.
WindowRecord *named_window(const ValueRecord *arg, bool doc_dialogs, WindowInfo *result) {
  // With no argument the two families default differently: to the selected document dialog or to
  // the active window.
  if (arg == nullptr) {
    WindowRecord *w = find_window(doc_dialogs ? WIN_SELECT_DOC_DIALOG : WIN_SELECT_ACTIVE);
    if (w == nullptr) set_error(result, ERR_NO_WINDOW);
    return w;
  }
  // Receives the reason from the lookups, whose code is then copied into the answer.
  ValueRecord error{};
  WindowRecord *w = nullptr;
  if (arg->tag == VAL_NUMBER) {
    // The fraction is dropped, so 2.9 names window 2.
    int n = static_cast<int>(arg->number);
    w = doc_dialogs ? doc_dialog_by_index(n, &error) : win_by_index(n, &error);
    if (w == nullptr) set_error(result, error.error);
    return w;
  }
  if (!is_text(arg)) {
    set_error(result, ERR_WRONG_ARGUMENT_KIND);
    return nullptr;
  }
  const LenString *name = val_text(arg);
  static const LenString kEmpty[1] = {0};
  // The lookups below then get a zero-length name, not a null pointer.
  if (name == nullptr) name = kEmpty;
  w = doc_dialogs ? doc_dialog_by_name(name, &error) : win_by_name_checked(name, &error);
  if (w == nullptr) set_error(result, error.error);
  return w;
}

constexpr LenString kNoText[1] = {0};

// The labels of a document dialog's controls, in item order.
void item_names(const WindowRecord *w, WindowInfo *result) {
  int count = 0;
  for (const ControlNode *n = w->controls.first; n != nullptr; n = n->next) count++;
  // One spare entry keeps the request above zero bytes for a dialog without controls.
  auto **names = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * (count + 1)));
  if (names == nullptr) return set_error(result, ERR_OUT_OF_MEMORY);
  int i = 0;
  for (const ControlNode *n = w->controls.first; n != nullptr; n = n->next, i++) {
    // A control without a label still takes an entry, so positions in the list match the item
    // order.
    names[i] = pstr_dup(n->control->label != nullptr ? n->control->label : kNoText);
    if (names[i] == nullptr) {
      // Only entries before i hold copies; they are freed before the array that points to them.
      for (int k = 0; k < i; k++) mem_free_and_null(&names[k]);
      mem_free_and_null(&names);
      return set_error(result, ERR_OUT_OF_MEMORY);
    }
  }
  // The kind becomes NAMES only when every copy exists, so an answer never carries a partial list.
  // The array and its strings now belong to the answer.
  result->kind = WindowInfo::NAMES;
  result->names = names;
  result->count = count;
}

// Codes 2, 6 to 9 and 13 test flags that mean hidden or absent, so a clear bit answers 1: with
// 0x0080 set, code 6 gives 0. Codes 10 and 11 answer 1 for a set bit.
void item(WindowRecord *w, int code, WindowInfo *result) {
  const uint16_t f = w->flags;
  switch (code) {
    case 0:
      return set_text(result, w->name);
    case 1:
      return set_number(result, win_position_in_order(w));
    case 2:
      return set_flag(result, (f & WIN_HIDDEN) == 0);
    case 3:
      return set_number(result, w->kind);
    case 4:
      // No table of window kind names is kept: every kind is unlisted.
      set_error(result, ERR_UNKNOWN_KIND_NAME);
      return;
    case 5:
      return set_text(result, w->file_name);
    case 6:
      return set_flag(result, (f & 0x0080) == 0);
    case 7:
      return set_flag(result, (f & 0x0100) == 0);
    case 8:
      return set_flag(result, (f & WIN_NO_HSCROLL) == 0);
    case 9:
      return set_flag(result, (f & WIN_NO_VSCROLL) == 0);
    case 10:
      return set_flag(result, (f & WIN_ICONIFIED) != 0);
    case 11:
      return set_flag(result, (f & WIN_MAXIMISED) != 0);
    case 12:
      return set_text(result,
                      w->kind == WINDOW_KIND_WORKSHEET && w->path != nullptr ? w->path : w->name);
    case 13:
      return set_flag(result, (f & WIN_FLAG_1000) == 0);
    case 14:
      // Only document dialogs are asked for their control labels here; other window types get an
      // error even though the window was found.
      if (w->window_type != WINDOW_TYPE_DOC_DIALOG) {
        set_error(result, ERR_NO_WINDOW);
        return;
      }
      return item_names(w, result);
    case 15:
      return set_flag(result, scriptwin_script(w) != nullptr);
    case 16:
      // The document is tested before its script is read, as a worksheet window may have none.
      return set_flag(result, w->kind == WINDOW_KIND_WORKSHEET && w->document != nullptr &&
                                  scriptwin_of_script(w->document->script) != nullptr);
    default:
      set_error(result, ERR_BAD_ITEM_CODE);
      return;
  }
}

// Rectangle edges in twips: the realised window's geometry, an unrealised
// dialog's or palette's stored rectangle, else 0.
void geometry(WindowRecord *w, int code, WindowInfo *result) {
  if (code == 0) return set_flag(result, (w->flags & WIN_HIDDEN) == 0);
  // Answers 0 only when both bits are set: 0x0004 or 0x0008 alone still gives 1.
  if (code == 5) return set_flag(result, (w->flags2 & 0x000c) != 0x000c);
  if (code < 1 || code > 4) {
    set_error(result, ERR_BAD_ITEM_CODE);
    return;
  }
  int32_t edge = 0;
  if ((w->flags & WIN_REALIZED) != 0) {
    const Port &p = w->port;
    // Codes 1 to 4 are top, left, bottom and right. The far edges lie one past the last pixel: y =
    // 100 and height 50 give 150.
    const int32_t px[] = {p.y, p.x, p.y + p.height, p.x + p.width};
    // Odd codes are vertical edges and need the vertical resolution: code 3 reads entry 2, the
    // bottom.
    int dpi = code % 2 == 1 ? screen_dpi_vertical : screen_dpi_horizontal;
    edge = pixels_to_twips(dpi, px[code - 1]);
  } else if (w->window_type != WINDOW_TYPE_MAIN) {
    edge = w->stored_rect[code - 1];
  }
  set_number(result, edge);
}

int count_windows() {
  int n = 0;
  // Passing null starts the registry's walk; each window then leads to the next.
  for (WindowRecord *w = next_window(nullptr); w != nullptr; w = next_window(w)) n++;
  return n;
}

int count_doc_dialogs() {
  int n = 0;
  // Walks the dialogs' own list directly, not the registry's general walk.
  for (WindowRecord *w = win_list_head(WINDOW_TYPE_DOC_DIALOG); w != nullptr; w = w->next) n++;
  return n;
}

}  // namespace

void window_info(int id, int code, const ValueRecord *window, WindowInfo *result) {
  // Gives every path a defined answer before anything can fail.
  set_number(result, 0);
  switch (id) {
    case WININFO_COUNT:
      return set_number(result, count_windows());
    case WININFO_DOC_DIALOG_COUNT:
      return set_number(result, count_doc_dialogs());
    case WININFO_EVENT_NAME: {
      const WindowRecord *w = debugger_stepping() ? palette_window : event_window;
      return set_text(result, w != nullptr ? w->name : nullptr);
    }
    case WININFO_SHOW_PATHS:
      return set_flag(result, win_titles_show_paths());
    case WININFO_EVENT_CONTROL: {
      // This record hides the function id of the same name inside the block.
      ValueRecord id{};
      vm_control_id(&id, 0);
      if (id.tag == VAL_ERROR) return set_error(result, id.error);
      return set_number(result, id.number);
    }
    case WININFO_ITEM:
    case WININFO_GEOMETRY:
    case WININFO_DOC_DIALOG_ITEM:
    case WININFO_DOC_DIALOG_GEOMETRY: {
      bool doc = id == WININFO_DOC_DIALOG_ITEM || id == WININFO_DOC_DIALOG_GEOMETRY;
      WindowRecord *w = named_window(window, doc, result);
      // named_window has already put the error into the answer.
      if (w == nullptr) return;
      if (id == WININFO_ITEM || id == WININFO_DOC_DIALOG_ITEM) return item(w, code, result);
      return geometry(w, code, result);
    }
    default:
      set_error(result, ERR_NOT_AVAILABLE);
      return;
  }
}

namespace {

// Puts the answer into the stack entry `v` (its old value released).
void store(const WindowInfo &answer, ValueRecord *v) {
  // The old value must be released while the entry still refers to it; clearing first would lose
  // it. The number case below writes no tag and relies on the cleared entry being a number.
  vm_release_value(v);
  val_clear(v);
  switch (answer.kind) {
    case WindowInfo::NUMBER:
      v->number = answer.number;
      return;
    case WindowInfo::TEXT:
      val_set_string(v, answer.text);
      return;
    case WindowInfo::ERROR:
      val_set_error(v, answer.error);
      return;
    case WindowInfo::NAMES:
      sysfn_set_text_list(v, answer.names, answer.count);
      return;
  }
}

// Ids without arguments push their answer.
ValueRecord *without_arguments(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  // Null means the push failed; nothing has been computed or allocated yet.
  if (v == nullptr) return nullptr;
  WindowInfo answer;
  window_info(opcode - OP_PAGE239_BASE, 0, nullptr, &answer);
  store(answer, v);
  return v;
}

// Ids with a count byte: the item code, then an optional window. The
// answer is made before the arguments are released (a text answer goes
// to the string heap above them).
ValueRecord *with_arguments(ValueRecord *top, const uint8_t **cursor, int opcode) {
  // Reading the count also moves the cursor past it, so the bytecode continues at the next
  // instruction.
  int argc = *(*cursor)++;
  WindowInfo answer;
  // top is the last argument: with two arguments the item code sits at top - 1 and the window at
  // top. The answer later takes the item code's entry.
  ValueRecord *first = top - (argc - 1);
  // With no arguments there is no entry to reuse, so one is pushed to hold the error.
  if (argc < 1) {
    first = vstack_push(top);
    if (first == nullptr) return nullptr;
    set_error(&answer, ERR_WRONG_ARGUMENT_KIND);
  } else if (val_fetch_int16s(first, 1)) {
    window_info(opcode - OP_PAGE239_BASE, vm_int16_args[0], argc >= 2 ? first + 1 : nullptr,
                &answer);
  } else {
    set_error(&answer, first->error);
  }
  // Drops everything above the first entry, including a third or later argument, which is never
  // looked at.
  if (argc > 1) vm_pop_values(top, argc - 1, 1);
  store(answer, first);
  return first;
}

constexpr int kBase = OP_PAGE239_BASE;

// Pairs each opcode with its handler. Rows with an item code must use with_arguments, since only
// it consumes the count byte.
const FunctionEntry rows[] = {
    {static_cast<uint16_t>(kBase + WININFO_EVENT_CONTROL), without_arguments},
    {static_cast<uint16_t>(kBase + WININFO_COUNT), without_arguments},
    {static_cast<uint16_t>(kBase + WININFO_EVENT_NAME), without_arguments},
    {static_cast<uint16_t>(kBase + WININFO_SHOW_PATHS), without_arguments},
    {static_cast<uint16_t>(kBase + WININFO_ITEM), with_arguments},
    {static_cast<uint16_t>(kBase + WININFO_GEOMETRY), with_arguments},
    {static_cast<uint16_t>(kBase + WININFO_DOC_DIALOG_COUNT), without_arguments},
    {static_cast<uint16_t>(kBase + WININFO_DOC_DIALOG_ITEM), with_arguments},
    {static_cast<uint16_t>(kBase + WININFO_DOC_DIALOG_GEOMETRY), with_arguments},
    {static_cast<uint16_t>(kBase + FILE_RESULT_PATH), file_dialog_result_function},
    {static_cast<uint16_t>(kBase + FILE_RESULT_TYPE), file_dialog_result_function},
};

}  // namespace

// The length is taken from the array, so an added row is counted by itself.
const FunctionList window_info_function_list = {rows, std::size(rows)};
