// The scroll bars of document windows: the user's actions become the
// window's navigate (slot 2) and scroll_to (slot 7) calls, and each bar's
// range, slider and value follow what the window shows.
#ifndef VORLA_SHELL_WINDOW_SCROLLBARS_H
#define VORLA_SHELL_WINDOW_SCROLLBARS_H

#include <X11/Intrinsic.h>

struct WindowRecord;

// Set while the user drags any window scroll bar's slider.
extern bool scroll_drag_active;

// The visible fraction (0..1) a window kind's bar shows, for the kinds
// whose rule lives with their contents; `leave` set: the bar is left as
// it is. Null (or a kind not given): a fixed 20-pixel slider.
using ScrollFraction = double (*)(WindowRecord *window, bool vertical, bool *leave);
void win_set_scroll_fraction(int kind, ScrollFraction rule);

// Creates and manages one bar under `parent` with the callbacks bound to
// the window.
Widget win_create_scrollbar(WindowRecord *window, Widget parent, bool vertical);
void scrollbar_callback(Widget widget, XtPointer window, XtPointer call_data);
void scrollbar_release_handler(Widget widget, XtPointer window, XEvent *event, Boolean *go_on);
// Brings stale ranges up to date and sets both bars' values (pixels).
void win_update_scrollbars(WindowRecord *window, int v, int h);
// Recomputes the ranges, slider sizes and values by window kind.
void win_compute_scroll_ranges(WindowRecord *window);

#endif
