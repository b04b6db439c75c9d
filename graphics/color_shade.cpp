/*
 * Chooses where a shade comes from: the quiet hooks without a display, the start-up colours for
 * the interface background, otherwise the screen device.
 */
#include "graphics/color_shade.h"

#include "graphics/colormap_plan.h"
#include "graphics/screen_device_hooks.h"
#include "graphics/xdisplay.h"

ColorSpec color_shade_pixel(uint32_t rgb, int shade) {
  rgb &= 0xffffff;
  if (shade < SHADE_LIGHT || shade > SHADE_SELECT) shade = SHADE_DARK;
  if (xdisplay.display == nullptr) return screen_device_quiet_hooks.toolkit_shade(rgb, shade);
  if (rgb == color_spec_rgb(ui_colors.background.color)) {
    // Indexed by shade, so the order must match SHADE_LIGHT, SHADE_DARK, SHADE_SELECT.
    const UiColor *start_up[] = {&ui_colors.top_shadow, &ui_colors.bottom_shadow,
                                 &ui_colors.select};
    ColorSpec c = start_up[shade]->color;
    c.flag = PATTERN_SOLID;
    return c;
  }
  return screen_device_hooks.toolkit_shade(rgb, shade);
}
