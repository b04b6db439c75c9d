// Pen movement, lines, rectangles and polygons of the screen device.
#include "graphics/xdev_draw.h"

#include <algorithm>
#include <vector>

#include "graphics/colormap_plan.h"
#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/pattern_bitmaps.h"
#include "graphics/units.h"
#include "graphics/xdev_color.h"
#include "graphics/xdev_draw_impl.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_state.h"
#include "graphics/xl_draw.h"

namespace {

// Moves the pen, or records the point while a polygon or the kernel's
// polyline is being recorded. True when the caller may draw.
bool pen_to(int32_t v, int32_t h, int16_t pen_flag, Point *mapped) {
  // The polyline recorder comes first and takes the coordinates as given, before any mapping.
  if (gfx_polyline_recording) {
    gfx_polyline_add_point(v, h);
    return false;
  }
  *mapped = xdev_map_point(v, h);
  // Polygon points are stored in device coordinates, held to 32 bits, together with the flag that
  // tells a line (1) from a move (0).
  if (xdev.polygon_recording) {
    WidePoint d = xdev_device_point(mapped->v, mapped->h);
    xdev_polygon_record(static_cast<int32_t>(std::clamp<int64_t>(d.y, INT32_MIN, INT32_MAX)),
                        static_cast<int32_t>(std::clamp<int64_t>(d.x, INT32_MIN, INT32_MAX)),
                        pen_flag);
    return false;
  }
  return true;
}

void draw_line(GC gc, WidePoint a, WidePoint b) {
  // The segment is clipped in wide coordinates first; clamping a far end to 16 bits on its own
  // would change the line's slope.
  if (xdev_clip_segment(&a, &b))
    xl_draw_line(xdev_drawable(), gc, xdev_clamp16(a.x), xdev_clamp16(a.y), xdev_clamp16(b.x),
                 xdev_clamp16(b.y));
}

// The recorded points as polylines, a new one at every move.
void draw_sub_paths(GC gc, const std::vector<WidePoint> &points) {
  size_t start = 0;
  // Runs one past the last point so that the final sub-path is drawn too. Flags 0, 1, 1, 0, 1 give
  // points 0 to 2 and then 3 to 4; the flag of point 0 is not looked at here.
  for (size_t i = 1; i <= points.size(); i++) {
    if (i < points.size() && xdev.polygon_pen_flags[i] != 0) continue;
    xdev_draw_clipped_polyline(xdev_drawable(), gc, points.data() + start,
                               static_cast<int>(i - start));
    start = i;
  }
}

void frame_rect(const XRectangle &r) {
  if (xdev.xor_mode) {
    // X outlines reach one pixel beyond the given width and height, hence the 1 taken off each.
    xl_draw_rectangle(xdev_drawable(), xdev_stroke_gc(true), r.x, r.y, r.width - 1u, r.height - 1u);
    return;
  }
  // A pen as wide as the rectangle is narrowed so that the frame stays
  // inside it.
  int m = std::min(r.width, r.height);
  int pen = current_port->pen_width_pixels;
  // In a rectangle 10 wide and 20 high, a pen of 12 becomes 9; below 3 pixels the pen is 1.
  if (pen >= m) pen = m < 3 ? 1 : m - 1;
  PenWidthScope width(pen);
  // The stroke is centred on its path, so the path moves in by half the pen: a 20 x 10 frame with
  // pen 4 runs at offset 2 with size 16 x 6, and its outer edge meets the rectangle's.
  xl_draw_rectangle(xdev_drawable(), xdev_stroke_gc(), r.x + pen / 2, r.y + pen / 2,
                    static_cast<unsigned>(r.width - pen), static_cast<unsigned>(r.height - pen));
}

}  // namespace

void xdev_rect_to_xrect(int32_t top, int32_t left, int32_t bottom, int32_t right, XRectangle *out) {
  Rect r = xdev_map_rect(top, left, bottom, right);
  *out = xdev_clamp_xrect(r.left, r.top, r.right, r.bottom);
}

