// The mouse in dialog-type windows: a press goes to the topmost control
// that takes it, motion drags it or tracks the control under the pointer,
// a release ends the click with its events and may close the dialog.
#include "foundation/rect_point.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/script_events.h"
#include "sheetwin/command_hooks.h"
#include "shell/cursor.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/event_loop.h"
#include "shell/window_handlers.h"

int dlg_release_accepted;

namespace {

constexpr uint16_t MULTI_CLICK_BITS = POINTER_MULTI_SECOND | POINTER_MULTI_THIRD;
constexpr uint16_t RELEASE_ACCEPTED = 0x4000;
// A click with this bit skips the before-press and after-release events.
constexpr int SIMULATED_CLICK = 0x80;

// A simulated click matches its target alone and ignores the point.
bool node_hit(ControlNode *node, const int32_t point[2]) {
  if (simulated_click_target != nullptr) return node->control == simulated_click_target;
  return point_in_rect(point[0], point[1], node->rect[0], node->rect[1], node->rect[2],
                       node->rect[3]);
}

// Used on nodes remembered from before a script ran; it compares addresses without reading the
// node.
bool in_list(const ControlList &list, const ControlNode *node) {
  for (const ControlNode *n = list.first; n != nullptr; n = n->next)
    if (n == node) return true;
  return false;
}

void sync_if_active_pane(WindowRecord *window, const ControlRecord *control) {
  if (control != nullptr && control == dlg_active_pane(window)) win_sync_scrollbars(window);
}

// Offers the press to the control of the node: it may become the active
// control first. 1 when it took the press, 0 when it refused, -1 when
// the press goes to no control (or the window went).
int offer_press(WindowRecord *window, int type, ControlNode *node, const int32_t point[2]) {
  ControlList &list = window->controls;
  ControlRecord *control = node->control;
  // Presses on different controls do not add up to a multi-click, so the bits are dropped from
  // both the click flags and the tracking state.
  if (control != last_pressed_control) {
    click_flags &= static_cast<uint16_t>(~MULTI_CLICK_BITS);
    *track_state &= static_cast<uint16_t>(~MULTI_CLICK_BITS);
  }
  if (dlg_is_dialog(window) && ctl_variant(control) >= 0 && control->type != CONTROL_TEXT_FIELD) {
    // Cleared so that the result tested below comes from the change of the active control. If that
    // change was cancelled, the press goes to nobody.
    dlg_clear_event_result();
    dialog_move_active(window, list.active, control, 0);
    if (!dlg_open(window, type) || script_event_result() != 0) return -1;
  }
  // The change of the active control may have run scripts that removed this node, whose rectangle
  // is needed next.
  if (!in_list(list, node)) return -1;
  if (!ctl_mouse_press(&list, control, node->rect, point[0], point[1], click_flags))
    return dlg_open(window, type) ? 0 : -1;
  // Drag and release take the control from here. After a refusal it stays null, as dlg_mouse_press
  // reset it.
  list.pressed = control;
  if (control == list.focus_text) control->flags |= CONTROL_TEXT_CLICKED;
  return 1;
}

// Tries the nodes from the topmost down.
void press_controls(WindowRecord *window, int type, const int32_t point[2]) {
  ControlNode *node = dlg_last_node(window->controls);
  while (node != nullptr) {
    // Read before the press is offered, since the node may no longer exist afterwards.
    ControlNode *below = node->previous;
    bool hit = node_hit(node, point) && dlg_control_usable(node->control);
    // For a pop-up button the rectangle is not enough: its own hit test decides, after its bounds
    // are set. This holds for a simulated click as well, so its point matters here.
    if (hit && node->control->type == CONTROL_POPUP_BUTTON) {
      ctl_set_bounds(node->control, node->rect[0], node->rect[1], node->rect[2], node->rect[3]);
      hit = ctl_hit_test(node->control, point[0], point[1], 0);
    }
    if (hit) {
      int taken = offer_press(window, type, node, point);
      if (taken != 0) return;
      // A refusal leaves the window open, but scripts may have removed the next node; then the
      // search ends.
      if (!in_list(window->controls, below)) return;
    }
    node = below;
  }
}

// Reads the flags after offer_press may have dropped the multi-click bits, so a quick second press
// on another control counts as a plain press.
int press_event_kind() {
  if ((click_flags & POINTER_MULTI_SECOND) != 0) return DLGEV_PRESS_DOUBLE;
  if ((click_flags & POINTER_MULTI_THIRD) != 0) return DLGEV_PRESS_TRIPLE;
  return DLGEV_PRESS;
}

// Fires the events of the release; false when one was cancelled or the
// window went away.
bool release_events(WindowRecord *window, int type, ControlRecord *pressed, const int32_t point[2],
                    int flags) {
  if (!dlg_open(window, type)) return false;
  // Each event gets its own copy of the flags, so what one handler changes does not reach the
  // next.
  auto fire = [&](int kind) {
    uint16_t event_flags = static_cast<uint16_t>(flags);
    return dialog_fire_event(kind, window, pressed, point, &event_flags, nullptr) != 0;
  };
  // The order is multi-click release, click, release, after-release, and the first cancelled event
  // stops the rest.
  if ((click_flags & MULTI_CLICK_BITS) != 0) {
    int kind =
        (click_flags & POINTER_MULTI_THIRD) != 0 ? DLGEV_RELEASE_TRIPLE : DLGEV_MULTI_RELEASE;
    if (!fire(kind)) return false;
  }
  if (!fire(DLGEV_CLICK) || !fire(DLGEV_RELEASE)) return false;
  return (flags & SIMULATED_CLICK) != 0 || fire(DLGEV_AFTER_RELEASE);
}

// Without buttons: the cursor and the entered and left events follow the
// control under the pointer.
void hover(WindowRecord *window, const int32_t point[2], int flags) {
  const int type = window->window_type;
  ControlRecord *under = nullptr;
  int cursor = 0;
  for (ControlNode *node = dlg_last_node(window->controls); node != nullptr;
       node = node->previous) {
    if (!dlg_control_usable(node->control) ||
        !point_in_rect(point[0], point[1], node->rect[0], node->rect[1], node->rect[2],
                       node->rect[3]))
      continue;
    // The topmost usable control counts as the one under the pointer, but the walk goes on until
    // some control supplies a cursor. A control lower down can thus set the cursor without getting
    // the events.
    if (under == nullptr) under = node->control;
    cursor = ctl_cursor_at(node->control, point[0], point[1], node->rect);
    if (cursor != 0) break;
  }
  set_cursor_kind(cursor);
  if (under == dlg_pointer_control(window)) return;
  // The old control is left before the new one is entered, and that handler may close the window
  // or remove the new control, hence the tests that follow.
  if (!dlg_pointer_leaves(window, point) || !dlg_open(window, type)) return;
  if (under == nullptr || !ctl_in_list(window, under)) return;
  int32_t rect[4] = {};
  ctl_node_rect(window, under, rect);
  uint16_t modifiers = static_cast<uint16_t>(flags);
  // The control is remembered only if the event was not cancelled. Otherwise none is, and the next
  // motion over it fires the entered event again.
  if (ctl_fire_event(DLGEV_POINTER_ENTERED, under, point, &modifiers, rect, nullptr) != 0 &&
      dlg_open(window, type))
    dlg_set_pointer_control(window, under);
}

}  // namespace

