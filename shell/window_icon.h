// The icons the window manager shows for iconified windows.
#ifndef VORLA_SHELL_WINDOW_ICON_H
#define VORLA_SHELL_WINDOW_ICON_H

#include <X11/Xlib.h>

// The name of the icon picture of a window kind (sub_kind: the named-item
// code it was made for, else 0), or null when the kind has none.
const char *win_icon_name(int kind, int sub_kind);
// A window on the root as large as `pixmap`, showing it.
Window win_icon_window(Pixmap pixmap);
// Appends an "iconWindow" argument to the shared argument list when the
// kind has an icon whose picture could be read.
void win_add_icon_window(int kind, int sub_kind);

#endif
