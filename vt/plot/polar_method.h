// The polar and radar methods: a series drawn around a circle. Every
// point is placed in (angle, radius) space, the angle from the angle axis
// (X), the radius from the radial value axis (Y); the line is cut at gaps
// and smoothed there, and only then every path is turned into plot
// coordinates about the circle's centre.
//
// A polar series reads an angle and a radius per point from two columns;
// a radar series one value per category, category i on the i-th spoke,
// and closes its polygon; the radar area fills it and never opens.
#ifndef VORLA_VT_PLOT_POLAR_METHOD_H
#define VORLA_VT_PLOT_POLAR_METHOD_H

#include "vt/plot/xy_method.h"

class VtPolar2dMethod : public VtXYMethod {
  VT_CLASS(VtPolar2dMethod)

 public:
  VtPolar2dMethod() = default;

  int GetMethodId() const override { return 12; }
  // The radii into the radial axis; the angle axis always spans the
  // full turn, so the angles are not fed. 0.
  int ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                    int absolute) override;
  // Polar and radar lines show no statistic lines.
  void BuildStatistics(VtChartPlot *, VtSeries *) override {}
  // The line in (angle, radius) space, closed when its ends meet, then
  // every path about the centre.
  void BuildOutline(VtChartPlot *plot, VtSeries *series, int closed) override;
  bool IsClosedOutline() const override { return true; }
  // The scatter's value in degrees, by the plot's angle unit (an unknown
  // unit gives 0).
  bool GetXValue(VtChartPlot *plot, VtChartDataSource *source, int point, int column,
                 double *value) override;
  VtPolyline2dElement *NewXYElement(VtChartPlot *plot, VtChartDataSource *source, VtSeries *series,
                                    float depth, float ribbon) override;

 protected:
  // The value pass over the column: every present value, and missing
  // ones as 0 unless the series breaks at gaps, into the Y axis.
  static void FeedColumn(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                         int column);
  // Every path from (angle, radius) to plot coordinates.
  void ConvertPaths();
};

class VtRadarLine2dMethod : public VtPolar2dMethod {
  VT_CLASS(VtRadarLine2dMethod)

 public:
  VtRadarLine2dMethod() { columnCount = 1; }

  int GetMethodId() const override { return 13; }
  // The values of the series' column into the value axis. 0.
  int ComputeSeries(VtChartPlot *plot, VtSeries *series, VtChartDataSource *source,
                    int absolute) override;
  // Category i on spoke i; a missing value, or one at or below the
  // axis's minimum, at the centre.
  void ComputeVertex(int point, int column, VtChartPlot *plot, VtChartDataSource *source,
                     VtSeries *series, VtPathVertex *vertex, int absolute) override;
  // A closed ring without gaps; with gaps one open line per run, the run
  // across the start angle unbroken.
  void BuildOutline(VtChartPlot *plot, VtSeries *series, int closed) override;
  VtPolyline3dElement *NewElement(VtChartDataSource *source, VtChartPlot *plot, VtSeries *series,
                                  float depth, float ribbon, int backFacing) override;
  int GetSmoothingMatch() const override { return 2; }

 protected:
  virtual int IsFilled() const { return 0; }
};

class VtRadarArea2dMethod : public VtRadarLine2dMethod {
  VT_CLASS(VtRadarArea2dMethod)

 public:
  VtRadarArea2dMethod() = default;

  int GetMethodId() const override { return 14; }
  // The square box of the plain method.
  int DrawLegendSymbol(VtDrawDriver *driver, VtSeries *series, const VtRect2f &rect) override;
  int PlaceLabel(VtDrawDriver *driver, VtSeries *series, float pair[2], VtPoint2f *point) override;
  // As the radar line's, but never missing: a filled radar stays closed.
  void ComputeVertex(int point, int column, VtChartPlot *plot, VtChartDataSource *source,
                     VtSeries *series, VtPathVertex *vertex, int absolute) override;

 protected:
  int IsFilled() const override { return -1; }
};

// The ring of `path` opened at its first gap: the vertices after the
// first missing one, then those up to it with `turn` added to their
// angle. The index it opened at (0 when it did not).
uint32_t polar_open_ring(VtPath2f *path, float turn);
// Undoes polar_open_ring at `start`: vertex k again stands for point k.
void polar_close_ring(VtPath2f *path, uint32_t start);

// The polar or radar method of the id (12, 13 or 14), null for another id
// or when memory runs out.
VtChartMethod *polar_method_create(int methodId);
bool polar_method_is_polar(int methodId);

#endif
