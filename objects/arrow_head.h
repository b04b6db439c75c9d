// Arrowheads of lines and polygons, and the arrow of the drawing
// statement: outlines from a fixed shape, stroked through the kernel's
// polylines with mitred joins.
#ifndef VORLA_OBJECTS_ARROW_HEAD_H
#define VORLA_OBJECTS_ARROW_HEAD_H

#include <cstdint>

// An arrowhead of `size` twips with its tip at {vb, hb}, pointing away
// from {va, ha}; nothing when the points coincide. Filled with the port's
// fill and outlined with its pen made solid (no wider than the head at its
// bends); the port's pen and fill are set back afterwards.
void draw_arrow_head(int32_t size, int32_t va, int32_t ha, int32_t vb, int32_t hb);
// A line from {top, left} to {bottom, right} in the port's pen with an
// arrowhead at {bottom, right}.
void draw_arrow_line(int32_t size, int32_t top, int32_t left, int32_t bottom, int32_t right);

#endif
