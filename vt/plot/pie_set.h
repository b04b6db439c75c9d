// The pies of a pie painter: one a data point, or the plot's one pie.
// The set lays them out and gives them one scale: the pie of the largest
// size value gets the largest radius every pie allows, the others a
// radius by their size value against it.
#ifndef VORLA_VT_PLOT_PIE_SET_H
#define VORLA_VT_PLOT_PIE_SET_H

#include "vt/base/array.h"
#include "vt/plot/pie.h"

class VtPieSet {
 public:
  VtPieSet() = default;
  VtPieSet(const VtPieSet &) = delete;
  VtPieSet &operator=(const VtPieSet &) = delete;

  // As many pies as the source has: 0, or 1100 with no pies left when
  // one could not be made.
  int SetPieCount(const VtPieSource &source);
  // The pie at the index; the first whenever the plot shows one pie.
  VtPie2D *GetPie(int index) const;
  // (radius, radius); (720, 720) without a pie.
  VtPoint2f GetPieRadius(int index) const;
  // Every pie laid out, then all sized against the largest size value.
  int LayoutPies(VtChartPlot *plot, const VtPieSource &source);
  // Every pie drawn. 0.
  int DrawPies(VtRenderDriverBase &driver);

 private:
  VtArray pies;
  int32_t singlePie = -1;
};

#endif
