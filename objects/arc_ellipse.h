// The ellipse an arc object is cut from.
#ifndef VORLA_OBJECTS_ARC_ELLIPSE_H
#define VORLA_OBJECTS_ARC_ELLIPSE_H

#include <cstdint>

struct DrawObject;

// The ellipse {top, left, bottom, right} of the arc whose frame is given
// (replaced by the ellipse): centred on the arc's centre point, its half
// extents reaching the frame's edges where the arc does.
void arc_ellipse_rect(int32_t frame[4], const DrawObject *arc);

#endif
