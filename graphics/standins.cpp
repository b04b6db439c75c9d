// The graphics layer's stand-ins, in one place so that later work finds
// them: the drawing device replaces them. Until then no window can become
// a port, and an output context is only counted, so that statements know a
// script draws.
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/paint_context.h"
#include "graphics/port.h"

int push_output_context(int32_t, int32_t, int32_t, int32_t) {
  offscreen_drawing_flag++;
  return 1;
}

void pop_output_context() {
  if (offscreen_drawing_flag > 0) offscreen_drawing_flag--;
}
