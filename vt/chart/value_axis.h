// The painters of numeric axes. A value axis measures its number labels,
// chooses how many major divisions fit along the axis, gives the
// interval the length of one division and draws a number label at every
// major tick while it draws the tick marks. The XY axis is drawn at the
// plot edge and again at its crossing; the XYZ axis leaves out the tick
// and label where the other axes cross it.
#ifndef VORLA_VT_CHART_VALUE_AXIS_H
#define VORLA_VT_CHART_VALUE_AXIS_H

#include "vt/chart/axis_painter.h"

class VtValue;

class VtValueAxis : public VtAxisPainter {
  VT_CLASS(VtValueAxis)

 public:
  VtValueAxis() = default;

  // Same class and CompareOwnContents 0.
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  // 1114 unless `source` is a value axis; the measured label size too.
  int CopyFrom(const VtObject *source) override;
  void DrawLabel(VtTickRecord &record) override;
  // The mark, then the label of a major tick unless labels are off.
  void DrawTickMark(VtTickRecord &record) override;
  int GetScaleKind() const override;
  void SaveScale(const void *ignored, VtAxis *axis) override;
  void SaveScaleFrom(VtAxisPainter *other, VtAxis *axis) override;
  // The size of the label "0" upright; the justification by the plane.
  int Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *source,
              VtAxisPlacement *placement) override;
  // The divisions that fit, the unit length and the label band; nonzero
  // when a margin grew.
  int Fit(VtRenderDriverBase *driver, VtAxis *axis, VtBox3f *box, VtAxisPlacement *placement,
          VtBox3f *margins) override;

  virtual int CompareOwnContents(const VtObject *) const { return 0; }
  // The most divisions up to ten whose labels do not overlap along
  // `length`, the room they share; `widths` and `heights` receive the
  // largest label measured. 0.
  virtual int FitDivisions(VtRenderDriverBase *driver, VtAxis *axis, VtAxisScaleBlock *block,
                           float length, float *widths, float *heights);
  // A new number (counted, the caller's) of the tick value with the
  // interval's decimals, times 100 on a percent scale; row 0 only.
  virtual VtValue *MakeLabelValue(const VtTickRecord &record, int row) const;

  // Lays the block out for every major tick's value, keeping the largest
  // width and height (1 at least).
  void MeasureAllLabels(VtRenderDriverBase *driver, VtAxis *axis, VtAxisScaleBlock *block,
                        float *widths, float *heights);
  int IsMeasured() const { return measured; }
  float GetLabelWidth() const { return labelWidth; }
  float GetLabelHeight() const { return labelHeight; }

 private:
  // The axis length over the major divisions (the length for none).
  void SetAxisUnitLength(VtAxis *axis) const;
  // Lays the block out with `value` and answers its size.
  VtPoint2i MeasureWith(VtRenderDriverBase *driver, VtAxisScaleBlock *block, VtValue *value) const;

  // Only the first label row is measured, so one size is kept.
  int measured = 0;
  float labelHeight = 1.0f;
  float labelWidth = 1.0f;
};

// Registered under "VtAxis", as its class record names it.
class VtXYAxis : public VtValueAxis {
  VT_CLASS(VtXYAxis)

 public:
  VtXYAxis() = default;
  int IsSingleCopy() const override { return 0; }
  int CompareOwnContents(const VtObject *) const override { return 0; }
};

class VtXYZAxis : public VtValueAxis {
  VT_CLASS(VtXYZAxis)

 public:
  VtXYZAxis() = default;
  // No mark and no label at the crossing value, nor at the limit the
  // crossing lies beyond.
  void DrawTickMark(VtTickRecord &record) override;
  int CompareOwnContents(const VtObject *) const override { return 0; }
};

#endif
