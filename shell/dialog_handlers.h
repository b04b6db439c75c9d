// The window operations of dialog-type windows: the three handler tables
// (modal and modeless dialogs, document dialogs, the debugger window) and
// the handlers behind them, with the script events each fires. Keys are in
// shell/dialog_keys.h.
#ifndef VORLA_SHELL_DIALOG_HANDLERS_H
#define VORLA_SHELL_DIALOG_HANDLERS_H

#include <cstdint>

#include "shell/window_registry.h"

struct ControlRecord;

extern const WindowHandlers modal_dialog_handlers;
extern const WindowHandlers doc_dialog_handlers;
extern const WindowHandlers debugger_window_handlers;

// Fires script event `kind` of the window's script with the dialog event
// record; writes the record's flags and key back when not cancelled. 1
// when not cancelled and the window is still open, else 0.
int dialog_fire_event(int kind, WindowRecord *window, ControlRecord *control,
                      const int32_t point[2], uint16_t *flags, uint16_t *key);
// Simulates a click at the point (primary: button 1); non-zero when the
// release was accepted or the window went away.
int dialog_click_point(WindowRecord *window, const int32_t point[2], int primary, int flags);
// Clicks a control (never null) at its centre (a check-box group at its
// current item); 0 when it is not in the window's list.
int dialog_press_button(WindowRecord *window, ControlRecord *control);
// Brings every number field's value back into its range.
void dialog_clamp_number_fields(WindowRecord *window);
// The debugger window's active pane (its text or its list), or null for
// other windows: what its scroll bars follow.
ControlRecord *dlg_active_pane(const WindowRecord *w);
// The control a simulated click must hit regardless of its point.
extern ControlRecord *simulated_click_target;
// The press flags of the click in progress (0x4000: release accepted).
extern uint16_t click_flags;

void dlg_select(WindowRecord *window, int on, int raise);
void dlg_paint(WindowRecord *window, int top, int left, int bottom, int right);
void dlg_resize(WindowRecord *window, int height, int width);
void dlg_move(WindowRecord *window, int top, int left);
void dlg_state_change(WindowRecord *window, int mode);
int dlg_close_request(WindowRecord *window);
int docdlg_close_request(WindowRecord *window);
void dlg_mouse_drag(WindowRecord *window, int v, int h, int flags);
void dlg_mouse_press(WindowRecord *window, int v, int h, int flags);
void dlg_mouse_release(WindowRecord *window, int v, int h, int flags);
void dlg_idle(WindowRecord *window);
void debugger_idle(WindowRecord *window);
void dlg_registered(WindowRecord *window);
// The activate slot: `window` (never null) gains (on 1) or loses the
// mark of the current window.
void dlg_current_change(WindowRecord *window, int on);
void dlg_redraw_focus(WindowRecord *window, int on);

#endif
