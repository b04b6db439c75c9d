#include "graphics/xdev_color.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/memory.h"
#include "graphics/colormap_plan.h"
#include "graphics/colour_alloc.h"
#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/pattern_bitmaps.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_draw.h"

namespace {

// One colour of a pair as pixels: an exact colour is its pixel on every
// position; an inexact one alternates two pixels after a dither stipple.
struct PixelSource {
  unsigned long first, second;
  uint8_t rows[8];  // stipple rows, least significant bit leftmost
};

bool same_rgb(ColorSpec a, ColorSpec b) { return color_spec_rgb(a) == color_spec_rgb(b); }

bool colour_mode() { return current_port->color_flag && xdisplay.map_entries > 2; }

bool is_exact(ColorSpec c) {
  uint32_t rgb = color_spec_rgb(c);
  if (!colour_mode()) return rgb == 0 || rgb == 0xffffff;
  return color_is_exact(rgb);
}

PixelSource pixel_source(ColorSpec c) {
  PixelSource s{};
  uint32_t rgb = color_spec_rgb(c);
  if (is_exact(c)) {
    s.first = s.second = color_pixel(rgb);
    return s;
  }
  int stipple = 1;
  color_dither_spec(rgb, &s.first, &s.second, &stipple);
  const uint8_t *rows = pattern_rows[stipple >= 0 && stipple < PATTERN_BITMAP_COUNT ? stipple : 1];
  for (int y = 0; y < 8; y++) s.rows[y] = rows[y];
  return s;
}

unsigned long source_pixel(const PixelSource &s, int x, int y) {
  return (s.rows[y] >> x) & 1 ? s.first : s.second;
}

// A context for writing images into pixmaps of one depth, made once per
// display and depth and kept with the device.
GC image_gc_for_depth(Drawable pixmap, unsigned depth) {
  struct Made {
    Display *display;
    unsigned depth;
    GC gc;
  };
  static Made made[8];
  for (Made &m : made) {
    if (m.display == xdisplay.display && m.depth == depth) return m.gc;
    if (m.display == nullptr) {
      m = Made{xdisplay.display, depth, xl_create_gc(pixmap, 0, nullptr)};
      return m.gc;
    }
  }
  return xl_create_gc(pixmap, 0, nullptr);  // not kept: beyond any real use
}

}  // namespace

int xdev_text_line_width = 0;
unsigned long xdev_image_foreground = 0;

int xdev_centring_offset(int pen_pixels) { return pen_pixels / 2 >= 1 ? pen_pixels / 2 - 1 : 0; }

int xdev_set_pen(ColorSpec color, ColorSpec background, int32_t width_twips) {
  if (width_twips == 0) color.flag = PATTERN_NONE;
  xdev_set_color(color, background, 1);
  Port *port = current_port;
  // A pen width is a size: a negative one counts by its magnitude, and no
  // width wraps past the 16-bit count.
  int64_t converted = twips_to_pixels(port->zoomed_resolution_x, width_twips);
  auto pixels = static_cast<uint16_t>(std::min<int64_t>(std::abs(converted), 65535));
  if (pixels != port->pen_width_pixels) {
    port->pen_width_twips = width_twips;
    port->pen_width_pixels = pixels;
    xdev.centring_offset = xdev_centring_offset(pixels);
  }
  return 1;
}

int xdev_set_fill(ColorSpec color, ColorSpec background) {
  return xdev_set_color(color, background, 0);
}

int xdev_set_color(ColorSpec color, ColorSpec background, int pen) {
  Port *port = current_port;
  color.flag = color_spec_pattern(color);
  uint8_t p = color.flag;
  ColorSpec &cached = pen ? port->pen_color : port->fill_color;
  ColorSpec &cached_background = pen ? port->pen_background : port->fill_background;
  bool hit = cached.flag == p &&
             (p == PATTERN_NONE || p == PATTERN_EMPTY || same_rgb(cached, color)) &&
             (p == PATTERN_SOLID || same_rgb(cached_background, background));
  if (hit) return 1;
  cached = color;
  cached_background = background;
  xdev_resolve_color(color, background, pen ? &xdev.pen : &xdev.fill);
  return 1;
}

void xdev_resolve_color(ColorSpec color, ColorSpec background, ResolvedColor *out) {
  uint8_t p = color.flag;
  out->pattern = p;
  out->dither_stipple = out->dither_tile = false;
  if (p == PATTERN_NONE) return;
  bool exact = is_exact(color) && is_exact(background);
  int budget = color_plan.budget;
  bool plain = p == PATTERN_SOLID || p == PATTERN_EMPTY || same_rgb(color, background);
  if (!exact && !plain && budget != 0) {
    xdev_make_pattern_tile(color, background, out);
    out->dither_stipple = budget <= 2;
    out->dither_tile = budget >= 3;
    return;
  }
  if (exact || budget == 0) {
    if (p != PATTERN_EMPTY) out->foreground = color_pixel(color_spec_rgb(color));
    if (p != PATTERN_SOLID) out->background = color_pixel(color_spec_rgb(background));
    return;
  }
  // One inexact colour: its dither replaces the pattern.
  int stipple = PATTERN_SOLID;
  ColorSpec shown = p == PATTERN_EMPTY ? background : color;
  color_dither_spec(color_spec_rgb(shown), &out->foreground, &out->background, &stipple);
  out->pattern = static_cast<uint8_t>(stipple);
}

void xdev_make_pattern_tile(ColorSpec color, ColorSpec background, ResolvedColor *slot) {
  PixelSource fore = pixel_source(color), back = pixel_source(background);
  const uint8_t *rows = pattern_rows[color.flag];
  unsigned depth = color_plan.budget <= 2 ? 1 : static_cast<unsigned>(xdisplay.depth);
  if (slot->tile != None) xl_free_pixmap(slot->tile);
  slot->tile = xl_create_pixmap(8, 8, depth);
  // A new tile may reuse the freed one's id: the contexts send it again.
  xdev.sent[GC_PEN].known = xdev.sent[GC_FILL].known = false;
  Visual *visual = xdisplay.visual;
  XImage *image = XCreateImage(xdisplay.display, visual, depth, ZPixmap, 0, nullptr, 8, 8,
                               xdisplay.bitmap_pad, 0);
  if (image == nullptr) return;
  image->data = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(image->bytes_per_line) * 8));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return;
  }
  for (int y = 0; y < 8; y++) {
    for (int x = 0; x < 8; x++) {
      const PixelSource &s = (rows[y] >> x) & 1 ? fore : back;
      unsigned long pixel = source_pixel(s, x, y);
      // A one-bit tile is drawn as a stipple, black on white.
      XPutPixel(image, x, y, depth == 1 ? pixel == xdisplay.black_pixel : pixel);
    }
  }
  xl_put_image(slot->tile, image_gc_for_depth(slot->tile, depth), image, 0, 0, 8, 8);
  XDestroyImage(image);
}
