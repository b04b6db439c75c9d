// The arrow of drawing objects, which the drawing statement draws: the
// drawing objects serve it, and tell the kernel so at start-up, since the
// kernel sits below them.
#ifndef VORLA_GRAPHICS_ARROW_HOOK_H
#define VORLA_GRAPHICS_ARROW_HOOK_H

#include <cstdint>

// Draws a line from {top, left} to {bottom, right} with an arrowhead of
// `size` twips at {bottom, right}, with the port's pen and fill.
using GfxArrowDrawer = void (*)(int32_t size, int32_t top, int32_t left, int32_t bottom,
                                int32_t right);

// Sets the drawer (null: arrows draw nothing).
void gfx_set_arrow_drawer(GfxArrowDrawer drawer);
// Draws the arrow through the drawer, when one is set.
void gfx_draw_arrow(int32_t size, int32_t top, int32_t left, int32_t bottom, int32_t right);

#endif
