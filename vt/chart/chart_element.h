// What the chart's element list holds: everything of a plot that must be
// drawn in an order the view decides. Three kinds live in the list: the
// base of the plot (floor and walls), the axes, and the data elements of
// the series. The list keeps them sorted by Compare, which ranks the kinds
// first and then each element's order value (in 3D the depth of its
// reference point); the plot painter draws the list in that order, shapes
// first, then labels.
//
// Elements are transient: rebuilt at every plot layout, never stored.
#ifndef VORLA_VT_CHART_CHART_ELEMENT_H
#define VORLA_VT_CHART_CHART_ELEMENT_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/base/string_value.h"
#include "vt/base/value.h"

class VtAxis;
class VtChart;
class VtChartPlot;
class VtRenderDriverBase;
class VtTextBlock;

class VtChartElement : public VtObject {
  VT_CLASS(VtChartElement)

 public:
  explicit VtChartElement(float order = 0.0f);

  // Against another chart element CompareOrder, else the classes' order.
  int Compare(const VtObject *other) const override;
  bool IsEqual(const VtObject *other) const override;
  // 1004 from an element of this class or a derived one, else 1114.
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return false; }

  // The greater order value first; equal values by creation, the newer
  // element first, so that two distinct elements never compare equal and
  // a layout built the same way always draws the same way.
  virtual int CompareOrder(const VtChartElement *other) const;
  virtual void Draw(VtRenderDriverBase &driver, int labelMode);
  virtual void DrawLabels(VtRenderDriverBase &driver, int labelPass, int labelMode);
  virtual void EndClip(VtRenderDriverBase &driver, VtChartPlot *plot);
  // 0: draw the element.
  virtual int BeginClip(VtRenderDriverBase &driver, VtChartPlot *plot);

  float GetOrderValue() const { return orderValue; }
  void SetOrderValue(float value) { orderValue = value; }
  uint64_t GetCreationNumber() const { return creationNumber; }

 protected:
  // The order of the two classes' records.
  int CompareClasses(const VtObject *other) const;

 private:
  float orderValue;
  uint64_t creationNumber;
};

// The floor and walls of the plot: drawn by the plot's backdrop drawing.
// Its subclasses answer its kind.
class VtBaseElement : public VtChartElement {
  VT_CLASS(VtBaseElement)

 public:
  VtBaseElement() : VtBaseElement(nullptr, nullptr) {}
  VtBaseElement(VtChart *chart, VtChartPlot *plot);

  // Before data; before an axis that faces (non-zero facing test), after
  // one that does not.
  int Compare(const VtObject *other) const override;
  VtClassInfo *GetKindClassInfo() const override { return &classInfo; }
  void Draw(VtRenderDriverBase &driver, int labelMode) override;
  // Two base elements of one class: 0.
  virtual int CompareBaseElements(const VtBaseElement *other) const;
  VtChart *GetChart() const { return chart; }
  VtChartPlot *GetPlot() const { return plot; }

 private:
  VtChart *chart;     // not counted
  VtChartPlot *plot;  // not counted
};

// An axis drawn whole: its body, its scale with the painter's flags and
// its title.
class VtAxisElement : public VtChartElement {
  VT_CLASS(VtAxisElement)

 public:
  VtAxisElement() : VtAxisElement(nullptr, 0, 0.0f) {}
  VtAxisElement(VtAxis *axis, int drawFlags, float order);

  // The mirror of the base element's rule against a base; against data
  // first when the axis's facing test answered 0, or 1 with the axis not
  // marked (3D labels or a user crossing); against an axis element
  // CompareAxisElements.
  int Compare(const VtObject *other) const override;
  void Draw(VtRenderDriverBase &driver, int labelMode) override;
  // The axis draws through its frames, which the plot's 3D view places:
  // the view is taken up for the element and left as it was after.
  int BeginClip(VtRenderDriverBase &driver, VtChartPlot *plot) override;
  void EndClip(VtRenderDriverBase &driver, VtChartPlot *plot) override;
  // The same axis: CompareOrder. Different axes facing alike: a marked
  // axis after an unmarked one when both answered 1, else by axis id
  // (reversed when one is the X axis). Facing differently: by facing.
  virtual int CompareAxisElements(const VtAxisElement *other) const;

  VtAxis *GetAxis() const { return axis; }
  int GetDrawFlags() const { return drawFlags; }

 private:
  VtAxis *axis;  // not counted
  int32_t drawFlags;
  int32_t was3d = 0;  // the driver's state before BeginClip
};

// The parts of an axis whose labels go into the 3D scene, each sorted by
// its own depth. They answer the plain axis element's class and kind, so
// that a new instance of any of them is a plain axis element.

// One tick line, its two points already in the scene.
class VtAxisLineElement : public VtAxisElement {
 public:
  // Its name in the registry, whose factory makes a plain axis element.
  static VtClassInfo nameRecord;
  VtAxisLineElement(VtAxis *axis, const VtBox3f &segment, float order);
  // A 3D line between the two points with the axis's line pen.
  void Draw(VtRenderDriverBase &driver, int labelMode) override;
  const VtBox3f &GetSegment() const { return segment; }

 private:
  VtBox3f segment;
};

// One scale label, drawn in the plane of the axis directions `planeX`
// and `planeY` at `anchor`.
class VtAxisLabelElement : public VtAxisElement {
 public:
  static VtClassInfo nameRecord;  // as the line element's
  VtAxisLabelElement(VtAxis *axis, int labelIndex, VtPoint3f anchor, int planeX, int planeY,
                     float order);
  // The axis's scale label of the index (nothing when it is gone),
  // showing what it showed when queued, level unless it keeps a stacked
  // orientation.
  void Draw(VtRenderDriverBase &driver, int labelMode) override;
  int GetLabelIndex() const { return labelIndex; }
  VtPoint3f GetAnchor() const { return anchor; }

 protected:
  // The block's frame at the anchor, in the element's plane; nothing when
  // the driver cannot take the plane.
  void DrawAnchored(VtRenderDriverBase &driver, VtTextBlock &block) const;

 private:
  int32_t labelIndex;
  VtPoint3f anchor;
  int32_t planeX;
  int32_t planeY;
  // One block serves a whole label row: the value or text it held when
  // this label was queued.
  VtRef<VtValue> measureLink;
  VtRef<VtString> labelText;
};

// The axis title in the scene.
class VtAxisTitleElement : public VtAxisLabelElement {
 public:
  static VtClassInfo nameRecord;  // as the line element's
  VtAxisTitleElement(VtAxis *axis, VtPoint3f anchor, int planeX, int planeY);
  void Draw(VtRenderDriverBase &driver, int labelMode) override;
};

// Adds the element (count 1, the caller's) to the chart's element list,
// which keeps the only reference; without a chart the element goes.
void vt_chart_queue_element(VtChart *chart, VtChartElement *element);

#endif
