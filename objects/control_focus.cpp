// The keyboard focus of a control list: text boxes, number fields and list
// boxes take it; a text part is activated or deactivated with it.
#include "graphics/port.h"
#include "objects//control.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "objects/text_layout.h"
#include "sheetwin/entry_window.h"
#include "shell/window_registry.h"

ControlRecord *ctl_focus_guard;

namespace {

ControlRecord *text_part(ControlRecord *c) {
  if (c->type == CONTROL_TEXT_BOX) return c;
  return c->type == CONTROL_EMBEDDED_TEXT ? numfield_text_box(c) : nullptr;
}

bool gain(ControlList *list, ControlRecord *c) {
  if (list->focus == c || (c->flags & CONTROL_NO_INPUT) != 0 || ctl_linked_mode1(c)) return false;
  list->focus = c;
  if (c->type == CONTROL_TEXT_BOX) list->focus_text = c;
  return true;
}

// A number field commits its typed text: Return to its key handler, then
// all of its text selected.
void commit_number_field(ControlRecord *field, ControlDrawHook notifier) {
  ControlRecord *box = numfield_text_box(field);
  if (box == nullptr) return;
  text_set_selection(&box->text, box->text.sel_start, box->text.sel_start, notifier);
  CtlInputFn key = control_type_handlers.key[CONTROL_EMBEDDED_TEXT];
  if (key != nullptr) key(field, 13, 0, notifier);
  text_set_selection(&box->text, 0, box->text.length, notifier);
}

bool lose(ControlList *list, ControlRecord *c, ControlDrawHook notifier) {
  if (list->focus != c) return false;
  if (c->type == CONTROL_EMBEDDED_TEXT) commit_number_field(c, notifier);
  list->focus = nullptr;
  if (list->focus_text == c) list->focus_text = nullptr;
  return true;
}

}  // namespace

int ctl_set_focus(ControlList *list, ControlRecord *control, int on) {
  if (list == nullptr || control == ctl_focus_guard) return 0;
  bool takes = control->type == CONTROL_TEXT_BOX || control->type == CONTROL_EMBEDDED_TEXT ||
               control->type == CONTROL_LIST_BOX;
  if (!takes) return 0;
  ControlRecord *saved_guard = ctl_focus_guard;
  ctl_focus_guard = control;
  Port *saved_port = current_port;
  ControlRecord *part = text_part(control);
  if (control->type == CONTROL_EMBEDDED_TEXT && list->draw_hook == nullptr)
    ctl_sync_text_style(control);
  bool drawing = screen_updating[0] != 0 && (control->flags & CONTROL_HIDDEN) == 0;
  ControlDrawHook notifier = drawing ? list->draw_hook : nullptr;
  bool changed = on != 0 ? gain(list, control) : lose(list, control, notifier);
  if (changed && part != nullptr) textbox_relayout(&part->text, on != 0 ? 1 : 0, notifier);
  // Drawing may have moved the port; the caller's port was current on entry.
  if (current_port != saved_port && dev_ops != nullptr && dev_ops->set_port != nullptr)
    dev_ops->set_port(saved_port);
  ctl_focus_guard = saved_guard;
  return changed ? 1 : 0;
}

int ctl_try_set_focus(ControlList *list, ControlRecord *control, int on) {
  return control != nullptr ? ctl_set_focus(list, control, on) : 0;
}
