/*
 * Keeps the state that decides where and how brightly a shape is drawn: the view's matrices, the
 * light, and a stack of pushed model transforms. SetView3D fits and composes the view, then
 * refreshes the face intensities, which depend on its orientation. PushTransform saves the
 * composed matrices, applies the new transform and records whether the plane faces the viewer and
 * how it is lit; GetDrawMode and PlaneIntensity read that record. Visibility is judged in the
 * viewing frame, lighting in the orientation frame. Text metrics are scaled by the direction in
 * which the model's axes appear on the screen.
 */
#include "vt/graphics/render_driver_base.h"

#include <cmath>

#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/path3f.h"
#include "vt/graphics/vector3f.h"

namespace {

// The corners p0, p1, p2 of each face of the unit cube; faces 3 to 5 take
// the planes of 0 to 2 wound the other way.
constexpr VtPoint3f kFaceCorners[kVtFaceCount][3] = {
    {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}},
    {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}},
    {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
};

VtVector3f unit(VtPoint3f p) {
  VtVector3f v = VtVector3fFrom3f(p);
  v.Normalize();
  return v;
}

VtVector3f cross(const VtVector3f &a, const VtVector3f &b) {
  VtVector3f r;
  Cross(a, b, r);
  return r;
}

}  // namespace

// The view starts as the driver's own. Methods reach it through the pointer, which ShareView may
// turn to another driver's view.
VtRenderDriverBase::VtRenderDriverBase(VtBaseTextDriver *text)
    : VtDrawDriver(text), view(&ownView), light(0.15f, 0.5f, -1) {}

// Popping writes the saved matrices back through view, so a shared view must still exist here if
// any transform is pushed.
VtRenderDriverBase::~VtRenderDriverBase() { PopAllTransforms(); }

int VtRenderDriverBase::Fail(int code) {
  SetStatus(code);
  return 0;
}

// --- the transform stack ---------------------------------------------

int VtRenderDriverBase::PushTransform(const VtTransform3 &t, int faceIndex) {
  // Allocated before the view is changed, so that a failure leaves view and stack as they were.
  auto *state = vt_new<VtRenderState>();
  if (state == nullptr) return VT_NO_MEMORY;
  state->previous = stateTop;
  state->orientation = view->GetOrientation();
  state->viewing = view->GetViewing();
  state->full = view->GetFull();
  view->GetOrientation().Multiply(t);
  stateTop = state;
  // Both the facing test and the shading below read the viewing matrix, so it must be composed
  // first.
  view->Compose();
  // Under perspective facesViewer stays 0, and the plane is drawn as real 3D even when it is
  // parallel to the screen.
  if (view->GetProjection() != VT_PROJECTION_PERSPECTIVE) {
    const VtTransform3 &v = view->GetViewing();
    const VtPoint3f o = v.TransformPoint3(VtPoint3f(0, 0, 0));
    const VtVector3f ex = unit(v.TransformPoint3(VtPoint3f(1, 0, 0)) - o);
    const VtVector3f ey = unit(v.TransformPoint3(VtPoint3f(0, 1, 0)) - o);
    // Subtracting the origin removes the translation and unit removes the scale, which leaves the
    // directions. A turn of 2 degrees in the plane passes (cosine 0.9994), one of 3 degrees does
    // not (0.9986).
    state->facesViewer = ex.x > 0.999f && ey.y > 0.999f ? 1 : 0;
  }
  state->intensity = ShadeModelPlane(faceIndex);
  return 0;
}

// Restores the matrices as they were at the push, so changes made to the orientation in between
// are dropped. With an empty stack nothing happens.
void VtRenderDriverBase::PopTransform() {
  VtRenderState *state = stateTop;
  if (state == nullptr) return;
  view->GetOrientation() = state->orientation;
  view->GetViewing() = state->viewing;
  view->GetFull() = state->full;
  stateTop = state->previous;
  vt_delete(state);
}

void VtRenderDriverBase::PopAllTransforms() {
  while (stateTop != nullptr) PopTransform();
}

VtPoint2f VtRenderDriverBase::TransformPoint2(VtPoint2f p) const {
  return VtPoint2fFrom3f(view->GetDevice().TransformPoint2(p));
}

VtPoint2f VtRenderDriverBase::ProjectPoint3(VtPoint3f p) const {
  return VtPoint2fFrom3f(view->GetFull().TransformPoint3(p));
}

// In 2D the z coordinate is dropped and the device matrix alone applies.
VtPoint2f VtRenderDriverBase::MapPoint(VtPoint3f p) const {
  return view->GetIn3d() != 0 ? ProjectPoint3(p) : TransformPoint2(VtPoint2fFrom3f(p));
}

