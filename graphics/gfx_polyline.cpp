// Nothing records polylines yet: the switch stays clear.
#include "graphics/gfx_polyline.h"

int16_t gfx_polyline_recording;
