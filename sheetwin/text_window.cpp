// Least forms until the text windows are built: every text box and list
// box of the window fills its area.
#include "sheetwin/text_window.h"

#include <algorithm>

#include "objects/control.h"
#include "objects/control_ops.h"
#include "sheetwin/command_hooks.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

void win_fit_text_controls(WindowRecord *window, int) {
  const int32_t height = window->pixel_rect[2] - window->pixel_rect[0] + 1;
  const int32_t width = window->pixel_rect[3] - window->pixel_rect[1] + 1;
  for (ControlNode *node = window->controls.first; node != nullptr; node = node->next) {
    ControlRecord *control = node->control;
    if (control->type != CONTROL_TEXT_BOX && control->type != CONTROL_LIST_BOX) continue;
    const int32_t area[4] = {0, 0, height - 1, width - 1};
    std::copy(area, area + 4, node->rect);
    ctl_set_bounds(control, area[0], area[1], area[2], area[3]);
  }
  win_sync_scrollbars(window);
}

void win_resize(WindowRecord *window, int height, int width) {
  height = std::clamp(height, win_min_height(), 0x7fff);
  width = std::clamp(width, win_min_width(), 0x7fff);
  window->pixel_rect[2] = window->pixel_rect[0] + height - 1;
  window->pixel_rect[3] = window->pixel_rect[1] + width - 1;
  if ((window->flags & WIN_REALIZED) != 0) win_set_size_px(window, height, width);
  win_fit_text_controls(window, 1);
}

void textwin_state_change(WindowRecord *window, int mode) { win_set_state(window, mode); }
