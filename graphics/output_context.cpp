#include "graphics/output_context.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

int16_t offscreen_drawing_flag;
int16_t screen_dpi_horizontal = 96;
int16_t screen_dpi_vertical = 96;

int32_t scale_by_dpi(int32_t value, int resolution) {
  int64_t product = static_cast<int64_t>(value) * resolution;
  int64_t half = product < 0 ? -720 : 720;
  return static_cast<int32_t>((product + half) / 1440);
}

int32_t pixels_to_twips(int resolution, int32_t pixels) {
  assert(resolution > 0);
  int64_t product = static_cast<int64_t>(pixels) * 1440;
  int64_t half = (product < 0 ? -resolution : resolution) / 2;
  int64_t twips = (product + half) / resolution;
  return static_cast<int32_t>(std::clamp<int64_t>(twips, INT32_MIN, INT32_MAX));
}

// No window draws yet: nothing to invalidate.
void upd_invalidate_window(WindowRecord *) {}
