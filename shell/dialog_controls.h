// The dialogs' use of a window's control list (objects/control_list.h):
// the controls a dialog command addresses, the keyboard focus and the
// active control with their marks, and the draw hooks of the dialog
// windows.
#ifndef VORLA_SHELL_DIALOG_CONTROLS_H
#define VORLA_SHELL_DIALOG_CONTROLS_H

#include <cstdint>

#include "objects/control_list.h"

struct ControlRecord;
struct WindowRecord;

// The node with item number `number` when there is one, else the one
// before (direction < 0) or after (> 0) `node`, wrapping; direction 0
// keeps `node`.
ControlNode *win_find_control(WindowRecord *window, ControlNode *node, int number, int direction);
// The first addressed node (the event node when it carries the event
// mark, else the first selected node), and the one after it.
ControlNode *win_focused_control(WindowRecord *window);
// The selected node after `node` (a node of the list, never null); null
// at the end or when `node` carries the event mark.
ControlNode *win_next_enabled_control(ControlNode *node);

// Focus and the active control. `window` is a live window, never null;
// the active control stays while the window's controls take no input.

void dialog_pick_focus(WindowRecord *window);
void dialog_set_active(WindowRecord *window, ControlRecord *from, ControlRecord *to);
void dialog_move_active(WindowRecord *window, ControlRecord *from, ControlRecord *to,
                        int direction);
void dialog_prepare_controls(WindowRecord *window, ControlDrawHook hook);
void dialog_show_focus(WindowRecord *window, ControlRecord *control, int on);
void dialog_focus_control(WindowRecord *window, ControlRecord *control);

// The draw hooks of the dialog windows.

int draw_hook_dialogs(ControlDrawFn draw, ControlRecord *control);
int draw_hook_modeless(ControlDrawFn draw, ControlRecord *control);
int draw_hook_docdialogs(ControlDrawFn draw, ControlRecord *control);
int draw_hook_debugger(ControlDrawFn draw, ControlRecord *control);

// Keyboard-focus marks of controls are drawn (initially 1).
extern int16_t show_focus_marks;

#endif
