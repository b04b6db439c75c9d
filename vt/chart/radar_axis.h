// The axes of radar charts: one spoke per category around the circle,
// labelled with the category labels, and a value axis whose labels stand
// beside the axis line whichever way it points. Without categories the
// angle axis has no spokes and no labels, and nothing divides by zero.
#ifndef VORLA_VT_CHART_RADAR_AXIS_H
#define VORLA_VT_CHART_RADAR_AXIS_H

#include "vt/base/array.h"
#include "vt/chart/polar_axis.h"

class VtString;

class VtRadarAxis : public VtPolarAxis {
  VT_CLASS(VtRadarAxis)

 public:
  explicit VtRadarAxis(VtAxis *radial = nullptr) : VtPolarAxis(radial) {}

  // 1114 unless `source` is a radar axis; the labels are measured again.
  int CopyFrom(const VtObject *source) override;
  // The spokes are the value axis's; the angle axis draws none.
  void DrawGridLines(VtRenderDriverBase *, VtAxis *) override {}
  // The category labels, unless the axis is hidden.
  void DrawLabels(VtRenderDriverBase *driver, VtAxis *axis, int part) override;
  // The category's angle.
  float IndexToPosition(VtAxis *axis, int index) const override;
  void SetMinorDivisions(int) override { VtPolarAxis::SetMinorDivisions(1); }
  // One major division per category, the unit angle (0 without
  // categories) and the category labels measured.
  int Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *source,
              VtAxisPlacement *placement) override;

  int GetLabelCount() const { return categoryLabels.GetSize(); }
  const VtString *GetCategoryLabel(int index) const;

 private:
  VtArray categoryLabels;
};

class VtValueRadarAxis : public VtValuePolarAxis {
  VT_CLASS(VtValueRadarAxis)

 public:
  explicit VtValueRadarAxis(VtAxis *angle = nullptr) : VtValuePolarAxis(angle) {}

  // The values as they are: a radar scale may run below zero.
  void AddValue(int row, int column, double value) override;
  // As any value axis.
  float IndexToPosition(VtAxis *axis, int index) const override;
  float ValueToPosition(VtAxis *axis, double value) const override;
  int Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *source,
              VtAxisPlacement *placement) override;

 protected:
  // Beside the line: above it near the horizontal, else to the side
  // away from the axis, half a tick off.
  VtPolarLabelPlace PlaceLabel(const VtAxis &axis, float degrees, VtPoint2f size) const override;
};

#endif
