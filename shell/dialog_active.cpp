// The active control of a window: the one that shows the active look and,
// in a dialog, the push button Return presses. Choosing it at opening,
// moving it without script events and with them (Tab and clicks).
#include <cstdint>

#include "foundation/precondition.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "script/script_events.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

// Drawing happens only in a shown window: elsewhere the draw hook is off
// for the duration.
struct DrawScope {
  ControlList *list;
  ControlDrawHook saved;
  // Members initialise in declaration order, so `saved` reads the hook through `list` before the
  // body can clear it.
  explicit DrawScope(WindowRecord *window) : list(&window->controls), saved(list->draw_hook) {
    if (ctl_window_shown(window))
      device_set_port(window);
    else
      list->draw_hook = nullptr;
  }
  ~DrawScope() { list->draw_hook = saved; }
};

bool list_usable(const WindowRecord *window) {
  return window->controls.first != nullptr && (window->flags2 & WIN2_CONTROLS_ACTIVE) != 0;
}

bool is_dialog(const WindowRecord *window) {
  return window->kind == WINDOW_KIND_MODAL_DIALOG || window->kind == WINDOW_KIND_MODELESS_DIALOG;
}

// A text field can still take the focus in dialog_set_active; this test only keeps it from
// becoming list->active there.
bool shows_active_look(const ControlRecord *control) {
  return ctl_variant(control) >= 0 && control->type != CONTROL_TEXT_FIELD;
}

bool is_push_button(const ControlRecord *control) {
  return control != nullptr && control->type == CONTROL_PUSH_BUTTON;
}

// Gives a push button the plain or the default-button frame.
void set_button_look(WindowRecord *window, ControlRecord *button, int default_look) {
  // Only clearing happens here: with default_look 1, active_state keeps its value.
  if (default_look == 0) button->active_state = 0;
  ctl_set_default_look(window, button, default_look);
  ctl_copy_button_style(button, default_look);
  // A hidden button gets its new look too, but is not drawn.
  if ((button->flags & CONTROL_HIDDEN) == 0) ctl_redraw(&window->controls, button);
}

// The control nearest the window's origin (in twips) that can be active.
ControlRecord *nearest_to_origin(WindowRecord *window) {
  ControlRecord *best = nullptr;
  int64_t best_distance = INT64_MAX;
  for (ControlNode *n = window->controls.first; n != nullptr; n = n->next) {
    const ControlRecord *c = n->control;
    if ((c->flags & (CONTROL_HIDDEN | CONTROL_DISABLED)) != 0 || !shows_active_look(c)) continue;
    // rect[0] is the top and rect[1] the left; each is scaled by its own resolution, so the
    // distance holds when the two differ.
    int64_t top = scale_to_twips(n->rect[0], screen_dpi_vertical);
    int64_t left = scale_to_twips(n->rect[1], screen_dpi_horizontal);
    // The squared distance is enough for comparing: left 300, top 400 gives 250000 and beats left
    // 600, top 0 with 360000. The strict comparison below keeps the earlier control on a tie.
    int64_t distance = left * left + top * top;
    if (distance < best_distance) {
      best_distance = distance;
      best = n->control;
    }
  }
  return best;
}

// The control Tab reaches from `from` (following its tab link), or null.
ControlRecord *next_stop_after(WindowRecord *window, ControlRecord *from, int direction) {
  ControlNode *node = ctl_find_by_control(window, from);
  ControlNode *start = nullptr;
  if (node != nullptr) {
    // A negative direction starts at the following list node, 0 at the next_tab link and a
    // positive one at the previous_tab link. When `from` is not in the list, the start stays null.
    if (direction < 0)
      start = node->next;
    else if (direction == 0)
      start = win_find_control(window, node, node->next_tab, 1);
    else
      start = win_find_control(window, node, node->previous_tab, -1);
  }
  ControlNode *found = ctl_next_tab_stop(window, start, direction);
  return found != nullptr ? found->control : nullptr;
}

// Fires a focus event at the control: -1 when the window went away, 0
// when the handler cancelled, 1 otherwise.
int fire_focus_event(WindowRecord *window, int code, ControlRecord *control) {
  ControlNode *node = ctl_find_by_control(window, control);
  int result = ctl_fire_event(code, control, nullptr, nullptr,
                              node != nullptr ? node->rect : nullptr, nullptr);
  // The handler can close the window, so this check comes before the result is used.
  if (!is_window_of_type(window, -1)) return -1;
  return result != 0 ? 1 : 0;
}

}  // namespace

