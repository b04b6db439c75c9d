// Points and rectangles of the drawing code of every subsystem: a point is
// {vertical, horizontal}, a rectangle {top, left, bottom, right} with both
// edges included ({0, 0, 9, 19} covers 10 rows and 20 columns).
#ifndef VORLA_FOUNDATION_RECT_POINT_H
#define VORLA_FOUNDATION_RECT_POINT_H

#include <cstdint>

struct Rect {
  int32_t top, left, bottom, right;
};

// A point, the vertical coordinate first.
struct Point {
  int32_t v, h;
};

// A point of the 3-D projection: vertical, horizontal and depth.
struct Point3 {
  int32_t v, h, depth;
};

// Fill `out` and return it. Without `out`, make_point writes the next of 8
// rotating static points (a result stays valid for the next seven calls);
// make_point3 and make_rect write one static record each.
Point *make_point(int32_t h, int32_t v, Point *out);
Point3 *make_point3(int32_t h, int32_t v, int32_t depth, Point3 *out);
Rect *make_rect(int32_t top, int32_t left, int32_t bottom, int32_t right, Rect *out);

// The squared distance between two points.
int64_t point_dist2(const Point *a, const Point *b);

// Whether the point lies inside the rectangle, edges included.
bool point_in_rect(int32_t v, int32_t h, int32_t top, int32_t left, int32_t bottom, int32_t right);
bool rect_contains_point(int32_t v, int32_t h, const Rect *rect);
// Writes the overlap of a and b into `out` (also when it is empty); true
// when it holds at least one unit.
bool rect_intersect(const Rect *a, const Rect *b, Rect *out);
// Which of the four triangles cut by the rectangle's diagonals holds the
// point: 1 right, 2 top, 3 left, 4 bottom; 0 outside the rectangle or for
// a rectangle without height or width.
int rect_quadrant_of_point(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t v,
                           int32_t h);

#endif
