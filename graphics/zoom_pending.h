// What the scaled device reads of graphics modules that are being built
// beside it (the graphics state stack, polyline recording and the screen
// fonts): declared here under their own names until they land, when their
// modules' headers take these over and this file goes.
#ifndef VORLA_GRAPHICS_ZOOM_PENDING_H
#define VORLA_GRAPHICS_ZOOM_PENDING_H

#include <cstdint>

#include "graphics/device.h"

// While set, devices pass coordinates through the world-to-device mapping
// themselves.
extern int16_t gfx_mapping_on;
// Sets the viewport of the top graphics state.
int gfx_push_viewport(const Rect *rect);
// While set, move-to and line-to record their point instead of drawing.
extern int16_t gfx_polyline_recording;
// Hundredths of a point that the next font selection adds to its size.
extern int32_t font_size_fraction;

#endif
