/*
 * Fills point and rectangle records and answers geometric questions about them. Without a target
 * the builders hand back static storage, which later calls overwrite. The containment and quadrant
 * tests share one edge-inclusive comparison.
 */
#include "foundation/rect_point.h"

#include <algorithm>

// Takes the horizontal coordinate first, though the record stores the vertical one first.
Point *make_point(int32_t h, int32_t v, Point *out) {
  static Point ring[8];
  static int next = 0;
  if (out == nullptr) {
    out = &ring[next];
    next = (next + 1) % 8;
  }
  *out = Point{v, h};
  return out;
}

Point3 *make_point3(int32_t h, int32_t v, int32_t depth, Point3 *out) {
  static Point3 shared;
  if (out == nullptr) out = &shared;
  *out = Point3{v, h, depth};
  return out;
}

Rect *make_rect(int32_t top, int32_t left, int32_t bottom, int32_t right, Rect *out) {
  static Rect shared;
  if (out == nullptr) out = &shared;
  *out = Rect{top, left, bottom, right};
  return out;
}

int64_t point_dist2(const Point *a, const Point *b) {
  // Widened before subtracting: two int32_t coordinates can differ by more than int32_t holds.
  const int64_t dv = int64_t{a->v} - b->v, dh = int64_t{a->h} - b->h;
  return dv * dv + dh * dh;
}

bool point_in_rect(int32_t v, int32_t h, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return top <= v && v <= bottom && left <= h && h <= right;
}

bool rect_contains_point(int32_t v, int32_t h, const Rect *rect) {
  return point_in_rect(v, h, rect->top, rect->left, rect->bottom, rect->right);
}

bool rect_intersect(const Rect *a, const Rect *b, Rect *out) {
  // Read both before writing: `out` may be one of them.
  const Rect r{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
               std::min(a->right, b->right)};
  *out = r;
  // Equal edges still overlap, in one shared row or column.
  return r.bottom >= r.top && r.right >= r.left;
}

int rect_quadrant_of_point(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t v,
                           int32_t h) {
  // An inverted rectangle contains no point, so past this test both divisors below are positive.
  if (top == bottom || left == right || !point_in_rect(v, h, top, left, bottom, right)) return 0;
  // The diagonals' crossings are taken along the longer side, so the
  // truncating division loses the least.
  const int64_t height = int64_t{bottom} - top;
  const int64_t width = int64_t{right} - left;
  if (height < width) {
    // In {0, 0, 10, 20}, the point v 1, h 10 gives rise 5: both crossings are at 5, 1 is less,
    // hence 2.
    const int64_t rise = height * (h - left) / width;
    const int64_t first = top + rise;      // top-left to bottom-right
    const int64_t second = bottom - rise;  // bottom-left to top-right
    if (v >= first) return v < second ? 3 : 4;
    return v > second ? 1 : 2;
  }
  const int64_t run = width * (v - top) / height;
  const int64_t first = left + run;
  const int64_t second = right - run;
  // A point on the first diagonal counts as left above the centre, else as bottom, as in the wide
  // case.
  if (h > first) return h > second ? 1 : 2;
  return h < second ? 3 : 4;
}
