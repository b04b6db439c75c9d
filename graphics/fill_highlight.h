// Filling with the selection-highlight colour of the look.
#ifndef VORLA_GRAPHICS_FILL_HIGHLIGHT_H
#define VORLA_GRAPHICS_FILL_HIGHLIGHT_H

#include <cstdint>

// Fills the rectangle with the look's highlight colour (the highlight
// kind over black), keeping the port's fill pair.
void gfx_fill_rect_highlight(int32_t top, int32_t left, int32_t bottom, int32_t right);

#endif
