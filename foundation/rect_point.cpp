#include "foundation/rect_point.h"

bool point_in_rect(int32_t v, int32_t h, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return top <= v && v <= bottom && left <= h && h <= right;
}
