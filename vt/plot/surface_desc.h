// The plot's description of surface and contour levels. Its levels and
// bands are not built yet: it holds nothing and is stored with empty
// contents, so that a plot that holds one reads and writes it.
#ifndef VORLA_VT_PLOT_SURFACE_DESC_H
#define VORLA_VT_PLOT_SURFACE_DESC_H

#include "vt/base/archive.h"

class VtSurfaceDesc : public VtObject {
  VT_CLASS(VtSurfaceDesc)

 public:
  VtSurfaceDesc() = default;
  bool IsPersistent() const override { return true; }
};

#endif
