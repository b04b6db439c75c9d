// A bubble: one data element per point of a bubble series, an ellipse
// about the point whose radius follows the point's size. Larger bubbles
// draw first, so small ones stay visible on top.
#ifndef VORLA_VT_PLOT_BUBBLE_ELEMENT_H
#define VORLA_VT_PLOT_BUBBLE_ELEMENT_H

#include "vt/graphics/arc.h"
#include "vt/plot/data_element.h"

class VtBubble2dElement : public VtDataElement {
 public:
  // `bubble`: the centre, then the radii, in plot units.
  VtBubble2dElement(VtChartDataSource *source, VtSeries *series, int point,
                    const VtSegment2f &bubble);

  // Larger radius first; equal radii in creation order.
  int CompareDepth(const VtDataElement *other) const override;
  // The ellipse with the point's fill and pen.
  void DrawShape(VtRenderDriverBase &driver) override;
  // The point's label beside the bubble, by its position code.
  void DrawLabel(VtRenderDriverBase &driver, int labelMode) override;
  // Top, bottom, right and left of the bubble.
  void AddHandles(VtRenderDriverBase &driver, int handleSet, VtPath2i *out) override;
  bool HitTest(VtRenderDriverBase &driver, int x, int y, int *point, int tolerance) override;

  const VtSegment2f &GetBubble() const { return bubble; }

 private:
  void GetHandlePoints(VtPoint3f out[4]) const;

  VtSegment2f bubble;
};

#endif
