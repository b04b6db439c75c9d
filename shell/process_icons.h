// The program's icon: the standard, edition or runtime picture compiled in,
// or an icon file a runtime descriptor names.
#ifndef VORLA_SHELL_PROCESS_ICONS_H
#define VORLA_SHELL_PROCESS_ICONS_H

#include <X11/Xlib.h>

#include "foundation/pstring.h"

// Width and height of a drawable.
void drawable_size(Display *display, Drawable drawable, unsigned *width, unsigned *height);
// Reads the icon file `name` (XPM, else X bitmap; a missing "x.xpm" is
// tried as "x.xbm") into a pixmap. True when one was made.
bool load_icon_file(Display *display, const LenString *name, Pixmap *out);
// The icon of this run: the edition's, the runtime descriptor's file
// (`runtime_file`, null when not in runtime mode) or the runtime icon,
// else the standard one. 0 when none could be made.
Pixmap process_choose_icon(Display *display, const char *runtime_file);

#endif
