#include "graphics/color_shade.h"

#include "graphics/colormap_plan.h"
#include "graphics/colour_alloc.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_colour.h"

namespace {

// Shades already asked for, by background colour: every frame of a
// coloured control asks again, and each answer costs the server trips.
struct ShadeEntry {
  Display *display;  // the answers hold for one display's colormap
  Colormap colormap;
  uint32_t rgb;
  ColorSpec shades[3];
  bool used;
};

constexpr int kShadeCacheSize = 32;
ShadeEntry shade_cache[kShadeCacheSize];
int shade_cache_next;

ColorSpec pixel_colour(unsigned long pixel) {
  XColor c{};
  c.pixel = pixel;
  xl_query_colors(xdisplay.display, xdisplay.colormap, &c, 1);
  // The high bytes of the 16-bit channels.
  return ColorSpec{static_cast<uint8_t>(c.red >> 8), static_cast<uint8_t>(c.green >> 8),
                   static_cast<uint8_t>(c.blue >> 8), PATTERN_SOLID};
}

ShadeEntry toolkit_shades(uint32_t rgb) {
  unsigned long foreground = 0, light = 0, dark = 0, select = 0;
  xl_toolkit_colors(ScreenOfDisplay(xdisplay.display, xdisplay.screen), xdisplay.colormap,
                    color_pixel(rgb), &foreground, &light, &dark, &select);
  return ShadeEntry{xdisplay.display,
                    xdisplay.colormap,
                    rgb,
                    {pixel_colour(light), pixel_colour(dark), pixel_colour(select)},
                    true};
}

const ShadeEntry &cached_shades(uint32_t rgb) {
  for (const ShadeEntry &e : shade_cache)
    if (e.used && e.rgb == rgb && e.display == xdisplay.display && e.colormap == xdisplay.colormap)
      return e;
  ShadeEntry &slot = shade_cache[shade_cache_next];
  shade_cache_next = (shade_cache_next + 1) % kShadeCacheSize;
  slot = toolkit_shades(rgb);
  return slot;
}

}  // namespace

ColorSpec color_shade_pixel(uint32_t rgb, int shade) {
  rgb &= 0xffffff;
  if (shade < SHADE_LIGHT || shade > SHADE_SELECT) shade = SHADE_DARK;
  if (xdisplay.display == nullptr) return shade == SHADE_LIGHT ? COLOR_WHITE : COLOR_BLACK;
  if (rgb == color_spec_rgb(ui_colors.background.color)) {
    const UiColor *start_up[] = {&ui_colors.top_shadow, &ui_colors.bottom_shadow,
                                 &ui_colors.select};
    ColorSpec c = start_up[shade]->color;
    c.flag = PATTERN_SOLID;
    return c;
  }
  return cached_shades(rgb).shades[shade];
}
