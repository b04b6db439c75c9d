// Smooth series lines: the polyline through a series' data points becomes
// a flattened spline, quadratic through the midpoints of the data polygon
// or a uniform cubic B-spline, open or closed (back from the last point to
// the first), with x an angle in degrees for angular curves. Interpolated
// vertices carry no corner bit; knot placement can give the data points'
// flags to the curve again so that markers and labels land on it. Vertices
// closer than the thinning tolerance to their predecessor are dropped, a
// data point never in favour of an interpolated one.
#ifndef VORLA_VT_LIB_SMOOTH_H
#define VORLA_VT_LIB_SMOOTH_H

#include "vt/lib/path.h"

// Curve types.
enum VtSmoothType : int { VT_SMOOTH_NONE = 0, VT_SMOOTH_QUADRATIC = 1, VT_SMOOTH_CUBIC = 2 };
// Knot placement: none, by index, any other value by x position.
enum VtKnotPlacement : int { VT_KNOTS_NONE = 0, VT_KNOTS_BY_INDEX = 1, VT_KNOTS_BY_X = 2 };

// Builds the curve of the source's head sub-path in `target`, `steps`
// line segments per curve segment. An open curve replaces the target's
// contents; a closed one is appended to the sub-path appends go to; fewer
// than three points, no steps or type 0 copy the points as a new ring.
// 0, or VT_NO_MEMORY with the curve built so far in the target.
int vt_smooth_path_into(const VtPath2f &source, VtPath2f *target, int type, int steps, int knots,
                        int closed, int angular);
// Smooths `path` in place (type 0 leaves it alone). The status.
int vt_smooth_path(VtPath2f *path, int type, int steps, int knots, int closed, int angular);

#endif
