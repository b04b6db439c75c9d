// Whether a point hits a shape, in pixels of the current worksheet window:
// segments with a tolerance along their major axis, ellipses filled or
// outlined, arcs by angle, polygons straight or smoothed. Rectangles are
// {top, left, bottom, right}; a hit is non-zero.
#ifndef VORLA_OBJECTS_OBJECT_SHAPE_HIT_H
#define VORLA_OBJECTS_OBJECT_SHAPE_HIT_H

#include <cstdint>

struct RecPoint;

// Pixels a near miss may lie off a line, an outline or a handle point.
constexpr int OBJHIT_SLACK = 3;

// The segment from (va, ha) to (vb, hb): within 3 pixels across its minor
// axis and 3 times its slope along the major one.
int segment_hit(int va, int ha, int vb, int hb, int v, int h);
// Inside the ellipse of the rectangle (on the line when it has no width
// or no height).
int ellipse_contains_point(const int32_t rect[4], int v, int h);
// On the outline of the ellipse of the rectangle drawn with a pen `pen`
// pixels wide: up to pen + 3 inside, 3 outside.
int ellipse_outline_hit(const int32_t rect[4], int v, int h, int pen);
// The point's angle about the ellipse's centre in tenths of a degree,
// counter-clockwise from three o'clock, on the ellipse's own scale.
int ellipse_point_angle(const int32_t rect[4], int v, int h);
// The arc of the ellipse from `start` sweeping `sweep` tenths of a degree
// (either way), filled as a wedge or outlined with a pen of `pen` pixels.
int arc_shape_hit(const int32_t ellipse[4], int start, int sweep, int filled, int pen, int v,
                  int h);
// The framed box whose border insets are `insets` (top, left, bottom,
// right): anywhere when filled, else near its border.
int box_shape_hit(const int32_t frame[4], const int32_t insets[4], int filled, int v, int h);

// A polygon index wrapped into 0..count - 1 (closed) or clamped to it.
int polygon_index_wrap(int index, int count, int closed);
// A polygon whose points hold 0..16383 of the frame, each {v, h} as
// {a, b}: a filled closed one by its inside, any other by its outline.
// Smoothed and closed take effect only with more than two points.
struct PolygonShape {
  const RecPoint *points;
  int count;
  int smoothed;
  int filled;
  int closed;
};
int point_in_polygon(const int32_t frame[4], const PolygonShape &shape, int v, int h);
// The point after which a vertex pressed on the polygon's outline goes:
// the first point of the first edge under the point, or -1.
int polygon_edge_at(const int32_t frame[4], const PolygonShape &shape, int v, int h);

#endif
