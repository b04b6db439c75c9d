// The element of one point of a 3D scatter series: the point's marker at
// its place in the box, with a drop line down to the floor when the
// series asks for one.
#ifndef VORLA_VT_PLOT_XYZ_ELEMENT_H
#define VORLA_VT_PLOT_XYZ_ELEMENT_H

#include "vt/plot/data_element.h"

class VtMarker3dElement : public VtDataElement {
 public:
  VtMarker3dElement(VtChartDataSource *source, VtSeries *series, int point, float depth,
                    float order, VtPoint3f position);

  // The drop line (the series' vertical drop lines) from the floor up to
  // the point in the edge pen, then the point's marker.
  void DrawShape(VtRenderDriverBase &driver) override;
  // The one handle: the point's place.
  void AddHandles(VtRenderDriverBase &driver, int handleSet, VtPath2i *out) override;
  bool HitTest(VtRenderDriverBase &driver, int x, int y, int *point, int tolerance) override;

  VtPoint3f GetPosition() const { return position; }
  // The y the drop line reaches down to.
  void SetFloorPosition(float y) { floorPosition = y; }
  float GetFloorPosition() const { return floorPosition; }

 private:
  VtPoint3f position;
  float floorPosition = 0.0f;
};

#endif
