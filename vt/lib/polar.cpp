#include "vt/lib/polar.h"

#include "vt/lib/numeric.h"

VtPathVertex *vt_polar_to_point2(const VtPathVertex &polar, VtPathVertex *out) {
  const float angle = polar.x;
  const float radius = polar.y;
  *out = polar;
  out->x = radius * vt_cos_degrees(angle);
  out->y = radius * vt_sin_degrees(angle);
  return out;
}

VtPoint3f *vt_polar_to_point3(const VtPoint3f &polar, VtPoint3f *out) {
  const float angle = polar.x;
  const float radius = polar.y;
  *out = polar;
  out->x = radius * vt_cos_degrees(angle);
  out->y = radius * vt_sin_degrees(angle);
  return out;
}

float *vt_wrap_angle(float *angle) {
  *angle = vt_normalize_degrees(*angle);
  return angle;
}
