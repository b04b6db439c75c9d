/*
 * Defines the hook table and its do-nothing defaults, so each hook can be called before others are
 * installed.
 */
#include "graphics/screen_pixel_hooks.h"

namespace {

Port *no_port(WindowRecord *) { return nullptr; }
void copy_nothing(const int32_t *, const int32_t *) {}
void draw_no_caret(int32_t, int32_t, int32_t, int32_t, int) {}
void nothing_saved(const Port *) {}

}  // namespace

constexpr ScreenPixelHooks screen_pixel_quiet_hooks = {
    .window_port = no_port,
    .scroll_copy = copy_nothing,
    .draw_caret = draw_no_caret,
    .port_closed = nothing_saved,
};

// A copy: assigning new hooks here leaves the quiet table unchanged.
ScreenPixelHooks screen_pixel_hooks = screen_pixel_quiet_hooks;