int VtRenderDriverBase::GetDrawMode() const {
  if (view->GetIn3d() == 0) return 0;
  const int kind = view->GetProjection();
  // With a transform pushed its own record decides, and the projection kind no longer counts.
  // Facing is tested before the intensity, so a plane facing the viewer gives 1 whatever its
  // intensity.
  if (stateTop != nullptr ? stateTop->facesViewer != 0 : kind == 1 || kind == 3) return 1;
  if (stateTop != nullptr && stateTop->intensity < 0) return 3;
  return 2;
}

// --- views and light -----------------------------------------------------

void VtRenderDriverBase::SetView2D(VtPoint2f origin, VtPoint2f deviceOrigin, VtPoint2f resolution) {
  Disable3D(-1);
  view->SetDeviceMapping(origin, deviceOrigin, resolution, 0);
}

void VtRenderDriverBase::UpdateDeviceMapping(VtPoint2f origin, VtPoint2f deviceOrigin,
                                             VtPoint2f resolution, int recompose) {
  view->SetDeviceMapping(origin, deviceOrigin, resolution, recompose);
}

// With popAll zero the pushed states stay in place, so 3D can be switched on again in the same
// model plane.
int VtRenderDriverBase::Disable3D(int popAll) {
  const int previous = view->GetIn3d();
  if (popAll != 0) PopAllTransforms();
  view->SetIn3d(0);
  return previous;
}

int VtRenderDriverBase::Enable3D(int popAll) {
  const int previous = view->GetIn3d();
  if (popAll != 0) PopAllTransforms();
  view->SetIn3d(-1);
  return previous;
}

int VtRenderDriverBase::SetView3D(const VtView3 &newView, const VtRect2f &target, float minExtent,
                                  VtBox3f *margins, VtBox3f &dataBox, VtBox3f &outerBox) {
  view->Assign(newView);
  Enable3D(-1);
  const VtPoint2f size(target.max.x - target.min.x, target.max.y - target.min.y);
  const int result = view->FitToRect(size, minExtent, margins, dataBox, outerBox);
  if (view->GetProjection() == VT_PROJECTION_PERSPECTIVE && view->GetDistance() != 0) {
    // Shifts the scene in depth under perspective. With a view point z of 500, a distance of 400
    // and an offset of 40 the shift is (1.25 - 1) * 40 = 10. The test above keeps a zero distance
    // out of the division.
    const float dz = (view->GetViewPoint().z / view->GetDistance() - 1) * view->GetDepthOffset();
    VtTransform3 shift;
    shift.SetTranslation(VtPoint3f(0, 0, dz));
    view->GetOrientation() = vt_transform_product(shift, view->GetOrientation());
  }
  view->GetFit().SetRectMapping(view->GetProjectedBounds(), target);
  // The placement combines the fit with the device mapping, so it follows the fit and precedes
  // Compose.
  view->GetPlacement() = vt_transform_product(view->GetDevice(), view->GetFit());
  view->Compose();
  // Passing the driver's own light skips the copy and recomputes the face intensities for the new
  // orientation.
  SetLight(light);
  return result;
}

int VtRenderDriverBase::SetLight(const VtLight3 &newLight) {
  int status = 0;
  if (&newLight != &light && !light.IsEqual(&newLight)) status = light.Assign(newLight);
  if (status != 0) SetStatus(status);
  // The values hold for the orientation at this moment, so a later change of it needs another
  // call. Faces turned away get a value too, as ShadePlane does not test visibility.
  for (int i = 0; i < kVtFaceCount; i++)
    faceIntensity[i] = ShadePlane(kFaceCorners[i][0], kFaceCorners[i][1], kFaceCorners[i][2]);
  return status == 0 ? 1 : 0;
}

void VtRenderDriverBase::SetAmbient(float ambient) {
  light.SetAmbient(ambient);
  SetLight(light);
}

// --- shading ---------------------------------------------------------------

int VtRenderDriverBase::LightNormal(const VtVector3f &normal) const { return light.Shade(normal); }

// The normal is the product of the edges b to c and b to a. With no rotation (1,0,0), (0,0,0),
// (0,1,0) gives (0,0,-1). The product of two unit edges is shorter than 1 unless they are at right
// angles, hence the second Normalize.
int VtRenderDriverBase::ShadeWorld(VtPoint3f a, VtPoint3f b, VtPoint3f c) {
  const VtTransform3 &o = view->GetOrientation();
  const VtPoint3f w0 = o.TransformPoint3(a);
  const VtPoint3f w1 = o.TransformPoint3(b);
  const VtPoint3f w2 = o.TransformPoint3(c);
  VtVector3f n = cross(unit(w2 - w1), unit(w0 - w1));
  n.Normalize();
  return LightNormal(n);
}

