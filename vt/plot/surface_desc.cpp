#include "vt/plot/surface_desc.h"

#include "vt/base/vt_memory.h"

VT_CONCRETE(VtSurfaceDesc)
