// The ellipse an arc object is cut from.
#ifndef VORLA_OBJECTS_ARC_ELLIPSE_H
#define VORLA_OBJECTS_ARC_ELLIPSE_H

#include <cstdint>

struct DrawObject;

// The ellipse {top, left, bottom, right} of the arc whose frame is given
// (replaced by the ellipse): centred on the arc's centre point, its half
// extents reaching the frame's edges where the arc does.
void arc_ellipse_rect(int32_t frame[4], const DrawObject *arc);

// Gives the arc new angles (degrees, counter-clockwise from three
// o'clock) on the same ellipse: its frame and centre follow. 1, or 0 with
// the arc unchanged when the new frame lies outside the sheet's cells.
int arc_set_angles(DrawObject *arc, int start_degrees, int sweep_degrees);

#endif
