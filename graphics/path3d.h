// 3D faces drawn as polygons: the corners of a face are recorded (turned
// by the projection), the first three decide whether the face is seen and
// how bright it is, and the projected polygon is drawn in the fill scaled
// by that shade. On top of that a solid pie slice (a cylinder sector) with
// shaded sides, wall and caps, for 3D pie charts. One path at a time.
#ifndef VORLA_GRAPHICS_PATH3D_H
#define VORLA_GRAPHICS_PATH3D_H

#include <cstdint>

#include "foundation/rect_point.h"
#include "graphics/view3d.h"

// The path's room: a built-in array of 64 points, then heap blocks 64
// points larger up to 1,024 points, twice as large beyond, never more than
// the limit.
constexpr int32_t PATH3D_BUILT_IN = 64;
constexpr int32_t PATH3D_LINEAR_GROWTH_END = 1024;
constexpr int32_t PATH3D_POINT_LIMIT = 1 << 20;

// A solid pie slice: radius in world units, angles in tenths of a degree
// (0 points along h, turning towards v), and whether the flat faces at
// the start and end are closed.
struct PieSlice3D {
  int32_t radius;
  int16_t start_angle;
  int16_t start_face;
  int16_t end_angle;
  int16_t end_face;
};

// Recording

// Starts recording an empty path (a heap block of the last path is freed).
void gfx_begin_path();
// Stops recording; the points stay.
void gfx_stop_path();
// Non-zero while gfx_move_to and gfx_line_to record into the path.
int gfx_path_recording();
// Turns the point and appends it; 1, or 0 when the path has no more room
// (error 21 posted): the path is then empty, and the next point starts it
// again.
int gfx_path_add_point(const Point3 *point);
// The recorded (turned) points and their number, and the room they have.
const Point3 *gfx_path_points();
int32_t gfx_path_count();
int32_t gfx_path_capacity();

// Drawing

// Draws the recorded polygon filled and framed as given (the fill and the
// pen set on the device first), and empties the path; nothing for an
// empty path or one with a point at or behind the eye. 1.
int gfx_fill_path(const ColorPair *fill, const PenRecord *pen);
// gfx_face_shade of the first three points (in reverse with `reverse`);
// -1 for an empty path.
int32_t gfx_path_shade(int index, int reverse, int back_face);
// Draws the path in the fill scaled by its shade and the pen in the edge
// shade; a face that is not seen only empties the path. 1.
int gfx_end_path(const ColorPair *fill, const PenRecord *pen, int index, int reverse,
                 int back_face);

// Pie slices

// The angles of the slice's rim for the radius: the start, the multiples
// of the step (6 degrees above radius 1000, 9 above 200, else 18) between,
// and the end; at most PIE3D_RIM_MAX. The span is clamped to a full turn;
// a start after the end gives none.
constexpr int PIE3D_RIM_MAX = 62;
int gfx_pie_rim_angles(int32_t radius, int32_t start, int32_t end, int32_t angles[PIE3D_RIM_MAX]);
// Draws the solid slice about (centre v, centre h) from depth `bottom` to
// `top`: flat faces, wall, bottom and top cap in that order, each seen
// face once, outlined with the pen in the edge shade when a pen is given.
// Nothing while an interrupt key is pending, or for a start after the
// end. 1.
int gfx_draw_3d_pie_slice(const PieSlice3D *slice, const ColorPair *fill, const PenRecord *pen,
                          int32_t centre_v, int32_t centre_h, int32_t bottom, int32_t top);

#endif
