#include "graphics/paint_context.h"

#include "graphics/output_context.h"

// There is no device to draw on yet: the context is only counted, so that
// statements know a script draws.
int push_output_context(int32_t, int32_t, int32_t, int32_t) {
  offscreen_drawing_flag++;
  return 1;
}

void pop_output_context() {
  if (offscreen_drawing_flag > 0) offscreen_drawing_flag--;
}
