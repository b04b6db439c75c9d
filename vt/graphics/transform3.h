// A 4 x 4 matrix of floats acting on column vectors (x, y, z, 1): the
// translation lies in column 3 and the perspective term in row 3. A new
// matrix is the identity. Each Set operation first loads the identity
// and answers the matrix itself. Angles are degrees.
#ifndef VORLA_VT_GRAPHICS_TRANSFORM3_H
#define VORLA_VT_GRAPHICS_TRANSFORM3_H

#include "vt/base/geometry.h"

class VtTransform3 {
 public:
  VtTransform3() { SetIdentity(); }

  VtTransform3 &SetIdentity();
  VtTransform3 &SetTranslation(VtPoint3f t);
  VtTransform3 &SetScale(VtPoint3f s);
  VtTransform3 &SetRotationX(float degrees);
  VtTransform3 &SetRotationY(float degrees);
  // A positive angle turns +x towards -y, against the sense of X and Y.
  VtTransform3 &SetRotationZ(float degrees);
  // Points at depth z0 keep x and y; deeper ones shrink towards the eye.
  VtTransform3 &SetPerspective(VtPoint3f eye, float z0);
  VtTransform3 &SetRectMapping(const VtRect2f &from, const VtRect2f &to);
  // Puts text and flat items into an axis plane; answers the alignment
  // code the axis painters use for that plane's text.
  VtTransform3 &SetPlaneOrientation(VtPoint3f origin, int plane, int kind, int &alignment,
                                    int flip);
  VtTransform3 &SetOrientation(VtPoint3f origin, int plane, int kind, int flip);
  VtTransform3 &SetFaceOrientation(VtPoint3f origin, int face);
  // this := this . other: other acts first on a point.
  VtTransform3 &Multiply(const VtTransform3 &other);

  VtPoint3f TransformPoint2(VtPoint2f p) const { return TransformPoint3(VtPoint3fFrom2f(p)); }
  // A w of 0 or below is taken as 1, so such a point is not divided.
  VtPoint3f TransformPoint3(VtPoint3f p) const;
  // The two corners transformed, not reordered.
  VtBox3f TransformRect(const VtRect2f &r) const;
  VtBox3f TransformBox(const VtBox3f &b) const;

  float m[4][4];
};

// a . b, the product of two matrices.
VtTransform3 vt_transform_product(const VtTransform3 &a, const VtTransform3 &b);

#endif
