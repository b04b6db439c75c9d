// The elements of polar and radar series: one element draws a whole
// series about the circle's centre. Neither clips (the circle is the
// plot), drop lines run from the centre to each point, and labels sit
// beside their point in the flat plane rather than along a bar.
#ifndef VORLA_VT_PLOT_POLAR_ELEMENT_H
#define VORLA_VT_PLOT_POLAR_ELEMENT_H

#include "vt/plot/xy_element.h"

// What polar and radar elements share over their line or polygon base.
template <typename Base>
class VtCircleElement : public Base {
 public:
  using Base::Base;

  // The circle is the plot: nothing to clip; the plot's view is taken up
  // as every element does, so that the centre is the axes' centre. 0.
  int BeginClip(VtRenderDriverBase &driver, VtChartPlot *plot) override;
  void EndClip(VtRenderDriverBase &driver, VtChartPlot *plot) override;
  // The centre.
  bool GetBasePoint(int point, VtPoint2f *out) const override;
  // The point's marker position.
  bool GetTopPoint(int point, VtPoint2f *out) const override;
  // Each present point's label beside its marker position, by its
  // position code; the series label; then the markers.
  void DrawLabel(VtRenderDriverBase &driver, int labelMode) override;

 private:
  void DrawSeriesLabel(VtRenderDriverBase &driver);

  int32_t viewWas3d = 0;  // the driver's state before BeginClip
};

// The polar line: the scatter's, about the centre.
class VtPolar2dElement : public VtCircleElement<VtXY2dElement> {
 public:
  VtPolar2dElement(VtChartPlot *plot, VtChartDataSource *source, VtSeries *series, float depth,
                   float ribbon)
      : VtCircleElement(plot, source, series, depth, ribbon) {}

  // From the centre to each point, as the radar's.
  void DrawDropLines(VtRenderDriverBase &driver) override {
    VtPolyline3dElement::DrawDropLines(driver);
  }
};

// The radar polygon: an outline, open at gaps, or filled.
class VtRadar2dElement : public VtCircleElement<VtPolygon2dElement> {
 public:
  VtRadar2dElement(VtChartDataSource *source, VtSeries *series, float depth, float ribbon,
                   int filled)
      : VtCircleElement(source, series, depth, ribbon, filled) {}
};

extern template class VtCircleElement<VtXY2dElement>;
extern template class VtCircleElement<VtPolygon2dElement>;

#endif
