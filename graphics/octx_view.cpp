// The output context's 3D projection and paths on the kernel's.
#include "graphics/octx_view.h"

// The 3D kernel is not linked in yet: contexts stay flat.
void octx_view_set(const Point3 *, const Point3 *, const OctxView *, int16_t) {}
void octx_view_shading(double, int16_t, int, const double (*)[4]) {}
void octx_view_shading_off() {}
void octx_path_begin() {}
void octx_path_stop() {}
int octx_path_draw(const OctxPaint *, const OctxPaint *, int) { return 0; }
