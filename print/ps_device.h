// The PostScript output device: the second device table, whose operations
// append PostScript text (with the prolog's short procedures) to the
// device's output text instead of drawing. Fonts and text are
// print/ps_text.h, pictures print/ps_picture.h.
#ifndef VORLA_PRINT_PS_DEVICE_H
#define VORLA_PRINT_PS_DEVICE_H

#include <cstdint>

#include "foundation/rect_point.h"
#include "sheet/color_spec.h"

struct DeviceOps;

// The page scale factor the device divides by: 1.0 from the device's
// start-up, changed only while pages render.
extern double ps_page_scale;

// Fills the PostScript table after the screen's (it copies the screen's
// shared entries); the page scale becomes 1.0. Reached from the screen
// device's start-up through graphics/postscript_hooks.h.
void ps_install_device();

// Selects the colour of a paint pair: a solid colour, or one of the three
// even greys on black and white, is written with SC or SG when it differs
// from the tracked one; any other pattern is left for ps_finish_paint.
void ps_set_colour(ColorSpec colour, ColorSpec second);
// Fills the current path: `fill_op` for a plain colour, else the pattern
// fill procedure with `clip_op` ("CL"/"FL" for paths, "EC"/"EF" for rings).
void ps_finish_paint(ColorSpec colour, ColorSpec second, const char *clip_op, const char *fill_op);
// Writes a line width when it differs from the tracked one.
void ps_set_line_width(double width);

// The point {v, h} through the kernel's mapping (when on), origin added.
Point ps_map_point(int32_t v, int32_t h);
// The rectangle through the kernel's mapping (when on), normalised and
// with the origin added.
Rect ps_map_rect(int32_t top, int32_t left, int32_t bottom, int32_t right);
// Whether the current pen or fill paints anything.
bool ps_pen_visible();
bool ps_fill_visible();

// The shape slots of the table (rounded rectangles, arcs, wedges, ovals,
// polygons).
void ps_install_shapes(DeviceOps *ops);

#endif
