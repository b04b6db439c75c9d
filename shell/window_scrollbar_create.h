// The scroll bars of a document window beside its drawing area.
#ifndef VORLA_SHELL_WINDOW_SCROLLBAR_CREATE_H
#define VORLA_SHELL_WINDOW_SCROLLBAR_CREATE_H

#include <X11/Intrinsic.h>

struct WindowRecord;

// Creates and manages one bar (vertical true) as a child of the
// window's main window `parent`; returns it.
Widget win_create_scrollbar(WindowRecord *window, Widget parent, bool vertical);

#endif
