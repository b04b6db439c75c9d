// The plot's description of surface and contour levels. Its levels and
// bands are not built yet: it holds nothing and is stored with empty
// contents, so that a plot that holds one reads and writes it.
#ifndef VORLA_VT_PLOT_SURFACE_DESC_H
#define VORLA_VT_PLOT_SURFACE_DESC_H

#include "vt/base/archive.h"

class VtAxis;
class VtBrush;
class VtChart;
class VtChartPlot;
class VtPen;
class VtString;

class VtSurfaceDesc : public VtObject {
  VT_CLASS(VtSurfaceDesc)

 public:
  VtSurfaceDesc() = default;
  bool IsPersistent() const override { return true; }

  // Contour levels, as the contour legends read them. Without levels of
  // its own the description answers none: no level axis, no levels, no
  // bands (2000 from ComputeBands: no data), no label, null pen and fill.
  virtual VtAxis *GetLevelAxis(VtChartPlot *plot);
  virtual int ComputeLevels(VtChart *chart);
  virtual int ComputeBands();
  virtual void ResetLevelScale(VtChart *) {}
  virtual int GetLastBand() const { return 0; }
  virtual int GetBandCount() const { return 0; }
  virtual double GetLevel(int) const { return 0.0; }
  virtual VtString *GetLevelLabel(int) const { return nullptr; }
  virtual const VtPen &GetLevelPen(int level) const;
  virtual const VtBrush &GetBandFill(int band) const;
  virtual double GetBandLimit(int) const { return 0.0; }
};

#endif
