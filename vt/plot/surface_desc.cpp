#include "vt/plot/surface_desc.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/pen.h"

VT_CONCRETE(VtSurfaceDesc)

VtAxis *VtSurfaceDesc::GetLevelAxis(VtChartPlot *) { return nullptr; }

int VtSurfaceDesc::ComputeLevels(VtChart *) { return VT_OK; }

int VtSurfaceDesc::ComputeBands() { return VT_NO_DATA; }

const VtPen &VtSurfaceDesc::GetLevelPen(int) const { return VtPen::Null; }

const VtBrush &VtSurfaceDesc::GetBandFill(int) const { return VtBrush::Null; }
