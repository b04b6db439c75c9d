/*
 * Starts screen_device_hooks as a copy of a constant table of simple stand-alone functions, so
 * that callers need no null test before the screen device starts.
 */
#include "graphics/screen_device_hooks.h"

#include "graphics/color_shade.h"

namespace {

void quiet_flush() {}

ColorSpec quiet_shade(uint32_t, int shade) {
  return shade == SHADE_LIGHT ? COLOR_WHITE : COLOR_BLACK;
}

void quiet_release_image(ImageRecord *) {}

}  // namespace

constexpr ScreenDeviceHooks screen_device_quiet_hooks = {
    .flush = quiet_flush,
    .toolkit_shade = quiet_shade,
    .release_image = quiet_release_image,
};

ScreenDeviceHooks screen_device_hooks = screen_device_quiet_hooks;
