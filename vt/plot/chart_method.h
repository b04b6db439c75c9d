// The drawing method: the strategy through which one series is computed,
// laid out and drawn for one kind of chart. A series holds one at a time
// and rebuilds it from its method id when the chart type changes; methods
// are never stored, so this base keeps the object's reading and writing.
#ifndef VORLA_VT_PLOT_CHART_METHOD_H
#define VORLA_VT_PLOT_CHART_METHOD_H

#include "vt/base/archive.h"
#include "vt/base/geometry.h"

class VtChart;
class VtChartDataSource;
class VtChartPlot;
class VtDrawDriver;
class VtRenderDriverBase;
class VtSeries;
class VtString;
class VtColor;

class VtChartMethod : public VtObject {
  VT_CLASS(VtChartMethod)

 public:
  // The method's variant: bars and steps set 0. The plot shows X labels
  // between tick marks when the last plotted series' method leaves it -1.
  int variant = -1;
  // Grid series one plotted series consumes as its value columns.
  int columnCount = 1;

  // The series' sample symbol in the rectangle: the base fills it with
  // the series' brush and frames it with a solid pen in its pen's colour.
  virtual void DrawSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect);
  // The series' points and elements; the base cannot compute (1004), the
  // types drawn by their painter keep it.
  virtual int ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                            int absolute);
  // The legend key: the base draws the symbol in the rectangle made
  // square about its centre. 0.
  virtual int DrawLegendSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect);
  virtual bool SupportsSecondAxis() const { return false; }
  // The id that made the method; -1 for a plain one.
  virtual int GetMethodId() const { return -1; }
  virtual bool GetStackFlag1() const { return false; }
  virtual bool GetStackFlag2() const { return false; }
  // Called in the plot's series pass for each series that begins a
  // plotted series.
  virtual void PrepareSeries(VtSeries *series, VtChartPlot *plot);
  virtual bool HasXValues() const { return false; }
  // The series is not plotted itself.
  virtual bool IsAuxiliarySeries() const { return false; }
  virtual bool IsStackable() const { return false; }
  // A point's value label: the base gives the grid's text of the cell at
  // the point in the series' group, the grid's status (1004 without a
  // grid); the colour stays.
  virtual int GetPointLabelText(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                                int point, VtColor *colour, VtString *text);
  virtual void LayoutSeries(VtRenderDriverBase *driver, VtChartPlot *plot, VtChart *chart,
                            VtSeries *series, int absolute);
  // Measures the legend entry through the series' label block: the base
  // lets the block place itself and lay out, and gives its extent, and the
  // extent's height twice as the key's size. The layout's status.
  virtual int PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2], VtPoint2f *point);
  // The series takes a side-by-side place within its category.
  virtual bool TakesClusterSlot() const { return false; }
};

#endif
