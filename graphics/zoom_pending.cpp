// Least bodies of the graphics state stack, polyline recording and screen
// font state that the scaled device reads; their modules replace them.
#include "graphics/zoom_pending.h"

int16_t gfx_mapping_on;
int16_t gfx_polyline_recording;
int32_t font_size_fraction;

int gfx_push_viewport(const Rect *) { return 1; }
