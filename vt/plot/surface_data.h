// One rectangle of a chart's data grid read as a matrix for the surface
// mesh, turned by the quadrant of the view angle; values are read through
// a value axis (as axis positions) when one is given.
#ifndef VORLA_VT_PLOT_SURFACE_DATA_H
#define VORLA_VT_PLOT_SURFACE_DATA_H

#include "vt/base/geometry.h"
#include "vt/graphics/bicubic.h"

class VtAxis;
class VtChartDataSource;

class VtSurfaceData : public VtBiCubicData {
  VT_CLASS(VtSurfaceData)

 public:
  VtSurfaceData() : VtBiCubicData(0, 0) {}
  // `rect` runs from the first to the last (point, series); the view
  // angle in degrees chooses the quadrant.
  VtSurfaceData(const VtChartDataSource *source, const VtAxis *axis, const VtRect2i &rect,
                double angle);

  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  int CopyFrom(const VtObject *source) override;
  virtual int CompareContents(const VtSurfaceData &other) const;
  // The value at matrix index (i, j) turned by the quadrant.
  float GetValue(int32_t i, int32_t j) const override;
  // The smallest and largest value of the rectangle; 0 and 1 without cells.
  void GetRange(double *minimum, double *maximum) const;
  int GetQuadrant() const { return quadrant; }

 private:
  double ReadCell(int point, int series) const;

  const VtChartDataSource *source = nullptr;
  const VtAxis *axis = nullptr;
  VtRect2i rect;
  int quadrant = 0;
};

#endif
