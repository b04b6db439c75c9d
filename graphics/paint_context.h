// The drawing context a paint handler of a script draws into: opened for
// the rectangle being painted and closed when the handler ends.
#ifndef VORLA_GRAPHICS_PAINT_CONTEXT_H
#define VORLA_GRAPHICS_PAINT_CONTEXT_H

#include <cstdint>

// Opens a drawing context for the rectangle (the caller's coordinates),
// clipped to it, with default coordinates 0..1 on both axes; it becomes
// current and gfx_context_depth rises. 0, with nothing changed, for an
// empty rectangle or when memory runs out (error 21 posted).
int push_output_context(int32_t top, int32_t left, int32_t bottom, int32_t right);
// Ends the current context (its clips, its graphics state) and makes the
// previous one current, with drawing suspended (gfx_context_depth 0).
// The result of popping the graphics state.
int pop_output_context();

#endif
