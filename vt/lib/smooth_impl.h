// The steps of curve smoothing, for the smoothing itself and its tests.
#ifndef VORLA_VT_LIB_SMOOTH_IMPL_H
#define VORLA_VT_LIB_SMOOTH_IMPL_H

#include "vt/lib/path.h"

// Expresses a's angle (x, in degrees) on the same turn as b's.
void vt_rebase_angle(VtPoint2f *a, VtPoint2f b);
// The curves before knot placement and thinning: an open one replaces
// the target's contents, a closed one is appended. 0 or VT_NO_MEMORY.
int vt_smooth_quadratic(const VtPath2f &source, VtPath2f *target, int steps, int closed,
                        int angular);
int vt_smooth_cubic(const VtPath2f &source, VtPath2f *target, int steps, int closed, int angular);
// Gives the curve the data points' flags: by index (mode 1) or by x
// position (any other mode). 0 or VT_NO_MEMORY.
int vt_place_knots(const VtPath2f &source, VtPath2f *target, int steps, int mode);
// Drops vertices too close to their predecessor, the interpolated one of
// the two first.
void vt_thin_path(VtPath2f *path, int angular);

#endif
