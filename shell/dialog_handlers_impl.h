// What the dialog handlers and the dialog keys share inside the shell:
// the kind tests, the port rule, the still-open test and the globals of
// the click in progress.
#ifndef VORLA_SHELL_DIALOG_HANDLERS_IMPL_H
#define VORLA_SHELL_DIALOG_HANDLERS_IMPL_H

#include <cstdint>

#include "shell/dialog_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

// Script events of dialog windows, by the kinds the scripts know them.
enum DialogEvent {
  DLGEV_PRESS = 0,
  DLGEV_MULTI_RELEASE = 1,
  DLGEV_DRAG = 2,
  DLGEV_DRAG_RESTING = 3,
  DLGEV_CLICK = 4,
  DLGEV_PAINT = 5,
  DLGEV_SELECT = 7,
  DLGEV_DESELECT = 8,
  DLGEV_IDLE = 9,
  DLGEV_OPENED = 11,
  DLGEV_CLOSE_REQUEST = 12,
  DLGEV_KEY = 14,
  DLGEV_NAV_KEY = 17,
  DLGEV_RELEASE = 18,
  DLGEV_PRESS_DOUBLE = 19,
  DLGEV_PRESS_TRIPLE = 21,
  DLGEV_RELEASE_TRIPLE = 22,
  DLGEV_POINTER_ENTERED = 24,
  DLGEV_POINTER_LEFT = 25,
  DLGEV_BEFORE_PRESS = 28,
  DLGEV_AFTER_RELEASE = 29,
};

// The control of the previous press (multi-clicks count on one control).
extern ControlRecord *last_pressed_control;
// 0x4000 when the last release was accepted (kept past the clearing of
// the click flags), else 0.
extern int dlg_release_accepted;

// Modal and modeless dialogs.
inline bool dlg_is_dialog(const WindowRecord *w) {
  return w->kind == WINDOW_KIND_MODAL_DIALOG || w->kind == WINDOW_KIND_MODELESS_DIALOG;
}
inline bool dlg_is_debugger(const WindowRecord *w) { return w->kind == WINDOW_KIND_PALETTE; }
inline DialogTail *dlg_tail(const WindowRecord *w) {
  return dlg_is_dialog(w) ? static_cast<DialogTail *>(w->tail) : nullptr;
}
// The dialog's default button (the debugger window's text pane), or null.
ControlRecord *dlg_default_button(const WindowRecord *w);

// Sets the port to the window when it is realised and shown, else none.
void dlg_set_port(WindowRecord *w);
// Whether the window is still registered in the list of `type` (read the
// type before anything runs scripts: the record may be gone after).
inline bool dlg_open(const WindowRecord *w, int type) { return is_window_of_type(w, type); }

// The last node of the list (the topmost control), or null.
ControlNode *dlg_last_node(const ControlList &list);
// Whether the control may take input: neither hidden nor disabled.
bool dlg_control_usable(const ControlRecord *control);
// The centre of a rectangle {top, left, bottom, right} as {v, h}.
void dlg_rect_centre(const int32_t rect[4], int32_t point[2]);

// The control under the pointer in the window (null when none or gone),
// and changing it.
ControlRecord *dlg_pointer_control(WindowRecord *window);
void dlg_set_pointer_control(WindowRecord *window, ControlRecord *control);
// Fires the pointer-left event of the control under the pointer and
// forgets it; 0 when that was cancelled and the window went away.
int dlg_pointer_leaves(WindowRecord *window, const int32_t point[2]);

// Switches screen updating and the focus marks on for a debugger window's
// operation and back afterwards.
struct DebuggerDrawScope {
  explicit DebuggerDrawScope(const WindowRecord *w);
  ~DebuggerDrawScope();
  DebuggerDrawScope(const DebuggerDrawScope &) = delete;
  DebuggerDrawScope &operator=(const DebuggerDrawScope &) = delete;

 private:
  bool on_;
  int16_t updating_[2];
  int16_t marks_;
};

// Clears the script event result, so that a result read after an
// operation that may fire events is that operation's own.
void dlg_clear_event_result();

// Whether painting is on (both screen-updating switches).
bool dlg_screen_updating();

#endif
