// The state of printing that the screen devices read: whether the print
// preview is shown and at what scale, and whether PostScript pages are
// being rendered.
#ifndef VORLA_PRINT_PRINT_PREVIEW_H
#define VORLA_PRINT_PRINT_PREVIEW_H

#include <cstdint>

// Set while the print preview is shown.
extern int16_t print_preview_shown;
// Redraws the preview's page; called only while it is shown.
void print_preview_redraw();
// The preview's scale factor, page units to preview pixels.
extern double print_preview_scale;
// Set while ps_render_pages renders a port's drawing as PostScript.
extern int16_t ps_rendering;

#endif