// First finds the control that takes the press, then fires the before-press event, moves the focus
// and fires the press event. The window is tested after each step that can run scripts.
void dlg_mouse_press(WindowRecord *window, int v, int h, int flags) {
  const int type = window->window_type;
  dlg_set_port(window);
  // Done before any control or script sees the press, so they find the number fields within their
  // limits.
  dialog_clamp_number_fields(window);
  ControlList &list = window->controls;
  list.pressed = nullptr;
  click_flags = static_cast<uint16_t>(flags);
  const int32_t point[2] = {v, h};
  press_controls(window, type, point);
  if (!dlg_open(window, type)) {
    click_flags = 0;
    simulated_click_target = nullptr;
    return;
  }
  ControlRecord *pressed = list.pressed;
  // Remembered for the multi-click test of the next press, even when null. It must be set after
  // press_controls, which still compares with the previous press.
  last_pressed_control = pressed;
  simulated_click_target = nullptr;
  uint16_t event_flags = click_flags;
  // Cancelling this event does not stop the press; only a closed window ends it here.
  if ((flags & SIMULATED_CLICK) == 0 &&
      dialog_fire_event(DLGEV_BEFORE_PRESS, window, pressed, point, &event_flags, nullptr) == 0) {
    if (!dlg_open(window, type)) {
      click_flags = 0;
      return;
    }
  }
  // The before-press handler may have removed the control; the press then continues without one.
  if (pressed != nullptr && !ctl_in_list(window, pressed)) pressed = list.pressed = nullptr;
  if (pressed != nullptr) dialog_focus_control(window, pressed);
  // Taken afresh, because the before-press handler may have changed the copy.
  event_flags = click_flags;
  if (!dlg_open(window, type) ||
      dialog_fire_event(press_event_kind(), window, pressed, point, &event_flags, nullptr) == 0) {
    click_flags = 0;
    return;
  }
  sync_if_active_pane(window, pressed);
}

