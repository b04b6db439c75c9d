/*
 * Copies what Xlib reports of the default screen into the shared xdisplay record and derives the
 * resolutions, the grey-scale test and the two-colour rule from it. The layout is recorded first
 * because the later tests read the screen, visual and depth from that record. The start-up then
 * passes the options, possibly changed by those rules, to the colour plan before the colormap,
 * fonts and graphics contexts are set up, and stops at the first step that fails.
 */
#include "shell/display_facts.h"

#include <X11/Xutil.h>

#include "docfile/ui_default_values.h"
#include "graphics/colormap_plan.h"
#include "graphics/font_list.h"
#include "graphics/output_context.h"
#include "graphics/xdev_start.h"
#include "graphics/xdisplay.h"

namespace {

constexpr int kAutomaticGrayLevels = 9999;

void record_layout(Display *display) {
  int screen = DefaultScreen(display);
  xdisplay.display = display;
  xdisplay.screen = screen;
  xdisplay.root = RootWindow(display, screen);
  xdisplay.visual = DefaultVisual(display, screen);
  xdisplay.visual_class = xdisplay.visual->c_class;
  xdisplay.depth = DefaultDepth(display, screen);
  xdisplay.colormap = DefaultColormap(display, screen);
  xdisplay.map_entries = xdisplay.visual->map_entries;
  xdisplay.black_pixel = BlackPixel(display, screen);
  xdisplay.white_pixel = WhitePixel(display, screen);
  xdisplay.bitmap_unit = BitmapUnit(display);
  xdisplay.byte_order = ImageByteOrder(display);
  xdisplay.bitmap_bit_order = BitmapBitOrder(display);
  xdisplay.bitmap_pad = BitmapPad(display);
  const uint16_t probe = 1;
  // A host that stores the low byte first has 1 in the first byte of the probe, any other host 0.
  xdisplay.host_lsb_first = *reinterpret_cast<const uint8_t *>(&probe) == 1;
  xdisplay.screen_width = DisplayWidth(display, screen);
  xdisplay.screen_height = DisplayHeight(display, screen);
}

// The root visual's class decides; without a visual list a one-bit root
// counts as grey.
bool grey_scale_display(Display *display) {
  XVisualInfo wanted{};
  // The mask makes the screen the only field compared; the zeroed rest is ignored.
  wanted.screen = xdisplay.screen;
  int count = 0;
  XVisualInfo *list = XGetVisualInfo(display, VisualScreenMask, &wanted, &count);
  if (list == nullptr) return xdisplay.depth == 1;
  bool grey = false;
  for (int i = 0; i < count; i++) {
    if (list[i].visual != xdisplay.visual) continue;
    grey = list[i].c_class == StaticGray || list[i].c_class == GrayScale;
    break;
  }
  XFree(list);
  return grey;
}

}  // namespace

int screen_resolution(int pixels, int millimetres, int option) {
  // An option skips the range check: -120 gives 120, and 5 stays 5.
  if (option != 0) return option < 0 ? -option : option;
  if (millimetres == 0) return DISPLAY_FALLBACK_DPI;
  // 1920 pixels over 500 mm come to 97.536, which is returned as 97.
  double dpi = static_cast<double>(pixels) / millimetres * 25.4;
  if (dpi < 0) dpi = -dpi;
  // The bound is 1201 because truncation follows: 1200.7 still counts as 1200.
  if (dpi < DISPLAY_MIN_DPI || dpi >= DISPLAY_MAX_DPI + 1) return DISPLAY_FALLBACK_DPI;
  return static_cast<int>(dpi);
}

void read_display_facts(Display *display, DisplayOptions *options) {
  record_layout(display);
  int screen = xdisplay.screen;
  xdisplay.dpi_x = screen_resolution(DisplayWidth(display, screen), DisplayWidthMM(display, screen),
                                     options->dpix);
  xdisplay.dpi_y = screen_resolution(DisplayHeight(display, screen),
                                     DisplayHeightMM(display, screen), options->dpiy);
  screen_dpi_horizontal = static_cast<int16_t>(xdisplay.dpi_x);
  screen_dpi_vertical = static_cast<int16_t>(xdisplay.dpi_y);
  xdisplay.grayscale = grey_scale_display(display);
  xdisplay.mono = options->mono;
  // Has to come before the next test, which 9999 would fail. An explicit 16 is left alone even
  // with mono, and the colormap size then stays the visual's.
  if (options->mono && options->gray_levels == kAutomaticGrayLevels) options->gray_levels = 2;
  if ((options->mono || xdisplay.grayscale) && options->gray_levels <= 2) xdisplay.map_entries = 2;
}

int start_display_device(Display *display, DisplayOptions *options) {
  read_display_facts(display, options);
  ui_set_default_values(xdisplay.screen_height, nullptr, 0);
  // Copied only now, since reading the facts may have set the grey levels to 2.
  color_options.mono = options->mono;
  color_options.gray_levels = options->gray_levels;
  color_options_plan();
  if (!colormap_setup()) return 0;
  if (!font_list_init()) return 0;
  return xdev_create_gcs();
}
