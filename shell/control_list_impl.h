// What the control-list files share: whether a window shows its controls,
// a dialog's default button, node lookups and redrawing through the list's
// draw hook.
#ifndef VORLA_SHELL_CONTROL_LIST_IMPL_H
#define VORLA_SHELL_CONTROL_LIST_IMPL_H

#include "shell/control_list.h"

struct ControlRecord;
struct WindowRecord;

// Realised and not hidden.
bool ctl_window_shown(const WindowRecord *window);
// The default button of a modal or modeless dialog, read from its tail;
// null for other windows.
ControlRecord *ctl_dialog_default(const WindowRecord *window);
// The node with that item number, or null.
ControlNode *ctl_node_by_number(WindowRecord *window, int number);
// Redraws the control wherever it is shown, through the list's draw hook.
void ctl_redraw(ControlList *list, ControlRecord *control);
// Runs the control's active look (on or off) at its node's rectangle.
void ctl_show_active(WindowRecord *window, ControlRecord *control, int on);

#endif
