#include "shell/window_manager.h"

#include <poll.h>

#include <ctime>

#include "foundation/memory.h"
#include "graphics/xdisplay.h"
#include "shell/window_registry.h"

namespace {

// Where start-up puts the menu bar, the desktop's distance from the
// screen's other edges, and how long an exposure is waited for.
enum { BAR_DEFAULT_PLACE = 10, DESKTOP_MARGIN = 10 };

}  // namespace

int32_t desktop_rect[4];
int16_t decoration_width;
int16_t decoration_height;
int16_t decorations_known;
int16_t dialog_font_height = 12;

void win_set_size_px(WindowRecord *window, int height, int width) {
  window->port.height = static_cast<int16_t>(height);
  window->port.width = static_cast<int16_t>(width);
}

void win_set_position_px(WindowRecord *window, int v, int h) {
  window->port.y = static_cast<int16_t>(v);
  window->port.x = static_cast<int16_t>(h);
}

void win_set_state(WindowRecord *window, int mode) {
  if (mode == 2) {
    window->flags |= WIN_ICONIFIED;
  } else {
    window->flags &= static_cast<uint16_t>(~WIN_ICONIFIED);
  }
}

void win_set_title(WindowRecord *window, const LenString *name, const LenString *directory) {
  if (name != nullptr) pstr_assign(&window->name, name);
  if (directory != nullptr) pstr_assign(&window->path, directory);
  const LenString *shown =
      win_titles_show_paths() && window->path != nullptr ? window->path : window->name;
  if (shown != nullptr) pstr_assign(&window->title, shown);
}

void win_map(WindowRecord *, int) {}
void win_set_scrollbar_visible(WindowRecord *window, int which, int visible) {
  uint16_t bit = which == 0 ? WIN_NO_HSCROLL : WIN_NO_VSCROLL;
  if (visible != 0) {
    window->flags &= static_cast<uint16_t>(~bit);
  } else {
    window->flags |= bit;
  }
}
void win_raise(WindowRecord *) {}
void win_place_document_dialog(WindowRecord *) {}

void win_set_fixed_size(WindowRecord *window, int free) {
  if (free != 0) {
    window->flags &= static_cast<uint16_t>(~0x0080);
  } else {
    window->flags |= 0x0080;
  }
}

void win_set_flag_100(WindowRecord *window, int clear) {
  if (clear != 0) {
    window->flags &= static_cast<uint16_t>(~0x0100);
  } else {
    window->flags |= 0x0100;
  }
}

void desktop_rect_init(const int32_t bar[4]) {
  const bool at_default_place = bar[0] == BAR_DEFAULT_PLACE && bar[1] == BAR_DEFAULT_PLACE;
  desktop_rect[0] = bar[2] + (at_default_place ? decoration_height : 0) + decoration_width + 2;
  desktop_rect[1] = at_default_place ? BAR_DEFAULT_PLACE : bar[1] - decoration_width;
  desktop_rect[2] = xdisplay.screen_height - DESKTOP_MARGIN;
  desktop_rect[3] = xdisplay.screen_width - DESKTOP_MARGIN;
}
