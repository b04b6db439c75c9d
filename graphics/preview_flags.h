// What the devices read of the print preview and of PostScript rendering
// while they run: the preview draws its page at a scale, and rendering a
// port's drawing as PostScript keeps the scaled table as it is. The
// printing code sets them; they stay clear in a program that never prints.
#ifndef VORLA_GRAPHICS_PREVIEW_FLAGS_H
#define VORLA_GRAPHICS_PREVIEW_FLAGS_H

#include <cstdint>

// Set while the preview applies the printer settings to its source and
// while it draws a page: the devices then draw at the preview's scale.
extern int16_t print_preview_drawing;
// The printed page's size on the screen relative to paper.
extern double print_preview_scale;
// Set while ps_render_pages renders a port's drawing as PostScript.
extern int16_t ps_rendering;

#endif
