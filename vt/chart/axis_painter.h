// The base of the axis painters: the type-specific half of an axis. It
// owns the axis's computed scale (a scale interval, counted), feeds it,
// maps values and indexes to positions through it and, when it replaces
// another painter on an axis, takes the axis's fixed scale over. The axis
// (vt/chart/axis.h) forwards every scale question here; category, date,
// value and polar painters derive from it. Painters are transient: never
// stored.
//
// This base answers as a value painter of a linear scale would: scale
// kind 1, default tick style 2, one label row; measuring answers 1004.
#ifndef VORLA_VT_CHART_AXIS_PAINTER_H
#define VORLA_VT_CHART_AXIS_PAINTER_H

#include "vt/base/archive.h"
#include "vt/chart/scale_interval.h"

class VtAxis;
class VtAxisPlacement;
class VtAxisScaleBlock;
class VtBox3f;
class VtTextBlock;
class VtChartDataSource;
class VtPath2i;
class VtPen;
class VtRenderDriverBase;

class VtAxisPainter : public VtObject {
  VT_CLASS(VtAxisPainter)

 public:
  VtAxisPainter() = default;

  // Same class and CompareContents 0.
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  // 1114 unless `source` is a painter; else a clone of its interval.
  int CopyFrom(const VtObject *source) override;

  virtual int CompareContents(const VtObject *) const { return 0; }
  // The axis line from the local origin over the axis length, through
  // the axis's line drawing.
  virtual void DrawAxisLine(VtRenderDriverBase *driver, VtAxis *axis);
  // Across the plot at the tick, with the minor or major grid pen; a 3D
  // axis with grid depth first runs back from the tick to the depth.
  virtual void DrawGridLine(VtTickRecord &record);
  // Value painters draw the label of a major tick; the base nothing.
  virtual void DrawLabel(VtTickRecord &) {}
  // The mark at the tick as the axis's tick style says (minor ones half
  // as long); a 3D axis draws only the outer part.
  virtual void DrawTickMark(VtTickRecord &record);
  // With 3D labels, the axis body and then its labels at once. A flat
  // axis joins its chart's element list (an axis element), to be drawn
  // whole when the chart draws its elements.
  virtual void DrawAxisPart(VtRenderDriverBase *driver, VtAxis *axis, int part);
  // Unless the axis is a plain line: the line, then a mark at every tick.
  virtual void DrawTickMarks(VtRenderDriverBase *driver, VtAxis *axis);
  virtual void DrawGridLines(VtRenderDriverBase *driver, VtAxis *axis);
  virtual void DrawLabels(VtRenderDriverBase *, VtAxis *, int) {}
  // Appends the eight projected points of the axis band: the corners of
  // length by cross extent at the axis depth, the middles of the two
  // sides across, then of the two along.
  virtual void GetOutline(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path);
  // The projected start, end and middle of the axis line.
  virtual void GetLinePoints(VtRenderDriverBase *driver, VtAxis *axis, VtPath2i &path);
  // -1: any interval kind.
  virtual int AcceptsIntervalKind(int) const { return -1; }
  virtual void AddValue(int row, int column, double value);
  virtual void PrepareTotals(const VtChartDataSource *source);
  // The interval kinds; category painters answer 0.
  virtual int GetScaleKind() const { return VT_INTERVAL_LINEAR; }
  virtual int GetDefaultTickStyle() const { return 2; }
  virtual int GetLabelCount(VtAxis *, const VtChartDataSource *) const { return 1; }
  // 0 without an interval.
  virtual float IndexToPosition(VtAxis *axis, int index) const;
  virtual float ValueToPosition(VtAxis *axis, double value) const;
  virtual int ShowsTitle() const { return -1; }
  // Called by the axis when this painter replaces `previous`: another
  // kind of scale drops the axis's fixed scale and takes this painter's
  // tick style; a fixed scale goes into the interval.
  virtual void Adopt(VtAxis *axis, VtAxisPainter *previous);
  virtual int IsSingleCopy() const { return -1; }
  // The interval's step from its range; unless the axis's scale is fixed,
  // the axis's user limits and counts become the computed ones.
  virtual void SaveScale(const void *ignored, VtAxis *axis);
  virtual void SaveScaleFrom(VtAxisPainter *other, VtAxis *axis);
  virtual void SetMinorDivisions(int count);
  // Labels are measured and fitted by the painters that draw them: the
  // base measures nothing (1004) and fits nothing (0).
  virtual int Measure(VtRenderDriverBase *driver, VtAxis *axis, const VtChartDataSource *source,
                      VtAxisPlacement *placement);
  virtual int Fit(VtRenderDriverBase *driver, VtAxis *axis, VtBox3f *box,
                  VtAxisPlacement *placement, VtBox3f *margins);

