// Least forms of what the drawing and colour slots use from modules that
// are being built beside them (see xdev_draw_pending.h): no mapping, no
// kernel polyline, no preview; the units and the point recorder as their
// modules define them; the colour plan answers from the display.
#include "graphics/xdev_draw_pending.h"

#include <cstdlib>

#include "graphics/colour_alloc.h"
#include "graphics/screen_font.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"

namespace {

// Rounds to nearest, halves away from zero, but never turns a non-zero length into 0. At 96 dots
// per inch, 40 twips give (3840 + 720) / 1440 = 3, while 1 twip would round to 0 and is raised to
// 1.
int32_t round_scaled(int64_t v, int64_t m, int64_t d) {
  if (v == 0) return 0;
  int64_t q = v > 0 ? (v * m + d / 2) / d : (v * m - d / 2) / d;
  if (q == 0) return v > 0 ? 1 : -1;
  return static_cast<int32_t>(q);
}

}  // namespace

int32_t twips_to_pixels(int32_t dpi, int32_t twips) { return round_scaled(twips, dpi, 1440); }

// While this is 0, the drawing code skips the mapping calls and never uses the null mapping
// pointers.
int16_t gfx_mapping_on = 0;
GraphicsMapping *gfx_device_mapping = nullptr;
GraphicsMapping *gfx_local_mapping = nullptr;
// Hands back the caller's own point unchanged, as gfx_map_rect does with its rectangle.
Point *gfx_map_point(const GraphicsMapping *, Point *point) { return point; }
Rect *gfx_map_rect(const GraphicsMapping *, Rect *rect) { return rect; }
int32_t gfx_scale_len_x(const GraphicsMapping *, int32_t length) { return length; }
int32_t gfx_scale_len_y(const GraphicsMapping *, int32_t length) { return length; }

void xdev_record_point(int32_t x, int32_t y, int16_t pen_flag) {
  XDeviceState &d = xdev;
  if (d.polygon_count > 0) {
    const XPoint &last = d.polygon_points[d.polygon_count - 1];
    // A point equal to the last one is dropped together with its pen flag, so the first flag
    // stands.
    if (last.x == x && last.y == y) return;
  }
  // Grows while one slot is still free, so the count stays below the capacity. An empty buffer has
  // capacity 0, and 0 >= -1 makes the first 500 slots.
  if (d.polygon_count >= d.polygon_capacity - 1) {
    int grown = d.polygon_capacity + 500;
    auto *points = static_cast<XPoint *>(
        realloc(d.polygon_points, sizeof(XPoint) * static_cast<size_t>(grown)));
    // The old block is still valid and still owned by the state; only this point is lost.
    if (points == nullptr) return;
    d.polygon_points = points;
    auto *flags = static_cast<int16_t *>(
        realloc(d.polygon_pen_flags, sizeof(int16_t) * static_cast<size_t>(grown)));
    // The points array has already grown here, but the capacity hasn't, so it remains a size that
    // both arrays can hold.
    if (flags == nullptr) return;
    d.polygon_pen_flags = flags;
    d.polygon_capacity = grown;
  }
  d.polygon_points[d.polygon_count] = XPoint{static_cast<short>(x), static_cast<short>(y)};
  d.polygon_pen_flags[d.polygon_count] = pen_flag;
  d.polygon_count++;
}

// Only the count is reset; the arrays are kept and reused by the next polygon.
int xdev_begin_polygon() {
  xdev.polygon_count = 0;
  xdev.polygon_recording = true;
  return 1;
}

// The points stay in the buffer for the drawing call that follows.
int xdev_end_polygon() {
  xdev.polygon_recording = false;
  return 1;
}

int16_t gfx_polyline_recording = 0;
void gfx_polyline_add_point(int32_t, int32_t) {}

// A TrueColor visual needs no colormap cells to be shared out, so its budget is 0.
int color_plan_budget() { return xdisplay.visual_class == TrueColor ? 0 : 226; }

// Each bitmap is made on first use and kept, so callers share it and must not free it. An index
// outside 0..42 gives None.
Pixmap pattern_bitmap(int index) {
  static const uint64_t rows[43] = {
      0x0000000000000000, 0xffffffffffffffff, 0xddff77ffddff77ff, 0xdd77dd77dd77dd77,
      0xaa55aa55aa55aa55, 0x55ff55ff55ff55ff, 0xaaaaaaaaaaaaaaaa, 0x77bbddee77bbddee,
      0x8888888888888888, 0xb130031bd8c00c8d, 0x8010022001084004, 0xff888888ff888888,
      0xff808080ff080808, 0x8000000000000000, 0x8040200002040800, 0x8244394482010101,
      0xf87422478f172271, 0x55a04040550a0404, 0x2050888888880502, 0xfd00fdfd0d0d0d0d,
      0x0000000000000000, 0x8000080080000800, 0x8800220088002200, 0x8822882288228822,
      0xaa00aa00aa00aa00, 0xff00ff00ff00ff00, 0x8844221188442211, 0xff000000ff000000,
      0x8040201008040201, 0xaa00800088008000, 0xff80808080808080, 0x1038448301804020,
      0x881422418800aa00, 0x40a00000040a0000, 0xc021120c30408080, 0x8080413e080814e3,
      0x08042a55ff402010, 0xee91f1f1ee191f1f, 0x0008142a552a1408, 0xff55ff55ff55ff55,
      0xaa00aa00aa00aa00, 0xaa44aa11aa44aa11, 0x55bb55ee55bb55ee};
  static Pixmap made[43];
  static Display *made_on = nullptr;
  if (index < 0 || index > 42) return None;
  // Pixmap ids mean something only on the display that made them, so a new display starts with an
  // empty cache.
  if (made_on != xdisplay.display) {
    for (Pixmap &p : made) p = None;
    made_on = xdisplay.display;
  }
  if (made[index] == None) {
    char bits[8];
    // Each pattern is packed with its first row in the highest byte: row 0 is shifted by 56, row 7
    // by 0.
    for (int row = 0; row < 8; row++) bits[row] = static_cast<char>(rows[index] >> (56 - 8 * row));
    made[index] = XCreateBitmapFromData(xdisplay.display, xdisplay.root, bits, 8, 8);
  }
  return made[index];
}

double print_preview_scale() { return 0.0; }

// Colour pixels: TrueColor through the visual's masks, otherwise a
// colormap cell; every colour counts as exact.
unsigned long color_pixel(uint32_t rgb) {
  XColor c{};
  // Red is in the low byte. Multiplying by 257 spreads 8 bits over 16 exactly: 255 becomes 65535
  // and 0 stays 0.
  c.red = static_cast<unsigned short>((rgb & 0xff) * 257);
  c.green = static_cast<unsigned short>(((rgb >> 8) & 0xff) * 257);
  c.blue = static_cast<unsigned short>(((rgb >> 16) & 0xff) * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  XAllocColor(xdisplay.display, xdisplay.colormap, &c);
  return c.pixel;
}
bool color_is_exact(uint32_t) { return true; }
// Both pixels are the same, so mixing them gives the plain colour.
void color_dither_spec(uint32_t rgb, unsigned long *first, unsigned long *second, int *stipple) {
  *first = *second = color_pixel(rgb);
  *stipple = 1;
}

// Text: no font is loaded, so text has no size and draws nothing.
void xdev_draw_text_run(Drawable, GC, int, int, const char *, int, unsigned long, unsigned long) {}
int32_t xdev_text_width(const LenString *) { return 0; }
int32_t xdev_font_ascent() { return 0; }
int32_t xdev_font_height() { return 0; }
