/*
 * Builds 4 x 4 matrices for moving, scaling, turning and projecting points, and applies them. The
 * composite setters multiply elementary matrices with vt_transform_product, whose right factor
 * acts first on a point, so such products read from right to left. TransformPoint3 does the final
 * division by w, which the rectangle and box methods share.
 */
#include "vt/graphics/transform3.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

struct SineCosine {
  float s;
  float c;
};

// Computed in double and then narrowed; the cosine of 90 degrees still comes out as a tiny value,
// not exactly 0.
SineCosine sine_cosine(float degrees) {
  double a = degrees * kPi / 180;
  return {static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a))};
}

VtTransform3 rotation_x(float degrees) { return VtTransform3().SetRotationX(degrees); }
VtTransform3 rotation_y(float degrees) { return VtTransform3().SetRotationY(degrees); }
VtTransform3 rotation_z(float degrees) { return VtTransform3().SetRotationZ(degrees); }
VtTransform3 translation(VtPoint3f t) { return VtTransform3().SetTranslation(t); }

}  // namespace

// The product is built in a separate matrix, so a caller may assign it to one of its own operands,
// as Multiply does.
VtTransform3 vt_transform_product(const VtTransform3 &a, const VtTransform3 &b) {
  VtTransform3 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                  a.m[i][3] * b.m[3][j];
    }
  }
  return r;
}

VtTransform3 &VtTransform3::SetIdentity() {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
  }
  return *this;
}

VtTransform3 &VtTransform3::SetTranslation(VtPoint3f t) {
  SetIdentity();
  m[0][3] = t.x;
  m[1][3] = t.y;
  m[2][3] = t.z;
  return *this;
}

VtTransform3 &VtTransform3::SetScale(VtPoint3f s) {
  SetIdentity();
  m[0][0] = s.x;
  m[1][1] = s.y;
  m[2][2] = s.z;
  return *this;
}

VtTransform3 &VtTransform3::SetRotationX(float degrees) {
  SineCosine a = sine_cosine(degrees);
  SetIdentity();
  m[1][1] = a.c;
  m[1][2] = -a.s;
  m[2][1] = a.s;
  m[2][2] = a.c;
  return *this;
}

VtTransform3 &VtTransform3::SetRotationY(float degrees) {
  SineCosine a = sine_cosine(degrees);
  SetIdentity();
  m[0][0] = a.c;
  m[0][2] = a.s;
  m[2][0] = -a.s;
  m[2][2] = a.c;
  return *this;
}

VtTransform3 &VtTransform3::SetRotationZ(float degrees) {
  SineCosine a = sine_cosine(degrees);
  SetIdentity();
  m[0][0] = a.c;
  m[0][1] = a.s;
  m[1][0] = -a.s;
  m[1][1] = a.c;
  return *this;
}

// Moves the eye's x and y to the origin and z0 to depth 0, projects, and moves x and y back. This
// gives w = 1 + (z - z0) / eye.z: with eye.z = 100, a point 100 beyond z0 has w = 2 and lands
// halfway to the eye's x and y. eye.z must not be 0.
VtTransform3 &VtTransform3::SetPerspective(VtPoint3f eye, float z0) {
  VtTransform3 p;
  p.m[3][2] = 1 / eye.z;
  *this = vt_transform_product(vt_transform_product(translation(VtPoint3f(eye.x, eye.y, 0)), p),
                               translation(VtPoint3f(-eye.x, -eye.y, -z0)));
  return *this;
}

// Mapping 0..10 to 100..300 scales by 20 and takes 5 to 200. The source must have a width and
// height other than 0; z is unchanged.
VtTransform3 &VtTransform3::SetRectMapping(const VtRect2f &from, const VtRect2f &to) {
  VtPoint2f f = from.max - from.min, t = to.max - to.min;
  VtTransform3 scale;
  scale.SetScale(VtPoint3f(t.x / f.x, t.y / f.y, 1));
  *this = vt_transform_product(
      vt_transform_product(translation(VtPoint3f(to.min.x, to.min.y, 0)), scale),
      translation(VtPoint3f(-from.min.x, -from.min.y, 0)));
  return *this;
}

// The plane's turn is multiplied on the right, so it acts before the turn chosen by kind; the move
// to origin comes last.
VtTransform3 &VtTransform3::SetPlaneOrientation(VtPoint3f origin, int plane, int kind,
                                                int &alignment, int flip) {
  float a = flip != 0 ? -90.0f : 90.0f;
  VtTransform3 r;
  if (kind == 0 && plane == 2) r = rotation_z(a);
  if (kind == 2) r = plane == 0 ? rotation_x(90) : rotation_y(90);
  switch (plane) {
    case 0:
      alignment = kind == 1 ? 2 : 4;
      break;
    case 1:
      r = vt_transform_product(r, rotation_z(-90));
      alignment = kind == 0 ? 2 : 0;
      break;
    case 2:
      r = vt_transform_product(r, rotation_y(a));
      alignment = kind == 0 ? 4 : (flip != 0 ? 3 : 0);
      break;
    // Any other plane leaves alignment as the caller set it.
    default:
      break;
  }
  *this = vt_transform_product(translation(origin), r);
  return *this;
}

VtTransform3 &VtTransform3::SetOrientation(VtPoint3f origin, int plane, int kind, int flip) {
  int alignment = 0;
  return SetPlaneOrientation(origin, plane, kind, alignment, flip);
}

// Faces 0 and 3 turn opposite ways about y, 1 and 4 about x, and 5 is a half turn; other values
// only move to origin.
VtTransform3 &VtTransform3::SetFaceOrientation(VtPoint3f origin, int face) {
  VtTransform3 r;
  switch (face) {
    case 0:
      r = rotation_y(90);
      break;
    case 3:
      r = rotation_y(-90);
      break;
    case 1:
      r = rotation_x(-90);
      break;
    case 4:
      r = rotation_x(90);
      break;
    case 5:
      r = rotation_y(180);
      break;
    default:
      break;
  }
  *this = vt_transform_product(translation(origin), r);
  return *this;
}

VtTransform3 &VtTransform3::Multiply(const VtTransform3 &other) {
  *this = vt_transform_product(*this, other);
  return *this;
}

VtPoint3f VtTransform3::TransformPoint3(VtPoint3f p) const {
  float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  if (w <= 0) w = 1;
  // z is divided by w as well as x and y.
  auto row = [&](int r) { return (m[r][0] * p.x + m[r][1] * p.y + m[r][2] * p.z + m[r][3]) / w; };
  return VtPoint3f(row(0), row(1), row(2));
}

VtBox3f VtTransform3::TransformRect(const VtRect2f &r) const {
  return VtBox3f(TransformPoint2(r.min), TransformPoint2(r.max));
}

VtBox3f VtTransform3::TransformBox(const VtBox3f &b) const {
  return VtBox3f(TransformPoint3(b.min), TransformPoint3(b.max));
}
