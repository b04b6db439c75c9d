// The data elements: what a drawing method turns a series into before the
// plot painter draws it. A method makes one element per data point (a
// bar) or one per series (a line), links it into the stack of the series
// below and adds it to the chart's element list, which keeps the list in
// drawing order: farther rows first, farther elements first, lower stack
// members before higher ones. The top element of a stack draws the
// stack's lines and labels.
//
// Every data element class answers the data element's class record, so
// the one kind test finds them all. Elements are rebuilt at every layout
// and never stored.
#ifndef VORLA_VT_PLOT_DATA_ELEMENT_H
#define VORLA_VT_PLOT_DATA_ELEMENT_H

#include <cstdint>

#include "vt/base/geometry.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/chart_element.h"
#include "vt/graphics/transform3.h"
#include "vt/lib/list.h"
#include "vt/lib/path.h"
#include "vt/plot/series.h"

class VtArray;
class VtBtree;

// Half the side of the rectangle a label of a 3D plot may use, in twips.
constexpr float kVtUnboundedLabel = 1.0e7f;

class VtDataElement : public VtChartElement {
  VT_CLASS(VtDataElement)

 public:
  VtDataElement();
  VtDataElement(VtChartDataSource *source, VtSeries *series, int point, float depth, float order);

  // Against an axis element the axis's own rule mirrored; after a base
  // element; against another data element CompareDepth; else the
  // classes' order.
  int Compare(const VtObject *other) const override;
  VtClassInfo *GetKindClassInfo() const override { return &classInfo; }

  // The shape unless the series is hidden; a stack top then draws the
  // lines of its stack and its labels of pass -1.
  void Draw(VtRenderDriverBase &driver, int labelMode) override;
  // A stack top draws the labels of `labelPass` for its stack.
  void DrawLabels(VtRenderDriverBase &driver, int labelPass, int labelMode) override;
  // The plot's view taken up for the element; a 2D plot then clips to
  // the axes' rectangle (the driver's status), a 3D one draws unclipped.
  int BeginClip(VtRenderDriverBase &driver, VtChartPlot *plot) override;
  void EndClip(VtRenderDriverBase &driver, VtChartPlot *plot) override;

  // By row depth, then (both for one point) order value, stack order,
  // series position and, for a total order that is the same at every
  // run, creation: the element made first draws first.
  virtual int CompareDepth(const VtDataElement *other) const;
  virtual void DrawShape(VtRenderDriverBase &driver);
  virtual void DrawLines(VtRenderDriverBase &driver);
  virtual void DrawLabel(VtRenderDriverBase &driver, int labelMode);
  virtual void DrawMarkers(VtRenderDriverBase &driver);
  // The point's marker at a plot position, when its size is above 0,
  // under the point's tag.
  virtual void DrawMarker(VtRenderDriverBase &driver, int point, VtPoint2f at);
  // The series' stack level.
  virtual int GetStackOrder() const;
  // Where along one axis a label of `size` goes for a bar from `base` to
  // `end`, by the point's label position code.
  virtual float GetLabelCoordinate(VtPoint2f size, float base, float end, int horizontal,
                                   int point) const;
  // The top of the element stacked below at the point; false without one.
  virtual bool GetBasePoint(int point, VtPoint2f *out) const;
  virtual bool GetTopPoint(int point, VtPoint2f *out) const;
  // The projected vertices a pick of the whole element searches for the
  // nearest point; null when the element has none.
  virtual const VtPath2f *GetPickVertices() const { return nullptr; }
  // Maps the pick vertices to device pixels as the shape draws them.
  virtual VtTransform3 GetPickTransform(VtRenderDriverBase &driver);
  virtual void AddHandles(VtRenderDriverBase &driver, int handleSet, VtPath2i *out);
  // Whether a handle of the element lies within `tolerance` device units
  // of (x, y); the point index goes out on a hit.
  virtual bool HitTest(VtRenderDriverBase &driver, int x, int y, int *point, int tolerance);
  // Adopts the elements of the highest visible series stacked below at
  // this series' position: -1 when one was found, else 0.
  virtual int LinkToStack(const VtArray &series, const VtBtree &elements);
  // LinkToStack's choice made once for a whole series: the series whose
  // elements its elements adopt (null for none) and whether other
  // visible series share its stack.
  static const VtSeries *FindSeriesBelow(const VtSeries *series, const VtArray &list, int *shared);
  // What LinkToStack does once the series below and its one element at
  // this point (null for none) are known.
  void LinkToStackBelow(int shared, VtDataElement *child);

  // The label of the point between the two anchors (plot units in the
  // current plane), nothing for a point without one.
  void DrawPointLabel(VtRenderDriverBase &driver, VtPoint2f base, VtPoint2f end, int horizontal,
                      int point, int labelMode);

  VtChartDataSource *GetDataSource() const { return dataSource.Get(); }
  VtSeries *GetSeries() const { return series.Get(); }
  const VtList &GetStackedElements() const { return stackedElements; }
  int IsStackTop() const { return isStackTop; }
  int IsStacked() const { return isStacked; }
  int GetPointIndex() const { return pointIndex; }
  float GetSeriesDepth() const { return seriesDepth; }
  int GetLabelPass() const { return labelPass; }

 protected:
  bool HasVisibleSeries() const;
  // The point's label block with the point's text, laid out, its extent
  // in `size`; null for a point without a label.
  VtSeriesLabel *LayoutPointLabel(VtRenderDriverBase &driver, int point, VtPoint2f *size);
  // The block of `size` centred on `centre` (plot units), moved by the
  // point's label offset, kept inside the plot's clip and drawn under the
  // point label's tag, with the point's leader to `target`; its outline
  // stays where it was drawn, for picking and dragging.
  void DrawLabelBlock(VtRenderDriverBase &driver, VtSeriesLabel &block, VtPoint2f centre,
                      VtPoint2f size, int point, VtPoint2f target);

  int32_t labelPass = -1;

 private:
  // Children's subtrees first, then the node; hidden series skipped.
  void DrawStackLines(VtRenderDriverBase &driver);
  void DrawStackLabels(VtRenderDriverBase &driver, int labelPass, int labelMode);

  VtRef<VtChartDataSource> dataSource;
  VtRef<VtSeries> series;
  VtList stackedElements;
  int32_t isStackTop = -1;
  int32_t isStacked = 0;
  int32_t pointIndex = 0;
  float seriesDepth = 0.0f;
  int32_t was3d = 0;    // the driver's state before BeginClip
  int32_t clipped = 0;  // BeginClip pushed a clip
  // Labels stay within the axes' rectangle of a 2D plot; elsewhere
  // anywhere.
  VtRect2f labelClip{VtPoint2f(-kVtUnboundedLabel, -kVtUnboundedLabel),
                     VtPoint2f(kVtUnboundedLabel, kVtUnboundedLabel)};
};

#endif
