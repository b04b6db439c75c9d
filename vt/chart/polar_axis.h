// The axes of polar charts. The angle axis runs around the plot circle:
// majors and minors divide the full turn, minor spokes run from the first
// radial division to the circle, and labels in the axis's angle unit sit
// just outside it. The value (radial) axis runs from the centre outwards:
// its grid lines are circles, the axis line with its ticks is repeated
// along every major spoke, and negative values lie on the opposite side.
//
// Both draw about the circle's centre, angles counter-clockwise from the
// positive x axis; the plot painter places the centre. A scale without
// major divisions draws no spokes, circles or labels.
#ifndef VORLA_VT_CHART_POLAR_AXIS_H
#define VORLA_VT_CHART_POLAR_AXIS_H

#include "vt/base/geometry.h"
#include "vt/chart/value_axis.h"

// How a polar axis divides the turn. Steps below one degree become one
// degree (360 majors at most); no majors for a scale without divisions.
struct VtPolarDivisions {
  int majors;
  int minors;
  float majorAngle;
  float minorAngle;
};
VtPolarDivisions vt_polar_divisions(const VtAxis &axis);

// The point at `degrees` and `radius` from the centre.
VtPoint2f vt_polar_point(float degrees, float radius);

// Where a label of extent `size` at angle position `degrees` (0..360)
// sits when `at` is its point on the circle: moved left by half or all
// its width and down by half or all its height, and its justification.
struct VtPolarLabelPlace {
  VtPoint2f position;
  int justification;
};
VtPolarLabelPlace vt_polar_label_place(float degrees, VtPoint2f at, VtPoint2f size);

class VtPolarAxis : public VtAxisPainter {
  VT_CLASS(VtPolarAxis)

 public:
  explicit VtPolarAxis(VtAxis *radial = nullptr) : radialAxis(radial) {}

  // 1114 unless `source` is a polar axis: its radial axis, label size and
  // interval.
  int CopyFrom(const VtObject *source) override;
  // The angle axis has no line and no ticks of its own.
  void DrawTickMarks(VtRenderDriverBase *, VtAxis *) override {}
  // The minor spokes, with the minor grid pen.
  void DrawGridLines(VtRenderDriverBase *driver, VtAxis *axis) override;
  // A label at every unit angle, in the axis's angle unit.
  void DrawLabels(VtRenderDriverBase *driver, VtAxis *axis, int part) override;
  // The inner and outer end of every minor spoke.
  void GetOutline(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path) override;
  // Points on the circle at every major and minor angle.
  void GetLinePoints(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path) override;
  // The start angle plus the value, minus it when the axis runs clockwise.
  float ValueToPosition(VtAxis *axis, double value) const override;
  int ShowsTitle() const override { return 0; }
  // 4 majors and 3 minors unless the scale is fixed; the unit angle and
  // the largest label. 1100 when a label value cannot be made.
  int Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *source,
              VtAxisPlacement *placement) override;
  // Room for the labels on every side of the circle.
  int Fit(VtRenderDriverBase *driver, VtAxis *axis, VtBox3f *box, VtAxisPlacement *placement,
          VtBox3f *margins) override;

  void SetRadialAxis(VtAxis *radial) { radialAxis = radial; }
  VtAxis *GetRadialAxis() const { return radialAxis; }
  VtPoint2f GetLabelSize() const { return labelSize; }

 protected:
  // The circle's radius: the radial axis's length; 0 without one.
  float Radius() const;
  // Lays the block out with `value` and keeps the largest size.
  void MeasureLabel(VtRenderDriverBase *driver, VtAxisScaleBlock *block, VtValue *value);
  // Shows the block's value at angle position `degrees` outside the
  // circle.
  void DrawAngleLabel(VtRenderDriverBase *driver, VtAxisScaleBlock *block, float degrees);

  VtPoint2f labelSize;

 private:
  // Calls `visit` with the angle position of every minor spoke.
  template <typename Visit>
  void ForEachMinorSpoke(VtAxis *axis, Visit visit) const;

  VtAxis *radialAxis;
};

class VtValuePolarAxis : public VtValueAxis {
  VT_CLASS(VtValuePolarAxis)

 public:
  explicit VtValuePolarAxis(VtAxis *angle = nullptr) : angleAxis(angle) {}

  // 1114 unless `source` is a polar value axis; its angle axis too.
  int CopyFrom(const VtObject *source) override;
  // A circle through the tick, with the minor or major grid pen.
  void DrawGridLine(VtTickRecord &record) override;
  // The label of a major tick, away from the axis line.
  void DrawLabel(VtTickRecord &record) override;
  // None at the centre; the others across the line, whatever the
  // axis's tick style.
  void DrawTickMark(VtTickRecord &record) override;
  // The magnitude: the scale covers negative values on the other side.
  void AddValue(int row, int column, double value) override;
  // The axis line (and ticks) along every major spoke of the angle axis.
  void DrawTickMarks(VtRenderDriverBase *driver, VtAxis *axis) override;
  void DrawLabels(VtRenderDriverBase *driver, VtAxis *axis, int part) override;
  // The centre, then four points of every grid circle.
  void GetOutline(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path) override;
  // Start, middle and end of the axis at its angle.
  void GetLinePoints(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path) override;
  // The value's index as a value.
  float IndexToPosition(VtAxis *axis, int index) const override;
  // The radius of the magnitude, negative for a negative value.
  float ValueToPosition(VtAxis *axis, double value) const override;
  int ShowsTitle() const override { return 0; }
  // A fixed scale starts at 0 or above and ends above 0; then as a value
  // axis.
  int Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *source,
              VtAxisPlacement *placement) override;

  void SetAngleAxis(VtAxis *angle) { angleAxis = angle; }
  VtAxis *GetAngleAxis() const { return angleAxis; }

 protected:
  // The offset from the tick of a label of `size` and its justification,
  // for an axis at `degrees`.
  virtual VtPolarLabelPlace PlaceLabel(const VtAxis &axis, float degrees, VtPoint2f size) const;

 private:
  VtAxis *angleAxis;
};

#endif
