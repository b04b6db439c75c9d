// An area's ring (its line, then its base backwards) freed of
// self-crossings: where the line dips below its base the two lobes are
// traced along their outer boundary, so the ring fills as one polygon.
// Crossings are found by a sweep over the segments' x extents, so a
// ring of a long series costs near its length, not its square.
#ifndef VORLA_VT_PLOT_AREA_OUTLINE_H
#define VORLA_VT_PLOT_AREA_OUTLINE_H

#include "vt/lib/path.h"

// Rewrites the head sub-path of `ring` when its segments cross; a ring
// without crossings stays as it is. 0, or 1100 with the ring unchanged.
int area_outline_untangle(VtPath2f *ring);

#endif
