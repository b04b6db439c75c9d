// The handle points of the elements that give a short list of them: each
// projected through the render driver for the handles, and the first one
// within the tolerance for a hit.
#ifndef VORLA_VT_PLOT_ELEMENT_POINTS_H
#define VORLA_VT_PLOT_ELEMENT_POINTS_H

#include "vt/base/geometry.h"
#include "vt/lib/path.h"

class VtRenderDriverBase;

void element_points_add(VtRenderDriverBase &driver, const VtPoint3f *points, int count,
                        VtPath2i *out);
// Whether a point lies within `tolerance` device units of (x, y) both ways.
bool element_points_hit(VtRenderDriverBase &driver, const VtPoint3f *points, int count, int x,
                        int y, int tolerance);

#endif
