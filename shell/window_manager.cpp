// The window-manager operations as the records keep them: titles as text,
// raising an open window; the toolkit shows them through its hooks.
#include "shell/window_manager.h"

#include "shell/window_commands.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

namespace {

// The state operation's code that restores an iconified window.
constexpr int WINDOW_STATE_RESTORE = 1;

}  // namespace

int32_t desktop_rect[4];
int16_t decoration_width;
int16_t decoration_height;
int16_t decorations_known;
int16_t dialog_font_height = 12;
int32_t structure_wait_ms = 2000;

void win_set_title(WindowRecord *window, const LenString *name, const LenString *directory) {
  if (name != nullptr) pstr_assign(&window->name, name);
  if (directory != nullptr) pstr_assign(&window->path, directory);
  const LenString *shown =
      win_titles_show_paths() && window->path != nullptr ? window->path : window->name;
  if (shown == nullptr) return;
  pstr_assign(&window->title, shown);
  window_toolkit_hooks.show_title(window, shown);
}

void win_raise(WindowRecord *window) {
  if ((window->flags & (WIN_REALIZED | WIN_ICONIFIED | WIN_HIDDEN)) != WIN_REALIZED) return;
  window_toolkit_hooks.raise(window);
}

void win_reveal(WindowRecord *window) {
  win_set_state_by_handler(window, WINDOW_STATE_RESTORE);
  win_bring_to_front(window);
  win_raise(window);
}

void win_place_document_dialog(WindowRecord *) {}

void win_set_flag_100(WindowRecord *window, int clear) {
  window->flags =
      static_cast<uint16_t>(clear == 0 ? window->flags | 0x0100 : window->flags & ~0x0100);
}
