// The screen device's start-up and its scratch pixmap.
#ifndef VORLA_GRAPHICS_XDEV_START_H
#define VORLA_GRAPHICS_XDEV_START_H

// The default fonts the device selects at start-up: the first three of
// ui_default_fonts (docfile/ui_default_values.h).
constexpr int XDEV_DEFAULT_FONT_COUNT = 3;

// Creates the contexts, the scratch pixmap, the clip-stack and work
// regions, installs the screen and PostScript tables, selects the screen
// table, opens the built-in screen port, selects the default fonts twice
// (the shell's default document, small and dialog fonts) and allocates
// the polygon buffer. Needs the display facts (xdisplay) and
// the colormap. 0 when the scratch pixmap, a default font or the polygon
// buffer cannot be made, else 1.
int xdev_create_gcs();

// Makes the one-bit scratch pixmap at least width x height (it only ever
// grows); 0 with out of memory reported when it cannot be made.
int xdev_ensure_scratch_pixmap(int width, int height);

#endif
