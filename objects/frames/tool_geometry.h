// The arithmetic of the drawing tools and of reshaping: rounding
// products, the quarter arc the arc tool draws, the frame of an arc for
// given angles, and the scaling of selection edges about a fixed edge.
// Points are {v, h}, rectangles {top, left, bottom, right}, pixels.
#ifndef VORLA_OBJECTS_FRAMES_TOOL_GEOMETRY_H
#define VORLA_OBJECTS_FRAMES_TOOL_GEOMETRY_H

#include <cstdint>

// a x b / c rounded half away from zero (for b >= 0), in 64 bits so that
// no sheet distance overflows; the result is clamped to 32 bits, 0 when c
// is 0.
int32_t muldiv_round(int32_t a, int32_t b, int32_t c);

// The ellipse whose quarter, counter-clockwise from the returned start
// angle (tenths of a degree), runs from the start point to the end point:
// in mode 1 the arc leaves the start horizontally, in mode 2 vertically.
int32_t arc_quarter_geometry(const int32_t start[2], const int32_t end[2], int mode,
                             int32_t out[4]);
// Whether an arc from `start` sweeping `sweep` passes angle `x` (0, 900,
// 1800 or 2700).
bool arc_passes(int32_t start, int32_t sweep, int32_t x);
// The frame of the arc of the ellipse `rect` from `start` sweeping
// `sweep`, replacing the ellipse: the wedge's apex, the centre, included.
void arc_bounds(int32_t rect[4], int32_t start, int32_t sweep);

// One axis of a resize: the moving edge M and the fixed edge F of the
// pressed object's frame, the offset from the pointer to M, and whether
// that frame has no extent along the axis.
struct ResizeAxis {
  int32_t moving;
  int32_t fixed;
  int32_t offset;
  int16_t zero_extent;
};

// Where the selection edge `edge` goes when the moving edge is at `p`:
// scaled about F by (p - F) / (M - F), rounded half up; a middle handle
// (M = F) leaves it; with no extent only the high side's edge moves.
int32_t resize_map_edge(const ResizeAxis &axis, int32_t p, int32_t edge, int high_side);
// The interval [bounds[0], bounds[1]] of pointer positions on one axis
// that keep every selection edge from `selection` (its two edges) inside
// `area` and the scaled extent at most `limit` pixels. `bounds` comes in
// as the pane's interval and is narrowed; `frozen` pins a middle handle.
void resize_clamp_axis(const ResizeAxis &axis, const int32_t selection[2], const int32_t area[2],
                       int32_t limit, int frozen, int32_t bounds[2]);

#endif
