// Resizing, moving and iconifying dialog-type windows: both rectangles
// (twips and pixels) follow, and a realised window is changed on screen.
#include <algorithm>

#include "graphics/output_context.h"
#include "sheetwin/text_window.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"

namespace {

// At least the minimum, and 0x7fff for anything from 0x8000 on.
int clamp_side(int value, int minimum) { return std::clamp(value, minimum, 0x7fff); }

bool realized(const WindowRecord *window) { return (window->flags & WIN_REALIZED) != 0; }

// Tops and bottoms (0 and 2) scale by the vertical resolution, lefts and rights (1 and 3) by the
// horizontal one.
void twips_from_pixels(WindowRecord *window) {
  window->stored_rect[0] = scale_to_twips(window->pixel_rect[0], screen_dpi_vertical);
  window->stored_rect[1] = scale_to_twips(window->pixel_rect[1], screen_dpi_horizontal);
  window->stored_rect[2] = scale_to_twips(window->pixel_rect[2], screen_dpi_vertical);
  window->stored_rect[3] = scale_to_twips(window->pixel_rect[3], screen_dpi_horizontal);
}

}  // namespace

// The top left corner stays and the far edges move. Both rectangles are computed from the clamped
// size, so they agree even when the request was out of range.
void dlg_resize(WindowRecord *window, int height, int width) {
  width = clamp_side(width, win_min_width());
  height = clamp_side(height, win_min_height());
  window->stored_rect[3] =
      scale_to_twips(width, screen_dpi_horizontal) + window->stored_rect[1] - 1;
  window->stored_rect[2] = scale_to_twips(height, screen_dpi_vertical) + window->stored_rect[0] - 1;
  // Edges are inclusive: left 10 and width 100 give right 109.
  window->pixel_rect[3] = width + window->pixel_rect[1] - 1;
  window->pixel_rect[2] = height + window->pixel_rect[0] - 1;
  // The debugger window has text panes to fit: win_resize serves it when realized, otherwise its
  // controls are fitted directly. Other windows that are not realized only get the new rectangles.
  if (dlg_is_debugger(window)) {
    if (realized(window))
      win_resize(window, height, width);
    else
      win_fit_text_controls(window, 0);
  } else if (realized(window)) {
    win_set_size_px(window, height, width);
  }
}

void dlg_move(WindowRecord *window, int top, int left) {
  int32_t *px = window->pixel_rect;
  int32_t *tw = window->stored_rect;
  // The far edges shift first, because the distance needs the old origin: top 10 and bottom 109
  // moved to top 30 give bottom 129.
  px[2] += top - px[0];
  px[3] += left - px[1];
  px[0] = top;
  px[1] = left;
  const int32_t twips_top = scale_to_twips(top, screen_dpi_vertical);
  const int32_t twips_left = scale_to_twips(left, screen_dpi_horizontal);
  // Shifts by the distance between the twips origins instead of converting the far edges, so
  // rounding cannot change the stored size.
  tw[2] += twips_top - tw[0];
  tw[3] += twips_left - tw[1];
  tw[0] = twips_top;
  tw[1] = twips_left;
  if (realized(window)) win_set_position_px(window, top, left);
}

// Ignored for windows that are not realized, and mode 1 is ignored for all but the debugger
// window.
void dlg_state_change(WindowRecord *window, int mode) {
  if (!realized(window)) return;
  if (!dlg_is_debugger(window)) {
    if (mode != 1) win_set_state(window, mode);
    return;
  }
  textwin_state_change(window, mode);
  // An iconified window keeps the rectangles it had before.
  if ((window->flags & WIN_ICONIFIED) != 0) return;
  // The pixel rectangle is fetched first, since the twips are derived from it.
  win_pixel_rect_from_geometry(window, window->pixel_rect);
  twips_from_pixels(window);
}
