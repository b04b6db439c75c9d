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
#include "vt/lib/path.h"

class VtChartPlot;
class VtRenderDriverBase;
class VtSeries;
class VtPie2D;
class VtTransform3;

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
  // The slice's label laid out by the pie's layout; (0, 0) for none.
  VtPoint2f labelSize;
};

// Where a slice's label goes: `distance` from the pie's centre along the
// slice's middle, placed by `alignment` (low bits 0 left end, 1 centre, 2
// right end on the anchor; 0x20 centred on it vertically, 0x40 hanging
// below it, neither standing on it).
struct VtPieLabelAnchor {
  float distance = 0;
  int alignment = 0;
};

// Label locations and leader styles of pie slices.
constexpr int kVtPieLabelCentre = 5;
constexpr int kVtPieLabelOutside = 6;
constexpr int kVtPieLeaderElbow = 2;
// The label distances: a leader's start off the rim, and an elbow's run.
constexpr float kVtPieLeaderStart = 40.0f;
constexpr float kVtPieElbowRun = 140.0f;

class VtPie2D : public VtObject {
  VT_CLASS(VtPie2D)

 public:
  VtPie2D();
  VtPie2D(const VtPie2D &) = delete;
  VtPie2D &operator=(const VtPie2D &) = delete;

  // The point in the pie's plane at `height` as the labels see it: the
  // flat pie's point itself.
  virtual VtPoint2f ProjectPoint(VtPoint2f point, float height, int alignment,
                                 const VtTransform3 *matrix) const;
  // Slices, angles, labels, radius and size value for the pie of `pie`;
  // labels are measured on `driver` (none without one). 0, or 1500 when a
  // slice could not be made.
  virtual int Layout(VtRenderDriverBase *driver, VtChartPlot *plot, const VtPieSource &source,
                     int pie);
  // The wedges, each with its series' fill and pen under the series'
  // point tag, then the labels. 0, or 1500 when a step failed.
  virtual int Draw(VtRenderDriverBase &driver, VtChartPlot *plot);
  // One slice's solid: none in a flat pie.
  virtual bool DrawWedge(VtRenderDriverBase &, VtChartPlot *, const VtSlice &) { return false; }

  const VtBtree &GetSlices() const { return slices; }
  // The slice that shows the series, or null.
  VtSlice *FindSlice(const VtSeries *series) const;
  int GetPieIndex() const { return pieIndex; }
  float GetRadius() const { return radius; }
  void SetRadius(float value) { radius = value; }
  float GetTotal() const { return total; }
  float GetSizeValue() const { return sizeValue; }
  const VtRect2f &GetBounds() const { return bounds; }
  void SetLabelsOff(int value) { labelsOff = value; }
  VtPoint2f GetCentre() const;

  // Labels
  // 0 with labels off, 5 for a full disc, else the series' for the pie's
  // point.
  int GetLabelLocation(const VtSlice &slice) const;
  // The series' explode offset for the pie's point; 0 for a full disc.
  float GetExplode(const VtSlice &slice) const;
  VtPieLabelAnchor GetLabelAnchor(const VtSlice &slice, float gap) const;
  // How far the pie and its labels reach below (<= 0) and above (>= 0)
  // its centre.
  void GetVerticalExtents(const VtChartPlot *plot, float *below, float *above) const;
  // The labels of every slice around `centre`, `height` up, mapped through
  // `matrix` (none: flat). 0, or 1500 when one failed.
  int DrawLabels(VtRenderDriverBase &driver, VtChartPlot *plot, VtPoint2f centre, float height,
                 const VtTransform3 *matrix);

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
  // Each slice's label text laid out and its size kept.
  void MeasureLabels(VtRenderDriverBase &driver, VtChartPlot *plot);
  // The largest radius at which every slice and its label fit the cell.
  float FitRadius(const VtChartPlot *plot) const;
  // A slice's label, with its leader when it has one. false when drawing
  // failed.
  bool DrawLabel(VtRenderDriverBase &driver, VtChartPlot *plot, const VtSlice &slice,
                 VtPoint2f centre, float height, const VtTransform3 *matrix);
};

// A pie extruded into a slab seen from the plot's elevation; slices that
// cross the back are drawn as two parts.
class VtPie3D : public VtPie2D {
  VT_CLASS(VtPie3D)

 public:
  VtPie3D() = default;

  // The point `height` up (half of it for labels centred vertically, none
  // for labels without vertical placement) through the matrix.
  VtPoint2f ProjectPoint(VtPoint2f point, float height, int alignment,
                         const VtTransform3 *matrix) const override;
  // The flat layout, then the slices back to front in `depthSlices`.
  int Layout(VtRenderDriverBase *driver, VtChartPlot *plot, const VtPieSource &source,
             int pie) override;
  int Draw(VtRenderDriverBase &driver, VtChartPlot *plot) override;
  // The slice as a prism as high as the slab.
  bool DrawWedge(VtRenderDriverBase &driver, VtChartPlot *plot, const VtSlice &slice) override;

  const VtBtree &GetDepthSlices() const { return depthSlices; }

 private:
  // The slice into `depthSlices`, cut in two at the back. 0 or 1500.
  int AddDepthSlice(const VtSlice &slice);

  VtBtree depthSlices;
};

// A 3D ring: each slice a segment of a ring revolved around the centre.
class VtDonut : public VtPie3D {
  VT_CLASS(VtDonut)

 public:
  VtDonut() = default;

  bool DrawWedge(VtRenderDriverBase &driver, VtChartPlot *plot, const VtSlice &slice) override;
};

// The cross-section of a donut's ring, of outer radius `radius`: the
// rectangle from the hole to the rim, `depth` down, for 4 segments, else
// an ellipse inscribed in it of `segments` sides (2 for a hole size of
// 0.999 or more; from the size below 2), smooth for 2 to 12 sides.
int vt_donut_cross_section(float radius, float holeSize, float depth, int segments, VtPath2f *out);

// What a slice's label asks of the radius in pie_slice_fit.
struct VtPieLabelFit {
  int outside = 0;  // location 6: the label stands outside the rim
  int leader = 0;   // its leader style
  VtPoint2f size;   // its width and height
  float gap = 0;    // the pie's label gap
};

// The radius at which a slice of the pie, pulled out by `explode` (a
// fraction of the radius), fits half-extents `half` of its cell, with
// its label when `label` is given.
float pie_slice_fit(const VtSlice &slice, VtPoint2f half, float explode = 0,
                    const VtPieLabelFit *label = nullptr);

#endif
