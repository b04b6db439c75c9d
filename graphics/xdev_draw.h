// The screen device's drawing slots beyond the table's own entries: the
// rectangle conversion that the update-region operations share, and the
// wedge outline as a recorded polygon.
#ifndef VORLA_GRAPHICS_XDEV_DRAW_H
#define VORLA_GRAPHICS_XDEV_DRAW_H

#include <X11/Xlib.h>

#include <cstdint>

// The rectangle, mapped when the graphics mapping is on, as an X rectangle
// (origin not added): the smaller edges and sizes |right - left| + 1 by
// |bottom - top| + 1, clamped to X's 16-bit range.
void xdev_rect_to_xrect(int32_t top, int32_t left, int32_t bottom, int32_t right, XRectangle *out);

// Records the wedge's outline (centre, arc, centre) as a polygon.
void xdev_wedge_path(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                     int32_t sweep);

#endif
