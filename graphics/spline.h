// Smooth curves as polylines: a uniform cubic B-spline over a ring of the
// last four control points, evaluated by forward differences and drawn
// through the current device table (or, in 3-D, through the kernel's
// projection). The ring is process-wide and never reset: a curve pushes
// its first control points, then draws one segment per further point.
#ifndef VORLA_GRAPHICS_SPLINE_H
#define VORLA_GRAPHICS_SPLINE_H

#include <cstdint>

#include "foundation/rect_point.h"

// The last four control points per coordinate, and the slot the next
// point fills (also the oldest point).
struct SplineRing {
  double h[4], v[4], depth[4];
  int16_t index;
};

// One coordinate's registers: the cubic's coefficients a0..a3 after
// spline_coefficients, the value and its forward differences after
// spline_diff_setup.
struct SplineRegisters {
  double value, first, second, third;
};

extern SplineRing spline_ring;
// The last point drawn by the previous 2-D segment; a segment starting
// within sqrt(63) of it starts exactly there.
extern Point spline_last_end;

// Store a control point and advance the ring; the slot used.
int spline_push_point(int32_t v, int32_t h);
int spline_push_real_point(double h, double v);
int spline_push_point3(int32_t v, int32_t h, int32_t depth);

// The coefficients (value = a0 ... third = a3) of the segment governed by
// p0..p3, oldest first, for t in 0..1.
void spline_coefficients(double p0, double p1, double p2, double p3, SplineRegisters *out);
// Turns the coefficients into a start value and forward differences for
// the step h (h2 = h squared, h3 = h cubed).
void spline_diff_setup(double h, double h2, double h3, SplineRegisters *reg);

// Point i of n on the current segment; points are asked for in order
// 0, 1, 2, ... With n of 1 or less the segment is the straight line
// between the two newest control points.
void spline_eval(int n, int i, double *h, double *v);
// The same truncated toward zero.
void spline_point_at(Point *out, int n, int i);
void spline_point3_at(Point3 *out, int n, int i);

// Push the control point and draw the segment in n pieces (at most
// SPLINE_MAX_PIECES), joined to the previous segment and without points
// closer than 8 units.
void spline_draw_segment(int n, int32_t v, int32_t h);
// The same in 3-D through the kernel's projection, neither joined nor
// thinned.
void spline_draw_segment3(int n, int32_t v, int32_t h, int32_t depth);

// More pieces than this show nothing more on any device.
constexpr int SPLINE_MAX_PIECES = 1024;

#endif