  // A member operation or a plain function called at every tick of a walk.
  using TickOperation = void (VtAxisPainter::*)(VtTickRecord &record);
  using TickFunction = void (*)(void *data, VtTickRecord &record);
  // Walks the interval's ticks (minor ones too with `withMinor`) calling
  // `operation` at each; a null record is made for the walk. Nothing
  // without an interval.
  void WalkTicks(VtRenderDriverBase *driver, VtAxis *axis, TickOperation operation, int withMinor,
                 VtTickRecord *record);
  // The same walk calling `function` with `data`, which the painter holds
  // only while the walk runs.
  void WalkTicksWith(VtRenderDriverBase *driver, VtAxis *axis, void *data, TickFunction function,
                     VtTickRecord *record, int withMinor);
  void *GetWalkData() const { return walkData; }
  // The orientation of the category and date labels for the axis and the
  // view; `width` and `height` are exchanged when the text turns.
  void OrientLabels(VtRenderDriverBase *driver, VtAxis *axis, VtAxisPlacement *placement,
                    VtTextBlock *block, float &width, float &height) const;
  // A 3D segment of a grid line: a patterned pen is drawn on the
  // projected points, so that its pattern stays even; a plain 2D scene
  // draws in the plane.
  static void DrawGridSegment(VtRenderDriverBase *driver, VtPoint3f from, VtPoint3f to,
                              const VtPen &pen);

  // Takes the interval (counted) unless its kind is refused.
  void SetInterval(VtScaleInterval *next);
  VtScaleInterval *GetInterval() const { return interval.Get(); }
  // The interval's cell value; 0 and both outputs 0.0 without one.
  int GetDataValue(const VtChartDataSource *source, int row, int column, double *value,
                   double *raw) const;
  // The scale block shows percent values when this painter's scale does.
  void SetLabelFormat(VtAxisScaleBlock *block) const;

  // Forwarders: nothing without an interval.
  void SetMinimum(double value);
  void SetMaximum(double value);
  void ComputeStep();
  void SetStep(double value);
  void SetDivisionCount(int count);
  void SetUnitLength(float length);
  void AdjustRange(int includeZero);
  void Reset();
  // The interval's choice for `count` divisions; 1 without an interval.
  int SetDivisions(int count);
  // 0.0, 1 division and -1 decimals without an interval.
  double GetMinimumValue() const;
  double GetMaximumValue() const;
  int GetDivisions() const;
  int GetMinorDivisions() const;
  int GetDecimals() const;
  // The value unchanged without an interval.
  double FromScale(double value) const;
  double ToScale(double value) const;

 protected:
  // The interval of `source` cloned into this painter.
  void CopyInterval(const VtAxisPainter &source);

 private:
  // A walk with a fresh record when `record` is null.
  template <typename Visit>
  void Walk(VtRenderDriverBase *driver, VtAxis *axis, VtTickRecord *record, int withMinor,
            Visit visit);

  VtRef<VtScaleInterval> interval;
  void *walkData = nullptr;
};

#endif
