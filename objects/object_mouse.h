// The mouse on drawing objects and sheet controls in worksheet windows,
// and the keys and scroll commands offered to the focused sheet control.
#ifndef VORLA_OBJECTS_OBJECT_MOUSE_H
#define VORLA_OBJECTS_OBJECT_MOUSE_H

#include <cstdint>

#include "objects/object_items.h"

struct ControlRecord;
struct WindowRecord;

// The workspace option that keeps the navigation keys in the edit line
// while it has the focus (they move its caret, not the cell pointer).
extern int16_t edit_line_keeps_navigation;

// Forgets the object last clicked.
void objmouse_forget_clicked();

// Non-zero when an object took the press, motion or release. `flags` the
// event's modifier word.
int object_mouse_press(WindowRecord *window, int vertical, int horizontal, int flags);
int object_mouse_drag(WindowRecord *window, int vertical, int horizontal, int flags);
int object_mouse_release(WindowRecord *window, int vertical, int horizontal, int flags);
// The movement code offered to the focused sheet control (the edit line
// only while it keeps the navigation keys); non-zero when taken.
int object_scroll_command(WindowRecord *window, int code, int modifiers);

// The current worksheet window's first on-screen item of the control
// host holding `control`, or null. A host inside a group, and a window's
// edit line (the edit text's rectangle), get an item of their own, valid
// until the next call.
ObjectItem *objlist_find_control_host(ControlRecord *control);
// Scrolls the current worksheet window so that the object holding the
// control's host is at its top left; 1 when it was found.
int sheetwin_scroll_to_control_object(ControlRecord *control);

#endif
