// Where an axis runs in the plot box: along which edge and in which
// direction, where its origin, labels and title sit, in which plane its
// labels and title are drawn and which side margins of the plot its
// labels push out. The plot painter makes one placement per axis for the
// current view and classifies it by the view's rotation and elevation;
// the axis layout reads it while measuring, fitting and laying the axis
// out. The classes differ only in which box coordinates they pick.
//
// A placement points into four boxes of the plot painter (a spare box it
// never reads, the outer frame, the plot cube and the margins), which
// outlive it; the margin operations write into the margins box.
#ifndef VORLA_VT_CHART_AXIS_PLACEMENT_H
#define VORLA_VT_CHART_AXIS_PLACEMENT_H

#include <cstdint>

#include "vt/base/geometry.h"
#include "vt/graphics/transform3.h"

// One coordinate of one box corner, as the setups name them.
struct VtPlacementCoord {
  uint8_t box;     // VtAxisPlacement::Box
  uint8_t corner;  // 0 minimum, 1 maximum
  uint8_t axis;    // 0 x, 1 y, 2 z
};

// The coordinates, kinds and signs one setup gives a placement.
struct VtPlacementSetup {
  VtPlacementCoord anchor[3];
  VtPlacementCoord start, end;
  VtPlacementCoord margin[3];
  VtPlacementCoord depthStart, depthEnd;
  VtPlacementCoord titleAnchor[3];
  int8_t kinds[5];  // planeKind, labelPlane, sidePlane, tickPlane, titlePlane
  int8_t signs[4];
};

class VtAxisPlacement {
 public:
  enum Box : uint8_t { kFrame, kCube, kMargins, kOwn };

  VtAxisPlacement(VtBox3f *spareBox, VtBox3f *frameBox, VtBox3f *cubeBox, VtBox3f *marginsBox);
  VtAxisPlacement(const VtAxisPlacement &) = delete;
  VtAxisPlacement &operator=(const VtAxisPlacement &) = delete;
  virtual ~VtAxisPlacement() = default;

  virtual void SetupX();
  virtual void SetupY();
  virtual void SetupSecondY();
  virtual void SetupZ();
  // The tick labels' transform at the anchor; `align` the text alignment.
  virtual void GetTickTransform(VtTransform3 &transform, int &align);
  // |end - start|.
  virtual float GetLength() const;
  virtual void GetLabelTransform(VtTransform3 &transform, int &align);
  // Where the tick labels stand: with the ticks (false), unless a
  // placement moves them aside (true); the ticks stay on the axis line.
  virtual bool GetSceneLabelTransform(VtTransform3 &, int &) { return false; }
  virtual void GetTitleTransform(VtTransform3 &transform, int &align);
  // Raises the margin to `value` when it is larger: -1, else 0.
  virtual int GrowMargin1(float value);
  virtual int GrowMargin2(float value);
  virtual int GrowMargin3(float value);

  // Quadrant and classes of the view, then the setup of the axis: type 0
  // X, 1 Y (`which` 1) or second Y (any other), 2 Z; other types none.
  void Classify(int axisType, int which, float rotation, float elevation);
  VtPoint3f GetAnchor() const { return {*anchor[0], *anchor[1], *anchor[2]}; }
  VtPoint3f GetTitleAnchor() const { return {*titleAnchor[0], *titleAnchor[1], *titleAnchor[2]}; }
  float GetStart() const { return *start; }
  float GetEnd() const { return *end; }
  float GetDepth() const;
  // 0 when planeKind and sidePlane are both non-zero, else 2.
  int GetTextOrientation() const { return planeKind != 0 && sidePlane != 0 ? 0 : 2; }
  void ClearMargin1() { *margin1 = 0.0f; }
  void ClearMargin2() { *margin2 = 0.0f; }
  void ClearMargin3() { *margin3 = 0.0f; }
  float GetMargin1() const { return *margin1; }
  float GetMargin2() const { return *margin2; }
  float GetMargin3() const { return *margin3; }
  VtBox3f *GetCubeBox() const { return cube; }
  VtBox3f *GetMarginsBox() const { return margins; }

  int planeKind = 0;
  int labelPlane = 0;
  int sidePlane = 1;
  int tickPlane = 0;
  int titlePlane = 0;
  int16_t signA = 1;
  int16_t signB = 1;
  int16_t signC = 1;
  int16_t signD = 1;
  int quadrant = 0;
  float rotationDegrees = 0.0f;
  int rotationClass = 0;
  int elevationClass = 0;

 protected:
  // Points every coordinate at the boxes as `setup` says.
  void Apply(const VtPlacementSetup &setup);
  float *Resolve(VtPlacementCoord coord);
  // The transform of a plane pair at `origin`, turned by `flip`.
  void PlaneTransform(VtTransform3 &transform, VtPoint3f origin, int plane, int kind, int &align,
                      int flip) const;
  // The second Y axis's third margin and label and title planes follow
  // the view's side.
  void ApplyRotationClassY();
  void ApplyRotationClassSecondY();

  VtBox3f *spare;
  VtBox3f *frame;
  VtBox3f *cube;
  VtBox3f *margins;
  VtPoint3f *own = nullptr;  // the polar placement's centre
  float *anchor[3];
  float *start;
  float *end;
  float *margin1;
  float *margin2;
  float *margin3;
  float *depthStart;
  float *depthEnd;
  float *titleAnchor[3];
};

