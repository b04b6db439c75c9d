#include "vt/lib/polar.h"

#include "vt/lib/numeric.h"

namespace {

// (angle, radius) in the point's x and y to x and y; the rest stays.
template <typename Point>
Point *polar_to_point(const Point &polar, Point *out) {
  const float angle = polar.x;
  const float radius = polar.y;
  *out = polar;
  out->x = radius * vt_cos_degrees(angle);
  out->y = radius * vt_sin_degrees(angle);
  return out;
}

}  // namespace

VtPathVertex *vt_polar_to_point2(const VtPathVertex &polar, VtPathVertex *out) {
  return polar_to_point(polar, out);
}

VtPoint3f *vt_polar_to_point3(const VtPoint3f &polar, VtPoint3f *out) {
  return polar_to_point(polar, out);
}

float *vt_wrap_angle(float *angle) {
  *angle = vt_normalize_degrees(*angle);
  return angle;
}
