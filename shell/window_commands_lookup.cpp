// Windows by number and by name, for the window commands and the window
// information functions.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/value.h"
#include "script/args.h"
#include "shell/window_arrange.h"
#include "shell/window_commands.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

// A given value receives the error and nothing is posted, even when there is a name. The null
// result lets a lookup fail in a single return.
WindowRecord *fail(int error, ValueRecord *value, const LenString *name = nullptr) {
  if (value != nullptr) {
    value->tag = VAL_ERROR;
    value->error = static_cast<int16_t>(error);
  } else if (name != nullptr) {
    report_error_named(name, error);
  } else {
    report_error(error);
  }
  return nullptr;
}

// The window being defined counts as well, even when the registry walk finds none.
bool any_window() { return defining_window != nullptr || next_window(nullptr) != nullptr; }

}  // namespace

// Numbers follow the next_window walk. With three windows, 4 runs off the end and gives the number
// error, as does a negative number.
WindowRecord *win_by_index(int n, ValueRecord *value) {
  if (!any_window()) return fail(ERR_NO_WINDOW, value);
  if (n == 0) {
    WindowRecord *w = find_window(WIN_SELECT_ACTIVE);
    return w != nullptr ? w : fail(ERR_NO_WINDOW, value);
  }
  int i = 1;
  for (WindowRecord *w = next_window(nullptr); w != nullptr; w = next_window(w), i++)
    if (i == n) return w;
  return fail(ERR_WINDOW_NUMBER, value);
}

WindowRecord *win_by_name_checked(const LenString *name, ValueRecord *value) {
  if (!any_window()) return fail(ERR_NO_WINDOW, value);
  WindowRecord *w = win_find_by_name(name);
  return w != nullptr ? w : fail(ERR_BAD_DOCUMENT_NAME, value, name);
}

namespace {

// While a document dialog is being defined the walk starts at it, so it is number 1. The lookups
// and win_position_in_order share this start, which keeps their numbers consistent.
WindowRecord *first_doc_dialog() {
  return defining_window != nullptr && defining_window->window_type == WINDOW_TYPE_DOC_DIALOG
             ? defining_window
             : win_list_head(WINDOW_TYPE_DOC_DIALOG);
}

}  // namespace

WindowRecord *doc_dialog_by_index(int n, ValueRecord *value) {
  WindowRecord *first = first_doc_dialog();
  if (first == nullptr) return fail(ERR_NO_WINDOW, value);
  if (n == 0) {
    WindowRecord *w = find_window(WIN_SELECT_DOC_DIALOG);
    return w != nullptr ? w : fail(ERR_NO_WINDOW, value);
  }
  int i = 1;
  for (WindowRecord *w = first; w != nullptr; w = w->next, i++)
    if (i == n) return w;
  return fail(ERR_WINDOW_NUMBER, value);
}

// Case is ignored and the first match wins, so of two dialogs with the same name only the earlier
// can be reached by name.
WindowRecord *doc_dialog_by_name(const LenString *name, ValueRecord *value) {
  WindowRecord *first = first_doc_dialog();
  if (first == nullptr) return fail(ERR_NO_WINDOW, value);
  static const LenString kEmpty[1] = {0};
  for (WindowRecord *w = first; w != nullptr; w = w->next) {
    const LenString *own = w->dialog_name != nullptr ? w->dialog_name : kEmpty;
    if (pstr_compare_nocase(own, name) == 0) return w;
  }
  return fail(ERR_BAD_DOCUMENT_NAME, value, name);
}

// The inverse of the two index lookups: it walks the same lists in the same order, so a position
// found here leads back to the same window. The window must not be null.
int win_position_in_order(const WindowRecord *window) {
  int i = 1;
  if (window->window_type == WINDOW_TYPE_DOC_DIALOG) {
    for (const WindowRecord *w = first_doc_dialog(); w != nullptr; w = w->next, i++)
      if (w == window) return i;
    return 0;
  }
  for (WindowRecord *w = next_window(nullptr); w != nullptr; w = next_window(w), i++)
    if (w == window) return i;
  return 0;
}

void win_set_state_by_handler(WindowRecord *window, int state) {
  bool sheet = window->kind == WINDOW_KIND_WORKSHEET;
  // The flag is up only during the call, so a worksheet's handlers can tell this change from one
  // made by the user.
  if (sheet) registry_flags |= REG_ARRANGING;
  if (window->handlers.state != nullptr) {
    window->handlers.state(window, state);
  } else {
    win_set_state(window, state);
  }
  if (sheet) registry_flags &= static_cast<uint16_t>(~REG_ARRANGING);
}

int collect_windows_from_args(WindowRecord *fallback, const uint8_t **cursor, ArrangeEntry *array,
                              int with_modeless, int with_iconified) {
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int count = 0;
  // Counts the arguments, not the windows taken. Naming just a hidden window therefore gives an
  // empty set and does not fall back to the default window.
  int named = 0;
  int result = 0;
  while (result == 0 && arg_iter_next(&it)) {
    ValueRecord value{};
    LenString text[PSTR_MAX_LEN + 2];
    if (!arg_iter_value(&it, &value, text)) {
      result = -1;
      break;
    }
    named++;
    WindowRecord *w = nullptr;
    if (value.tag == VAL_HEAP_TEXT || value.tag == VAL_OWNED_TEXT) {
      w = win_by_name_checked(text, nullptr);
    } else if (value.tag == VAL_NUMBER) {
      w = win_by_index(static_cast<int>(value.number), nullptr);
    } else {
      report_error(ERR_WRONG_ARGUMENT_KIND);
    }
    // Released only after the lookup has used it, and before the result is judged, so a failed
    // lookup releases it too.
    val_clear(&value);
    // One bad argument fails the whole command, and the entries already stored no longer count.
    // Arguments beyond ARRANGE_MAX are still looked up, so a bad one there fails as well.
    if (w == nullptr) result = -1;
    if (w != nullptr && count < ARRANGE_MAX && arrange_takes(w, with_modeless, with_iconified))
      array[count++] = ArrangeEntry{w, 0, 0, 0, 0};
  }
  // Both the normal end and the break on a decoding error pass through here, so the iterator is
  // closed either way.
  arg_iter_end(&it);
  if (result < 0) return -1;
  if (named == 0 && fallback != nullptr && arrange_takes(fallback, with_modeless, with_iconified))
    array[count++] = ArrangeEntry{fallback, 0, 0, 0, 0};
  return count;
}