// Moves the focus, and in a dialog the active look, without firing events. A null `from` means the
// active control; if `to` is null as well, the active control is kept or, without one, the first
// tab stop is taken. A null `to` with a given `from` leaves the choice to dialog_pick_focus.
void dialog_set_active(WindowRecord *window, ControlRecord *from, ControlRecord *to) {
  PRECONDITION(window != nullptr);
  if (!list_usable(window)) return;
  DrawScope scope(window);
  ControlList *list = &window->controls;
  ControlRecord *default_button = ctl_dialog_default(window);
  // Taken now because list->active may be cleared below. A window that had no active control does
  // not get one here, only a focus.
  bool had_active = list->active != nullptr;
  if (from == nullptr) {
    from = list->active;
    if (to == nullptr) {
      ControlNode *first_stop = ctl_next_tab_stop(window, nullptr, -1);
      to = list->active != nullptr ? list->active
                                   : (first_stop != nullptr ? first_stop->control : nullptr);
    }
  }
  if (from != to) {
    if (from != nullptr) ctl_try_set_focus(list, from, 0);
    if (to != nullptr && had_active && from == list->active && shows_active_look(to) &&
        is_dialog(window)) {
      ctl_show_active(window, from, 0);
      list->active = nullptr;
      // The default button keeps its frame when it stops being active; another push button goes
      // back to the plain one.
      if (is_push_button(from) && from != default_button) {
        from->active_state = 0;
        ctl_set_default_look(window, from, 0);
        ctl_copy_button_style(from, 0);
      }
    }
  }
  if (to == nullptr) {
    // dialog_pick_focus leaves its choice in list->focus. Clearing it first means that a null read
    // back is no leftover of the old focus.
    list->focus = nullptr;
    list->focus_text = nullptr;
    dialog_pick_focus(window);
    to = list->focus;
  }
  if (to == nullptr) return;
  ctl_try_set_focus(list, to, 1);
  if (shows_active_look(to) && had_active &&
      (to->flags & (CONTROL_HIDDEN | CONTROL_DISABLED)) == 0 && is_dialog(window)) {
    ctl_show_active(window, to, 1);
    list->active = to;
  }
}

void dialog_move_active(WindowRecord *window, ControlRecord *from, ControlRecord *to,
                        int direction) {
  PRECONDITION(window != nullptr);
  if (!list_usable(window)) return;
  DrawScope scope(window);
  ControlList *list = &window->controls;
  if (from == nullptr) from = list->active;
  // With no control to start from, the search runs forward from the head of the list, as in
  // dialog_set_active.
  if (from == nullptr && to == nullptr) direction = -1;
  if (to == nullptr) to = next_stop_after(window, from, direction);
  if (to == nullptr || from == to) return;
  bool keep_from = false;
  if (from != nullptr) {
    // Code 16 goes to the control being left and 15 to the one being entered. Both fire before any
    // focus or look changes, since a handler can refuse its half of the move or close the window.
    int fired = fire_focus_event(window, 16, from);
    if (fired < 0) return;
    keep_from = fired == 0;
  }
  int fired = fire_focus_event(window, 15, to);
  if (fired < 0) return;
  bool take_to = fired != 0;
  ControlRecord *default_button = ctl_dialog_default(window);
  if (from != nullptr && !keep_from) {
    ctl_try_set_focus(list, from, 0);
    if (from == list->active) {
      // Leaving an ordinary push button returns the default frame to the default button. If `to`
      // is another ordinary push button, the block further down takes the frame away again, so
      // after a full move one button wears it.
      if (is_push_button(from) && default_button != nullptr && from != default_button) {
        set_button_look(window, from, 0);
        set_button_look(window, default_button, 1);
      }
      ctl_show_active(window, from, 0);
      list->active = nullptr;
    }
  }
  if (!take_to) return;
  ctl_try_set_focus(list, to, 1);
  // Entering a text field or check box skips this, and the frame stays with the default button.
  if (is_push_button(to) && to != default_button) {
    set_button_look(window, to, 1);
    if (default_button != nullptr) set_button_look(window, default_button, 0);
  }
  ctl_show_active(window, to, 1);
  list->active = to;
}

void dialog_prepare_controls(WindowRecord *window, ControlDrawHook hook) {
  ControlList *list = &window->controls;
  // The hook stays off while the first focus and active control are chosen, and is installed as
  // the last step, so this setup does not draw through it.
  list->draw_hook = nullptr;
  switch (window->kind) {
    case WINDOW_KIND_MODAL_DIALOG:
    case WINDOW_KIND_DOC_DIALOG:
    case WINDOW_KIND_MODELESS_DIALOG:
    case WINDOW_KIND_DOC_DIALOG_ALT:
      window->flags2 |= 0x7;
      window->text_fit_limit = 0x7fff;
      break;
    default:
      // In other windows the flag follows whether there are controls at all; list_usable tests it
      // before the active control may be moved.
      if (list->first != nullptr)
        window->flags2 |= WIN2_CONTROLS_ACTIVE;
      else
        window->flags2 &= static_cast<uint16_t>(~WIN2_CONTROLS_ACTIVE);
      break;
  }
  if (list->focus == nullptr) dialog_pick_focus(window);
  // The two DOC_DIALOG kinds get the dialog flags above but no active control here, because
  // is_dialog leaves them out.
  if (is_dialog(window)) {
    ControlRecord *active = list->focus != nullptr ? list->focus : nearest_to_origin(window);
    ControlRecord *default_button = ctl_dialog_default(window);
    // A focused ordinary push button gives way to the default button at opening; any other kind of
    // focused control stays active.
    if (is_push_button(active) && default_button != nullptr) active = default_button;
    list->active = active;
    if (active != nullptr) ctl_show_active(window, active, 1);
  }
  list->draw_hook = hook;
}
