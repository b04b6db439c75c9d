// Where the screen device's text slots put their text; the glyphs are the
// font code's.
#include "graphics/colormap_plan.h"
#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/pattern_bitmaps.h"
#include "graphics/screen_font.h"
#include "graphics/units.h"
#include "graphics/xdev_color.h"
#include "graphics/xdev_draw_impl.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"

namespace {

// When both flags of a pair are set, ALIGN_RIGHT wins over ALIGN_CENTRE_H and ALIGN_ASCENT over
// ALIGN_HALF_ASCENT. ALIGN_CENTRE_V adds its own shift on top of either.
enum : int {
  ALIGN_CENTRE_H = 0x01,
  ALIGN_RIGHT = 0x02,
  ALIGN_HALF_ASCENT = 0x04,
  ALIGN_ASCENT = 0x08,
  ALIGN_CENTRE_V = 0x20,
};

// Draws the bytes with the text context, baseline at the point's y. The
// run moves the pen past the text; the text slots leave it where it was.
void draw_run(WidePoint at, const char *text, int32_t length) {
  // None and -1 leave the context's stipple and tile origin as they are. This has to come before
  // the run, which draws with GC_TEXT as it finds it.
  xdev_prepare_text_gc(FillSolid, None, -1, -1);
  int32_t pen_h = current_port->pen_h;
  xdev_draw_text_run(xdev_drawable(), xdev.gc[GC_TEXT], xdev_clamp16(at.y), xdev_clamp16(at.x),
                     text, length, xdev_text_pixel(), xdisplay.white_pixel);
  current_port->pen_h = pen_h;
}

void move_pen(Point p) {
  current_port->pen_v = p.v;
  current_port->pen_h = p.h;
}

// The first element holds the length, so the characters start one element further on; callers pass
// text[0] as their count.
const char *pstring_text(const LenString *text) { return reinterpret_cast<const char *>(text + 1); }

}  // namespace

// Takes the pen as already mapped, so only the step to a device point is left. Null or empty text
// counts as success.
int xdev_draw_text(const char *text, int32_t length) {
  if (text == nullptr || length <= 0) return 1;
  draw_run(xdev_device_point(current_port->pen_v, current_port->pen_h), text, length);
  return 1;
}

// Null or empty text gives 0 and leaves the pen alone. Otherwise the pen stays at the mapped start
// point, since draw_run undoes the advance.
int xdev_draw_text_at(int32_t v, int32_t h, const char *text, int16_t length) {
  if (text == nullptr || length <= 0) return 0;
  move_pen(xdev_map_point(v, h));
  xdev_draw_text(text, length);
  return 1;
}

// Unlike xdev_draw_text_at, this moves the pen even when there is nothing to draw, and still
// answers 1.
int xdev_draw_pstring_at(int32_t v, int32_t h, const LenString *text) {
  move_pen(xdev_map_point(v, h));
  if (text != nullptr && text[0] != 0) xdev_draw_text(pstring_text(text), text[0]);
  return 1;
}

int xdev_draw_pstring(const LenString *text) {
  if (text != nullptr && text[0] != 0) xdev_draw_text(pstring_text(text), text[0]);
  return 1;
}

// Places the text by the given point alone; the pen ends where it was.
int xdev_draw_text_aligned(int32_t v, int32_t h, const LenString *text, int flags) {
  if (text == nullptr || text[0] == 0) return 1;
  Point p = xdev_map_point(v, h);
  WidePoint at = xdev_device_point(p.v, p.h);
  // The metrics are pixels of the port, unmapped.
  int16_t mapping = gfx_mapping_on;
  gfx_mapping_on = 0;
  int32_t width = flags & (ALIGN_CENTRE_H | ALIGN_RIGHT) ? xdev_text_width(text) : 0;
  int32_t ascent = xdev_font_ascent();
  int32_t height = flags & ALIGN_CENTRE_V ? xdev_font_height() : 0;
  gfx_mapping_on = mapping;
  if (flags & ALIGN_RIGHT) {
    at.x -= width;
  } else if (flags & ALIGN_CENTRE_H) {
    at.x -= width >> 1;
  }
  if (flags & ALIGN_ASCENT) {
    at.y += ascent;
  } else if (flags & ALIGN_HALF_ASCENT) {
    at.y += ascent / 2;
  }
  // Puts the middle of the font's height on the point: with ascent 12 and height 16 the baseline
  // drops 12 - 8 = 4 pixels, so the text reaches 8 above and 8 below.
  if (flags & ALIGN_CENTRE_V) at.y += ascent - height / 2;
  draw_run(at, pstring_text(text), text[0]);
  return 1;
}
