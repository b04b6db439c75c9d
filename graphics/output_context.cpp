#include "graphics/output_context.h"

int16_t offscreen_drawing_flag;
int16_t screen_dpi_horizontal = 96;
int16_t screen_dpi_vertical = 96;

int32_t scale_by_dpi(int32_t value, int resolution) {
  int64_t product = static_cast<int64_t>(value) * resolution;
  int64_t half = product < 0 ? -720 : 720;
  return static_cast<int32_t>((product + half) / 1440);
}

// No window draws yet: nothing to invalidate.
void upd_invalidate_window(WindowRecord *) {}
