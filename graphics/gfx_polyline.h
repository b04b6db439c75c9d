// Polylines of the graphics kernel: while recording is on, the devices'
// move-to and line-to add their point to the polyline instead of drawing;
// the recorded polyline is then filled and stroked with a pen that may be
// wide, dashed, and have joins and end caps, on any device (devices draw
// only their own lines and filled polygons).
#ifndef VORLA_GRAPHICS_GFX_POLYLINE_H
#define VORLA_GRAPHICS_GFX_POLYLINE_H

#include <cstdint>

#include "foundation/rect_point.h"
#include "sheet/color_spec.h"

// A pen as the set_pen slot takes it. The colour's pattern byte is its
// kind (0 draws no outline); the second word's top byte is the line style.
struct GfxPen {
  ColorSpec color;
  ColorSpec second;
  int32_t width;  // twips, or world units while the graphics mapping is on
};

// The line style byte: the dash style in the low four bits (0 solid, 1
// solid wide, 2 to 5 dashed, larger taken as 5), the join in the next two
// (0 miter, 1 round, else bevel), the cap in the top two (0 butt, 1
// round, 2 and 3 square). Stored in documents: do not renumber.
enum : uint8_t {
  LINE_STYLE_DASH_MASK = 0x0f,
  LINE_STYLE_JOIN_SHIFT = 4,
  LINE_STYLE_CAP_SHIFT = 6,
  LINE_DASH_SOLID = 0,
  LINE_DASH_WIDE = 1,
  LINE_DASH_LAST = 5,
  LINE_JOIN_MITER = 0,
  LINE_JOIN_ROUND = 1,
  LINE_CAP_BUTT = 0,
  LINE_CAP_ROUND = 1,
};
constexpr uint8_t line_style_byte(uint8_t dash, uint8_t join, uint8_t cap) {
  return static_cast<uint8_t>(dash | join << LINE_STYLE_JOIN_SHIFT | cap << LINE_STYLE_CAP_SHIFT);
}

// Maps a point in place just before it goes to the device (the caller's
// own projection); the size map takes {w, w} of the pen width to pixels.
using GfxPointMap = Point *(*)(Point *point);

// A point of a stroke in doubles: x is h, y is v.
struct GfxPointF {
  double x, y;
};

// What one stroke needs: set up by gfx_draw_polyline for its pen.
struct GfxStroke {
  double width;        // the pen width in the units of the points
  Point device_width;  // {v, h} in pixels
  Point half;          // device_width / 2
  GfxPointMap map;     // or null
  int16_t force_miter;
};

// Recording

// Set while a polyline is being recorded.
extern int16_t gfx_polyline_recording;
// Empties the polyline and switches recording on.
void gfx_begin_polyline();
// Switches recording off; the points are kept.
void gfx_stop_polyline();
// Appends a point (port coordinates) unless it repeats the last one. 1,
// or 0 when the buffer cannot grow: the points so far are dropped.
int gfx_polyline_add_point(int32_t v, int32_t h);
// The points recorded and the room for them.
int32_t gfx_polyline_count();
int32_t gfx_polyline_capacity();

// Drawing

// Switches recording off, fills the recorded points (fill[2] or null,
// only when `close` is set) and strokes them with the pen (or null),
// mapping each point through `map` and the pen's size through `map_size`
// when given; then frees the points.
void gfx_draw_polyline(const ColorSpec *fill, const GfxPen *pen, int16_t close, GfxPointMap map,
                       GfxPointMap map_size);
// Joins of later strokes are always mitred while set (arrowheads).
void gfx_set_force_miter(int16_t flag);

// Strokes (the pen and fill are set by the caller)

// Move to the first point, line to the others (device slots 8 and 7).
void gfx_stroke_thin(const GfxStroke &s, const Point *points, int32_t count);
void gfx_stroke_thin(const GfxStroke &s, const GfxPointF *points, int32_t count);
// A wide solid polyline as filled quadrilaterals with joins and caps.
void gfx_stroke_wide(const GfxStroke &s, const GfxPointF *points, int32_t count, bool closed,
                     int join, int cap);
// The dash pattern of `style` (2 to 5) along the polyline; thickness
// class 2 strokes dashes wide, 1 and 0 thin (1 with the dashes shortened
// and the gaps lengthened by the pen's own ends).
void gfx_stroke_dashed(const GfxStroke &s, const GfxPointF *points, int32_t count, int style,
                       int join, int thickness_class);
// Fills an ellipse of the pen's device size centred on the point.
void gfx_pen_dot(const GfxStroke &s, GfxPointF at);

// A coordinate rounded half away from zero, saturated to 32 bits (a
// value that is not finite gives 0).
int32_t gfx_round_coord(double value);

#endif
