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
  // The data point the pie shows; the index itself without a pie.
  int GetPieIndexAt(int index) const;
  // (radius, radius); (720, 720) without a pie.
  VtPoint2f GetPieRadius(int index) const;
  // The pie's slice that shows the series, or null.
  VtSlice *FindSlice(const VtSeries *series, int index) const;
  // The pie's cell (empty without a pie); `aligned` spans it vertically
  // from the lowest to the highest reach of all pies about its middle.
  VtRect2f GetPieBounds(int index, int aligned) const;
  // Every pie laid out (labels measured on `driver` unless `labelsOff`),
  // then all sized against the largest size value; laid out again without
  // labels when a pie would be smaller than 60 with them. 0, 1100 when
  // the pies could not be made, or 1500.
  int LayoutPies(VtRenderDriverBase *driver, VtChartPlot *plot, const VtPieSource &source,
                 int labelsOff = 0);
  // Every pie drawn. 0.
  int DrawPies(VtRenderDriverBase &driver, VtChartPlot *plot);

 private:
  VtArray pies;
  float belowExtent = 0;
  float aboveExtent = 0;
  int32_t singlePie = -1;
};

#endif
