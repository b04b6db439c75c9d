// The selections the application shell owns (the clipboard).
#ifndef VORLA_SHELL_SELECTION_H
#define VORLA_SHELL_SELECTION_H

#include <X11/Intrinsic.h>

// Non-maskable event handler of the application shell: answers selection
// requests, notifications and clears addressed to its window.
void selection_event_handler(Widget widget, XtPointer client, XEvent *event, Boolean *go_on);

#endif
