#include "graphics/arc_polyline.h"

#include <algorithm>

#include "foundation/fixed_trig.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"

namespace {

// A 16.16 product rounded to the nearest unit, half away from zero, so
// that the ellipse is symmetric about both axes and its leftmost and
// topmost points stay on the rectangle's edges (rounding a negative
// product down would put them one unit outside).
int64_t round_fixed(int64_t z) { return z >= 0 ? (z + 32768) >> 16 : -((-z + 32768) >> 16); }

int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The first angle after `a` on the step grid, in the sweep's direction.
int32_t first_step(int32_t a, int32_t step, bool forward) {
  if (forward) return static_cast<int32_t>((floor_div(a, step) + 1) * step);
  return static_cast<int32_t>((-floor_div(-a, step) - 1) * step);
}

}  // namespace

int32_t arc_polyline_step(int32_t size) {
  int32_t m = std::max(size, 1);
  int32_t s = fixed_acos(65536 - 65536 / m);
  int32_t step = ((s + 2) / 5) * 10;
  if (step <= 9) return 10;
  if (step > 900) return 900;
  while (900 % step != 0) step -= 10;
  return step;
}

int draw_arc_polyline(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                      int32_t sweep, int continue_path) {
  int32_t step = 10;
  if (sweep != 0) {
    int32_t width = right - left, height = bottom - top;
    if (gfx_mapping_on && gfx_device_mapping != nullptr) {
      width = gfx_scale_len_x(gfx_device_mapping, width);
      height = gfx_scale_len_y(gfx_device_mapping, height);
    }
    step = arc_polyline_step(std::min(width, height));
  }
  sweep = std::clamp(sweep, -3600, 3600);
  // Screen coordinates grow downward unless the world's y grows upward.
  bool world_up = gfx_mapping_on && gfx_device_mapping != nullptr &&
                  gfx_device_mapping->world.bottom > gfx_device_mapping->world.top;
  int32_t end = start + sweep;
  int32_t a = start;
  bool first = true;
  for (;;) {
    int64_t sine = world_up ? fixed_sin(a) : -fixed_sin(a);
    int32_t h = static_cast<int32_t>(
        (int64_t{left} + right + round_fixed((int64_t{right} - left) * fixed_cos(a))) >> 1);
    int32_t v = static_cast<int32_t>(
        (int64_t{top} + bottom + round_fixed((int64_t{bottom} - top) * sine)) >> 1);
    if (first && !continue_path) {
      dev_ops->move_pen(v, h);
    } else {
      dev_ops->line_to(v, h);
    }
    if (a == end) break;
    int32_t next = first ? first_step(a, step, sweep > 0) : (sweep > 0 ? a + step : a - step);
    a = sweep > 0 ? std::min(next, end) : std::max(next, end);
    first = false;
  }
  return 1;
}
