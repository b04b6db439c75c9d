// Nothing records polylines yet: the switch stays clear and no point is
// ever offered.
#include "graphics/gfx_polyline.h"

int16_t gfx_polyline_recording;

void gfx_polyline_add_point(int32_t, int32_t) {}
