// Colormap planning and set-up (the colour helper's module; only what the
// device's start-up calls is declared here until it lands).
#ifndef VORLA_GRAPHICS_COLORMAP_PLAN_H
#define VORLA_GRAPHICS_COLORMAP_PLAN_H

#include <X11/Xlib.h>

// Creates or takes the colormap and allocates the cube, grays, interface
// colours and stipples; 1, or 0 after its message on standard error.
int colormap_setup();
// The 8 x 8 one-bit pattern bitmap `index` (0..42), or 0 before set-up.
Pixmap pattern_bitmap(int index);

#endif
