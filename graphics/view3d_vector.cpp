// Vectors {v, h, depth} of the shading in 1/16384 units.
#include <cmath>

#include "graphics/view3d.h"

namespace {

// Dividing by the length in double keeps large inputs from overflowing, and each part is cut
// toward zero: {3, 4, 0} has length 5 and gives {9830, 13107, 0}.
Point3 scaled_to_unit(double v, double h, double z) {
  double length = std::sqrt(v * v + h * h + z * z);
  // A zero vector stays zero; dividing by 0 would give NaN, which has no defined int32_t value.
  if (length == 0) length = 1.0;
  return Point3{static_cast<int32_t>(std::trunc(v * VIEW3D_ONE / length)),
                static_cast<int32_t>(std::trunc(h * VIEW3D_ONE / length)),
                static_cast<int32_t>(std::trunc(z * VIEW3D_ONE / length))};
}

int32_t cross_term(int32_t a1, int32_t b1, int32_t a2, int32_t b2) {
  // Both products are subtracted in 64 bits before the one division, so the fraction is lost only
  // once.
  return gfx_clamp32((int64_t{a1} * b1 - int64_t{a2} * b2) / VIEW3D_ONE);
}

}  // namespace

Point3 vec_normalize(const Point3 &u) { return scaled_to_unit(u.v, u.h, u.depth); }

int32_t vec_dot(const Point3 &a, const Point3 &b) {
  return gfx_clamp32((int64_t{a.h} * b.h + int64_t{a.v} * b.v + int64_t{a.depth} * b.depth) /
                     VIEW3D_ONE);
}

Point3 vec_cross(const Point3 &a, const Point3 &b) {
  return Point3{cross_term(a.depth, b.h, a.h, b.depth), cross_term(a.v, b.depth, a.depth, b.v),
                cross_term(a.h, b.v, a.v, b.h)};
}

Point3 vec_direction(const Point3 &a, const Point3 &b) {
  // Widened before subtracting, since the difference of two int32_t coordinates may not fit in 32
  // bits.
  return scaled_to_unit(static_cast<double>(b.v) - a.v, static_cast<double>(b.h) - a.h,
                        static_cast<double>(b.depth) - a.depth);
}
