// The interface colours: background, foreground, shadows, select, arm and
// trough, from their names or the toolkit's defaults for the background.
#include "graphics/colormap_plan.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_colour.h"

namespace {

// The RGB kept is what color_alloc wrote back, which may differ from the named colour.
void resolve(const char *name, UiColor *color, unsigned long default_pixel) {
  uint8_t rgb[3];
  color_resolve_named(name, rgb, &color->pixel, default_pixel);
  color->color = ColorSpec{rgb[0], rgb[1], rgb[2], PATTERN_SOLID};
}

// The defaults the shadow and select colours take for the background.
struct UiDefaults {
  unsigned long foreground, top_shadow, bottom_shadow, select;
};

// A black background stays and gets white as its foreground; a background of another pixel is
// replaced by white, so the pair contrasts.
UiDefaults two_colour_defaults(UiColor *background) {
  unsigned long white = color_plan.white_pixel, black = color_plan.black_pixel;
  if (background->pixel == black) return {white, white, black, white};
  *background = UiColor{COLOR_WHITE, white};
  return {black, white, black, black};
}

}  // namespace

void color_setup_ui_colors() {
  const ColorOptions &o = color_options;
  UiColors &u = ui_colors;
  // The background is resolved first because the default foreground, shadow and select colours are
  // derived from its pixel.
  resolve(o.background, &u.background, color_plan.white_pixel);
  UiDefaults d;
  if (xdisplay.map_entries < 3)
    d = two_colour_defaults(&u.background);
  else
    xl_toolkit_colors(ScreenOfDisplay(xdisplay.display, xdisplay.screen), xdisplay.colormap,
                      u.background.pixel, &d.foreground, &d.top_shadow, &d.bottom_shadow,
                      &d.select);
  resolve(o.foreground, &u.foreground, d.foreground);
  resolve(o.top_shadow, &u.top_shadow, d.top_shadow);
  resolve(o.bottom_shadow, &u.bottom_shadow, d.bottom_shadow);
  // The option starts out as "black", so the derived default counts only when the name is null or
  // does not parse.
  resolve(o.select, &u.select, d.select);
  const ColorSpec &s = u.select.color;
  // The sum runs from 0 to 765. Pure red gives 255 and gets white text; yellow gives 510 and gets
  // black.
  bool dark_select = s.red + s.green + s.blue <= 384;
  resolve(o.select_foreground, &u.select_foreground,
          dark_select ? color_plan.white_pixel : color_plan.black_pixel);
  // Arm and trough fall back on the select pixel, so select has to be resolved before them.
  resolve(o.arm, &u.arm, u.select.pixel);
  resolve(o.trough, &u.trough, u.select.pixel);
}
