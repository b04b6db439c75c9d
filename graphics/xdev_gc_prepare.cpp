// Bringing the device's contexts up to date before a drawing call.
#include "graphics/colormap_plan.h"
#include "graphics/colour_alloc.h"
#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/pattern_bitmaps.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "graphics/xdev_color.h"
#include "graphics/xdev_gc.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_draw.h"

namespace {

// The colour values of a resolved pen or fill, and their mask.
unsigned long colour_values(const ResolvedColor &r, XGCValues *v) {
  // Tested first, so a solid or empty pattern ignores the dither flags. An empty pattern is still
  // painted, as a solid area of the background colour. The returned mask names just the fields set
  // here; the rest of v is zero and must not be sent.
  if (r.pattern == PATTERN_SOLID || r.pattern == PATTERN_EMPTY) {
    v->foreground = r.pattern == PATTERN_SOLID ? r.foreground : r.background;
    v->fill_style = FillSolid;
    return GCForeground | GCFillStyle;
  }
  if (r.dither_tile) {
    v->fill_style = FillTiled;
    v->tile = r.tile;
    return GCFillStyle | GCTile;
  }
  // Opaque stippling paints both the set and the clear bits, so both colours are needed.
  v->fill_style = FillOpaqueStippled;
  if (r.dither_stipple) {
    v->stipple = r.tile;
    v->foreground = xdisplay.black_pixel;
    v->background = xdisplay.white_pixel;
  } else {
    v->stipple = pattern_bitmap(r.pattern);
    v->foreground = r.foreground;
    v->background = r.background;
  }
  return GCFillStyle | GCStipple | GCForeground | GCBackground;
}

}  // namespace

// Remembers the pixel of one colour, so repeated text in the same colour skips the lookup.
unsigned long xdev_text_pixel() {
  static uint32_t rgb = 0;
  static unsigned long pixel = 0;
  static Display *known_on = nullptr;
  static Colormap known_in = 0;
  uint32_t wanted = color_spec_rgb(current_port->text_color);
  // A pixel value has meaning only within its display and colormap, so a change of either forces a
  // new lookup even for the same RGB value.
  if (known_on != xdisplay.display || known_in != xdisplay.colormap || wanted != rgb) {
    pixel = color_pixel(wanted);
    rgb = wanted;
    known_on = xdisplay.display;
    known_in = xdisplay.colormap;
  }
  return pixel;
}

// Combines the resolved pen colour with the port's line width and the device's cap and join.
// xdev_gc_send then drops what the context already has.
void xdev_prepare_pen_gc() {
  xdev_gc_sync_clip(GC_PEN);
  XGCValues v{};
  unsigned long mask = colour_values(xdev.pen, &v);
  v.line_width = current_port->pen_width_pixels;
  // The pen's caps are projecting until a rounded shape switches them; the
  // device starts with no caps chosen.
  if (xdev.cap_style == CapNotLast) xdev.cap_style = CapProjecting;
  v.cap_style = xdev.cap_style;
  v.join_style = xdev.join_style;
  xdev_gc_send(GC_PEN, &v, mask | GCLineWidth | GCCapStyle | GCJoinStyle);
}

void xdev_prepare_fill_gc() {
  xdev_gc_sync_clip(GC_FILL);
  XGCValues v{};
  xdev_gc_send(GC_FILL, &v, colour_values(xdev.fill, &v));
}

// Foreground, line width and fill style go into every request; stipple and origin only when given.
// An origin_x of -1 means no origin, and origin_y is then ignored.
void xdev_prepare_text_gc(int fill_style, Pixmap stipple, int origin_x, int origin_y) {
  xdev_gc_sync_clip(GC_TEXT);
  XGCValues v{};
  v.foreground = xdev_text_pixel();
  v.line_width = xdev_text_line_width;
  v.fill_style = fill_style;
  unsigned long mask = GCForeground | GCLineWidth | GCFillStyle;
  if (stipple != None) {
    v.stipple = stipple;
    mask |= GCStipple;
  }
  if (origin_x != -1) {
    v.ts_x_origin = origin_x;
    v.ts_y_origin = origin_y;
    mask |= GCTileStipXOrigin | GCTileStipYOrigin;
  }
  xdev_gc_send(GC_TEXT, &v, mask);
}

// Clips either by the given mask or by the port's region, never both. Stipple and origin travel
// together here, unlike in xdev_prepare_text_gc.
void xdev_prepare_image_gc(int function, int fill_style, Pixmap stipple, int origin_x, int origin_y,
                           Pixmap clip_mask, int clip_x, int clip_y) {
  XGCValues v{};
  unsigned long mask = GCFillStyle | GCForeground | GCFunction;
  if (clip_mask != None) {
    v.clip_mask = clip_mask;
    v.clip_x_origin = clip_x;
    v.clip_y_origin = clip_y;
    mask |= GCClipMask | GCClipXOrigin | GCClipYOrigin;
    // The mask replaces the port's clip until the next stale copy.
    xdev.clip_stale[GC_IMAGE] = true;
  } else {
    xdev_gc_sync_clip(GC_IMAGE);
  }
  if (stipple != None) {
    v.stipple = stipple;
    v.ts_x_origin = origin_x;
    v.ts_y_origin = origin_y;
    mask |= GCStipple | GCTileStipXOrigin | GCTileStipYOrigin;
  }
  v.fill_style = fill_style;
  v.foreground = xdev_image_foreground;
  v.function = function;
  // The plane mask goes with the function, which the cache follows.
  GcValuesSent &sent = xdev.sent[GC_IMAGE];
  // This must be tested before xdev_gc_send, which overwrites sent.function with the new value.
  if (!xdev.gc_cache_valid || sent.function != function) {
    // Inverting just the planes in which black and white differ turns each into the other. With
    // black 0 and white 1 the mask is 1, so other planes keep their bits.
    v.plane_mask = function == GXinvert ? xdisplay.black_pixel ^ xdisplay.white_pixel : AllPlanes;
    mask |= GCPlaneMask;
  }
  xdev_gc_send(GC_IMAGE, &v, mask);
}

// Goes through the value cache, so repeating the same style sends nothing once it is known.
void xdev_set_xor_line_style(int dashed) {
  xdev_gc_sync_clip(GC_XOR);
  XGCValues v{};
  v.line_style = dashed ? LineOnOffDash : LineSolid;
  xdev_gc_send(GC_XOR, &v, GCLineStyle);
}

// Mode 1 leaves the context as it is, mode 0 draws set bits, and any other mode draws clear bits.
// The change bypasses the value cache, which does not cover the scratch context.
void xdev_scratch_gc_mode(int mode) {
  if (mode == 1) return;
  XGCValues v{};
  v.foreground = mode == 0 ? 1 : 0;
  v.fill_style = FillSolid;
  xl_change_gc(xdev.scratch_gc, GCForeground | GCFillStyle, &v);
}
