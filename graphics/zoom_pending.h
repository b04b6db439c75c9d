// What the scaled device reads of the graphics state stack and the screen
// fonts, which are being built beside it: declared here under their own
// names until they land, when graphics/gfx_state.h and
// graphics/screen_font.h take these over and this file goes.
#ifndef VORLA_GRAPHICS_ZOOM_PENDING_H
#define VORLA_GRAPHICS_ZOOM_PENDING_H

#include <cstdint>

#include "graphics/device.h"

// While set, devices pass coordinates through the world-to-device mapping
// themselves.
extern int16_t gfx_mapping_on;
// Sets the viewport of the top graphics state.
int gfx_push_viewport(const Rect *rect);

// Port metric units: pixels at the port's resolution, unzoomed twips.
enum { METRIC_UNIT_PORT = 0, METRIC_UNIT_TWIPS = 3 };
// The device-wide text state; the zoomed device leaves a size fraction
// (hundredths of a point) for the next font selection.
struct ScreenTextState {
  int32_t size_fraction;
};
extern ScreenTextState screen_text;

#endif
