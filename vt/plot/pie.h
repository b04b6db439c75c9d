// Pies: a pie is one data point, each of its slices one series. A flat
// pie lays its slices out around the circle in the plot's slice order,
// from the plot's start angle, and takes the largest radius its cell
// holds; a pie set sizes several pies against the one of the largest
// size value.
#ifndef VORLA_VT_PLOT_PIE_H
#define VORLA_VT_PLOT_PIE_H

#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/lib/btree.h"

class VtChartPlot;
class VtRenderDriverBase;
class VtSeries;
class VtPie2D;

// What the pie painters give their pies.
class VtPieSource {
 public:
  VtPieSource() = default;
  VtPieSource(const VtPieSource &) = delete;
  VtPieSource &operator=(const VtPieSource &) = delete;
  virtual ~VtPieSource() = default;

  virtual int GetPieCount() const = 0;
  virtual int GetSliceCount() const = 0;
  virtual VtSeries *GetSliceSeries(int slice) const = 0;
  // The value of the slice in the pie, 0 for an empty cell; slice -1 the
  // first series' value, which sizes the pie in total mode 2.
  virtual float GetSliceValue(int slice, int pie) const = 0;
  virtual VtRect2f GetPieCell(int pie, int labelsOff) const = 0;
  // A new pie of the painter's kind (one reference), null when memory
  // runs out.
  virtual VtPie2D *NewPie() const = 0;
};

// One slice: its value and angles in degrees, counter-clockwise from +x.
class VtSlice : public VtObject {
  VT_CLASS(VtSlice)

 public:
  VtSlice() = default;

  bool IsEqual(const VtObject *other) const override { return Compare(other) == 0; }
  // The classes' order, then CompareSlices.
  int Compare(const VtObject *other) const override;
  // From a slice: 0; another class 1114.
  int CopyFrom(const VtObject *other) override;
  // By `sortMode`: 1 ascending and 2 descending value, 3 back to front;
  // then by index. Only a slice equals itself.
  virtual int CompareSlices(const VtSlice &other) const;
  // How far the slice reaches from the back of the pie (90 degrees).
  float GetDepthKey() const;

  uint32_t index = 0;
  float value = 0;
  float fraction = 0;
  int32_t drawStartSide = -1;
  int32_t drawEndSide = -1;
  VtSeries *series = nullptr;  // not counted: the chart holds it
  float startAngle = 0;
  float sweepAngle = 0;
  float midAngle = 0;
  // The pie's slice order when the slice was inserted.
  int32_t sortMode = 0;
};

class VtPie2D : public VtObject {
  VT_CLASS(VtPie2D)

 public:
  VtPie2D();
  VtPie2D(const VtPie2D &) = delete;
  VtPie2D &operator=(const VtPie2D &) = delete;

  // Slices, angles, radius and size value for the pie of `pie`: 0, or
  // 1500 when a slice could not be made.
  virtual int Layout(VtChartPlot *plot, const VtPieSource &source, int pie);
  // The wedges, each with its series' fill and pen under the series'
  // point tag. 0.
  virtual int Draw(VtRenderDriverBase &driver);

  const VtBtree &GetSlices() const { return slices; }
  int GetPieIndex() const { return pieIndex; }
  float GetRadius() const { return radius; }
  void SetRadius(float value) { radius = value; }
  float GetTotal() const { return total; }
  float GetSizeValue() const { return sizeValue; }
  const VtRect2f &GetBounds() const { return bounds; }
  void SetLabelsOff(int value) { labelsOff = value; }

 protected:
  VtRect2f bounds;
  int32_t pieIndex = 0;
  float radius = 1.0f;
  float total = 0;
  float sizeValue = 1.0f;
  VtBtree slices;
  int32_t labelsOff = 0;

 private:
  // The slices' angles around the circle from the plot's start angle.
  void SetAngles(const VtChartPlot *plot);
  void RemoveHiddenSlices();
};

// The radius at which a slice of the pie fits half-extents `half` of its
// cell, without labels.
float pie_slice_fit(const VtSlice &slice, VtPoint2f half);

#endif
