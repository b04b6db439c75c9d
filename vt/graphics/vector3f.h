// A 3D point with vector operations: face normals, light directions and
// the plane test of the depth sort. Stored as the point is: three floats.
#ifndef VORLA_VT_GRAPHICS_VECTOR3F_H
#define VORLA_VT_GRAPHICS_VECTOR3F_H

#include "vt/base/geometry.h"

class VtVector3f : public VtPoint3f {
 public:
  constexpr VtVector3f() = default;
  constexpr VtVector3f(float x, float y, float z) : VtPoint3f(x, y, z) {}

  float Dot(const VtVector3f &b) const { return x * b.x + y * b.y + z * b.z; }
  void CrossWith(const VtVector3f &b);
  float Length() const;
  // Divides by the length; the zero vector stays zero.
  void Normalize();
  // The dot product of the normalised copies; 0 when either is zero.
  float CosAngle(const VtVector3f &b) const;
  // -1 for this very object, 1 within about 2.6 degrees, else 0.
  int SameDirection(const VtVector3f &b) const;
  int NotSameDirection(const VtVector3f &b) const { return SameDirection(b) == 0 ? 1 : 0; }
};

constexpr VtVector3f VtVector3fXYZ(float x, float y, float z) { return VtVector3f(x, y, z); }
constexpr VtVector3f VtVector3fFrom3f(VtPoint3f p) { return VtVector3f(p.x, p.y, p.z); }
// result = a x b; result may be a or b.
void Cross(const VtVector3f &a, const VtVector3f &b, VtVector3f &result);

#endif
