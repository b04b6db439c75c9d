// The handler tables of dialog-type windows, and activation, registration,
// current-window changes and the focus marks.
#include "shell/dialog_handlers.h"

#include "foundation/precondition.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_layout.h"
#include "shell/debugger_windows.h"
#include "shell/dialog_controls.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/dialog_keys.h"

// Slots without a handler are null. debugger_window_handlers starts as a copy of this table, so a
// change here reaches the debugger window too, except for close and idle.
const WindowHandlers modal_dialog_handlers = {
    .select = dlg_select,
    .paint = dlg_paint,
    .scroll_key = nullptr,
    .resize = dlg_resize,
    .move = dlg_move,
    .state = dlg_state_change,
    .close = dlg_close_request,
    .scroll_to = nullptr,
    .pointer_moved = dlg_mouse_drag,
    .pointer_pressed = dlg_mouse_press,
    .pointer_released = dlg_mouse_release,
    .char_key = dlg_key,
    .special_key = dlg_nav_key,
    .idle = dlg_idle,
    .opened = dlg_registered,
    .activate = dlg_current_change,
    .set_title = nullptr,
    .focus_mark = dlg_redraw_focus,
};
// Shares painting, geometry and mouse handling with the modal table, but has its own close and key
// handlers and leaves select, special_key, idle and focus_mark empty.
const WindowHandlers doc_dialog_handlers = {
    .select = nullptr,
    .paint = dlg_paint,
    .scroll_key = nullptr,
    .resize = dlg_resize,
    .move = dlg_move,
    .state = dlg_state_change,
    .close = docdlg_close_request,
    .scroll_to = nullptr,
    .pointer_moved = dlg_mouse_drag,
    .pointer_pressed = dlg_mouse_press,
    .pointer_released = dlg_mouse_release,
    .char_key = docdlg_key,
    .special_key = nullptr,
    .idle = nullptr,
    .opened = dlg_registered,
    .activate = dlg_current_change,
    .set_title = nullptr,
    .focus_mark = nullptr,
};
// The debugger window is a modal dialog that hides rather than closes and
// has an idle tick of its own. Its scroll slots belong to the text
// window's scrolling, which is not built: they stay empty.
const WindowHandlers debugger_window_handlers = [] {
  // The copy needs modal_dialog_handlers to be defined above this table in the same file, since
  // objects of one file are initialized in order.
  WindowHandlers handlers = modal_dialog_handlers;
  handlers.close = debugger_hide_window;
  handlers.idle = debugger_idle;
  return handlers;
}();

namespace {

// The control under the pointer (for entered and left events) and its
// window.
ControlRecord *pointer_control;
// Belongs with pointer_control: the control counts only for this window, and
// dlg_set_pointer_control changes both together.
WindowRecord *pointer_window;

}  // namespace

// A control that has left the window's list, for instance because a script removed it, is
// forgotten here and reported as null.
ControlRecord *dlg_pointer_control(WindowRecord *window) {
  if (pointer_window != window || pointer_control == nullptr) return nullptr;
  if (!ctl_in_list(window, pointer_control)) pointer_control = nullptr;
  return pointer_control;
}

void dlg_set_pointer_control(WindowRecord *window, ControlRecord *control) {
  pointer_window = window;
  pointer_control = control;
}

// Returns 1 when there was no control to leave, and also when the event was cancelled but the
// window is still open. Callers therefore stop only for a window that is gone after a cancelled
// event, and test dlg_open themselves for the other case.
int dlg_pointer_leaves(WindowRecord *window, const int32_t point[2]) {
  const int type = window->window_type;
  ControlRecord *old = dlg_pointer_control(window);
  // Forgotten before the event fires, so a handler that leads back here does not fire the same
  // event again.
  dlg_set_pointer_control(window, nullptr);
  if (old == nullptr) return 1;
  int32_t rect[4] = {};
  ctl_node_rect(window, old, rect);
  int fired = ctl_fire_event(DLGEV_POINTER_LEFT, old, point, nullptr, rect, nullptr);
  return fired != 0 || dlg_open(window, type) ? 1 : 0;
}

// Deselecting fires its events first, while the window still has its place and mark, and only then
// moves it and clears the mark. Selecting moves and marks the window first, so its handler finds
// the window already marked. Each event may close the window, hence the repeated dlg_open tests.
void dlg_select(WindowRecord *window, int on, int raise) {
  const int type = window->window_type;
  dlg_set_port(window);
  if (on == 0) {
    // There is no real pointer position when a window is deselected, so the event gets -1, -1.
    const int32_t away[2] = {-1, -1};
    if (!dlg_pointer_leaves(window, away)) return;
    if (dlg_open(window, type) && window->script != nullptr)
      dialog_fire_event(DLGEV_DESELECT, window, nullptr, nullptr, nullptr, nullptr);
  }
  if (!dlg_open(window, type)) return;
  win_move_to_front(window, on, raise);
  if (on != 0) {
    window->flags2 |= WIN2_MARKED;
    dialog_fire_event(DLGEV_SELECT, window, nullptr, nullptr, nullptr, nullptr);
  } else {
    window->flags2 &= static_cast<uint16_t>(~WIN2_MARKED);
  }
}

void dlg_registered(WindowRecord *window) {
  // The port is opened before the event, because the handler may already run commands on the
  // window.
  if (dev_ops != nullptr && dev_ops->open_port != nullptr) dev_ops->open_port(&window->port);
  dialog_fire_event(DLGEV_OPENED, window, nullptr, nullptr, nullptr, nullptr);
}

void dlg_current_change(WindowRecord *window, int on) {
  PRECONDITION(window != nullptr);
  // The marks are cleared before this window's own is set; with on 0 no mark is set here.
  win_clear_marks();
  if (on != 0) window->flags2 |= WIN2_MARKED;
}

namespace {

// Re-lays a focused text box (or a number field's box) out with its mark.
void relayout_focus_box(WindowRecord *window, ControlRecord *control, const int32_t rect[4],
                        int on) {
  const ControlDrawHook hook = window->controls.draw_hook;
  if (control->type == CONTROL_EMBEDDED_TEXT) {
    // The number field's style goes to its inner box before the layout, which depends on it.
    ctl_sync_text_style(control);
    ControlRecord *box = numfield_text_box(control);
    if (box != nullptr) textbox_relayout(&box->text, on, hook);
  } else if (control->type == CONTROL_TEXT_BOX) {
    // The layout works within the control's bounds, so these are brought up to the node's
    // rectangle first.
    ctl_set_bounds(control, rect[0], rect[1], rect[2], rect[3]);
    textbox_relayout(&control->text, on, hook);
    control->flags |= CONTROL_TEXT_CLICKED;
  }
}

}  // namespace

// Handles the focus and the text focus, which may be two controls or one; a control that is both
// is done once. The debugger window keeps its mark even when on is 0, while the text layout still
// gets the real value.
void dlg_redraw_focus(WindowRecord *window, int on) {
  // Must live until the end of the loop: it keeps updating and marks switched on while the
  // debugger window draws.
  DebuggerDrawScope scope(window);
  const bool debugger = dlg_is_debugger(window);
  ControlList &list = window->controls;
  for (ControlNode *node = list.first; node != nullptr; node = node->next) {
    ControlRecord *control = node->control;
    if (control != list.focus && control != list.focus_text) continue;
    if ((control->flags & CONTROL_HIDDEN) != 0) continue;
    dialog_show_focus(window, control, on != 0 || debugger ? 1 : 0);
    relayout_focus_box(window, control, node->rect, on);
  }
}
