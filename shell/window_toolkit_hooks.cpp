/*
 * Holds the table through which window code reaches the toolkit, and starts it as a copy of the
 * quiet defaults. In those defaults the makers return 0, the questions answer false and the rest
 * do nothing, so callers can call an entry without testing it for null. win_destroy_toolkit is the
 * one operation here with work of its own: it calls the table's destroy entry first, then releases
 * what the record holds without a toolkit.
 */
#include "shell/window_toolkit_hooks.h"

#include <initializer_list>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "shell/window_registry.h"

namespace {

bool no_display() { return false; }
int make_no_window(WindowRecord *, const int32_t *, const LenString *, const LenString *,
                   const WindowHandlers *, int, int) {
  return 0;
}
int make_no_limited_window(WindowRecord *, const int32_t *, const int32_t *, const LenString *,
                           const LenString *, const WindowHandlers *, int, int) {
  return 0;
}
int make_no_modeless_window(WindowRecord *, const int32_t *, const LenString *,
                            const WindowHandlers *) {
  return 0;
}
int make_no_dialog(WindowRecord *, const int32_t *, const LenString *, const WindowHandlers *, int,
                   int) {
  return 0;
}
void no_toolkit_side(WindowRecord *) {}
void no_toolkit_side_to(WindowRecord *, int) {}
void no_splash() {}
void show_no_title(WindowRecord *, const LenString *) {}
bool no_frame(const WindowRecord *, int32_t *) { return false; }
bool ask_nothing(WindowRecord *, int) { return false; }
void no_scroll_bar(WindowRecord *, int, int, int, int) {}

}  // namespace

constexpr WindowToolkitHooks window_toolkit_quiet_hooks = {
    .display_open = no_display,
    .create = make_no_window,
    .create_limited = make_no_limited_window,
    .create_modeless = make_no_modeless_window,
    .create_dialog = make_no_dialog,
    .destroy = no_toolkit_side,
    .map = no_toolkit_side_to,
    .raise = no_toolkit_side,
    .close_splash = no_splash,
    .show_size = no_toolkit_side,
    .show_position = no_toolkit_side,
    .show_title = show_no_title,
    .frame_geometry = no_frame,
    .request_state = ask_nothing,
    .await_state = no_toolkit_side_to,
    .show_scroll_bar = no_scroll_bar,
};

// A mutable copy, so entries can be replaced at start-up while the constant defaults stay
// available for restoring.
WindowToolkitHooks window_toolkit_hooks = window_toolkit_quiet_hooks;

void win_destroy_toolkit(WindowRecord *window) {
  window_toolkit_hooks.destroy(window);
  for (LenString **text : {&window->name, &window->path, &window->directory, &window->title})
    mem_free_and_null(text);
  // The device table or its close entry may be absent; the drawable is cleared either way, so the
  // port no longer names a window.
  if (dev_ops != nullptr && dev_ops->close_port != nullptr) dev_ops->close_port(&window->port);
  window->port.drawable = 0;
}