int VtRenderDriverBase::ShadeTriangle(VtPoint3f a, VtPoint3f b, VtPoint3f c, int visibilityOnly,
                                      int reversed) {
  // Swapping the outer points turns the normal round, so a visible triangle becomes a hidden one.
  if (reversed != 0) std::swap(a, c);
  const VtTransform3 &v = view->GetViewing();
  const VtPoint3f v0 = v.TransformPoint3(a);
  const VtPoint3f v1 = v.TransformPoint3(b);
  const VtPoint3f v2 = v.TransformPoint3(c);
  const VtVector3f n = unit(cross(VtVector3fFrom3f(v2 - v1), VtVector3fFrom3f(v0 - v1)));
  // A visible face has a normal with negative z in the viewing frame. An edge-on face counts as
  // turned away, and so does a normal that is not a number, because the test is negated.
  if (!(n.z < -1e-10f)) return -1;
  if (visibilityOnly != 0) return 1;
  return ShadeWorld(a, b, c);
}

int VtRenderDriverBase::ShadePlane(VtPoint3f a, VtPoint3f b, VtPoint3f c) {
  return ShadeWorld(a, b, c);
}

// The polygon needs at least three points, and the first three stand for its plane. For faces 0 to
// 5 they settle visibility only; the brightness comes from the table, so all pieces of one face
// match.
int VtRenderDriverBase::ShadeFace(const VtPath3f &polygon, int faceIndex) {
  const VtPoint3f p0 = polygon.GetPoint(0);
  const VtPoint3f p1 = polygon.GetPoint(1);
  const VtPoint3f p2 = polygon.GetPoint(2);
  if (faceIndex == kVtAnyFace || faceIndex < 0 || faceIndex > kVtAnyFace)
    return ShadeTriangle(p0, p1, p2, 0, 0);
  if (ShadeTriangle(p0, p1, p2, -1, 0) == -1) return -1;
  return faceIntensity[faceIndex];
}

// Tests the plane z = 0 of the current model, wound so that it is visible when the model is not
// turned.
int VtRenderDriverBase::ShadeModelPlane(int faceIndex) {
  VtPath3f plane;
  plane.Start(VtPoint3f(1, 0, 0), 3);
  plane.AddPoint(VtPoint3f(0, 0, 0));
  plane.AddPoint(VtPoint3f(0, 1, 0));
  return ShadeFace(plane, faceIndex);
}

int VtRenderDriverBase::PlaneIntensity(const VtPath3f &polygon) {
  if (view->GetIn3d() == 0) return 0x10000;
  if (stateTop != nullptr) return stateTop->intensity;
  return ShadeFace(polygon, kVtAnyFace);
}

// --- text metrics in the scene ---------------------------------------

float VtRenderDriverBase::SceneScale(VtPoint3f along) const {
  // Out of 3D text is measured as written: a view left from an earlier
  // drawing must not change what a layout measures.
  if (view->GetIn3d() == 0) return 0;
  const VtPoint2f d = ProjectPoint3(along) - ProjectPoint3(VtPoint3f(0, 0, 0));
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(length > 0)) return 0;
  // The length cancels out and only the direction counts: a difference of (3, 4) gives 0.8 + 0.6 =
  // 1.4, one along a screen axis gives 1. A zero from this method means that no scaling applies.
  return std::fabs(d.y) / length + std::fabs(d.x) / length;
}

// A scaled result points into the driver and is overwritten by the next scaled call, so a caller
// that needs two must copy the first.
const VtFontMetrics *VtRenderDriverBase::GetFontMetrics(int noScale) {
  const VtFontMetrics *m = VtDrawDriver::GetFontMetrics();
  if (noScale != 0) return m;
  const float f = SceneScale(VtPoint3f(0, m->ascent + m->descent + m->leading, 0));
  if (f == 0) return m;
  scaledMetrics.ascent = m->ascent * f;
  scaledMetrics.capHeight = m->capHeight * f;
  scaledMetrics.descent = m->descent * f;
  scaledMetrics.lineHeight = m->lineHeight * f;
  scaledMetrics.leading = m->leading * f;
  return &scaledMetrics;
}

float VtRenderDriverBase::MeasureText(const char *text, int noScale, int arg) {
  const float w = textDriver->MeasureText(text, -1, arg);
  if (noScale != 0) return w;
  // Empty text has no width to project, so the factor is 0 and the width is returned unscaled.
  const float f = SceneScale(VtPoint3f(w, 0, 0));
  return f == 0 ? w : w * f;
}

// Goes through the virtual MeasureText, so a derived driver's conversion applies to strings as
// well.
float VtRenderDriverBase::MeasureString(const VtString &text, int noScale, int arg) {
  return MeasureText(text.GetText(), noScale, arg);
}
