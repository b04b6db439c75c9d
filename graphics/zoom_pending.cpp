// Least bodies of the graphics state stack and the screen fonts' state
// that the scaled device reads; their modules replace them.
#include "graphics/zoom_pending.h"

int16_t gfx_mapping_on;
ScreenTextState screen_text;

int gfx_push_viewport(const Rect *) { return 1; }
