// Plane geometry shared by the wide-line stroker, the polygon merge and
// the series: line intersection, a span test, a near-point test, and the
// grid that lays out several equal plots (pies) in a rectangle. A line or
// segment is the two corners of a VtRect2f, min first. No state.
#ifndef VORLA_VT_LIB_PLANE_H
#define VORLA_VT_LIB_PLANE_H

#include "vt/base/geometry.h"

// Where the lines through a and b meet, into *out (computed in double,
// rounded to float). Parallel lines answer 0 and leave *out alone. With
// onSegments the point must also lie within both segments, ends included,
// else 0 (with *out written).
int vt_intersect_lines(const VtRect2f &a, const VtRect2f &b, VtPoint2f *out, int onSegments);
// p lies between the segment's ends, ends included, on the axis along
// which the segment runs further.
int vt_point_in_span(const VtRect2f &segment, VtPoint2f p);
// Both coordinates closer than the tolerance (strictly).
int vt_points_near(VtPoint2f p, VtPoint2f q, VtPoint2f tolerance);

// The rows and columns that give n equal cells the largest square, each
// cell keeping `labelHeight` below it and `gap` between; ties keep fewer
// rows. When no grid gives room (or n is 0) *rows and *cols stay.
void vt_best_grid(const VtRect2f &area, float gap, float labelHeight, unsigned n, int *rows,
                  int *cols);
// The cell of item k (from 0): item 0 top left, a partly filled last row
// centred. Nothing for a grid of no rows or columns.
void vt_grid_cell(const VtRect2f &area, float gap, unsigned n, unsigned rows, unsigned cols,
                  unsigned k, VtRect2f *cell);

#endif
