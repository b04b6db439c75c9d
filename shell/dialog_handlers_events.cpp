// Script events of dialog-type windows, simulated clicks and the helpers
// the handlers share.
#include <cstring>

#include "foundation/precondition.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/script_events.h"
#include "sheetwin/entry_window.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"

ControlRecord *simulated_click_target;
uint16_t click_flags;
ControlRecord *last_pressed_control;

void dlg_set_port(WindowRecord *w) {
  bool shown = (w->flags & (WIN_REALIZED | WIN_HIDDEN)) == WIN_REALIZED;
  device_set_port(shown ? w : nullptr);
}

ControlNode *dlg_last_node(const ControlList &list) {
  ControlNode *node = list.first;
  while (node != nullptr && node->next != nullptr) node = node->next;
  return node;
}

bool dlg_control_usable(const ControlRecord *control) {
  return (control->flags & CONTROL_NO_INPUT) == 0;
}

// Halves with integer division: {10, 20, 31, 60} gives {20, 40}.
void dlg_rect_centre(const int32_t rect[4], int32_t point[2]) {
  point[0] = (rect[0] + rect[2]) / 2;
  point[1] = (rect[1] + rect[3]) / 2;
}

void dlg_clear_event_result() { script_fire_event(nullptr, 0, nullptr, nullptr); }

bool dlg_screen_updating() { return screen_updating[0] != 0 && screen_updating[1] != 0; }

// The old values are saved by the initializers before the body overwrites them, so nested scopes
// unwind correctly. For other windows nothing is changed.
DebuggerDrawScope::DebuggerDrawScope(const WindowRecord *w)
    : on_(dlg_is_debugger(w)),
      updating_{screen_updating[0], screen_updating[1]},
      marks_(show_focus_marks) {
  if (!on_) return;
  screen_updating[0] = screen_updating[1] = 1;
  show_focus_marks = 1;
}

DebuggerDrawScope::~DebuggerDrawScope() {
  // Relies on the stored flag instead of asking the window again, which may be gone by now.
  if (!on_) return;
  screen_updating[0] = updating_[0];
  screen_updating[1] = updating_[1];
  show_focus_marks = marks_;
}

namespace {

// Compares addresses only, so a node that has been freed in the meantime is not read.
bool node_in_list(const ControlList &list, const ControlNode *node) {
  for (const ControlNode *n = list.first; n != nullptr; n = n->next)
    if (n == node) return true;
  return false;
}

}  // namespace

// Fills a record, runs the script and carries the handler's changes back to the caller. After a
// return of 0 the caller must test dlg_open before touching the window, as 0 means either
// cancelled or closed.
int dialog_fire_event(int kind, WindowRecord *window, ControlRecord *control,
                      const int32_t point[2], uint16_t *flags, uint16_t *key) {
  const int type = window->window_type;
  dlg_set_port(window);
  ControlList &list = window->controls;
  ControlNode *saved_node = list.event_node;
  // Commands inside the handler still address the selected controls: no
  // event mark here.
  list.event_node = control != nullptr ? ctl_find_by_control(window, control) : nullptr;
  ControlEvent record{};
  record.control = control;
  // The pixel edges are inclusive, hence the 1: top 10 and bottom 109 give a height of 100. The
  // origin of the record's rectangle stays 0, 0.
  record.rect[2] = window->pixel_rect[2] - window->pixel_rect[0] + 1;
  record.rect[3] = window->pixel_rect[3] - window->pixel_rect[1] + 1;
  if (point != nullptr) {
    record.point[0] = point[0];
    record.point[1] = point[1];
  }
  record.code = static_cast<int16_t>(kind);
  record.modifiers = flags != nullptr ? *flags : 0;
  record.extra = static_cast<int16_t>(key != nullptr ? *key : 0);
  script_fire_event(window->script, kind, &record, window);
  const int result = script_event_result() == 0 ? 1 : 0;
  if (result != 0) {
    if (flags != nullptr) *flags = record.modifiers;
    if (key != nullptr) *key = static_cast<uint16_t>(record.extra);
  }
  // From here on the list lies in a record that may be gone, so nothing is restored for a closed
  // window.
  if (!dlg_open(window, type)) return 0;
  // The handler may have changed the port or the window's visibility, so the port is chosen again.
  dlg_set_port(window);
  // The handler may have removed the outer event's node; then no node is restored.
  list.event_node = node_in_list(list, saved_node) ? saved_node : nullptr;
  // Runs for cancelled events as well, but not after the window has closed.
  if (window->after_event != nullptr) window->after_event(&record);
  return result;
}

int dialog_click_point(WindowRecord *window, const int32_t point[2], int primary, int flags) {
  const int type = window->window_type;
  // Bit 0x80 marks the click as simulated for the mouse handlers. A primary click gets it in any
  // case, so flags 0 give 0xc0; another click keeps it only if the caller passed it, so 0 gives
  // 0x40 and 0x80 gives 0xc0.
  int press = primary != 0 ? (flags & 0x13) | 0xc0 : (flags & 0x93) | 0x40;
  press |= flags & POINTER_ALT;
  dlg_mouse_press(window, point[0], point[1], press);
  // Stays 1 when the press alone closed the window; the release is then left out.
  int result = 1;
  if (dlg_open(window, type)) {
    dlg_mouse_release(window, point[0], point[1], press);
    result = dlg_open(window, type) ? dlg_release_accepted : 1;
  }
  click_flags = 0;
  return result;
}

int dialog_press_button(WindowRecord *window, ControlRecord *control) {
  int32_t rect[4];
  PRECONDITION(control != nullptr, 0);
  if (!ctl_node_rect(window, control, rect)) return 0;
  if (control->type == CONTROL_CHECK_GROUP) {
    // The item rectangles are laid out within the control's bounds, so these must be set before
    // the items are asked for.
    ctl_set_bounds(control, rect[0], rect[1], rect[2], rect[3]);
    ctl_layout_button_items(control);
    // Its current item counts from 1, item rectangles from 0.
    if (!ctl_item_rect(control, ctl_current_item(control) - 1, rect)) return 0;
  }
  int32_t point[2];
  dlg_rect_centre(rect, point);
  // Makes the press reach this control even if another one lies on top of its centre.
  // dlg_mouse_press clears it again.
  simulated_click_target = control;
  return dialog_click_point(window, point, 1, 0);
}

void dialog_clamp_number_fields(WindowRecord *window) {
  for (ControlNode *node = window->controls.first; node != nullptr; node = node->next) {
    ControlRecord *field = node->control;
    if (field->type != CONTROL_EMBEDDED_TEXT) continue;
    // The field's value, minimum and maximum.
    double &value = field->reals[0];
    // The bound is chosen before the range test and used only outside the range: with limits 0 and
    // 10, -3 becomes 0, 12 becomes 10 and 5 is left alone. A NaN fails both comparisons and
    // becomes the maximum.
    const double bound = value < field->reals[1] ? field->reals[1] : field->reals[2];
    if (value >= field->reals[1] && value <= field->reals[2]) continue;
    value = bound;
    numfield_show_value(field, window->controls.draw_hook);
  }
}
