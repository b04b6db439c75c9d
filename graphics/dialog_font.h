// The dialog font of the display state: the first X font the screen
// device loads, used by the splash and the toolkit's boxes. Its toolkit
// font list comes with the Motif shell.
#ifndef VORLA_GRAPHICS_DIALOG_FONT_H
#define VORLA_GRAPHICS_DIALOG_FONT_H

#include <X11/Xlib.h>

// Null until the first X font is loaded.
extern XFontStruct *dialog_x_font;

#endif
