// Polyline recording of the graphics kernel: while recording is on, the
// devices' move-to and line-to add their point to the polyline instead
// of drawing.
#ifndef VORLA_GRAPHICS_GFX_POLYLINE_H
#define VORLA_GRAPHICS_GFX_POLYLINE_H

#include <cstdint>

// Set while a polyline is being recorded.
extern int16_t gfx_polyline_recording;
// Adds a point (port coordinates) to the polyline being recorded.
void gfx_polyline_add_point(int32_t v, int32_t h);

#endif
