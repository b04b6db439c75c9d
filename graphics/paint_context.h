// The drawing context a paint handler of a script draws into: opened for
// the rectangle being painted and closed when the handler ends.
#ifndef VORLA_GRAPHICS_PAINT_CONTEXT_H
#define VORLA_GRAPHICS_PAINT_CONTEXT_H

#include <cstdint>

// Opens a drawing context clipped to the rectangle; 0 when none can be
// had. Raises offscreen_drawing_flag while it is open.
int push_output_context(int32_t top, int32_t left, int32_t bottom, int32_t right);
// Closes the context push_output_context opened.
void pop_output_context();

#endif
