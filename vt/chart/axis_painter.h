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
class VtChartDataSource;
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

 private:
  VtRef<VtScaleInterval> interval;
};

#endif
