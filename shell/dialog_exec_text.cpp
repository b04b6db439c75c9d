// Text insertion into a dialog's text boxes, and the attribute statement
// (fonts, styles, colours, alignment) on a dialog's controls.
#include <cstring>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/text_commands.h"
#include "objects/text_undo.h"
#include "script/arg_attributes.h"
#include "script/args.h"
#include "sheetwin/command_hooks.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_exec.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

// The first byte of the command selects the form: 8 carries one text and 15 carries texts to be
// joined. dialog_insert_text answers 0 to other values.
enum { FORM_ONE_TEXT = 8, FORM_JOINED = 15, INSERT_REPLACING_SELECTION = 1 };

// Does nothing for a window that is not realized or a control for which no rectangle is found. The
// port goes to the window before the rectangle {top, left, bottom, right} is invalidated.
void invalidate_node(WindowRecord *w, const ControlRecord *control) {
  int32_t r[4];
  if ((w->flags & WIN_REALIZED) == 0 || !ctl_node_rect(w, control, r)) return;
  device_set_port(w);
  if (update_ops != nullptr) update_ops->invalidate(r[0], r[1], r[2], r[3]);
}

// A realized window with a text focus takes the text in that one box, drawn through the list's
// hook. Otherwise the same text goes into each text box met on the walk from win_focused_control,
// without a hook, and the box is invalidated instead. Returns the last insertion's result, or 0
// when no text box was met.
int insert_text(WindowRecord *window, const char *text, long length) {
  ControlList &list = window->controls;
  ControlRecord *box = list.focus_text;
  if ((window->flags & WIN_REALIZED) != 0 && box != nullptr) {
    // The undo record is released before the insertion, here and in the loop below, because it
    // belongs to the text as it was before this command.
    text_free_undo(nullptr, &box->text.undo);
    return text_insert(&box->text, text, static_cast<int32_t>(length), INSERT_REPLACING_SELECTION,
                       list.draw_hook);
  }
  int result = 0;
  for (ControlNode *node = win_focused_control(window); node != nullptr;
       node = win_next_enabled_control(node)) {
    ControlRecord *control = node->control;
    if (control->type != CONTROL_TEXT_BOX) continue;
    text_free_undo(nullptr, &control->text.undo);
    result = text_insert(&control->text, text, static_cast<int32_t>(length),
                         INSERT_REPLACING_SELECTION, nullptr);
    // Comes before the test of the result, so a box whose insertion failed is repainted too. The
    // failure then ends the walk, and boxes already filled keep their text.
    invalidate_node(window, control);
    if (result == 0) break;
  }
  return result;
}

// The text a number field or text box shows its text through.
ControlRecord *text_part(ControlRecord *control) {
  if (control->type == CONTROL_TEXT_BOX) return control;
  if (control->type == CONTROL_EMBEDDED_TEXT) return numfield_text_box(control);
  return nullptr;
}

// For command bytes 3 and 4 the text inside a box or number field gets the command first, and a 0
// from there leaves the control's own font and fill alone. Controls without a text part go
// straight to the second half.
int apply_attribute(WindowRecord *w, ControlRecord *control, const uint8_t *command) {
  int result = 1;
  ControlRecord *part = text_part(control);
  if ((command[0] == 3 || command[0] == 4) && part != nullptr) {
    const uint8_t *cursor = command;
    result = exec_text_command(&part->text, &cursor, nullptr);
  }
  if (result != 0) {
    ColorClause colours{};
    // The slots start with the control's present font and fill, so whatever the command leaves
    // unset is written back unchanged.
    colours.first = control->title_fill[0];
    colours.second = control->title_fill[1];
    FontSpec font = control_font_to_spec(control->title_font);
    AttributeSlots slots{};
    slots.font = &font;
    slots.color = &colours;
    // A fresh cursor, since the text command above may have moved its own one along the same
    // bytes.
    const uint8_t *cursor = command;
    result = arg_read_attribute(&cursor, &slots);
    control->title_font = control_font_from_spec(font);
    control->title_fill[0] = colours.first;
    control->title_fill[1] = colours.second;
  }
  invalidate_node(w, control);
  return result;
}

}  // namespace

int dialog_insert_text(WindowRecord *window, const uint8_t *command) {
  const uint8_t *cursor = command + 1;
  if (command[0] == FORM_ONE_TEXT) {
    // A counted string: text[0] is the length and the characters start at text + 1, so "abc" has 3
    // in front and is inserted with length 3.
    LenString text[PSTR_MAX_LEN + 2] = {0};
    if (!arg_as_string(&cursor, text)) return 0;
    return insert_text(window, reinterpret_cast<const char *>(text + 1), text[0]);
  }
  if (command[0] != FORM_JOINED) return 0;
  char *joined = nullptr;
  long length = 0;
  if (!arg_join_texts(&cursor, &joined, &length, 0)) return 0;
  int result = insert_text(window, joined, length);
  // The joined buffer is released here whether or not the insertion succeeded.
  mem_free_and_null(&joined);
  return result;
}

// The given window is served whether marked or not, later windows of its kind only when marked. A
// control that fails does not stop the walk: the result is that of the last control, and 0 when
// there was none.
int dialog_attr_command(const uint8_t *command, WindowRecord *window) {
  int result = 0;
  for (WindowRecord *w = window; w != nullptr; w = next_window_of_kind(w)) {
    if (w != window && (w->flags2 & WIN2_MARKED) == 0) continue;
    ControlRecord *active_pane = w->controls.focus;
    for (ControlNode *node = win_focused_control(w); node != nullptr;
         node = win_next_enabled_control(node))
      result = apply_attribute(w, node->control, command);
    // The debugger window's scroll bars follow its active pane, so they are synchronized only when
    // the focus moved during the walk.
    if (w->kind == WINDOW_KIND_PALETTE && w->controls.focus != active_pane) win_sync_scrollbars(w);
  }
  return result;
}
