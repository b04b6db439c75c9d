// The user's 3D view of a chart plot (projection kind, rotation,
// elevation, view point, perspective distance), and the view transform
// the render driver derives from it: orientation, projection and the fit
// of the data box into the target rectangle, mapped to device pixels.
#ifndef VORLA_VT_GRAPHICS_VIEW3_H
#define VORLA_VT_GRAPHICS_VIEW3_H

#include "docfile/view_record.h"
#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/graphics/transform3.h"

// The projection kinds, as stored in a view (an int).
enum VtProjection : int {
  VT_PROJECTION_PERSPECTIVE = 0,
  VT_PROJECTION_OBLIQUE = 1,
  VT_PROJECTION_PARALLEL = 2,
  VT_PROJECTION_FLAT = 3,  // no rotation
  VT_PROJECTION_TOP = 4,   // seen from above
};

class VtView3 {
 public:
  VtView3() = default;
  VtView3(const VtView3 &) = default;
  VtView3 &operator=(const VtView3 &) = default;
  virtual ~VtView3() = default;

  void Set(int projection, float rotation, float elevation, VtPoint3f viewPoint, float distance);
  void Assign(const VtView3 &other);
  // A VtProjection, kept as the int it is stored as.
  int GetProjection() const { return projection; }
  void SetProjection(int kind) { projection = kind; }
  float GetRotation() const { return rotation; }
  void SetRotation(float degrees) { rotation = degrees; }
  float GetElevation() const { return elevation; }
  void SetElevationValue(float degrees) { elevation = degrees; }
  VtPoint3f GetViewPoint() const { return viewPoint; }
  void SetViewPoint(VtPoint3f p) { viewPoint = p; }
  float GetDistance() const { return distance; }
  void SetDistance(float d) { distance = d; }

  // Truncates towards zero; a view point z above 10 is recorded as 1001.
  void ToViewRecord(ViewRecord &record) const;
  void FromViewRecord(const ViewRecord &record);

  virtual bool IsPersistent() const { return true; }
  virtual int ReadContents(VtArchive &archive);
  virtual int WriteContents(VtArchive &archive) const;
  virtual int Read(VtArchive &archive);
  virtual int Write(VtArchive &archive) const;

 protected:
  int projection = 0;
  float rotation = 30;
  float elevation = 30;
  VtPoint3f viewPoint = VtPoint3f(0.5f, 0.5f, 2.0f);
  float distance = 0;
};

class VtViewTransform3 : public VtView3 {
 public:
  VtViewTransform3() = default;
  explicit VtViewTransform3(const VtView3 &view) : VtView3(view) {}

  // Fits the data box with its margins into the target: -1 when the fit
  // with margins converged, 0 when it fell back to the fit without them
  // (also for degenerate input, which stops after a bounded number of
  // rounds).
  int FitToRect(VtPoint2f targetSize, float minExtent, const VtBox3f *margins, VtBox3f &dataBox,
                VtBox3f &outerBox);
  // The scale from model to target units.
  float ComputeProjection(VtPoint2f targetSize, const VtBox3f &box);
  void ScaleAndCenter(float s, const VtBox3f *margins, VtBox3f &dataBox, VtBox3f &outerBox);
  static void ProjectBox(const VtTransform3 &m, const VtBox3f &in, VtBox3f &out);
  void SetDeviceMapping(VtPoint2f origin, VtPoint2f deviceOrigin, VtPoint2f resolution,
                        int recompose);
  void Compose();
  // Parallel kinds: 0 at the front of the box; perspective: the distance
  // from the eye.
  float GetDepth(VtPoint3f p) const;
  void SetOrientationFromView();

  VtTransform3 &GetOrientation() { return orientation; }
  VtTransform3 &GetProjectionMatrix() { return projectionMatrix; }
  VtTransform3 &GetViewing() { return viewing; }
  VtTransform3 &GetDevice() { return device; }
  VtTransform3 &GetFit() { return fit; }
  VtTransform3 &GetPlacement() { return placement; }
  VtTransform3 &GetFull() { return full; }
  VtRect2f &GetProjectedBounds() { return projectedBounds; }
  VtPoint2f &GetPixelsPerTwip() { return pixelsPerTwip; }
  VtPoint3f GetEye() const { return eye; }
  float GetDepthOffset() const { return depthOffset; }
  int GetIn3d() const { return in3d; }
  void SetIn3d(int flag) { in3d = flag; }

 private:
  float depthOffset = 0;
  VtRect2f projectedBounds;
  VtPoint2f pixelsPerTwip;
  VtPoint3f eye;
  int in3d = 0;
  VtTransform3 orientation;
  VtTransform3 projectionMatrix;
  VtTransform3 viewing;
  VtTransform3 device;
  VtTransform3 fit;
  VtTransform3 placement;
  VtTransform3 full;
};

#endif
