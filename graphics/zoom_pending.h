// What the scaled device reads of the graphics state stack and the screen
// fonts, which are being built beside it: declared here under their own
// names until they land, when graphics/gfx_state.h and
// graphics/screen_font.h take these over and this file goes.
#ifndef VORLA_GRAPHICS_ZOOM_PENDING_H
#define VORLA_GRAPHICS_ZOOM_PENDING_H

#include <cstdint>

#include "graphics/device.h"

// Port metric units: pixels at the port's resolution, unzoomed twips.
enum { METRIC_UNIT_PORT = 0, METRIC_UNIT_TWIPS = 3 };
// The device-wide text state; the zoomed device leaves a size fraction
// (hundredths of a point) for the next font selection.
struct ScreenTextState {
  int32_t size_fraction;
};
extern ScreenTextState screen_text;

#endif
