#include "foundation/rect_point.h"

bool point_in_rect(int32_t v, int32_t h, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return top <= v && v <= bottom && left <= h && h <= right;
}

int rect_quadrant_of_point(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t v,
                           int32_t h) {
  if (top == bottom || left == right || !point_in_rect(v, h, top, left, bottom, right)) return 0;
  // The diagonals' crossings are taken along the longer side, so the
  // truncating division loses the least.
  const int64_t height = int64_t{bottom} - top;
  const int64_t width = int64_t{right} - left;
  if (height < width) {
    const int64_t rise = height * (h - left) / width;
    const int64_t first = top + rise;      // top-left to bottom-right
    const int64_t second = bottom - rise;  // bottom-left to top-right
    if (v >= first) return v < second ? 3 : 4;
    return v > second ? 1 : 2;
  }
  const int64_t run = width * (v - top) / height;
  const int64_t first = left + run;
  const int64_t second = right - run;
  if (h > first) return h > second ? 1 : 2;
  return h < second ? 3 : 4;
}