class VtFlatAxisPlacement : public VtAxisPlacement {
 public:
  using VtAxisPlacement::VtAxisPlacement;
  void SetupX() override;
  void SetupSecondY() override;
  void SetupZ() override { planeKind = 2; }
};

class VtHorzAxisPlacement : public VtFlatAxisPlacement {
 public:
  using VtFlatAxisPlacement::VtFlatAxisPlacement;
  void SetupX() override;
  void SetupY() override;
};

// Polar and radar plots: axes start at the plot centre (0, 0, 0).
class VtPolarAxisPlacement : public VtFlatAxisPlacement {
 public:
  VtPolarAxisPlacement(VtBox3f *spareBox, VtBox3f *frameBox, VtBox3f *cubeBox, VtBox3f *marginsBox);
  void SetupX() override;
  void SetupY() override { SetupX(); }
  void GetTickTransform(VtTransform3 &transform, int &align) override;
  // The smaller of the base length and the depth.
  float GetLength() const override;
  // Never grows.
  int GrowMargin1(float) override { return 0; }
  // Both y margins together; both x margins together.
  int GrowMargin2(float value) override;
  int GrowMargin3(float value) override;

 private:
  VtPoint3f centre;
};

// 3D plots: X and Z take the box edges the view's quadrant turns to.
class VtRotatingAxisPlacement : public VtAxisPlacement {
 public:
  using VtAxisPlacement::VtAxisPlacement;
  void SetupX() override { SetupEdge(quadrant); }
  void SetupY() override;
  void SetupSecondY() override;
  void SetupZ() override { SetupEdge(quadrant + 1); }
  virtual void SetupEdgeXReversed();
  virtual void SetupEdgeX();
  virtual void SetupEdgeZReversed();
  virtual void SetupEdgeZ();

 protected:
  // 0 and 4 the reversed z edge, 1 the x edge, 2 the z edge, 3 the
  // reversed x edge; other values no setup.
  void SetupEdge(int edge);
};

// 3D plots under the oblique projection.
class VtObliqueAxisPlacement : public VtAxisPlacement {
 public:
  using VtAxisPlacement::VtAxisPlacement;
  void SetupX() override;
  void SetupY() override;
  void SetupSecondY() override;
  void SetupZ() override;
  void GetTickTransform(VtTransform3 &transform, int &align) override;
  void GetLabelTransform(VtTransform3 &transform, int &align) override;
  void GetTitleTransform(VtTransform3 &transform, int &align) override;
};

// Horizontal 3D bars: the vertical bars' box on its side. The values
// take the edge Z takes there (the x edge, across the view, as in the
// oblique view) and the series the edge X takes (the z edge), so the
// value axis runs across the plot's width and the series into its depth.
class VtHorz3dAxisPlacement : public VtRotatingAxisPlacement {
 public:
  using VtRotatingAxisPlacement::VtRotatingAxisPlacement;
  void SetupX() override;
  void SetupY() override { SetupEdge(quadrant + 1); }
  // Along the values' edge at the top of the back wall.
  void SetupSecondY() override;
  void SetupZ() override { SetupEdge(quadrant); }
  // The category labels stand level with the middle of the series'
  // depth, moved left across the view until clear of the box's left side.
  bool GetSceneLabelTransform(VtTransform3 &transform, int &align) override;
  // The category labels' band, widened by how far they move aside.
  int GrowMargin3(float value) override;

 private:
  // How far left (x) the labels move, and where across the depth (z,
  // from the box's front) they stand.
  VtPoint3f AsideShift() const;
  VtPoint3f LabelAnchor() const;
  // The view's turn within its quarter.
  double TurnRadians() const;
};

class VtHorzObliqueAxisPlacement : public VtObliqueAxisPlacement {
 public:
  using VtObliqueAxisPlacement::VtObliqueAxisPlacement;
  void SetupX() override;
  void SetupY() override;
  void SetupSecondY() override;
};

// XYZ plots: the axes run through the plot's crossing point, and margin
// growth counts one call more so that the fit runs one pass after the
// last growth.
class VtXYZAxisPlacement : public VtRotatingAxisPlacement {
 public:
  // `crossing` belongs to the plot painter and outlives the placement.
  VtXYZAxisPlacement(VtBox3f *spareBox, VtBox3f *frameBox, VtBox3f *cubeBox, VtBox3f *marginsBox,
                     VtPoint3f *crossing);
  void SetupY() override;
  int GrowMargin1(float value) override;
  int GrowMargin2(float value) override;
  // Labels at the crossing need only what reaches beyond the cube face.
  int GrowMargin3(float value) override;
  void SetupEdgeXReversed() override;
  void SetupEdgeX() override;
  void SetupEdgeZReversed() override;
  void SetupEdgeZ() override;
  virtual void MoveToCrossingX();
  virtual void MoveToCrossingZ();

 private:
  // -1 when this call or the one before grew the margin.
  int Sticky(int grew, int &previous);
  // Low elevations put the labels in the floor plane.
  void FollowElevation(float *crossAcross, float *cubeAcross);

  VtPoint3f *crossing;
  float *crossCoord = nullptr;
  float *cubeCoord = nullptr;
  int grew1 = -1;
  int grew2 = -1;
  int grew3 = -1;
};

#endif
