/*
 * Reads and writes the coordinates of points and boxes, puts box corners in order, and converts
 * points and rectangles between integer and float. The rectangle conversions go corner by corner
 * through the point conversions.
 */
#include "vt/base/geometry.h"

#include "formula/vm_math.h"
#include "vt/base/numbers.h"

int VtPoint2i::ReadContents(VtArchive &archive) {
  // The order of coordinates is the stored form, so it must match WriteContents.
  archive.ReadLong(&x).ReadLong(&y);
  return archive.GetStatus();
}

int VtPoint2i::WriteContents(VtArchive &archive) const {
  archive.WriteLong(x).WriteLong(y);
  return archive.GetStatus();
}

int VtPoint2f::ReadContents(VtArchive &archive) {
  archive.ReadFloat(&x).ReadFloat(&y);
  return archive.GetStatus();
}

int VtPoint2f::WriteContents(VtArchive &archive) const {
  archive.WriteFloat(x).WriteFloat(y);
  return archive.GetStatus();
}

int VtPoint3f::ReadContents(VtArchive &archive) {
  archive.ReadFloat(&x).ReadFloat(&y).ReadFloat(&z);
  return archive.GetStatus();
}

int VtPoint3f::WriteContents(VtArchive &archive) const {
  archive.WriteFloat(x).WriteFloat(y).WriteFloat(z);
  return archive.GetStatus();
}

int VtBox3f::ReadContents(VtArchive &archive) {
  min.Read(archive);
  return max.Read(archive);
}

int VtBox3f::WriteContents(VtArchive &archive) const {
  min.Write(archive);
  return max.Write(archive);
}

bool VtBox3f::IsNormalized() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }

void VtBox3f::Normalize() {
  float *low[] = {&min.x, &min.y, &min.z};
  float *high[] = {&max.x, &max.y, &max.z};
  for (int axis = 0; axis < 3; axis++) {
    // Axes are swapped independently. The negated test also skips an axis with a NaN, so such a
    // box stays not normalized.
    if (!(*low[axis] > *high[axis])) continue;
    const float held = *low[axis];
    *low[axis] = *high[axis];
    *high[axis] = held;
  }
}

VtPoint2i VtPoint2iFromFloat(VtPoint2f p) {
  return VtPoint2i(vt_truncate_to_int(p.x), vt_truncate_to_int(p.y));
}

// A float holds integers exactly up to 16777216; 16777217 already comes back as 16777216.
VtPoint2f VtPoint2fFromInt(VtPoint2i p) {
  return VtPoint2f(static_cast<float>(p.x), static_cast<float>(p.y));
}

VtPoint3f VtPoint3fFrom2i(VtPoint2i p) {
  return VtPoint3f(static_cast<float>(p.x), static_cast<float>(p.y), 0);
}

float Distance(VtPoint2f p, VtPoint2f q) {
  // Widened before subtracting, so digits that a float difference would round away still reach the
  // hypot.
  const double dx = static_cast<double>(p.x) - q.x;
  const double dy = static_cast<double>(p.y) - q.y;
  double out = 0;
  math_hypot(&dx, &dy, &out);
  return static_cast<float>(out);
}

VtRect2i VtRect2iFromFloat(const VtRect2f &r) {
  return VtRect2i(VtPoint2iFromFloat(r.min), VtPoint2iFromFloat(r.max));
}

VtRect2f VtRect2fFromInt(const VtRect2i &r) {
  return VtRect2f(VtPoint2fFromInt(r.min), VtPoint2fFromInt(r.max));
}
