// The toolkit's shades of colours other than the interface background,
// asked of the server once per colour and kept.
#include "graphics/color_shade.h"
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

}  // namespace

ColorSpec color_shade_toolkit(uint32_t rgb, int shade) {
  for (const ShadeEntry &e : shade_cache)
    if (e.used && e.rgb == rgb && e.display == xdisplay.display && e.colormap == xdisplay.colormap)
      return e.shades[shade];
  ShadeEntry &slot = shade_cache[shade_cache_next];
  shade_cache_next = (shade_cache_next + 1) % kShadeCacheSize;
  slot = toolkit_shades(rgb);
  return slot.shades[shade];
}
