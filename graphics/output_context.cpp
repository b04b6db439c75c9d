#include "graphics/output_context.h"

#include <cstdint>

int16_t offscreen_drawing_flag;
int16_t screen_dpi_horizontal = 96;
int16_t screen_dpi_vertical = 96;

// No window draws yet: nothing to invalidate.
void upd_invalidate_window(WindowRecord *) {}
