#include "shell/display_facts.h"

#include <X11/Xutil.h>

#include <cstring>

#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/font_list.h"
#include "graphics/output_context.h"
#include "graphics/xdisplay.h"

ColorSpec ui_named_colors[UI_NAMED_COLOR_COUNT];
DefaultFont ui_default_fonts[UI_FONT_COUNT];

namespace {

constexpr int kAutomaticGrayLevels = 9999;
constexpr int kSmallScreenHeight = 600;

// Buffers of the default font names.
LenString helvetica[PSTR_MAX_LEN + 1];
LenString courier[PSTR_MAX_LEN + 1];
LenString dialog_font[PSTR_MAX_LEN + 1];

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
  xdisplay.host_lsb_first = *reinterpret_cast<const uint8_t *>(&probe) == 1;
  xdisplay.screen_width = DisplayWidth(display, screen);
  xdisplay.screen_height = DisplayHeight(display, screen);
}

// The root visual's class decides; without a visual list a one-bit root
// counts as grey.
bool grey_scale_display(Display *display) {
  XVisualInfo wanted{};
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

void set_font(int slot, const LenString *name, int16_t size) {
  ui_default_fonts[slot] = DefaultFont{name, size};
}

}  // namespace

int screen_resolution(int pixels, int millimetres, int option) {
  if (option != 0) return option < 0 ? -option : option;
  if (millimetres == 0) return DISPLAY_FALLBACK_DPI;
  double dpi = static_cast<double>(pixels) / millimetres * 25.4;
  if (dpi < 0) dpi = -dpi;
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
  if (options->mono && options->gray_levels == kAutomaticGrayLevels) options->gray_levels = 2;
  if ((options->mono || xdisplay.grayscale) && options->gray_levels <= 2) xdisplay.map_entries = 2;
}

void ui_set_default_values(int screen_height, const char *dialog_font_name, int dialog_font_size) {
  static const uint32_t kNamed[UI_NAMED_COLOR_COUNT] = {
      0x0000ff, 0x00ffff, 0x00ff00, 0xffff00, 0xff0000, 0xff00ff, 0x808080, 0xffffff, 0x000000};
  for (int i = 0; i < UI_NAMED_COLOR_COUNT; i++)
    ui_named_colors[i] = color_spec(kNamed[i], PATTERN_SOLID);

  c_to_pstr("Helvetica", helvetica);
  c_to_pstr("Courier", courier);
  bool named = dialog_font_name != nullptr && dialog_font_name[0] != '\0';
  c_to_pstr(named ? dialog_font_name : "Helvetica", dialog_font);
  bool small = screen_height <= kSmallScreenHeight;
  set_font(UI_FONT_DOCUMENT, helvetica, small ? 10 : 12);
  set_font(UI_FONT_SMALL, helvetica, small ? 8 : 10);
  int16_t dialog_size = dialog_font_size > 0 ? static_cast<int16_t>(dialog_font_size) : 12;
  set_font(UI_FONT_DIALOG, dialog_font, small ? 10 : dialog_size);
  set_font(UI_FONT_FIXED, courier, small ? 10 : 12);
}

int start_display_device(Display *display, DisplayOptions *options) {
  read_display_facts(display, options);
  ui_set_default_values(xdisplay.screen_height, nullptr, 0);
  color_options.mono = options->mono;
  color_options.gray_levels = options->gray_levels;
  color_options_plan();
  if (!colormap_setup()) return 0;
  if (!font_list_init()) return 0;
  return xdev_create_gcs();
}

void ui_select_dialog_font() {
  if (dev_ops == nullptr || dev_ops->set_font == nullptr) return;
  const DefaultFont &font = ui_default_fonts[UI_FONT_DIALOG];
  FontRequest request{};
  request.size = font.size;
  request.name = font.name;
  dev_ops->set_font(&request);
}