// Motion first goes to the pressed control, if there is one. Then button 1 fires a drag event even
// without a pressed control, buttons 2 and 3 alone do nothing, and motion without buttons goes to
// hover.
void dlg_mouse_drag(WindowRecord *window, int v, int h, int flags) {
  const int type = window->window_type;
  dlg_set_port(window);
  ControlList &list = window->controls;
  const int32_t point[2] = {v, h};
  // A script may have removed the control since the press.
  if (list.pressed != nullptr && !ctl_in_list(window, list.pressed)) list.pressed = nullptr;
  if (list.pressed != nullptr) {
    int32_t rect[4] = {};
    ctl_node_rect(window, list.pressed, rect);
    // Tracking ends when the motion event was cancelled.
    ctl_mouse_drag(&list, rect, v, h, flags);
    if (!dlg_open(window, type) || list.pressed == nullptr) {
      click_flags = 0;
      return;
    }
  }
  if ((flags & POINTER_BUTTON1) != 0) {
    uint16_t event_flags = static_cast<uint16_t>(flags);
    int kind = (flags & POINTER_RESTING) != 0 ? DLGEV_DRAG_RESTING : DLGEV_DRAG;
    dialog_fire_event(kind, window, list.pressed, point, &event_flags, nullptr);
    if (dlg_open(window, type) && dlg_is_debugger(window)) win_sync_scrollbars(window);
    return;
  }
  if ((flags & (POINTER_BUTTON2 | POINTER_BUTTON3)) != 0) return;
  hover(window, point, flags);
}

void dlg_mouse_release(WindowRecord *window, int v, int h, int flags) {
  const int type = window->window_type;
  const int command_class = win_command_class(window);
  // Acceptance is assumed at first and withdrawn below if the pressed control refuses the release.
  click_flags |= RELEASE_ACCEPTED;
  simulated_click_target = nullptr;
  dlg_release_accepted = 0;
  ControlList &list = window->controls;
  const int32_t point[2] = {v, h};
  if (list.pressed != nullptr && !ctl_in_list(window, list.pressed)) list.pressed = nullptr;
  ControlRecord *pressed = list.pressed;
  if (pressed != nullptr) {
    int32_t rect[4] = {};
    ctl_node_rect(window, pressed, rect);
    if (!ctl_mouse_release(&list, rect, v, h, flags)) {
      if (!dlg_open(window, type)) return;
      // After a refusal the release events still fire, but without a control, and the dialog's
      // buttons cannot close it.
      list.pressed = pressed = nullptr;
      click_flags &= static_cast<uint16_t>(~RELEASE_ACCEPTED);
    }
  }
  // dlg_release_accepted is still 0 here, so dialog_click_point reports a cancelled release as not
  // accepted.
  if (!release_events(window, type, pressed, point, flags)) {
    if (dlg_open(window, type)) click_flags = 0;
    return;
  }
  // Kept separately because click_flags is cleared at the end, before dialog_click_point looks at
  // the outcome.
  dlg_release_accepted = click_flags & RELEASE_ACCEPTED;
  if (command_class == -2 && pressed != nullptr) {
    const DialogTail *tail = dlg_tail(window);
    // The cancel button closes modal and modeless dialogs alike, the default button only modal
    // ones. Other windows have no tail and stay open.
    bool closes = tail != nullptr &&
                  (pressed == tail->cancel_button ||
                   (window->kind == WINDOW_KIND_MODAL_DIALOG && pressed == tail->default_button));
    if (closes) {
      // Returns at once, since the window and its control list must not be touched after closing.
      close_window(window, 1);
      return;
    }
  }
  list.pressed = nullptr;
  sync_if_active_pane(window, pressed);
  click_flags = 0;
}
