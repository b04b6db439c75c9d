// The Motif scroll bars of document windows: the user's actions become
// the window's navigate (slot 2) and scroll_to (slot 7) calls.
#ifndef VORLA_SHELL_WINDOW_SCROLLBARS_MOTIF_H
#define VORLA_SHELL_WINDOW_SCROLLBARS_MOTIF_H

#include <X11/Intrinsic.h>

struct WindowRecord;

// Set while the user drags any window scroll bar's slider.
extern bool scroll_drag_active;

// Creates and manages one bar under `parent` with the callbacks bound to
// the window.
Widget win_create_scrollbar(WindowRecord *window, Widget parent, bool vertical);
void scrollbar_callback(Widget widget, XtPointer window, XtPointer call_data);
void scrollbar_release_handler(Widget widget, XtPointer window, XEvent *event, Boolean *go_on);

#endif
