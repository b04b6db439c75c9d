// The selection that later dialog commands address, the focus and active
// control chosen by a script, and the tab links.
#include <cstdio>
#include <initializer_list>

#include "data/messages.h"
#include "foundation/errors.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "script/args.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_exec.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

// One value of a selection: a number or a text (into `text`).
struct SelectionValue {
  // Decides which of the other members counts. For a text the number is 0; for a number the text
  // is left unset and must not be read.
  bool is_number;
  int number;
  LenString text[PSTR_MAX_LEN + 2];
};

bool read_value(ValueRecord *value, LenString *text, SelectionValue *out) {
  out->is_number = value->tag == VAL_NUMBER;
  // The cast drops any fraction, so 3.9 would address item 3.
  out->number = out->is_number ? static_cast<int>(value->number) : 0;
  // The text is copied out before val_clear releases the value. Every tag other than VAL_NUMBER is
  // treated as text.
  if (!out->is_number) pstr_copy_n(out->text, text, text[0]);
  val_clear(value);
  return true;
}

int select_one(WindowRecord *window, const SelectionValue &v) {
  return v.is_number ? ctl_select_by_number(window, v.number) : ctl_select_by_name(window, v.text);
}

// 554 names the control as the script did: its number as text, or its name.
void report_no_focus(const SelectionValue &v) {
  if (!v.is_number) {
    report_error_named(v.text, ERR_CONTROL_NO_FOCUS);
    return;
  }
  // Wide enough for any 32-bit number: the longest, -2147483648, takes 11 characters and a
  // terminator.
  char number[16];
  std::snprintf(number, sizeof number, "%d", v.number);
  report_error_named(pstr_from_c_inplace(number), ERR_CONTROL_NO_FOCUS);
}

bool shown(const WindowRecord *w) {
  return (w->flags & WIN_REALIZED) != 0 && (w->flags & WIN_HIDDEN) == 0;
}

// Sub-command 4: the control becomes the focus and the active control.
int focus_control(WindowRecord *window, const uint8_t **cursor) {
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2] = {0};
  SelectionValue v;
  if (!arg_as_value(cursor, &value, text) || !read_value(&value, text, &v)) return 0;
  // The selection serves as the lookup: once the old one is cleared, win_focused_control can find
  // the control just selected. A value that matches nothing therefore leaves no control selected.
  ctl_deselect_all(window);
  if (!select_one(window, v)) return 0;
  ControlNode *node = win_focused_control(window);
  ControlRecord *control = node != nullptr ? node->control : nullptr;
  if (control == nullptr || !ctl_can_take_focus(control)) {
    // Undoes the selection made for the lookup, so that later commands do not address the refused
    // control.
    ctl_deselect_all(window);
    report_no_focus(v);
    return 0;
  }
  ControlList &list = window->controls;
  // In a window that is not shown the focus stays as it is, and only the active control is
  // recorded below.
  if (shown(window) && list.focus != control) {
    ControlRecord *old = list.focus;
    if (old != nullptr) {
      // The old mark comes off before the focus is given up, and the new one is drawn once the
      // focus has been taken.
      dialog_show_focus(window, old, 0);
      ctl_try_set_focus(&list, old, 0);
    }
    ctl_try_set_focus(&list, control, 1);
    dialog_show_focus(window, control, 1);
  }
  // The former active control loses its look while the list still names it.
  if (list.active != nullptr && list.active != control) ctl_show_active(window, list.active, 0);
  list.active = control;
  return 1;
}

}  // namespace

int dialog_select_controls(WindowRecord *window, const uint8_t **cursor) {
  ctl_deselect_all(window);
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int ok = 1;
  // A failure ends the loop through `ok` and not by a return, so arg_iter_end still runs. If the
  // second of three values is not found, the first stays selected and the third is not tried.
  while (ok != 0 && arg_iter_next(&it)) {
    ValueRecord value{};
    LenString text[PSTR_MAX_LEN + 2] = {0};
    SelectionValue v;
    ok = arg_iter_value(&it, &value, text) && read_value(&value, text, &v) && select_one(window, v);
  }
  arg_iter_end(&it);
  return ok;
}

void dialog_delete_selected(WindowRecord *window) {
  ctl_delete_selected(window);
  // The tail is a DialogTail only in this group, so the test must precede the cast.
  if (win_dialog_group(window) != WIN_SELECT_DIALOG || window->tail == nullptr) return;
  auto *tail = static_cast<DialogTail *>(window->tail);
  // A stored button may just have been deleted, so its pointer is looked up in the list and not
  // followed.
  for (ControlRecord **button : {&tail->default_button, &tail->cancel_button})
    if (*button != nullptr && !ctl_in_list(window, *button)) *button = nullptr;
}

int dialog_selection_command(WindowRecord *window, const uint8_t **cursor) {
  switch (arg_raw_byte(cursor)) {
    case 0:
      return dialog_select_controls(window, cursor);
    case 1:
      dialog_delete_selected(window);
      // Deleted controls can no longer supply their rectangles, so the whole window is
      // invalidated.
      win_invalidate_all(window);
      return 1;
    case 2:
      ctl_invalidate_selected(window);
      return 1;
    case 3:
      ctl_deselect_all(window);
      return 1;
    case 4:
      return focus_control(window, cursor);
    default:
      return 0;
  }
}

int dialog_tab_links(WindowRecord *window, const uint8_t **cursor) {
  int which = arg_raw_byte(cursor);
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2] = {0};
  SelectionValue v;
  if (!arg_as_value(cursor, &value, text) || !read_value(&value, text, &v)) return 0;
  // A number is stored as given, without looking for its control.
  int item = v.number;
  if (!v.is_number) {
    ControlNode *named = ctl_find_by_name(window, v.text);
    if (named == nullptr) {
      report_error_named(v.text, ERR_NO_CONTROL_NAMED);
      return 0;
    }
    // Links hold item numbers, so a name is resolved once, here; later renaming does not affect
    // them.
    item = named->number;
  }
  // Each addressed control gets the same link: with items 3 and 5 selected, `which` 0 and value 7,
  // both have next_tab 7. With nothing addressed the result is still 1.
  for (ControlNode *node = win_focused_control(window); node != nullptr;
       node = win_next_enabled_control(node))
    (which != 0 ? node->previous_tab : node->next_tab) = static_cast<int16_t>(item);
  return 1;
}