int xdev_move_to(int32_t v, int32_t h) {
  Point p;
  // A recorded point counts as success, but the port's pen stays where it was.
  if (!pen_to(v, h, 0, &p)) return 1;
  current_port->pen_v = p.v;
  current_port->pen_h = p.h;
  return 1;
}

int xdev_line_to(int32_t v, int32_t h) {
  Point p;
  if (!pen_to(v, h, 1, &p)) return 1;
  Port *port = current_port;
  // The pen moves even when nothing is drawn, so that the next line starts from the right place.
  if (xdev_pen_draws())
    draw_line(xdev_stroke_gc(), xdev_device_point(port->pen_v, port->pen_h),
              xdev_device_point(p.v, p.h));
  port->pen_v = p.v;
  port->pen_h = p.h;
  return 1;
}

// Draws the line as a filled bar whose thickness grows right or down from the top left corner.
// Both ends are included: left 10, right 19 and a pen of 3 fill 10 x 3 pixels.
int xdev_draw_hv_line(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t vertical) {
  int pen = current_port->pen_width_pixels;
  if (xdev.pen.pattern == PATTERN_NONE || pen == 0) return 1;
  int64_t width = vertical ? pen : int64_t{right} - left + 1;
  int64_t height = vertical ? int64_t{bottom} - top + 1 : pen;
  // Ends given in reverse order draw nothing.
  if (width <= 0 || height <= 0) return 1;
  WidePoint at = xdev_device_point(top, left);
  XRectangle r = xdev_clamp_xrect(at.x, at.y, at.x + width - 1, at.y + height - 1);
  xdev_prepare_pen_gc();
  xl_fill_rectangle(xdev_drawable(), xdev.gc[GC_PEN], r.x, r.y, r.width, r.height);
  return 1;
}

int xdev_draw_rect(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                   int16_t frame) {
  Rect m = xdev_map_rect(top, left, bottom, right);
  WidePoint a = xdev_device_point(m.top, m.left), b = xdev_device_point(m.bottom, m.right);
  XRectangle r = xdev_clamp_xrect(a.x, a.y, b.x, b.y);
  // The fill goes first so that the frame lies on top of it.
  if (fill && xdev_fill_draws())
    xl_fill_rectangle(xdev_drawable(), xdev_fill_gc(), r.x, r.y, r.width, r.height);
  if (frame && xdev_pen_draws()) frame_rect(r);
  return 1;
}

int xdev_draw_polygon(int16_t fill, int16_t frame) {
  // Recording ends before the count is checked, so even a polygon too short to draw lets later pen
  // calls draw again.
  xdev.polygon_recording = false;
  int count = xdev.polygon_count;
  if (count < 2) return 0;
  std::vector<WidePoint> points(static_cast<size_t>(count));
  for (int i = 0; i < count; i++)
    points[static_cast<size_t>(i)] = WidePoint{xdev.polygon_points[i].x, xdev.polygon_points[i].y};
  bool framed = frame && xdev_pen_draws();
  if (fill && xdev_fill_draws()) {
    GC gc = xdev_fill_gc();
    std::vector<XPoint> clipped;
    // The fill uses the clipped outline, while the edges are drawn from the full points and
    // clipped line by line, so the cuts made by clipping are not stroked.
    xdev_clip_polygon(points.data(), count, &clipped);
    if (clipped.size() >= 2)
      xl_fill_polygon(xdev_drawable(), gc, clipped.data(), static_cast<int>(clipped.size()));
    // Without a frame the edge pixels still belong to the shape.
    if (!framed) draw_sub_paths(gc, points);
  }
  if (framed) {
    GC gc = xdev_stroke_gc();
    // A path that began with a line instead of a move is joined to the port's pen position, which
    // recording has left unchanged.
    if (xdev.polygon_pen_flags[0] != 0)
      draw_line(gc, xdev_device_point(current_port->pen_v, current_port->pen_h), points[0]);
    draw_sub_paths(gc, points);
  }
  return 1;
}
