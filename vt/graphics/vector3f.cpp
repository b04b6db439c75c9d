/*
 * Vector products, lengths and angle tests, with zero-length vectors caught before any division.
 */
#include "vt/graphics/vector3f.h"

#include <cmath>

void Cross(const VtVector3f &a, const VtVector3f &b, VtVector3f &result) {
  // Built in a local first, as CrossWith passes the same object as a and result.
  VtVector3f c(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  result = c;
}

void VtVector3f::CrossWith(const VtVector3f &b) { Cross(*this, b, *this); }

float VtVector3f::Length() const { return static_cast<float>(std::sqrt(Dot(*this))); }

void VtVector3f::Normalize() {
  float length = Length();
  if (length == 0) return;
  x /= length;
  y /= length;
  z /= length;
}

float VtVector3f::CosAngle(const VtVector3f &b) const {
  VtVector3f u = *this, v = b;
  if (u.Length() == 0 || v.Length() == 0) return 0;
  u.Normalize();
  v.Normalize();
  return u.Dot(v);
}

int VtVector3f::SameDirection(const VtVector3f &b) const {
  // Also answers -1 for a zero vector against itself, whose CosAngle is 0.
  if (&b == this) return -1;
  return CosAngle(b) > 0.999f ? 1 : 0;
}
