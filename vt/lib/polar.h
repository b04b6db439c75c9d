// Polar coordinates shared by the polar drawing method and the polar and
// radar axis painters: angles in degrees counter-clockwise from the
// positive x axis, radii in the plot's units.
#ifndef VORLA_VT_LIB_POLAR_H
#define VORLA_VT_LIB_POLAR_H

#include "vt/base/geometry.h"
#include "vt/lib/path.h"

// (angle, radius) in x and y to (radius x cos, radius x sin); the flags
// stay. `out` may be `polar`. Returns `out`.
VtPathVertex *vt_polar_to_point2(const VtPathVertex &polar, VtPathVertex *out);
// The same for (angle, radius, z); z stays.
VtPoint3f *vt_polar_to_point3(const VtPoint3f &polar, VtPoint3f *out);
// The angle brought into [0, 360) in place; returns `angle`.
float *vt_wrap_angle(float *angle);

#endif
