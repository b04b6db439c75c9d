// Drawing the objects of a worksheet window through the current device
// table, so that the same drawing serves the screen, zoomed views and
// printing. Each object draws in coordinates local to its frame; a chart
// draws through the chart library in the port's.
#include <algorithm>

#include "charts/chart_device.h"
#include "charts/chart_object.h"
#include "foundation/hooks.h"
#include "foundation/rect_point.h"
#include "graphics/device.h"
#include "graphics/gfx_polyline.h"
#include "graphics/port.h"
#include "graphics/spline.h"
#include "graphics/styled_frame.h"
#include "graphics/units.h"
#include "objects/arc_ellipse.h"
#include "objects/arrow_head.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/frames/anchor.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "objects/object_shape_hit.h"
#include "objects/object_style.h"
#include "sheet/draw_object.h"
#include "sheet/drawing_flag.h"
#include "sheet/repaint.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"

namespace {

// The default look of a control host that holds no control yet.
constexpr ColorSpec kBarFill[2] = {{0xc0, 0xc0, 0xc0, 1}, {0xff, 0xff, 0xff, 1}};
constexpr ColorSpec kBarLine[2] = {{0, 0, 0, 1}, {0xff, 0xff, 0xff, 1}};
// Pieces a smoothed polygon's curve segment is drawn in.
constexpr int kCurvePieces = 10;

// A positive zoomed resolution goes before the port's own, and without a port 96 is used. At 96
// dots per inch one pixel is 15 twips.
int32_t port_dpi(int vertical) {
  const Port *port = current_port;
  if (port == nullptr) return 96;
  const int32_t zoomed = vertical ? port->zoomed_resolution_y : port->zoomed_resolution_x;
  if (zoomed > 0) return zoomed;
  return vertical ? port->resolution_y : port->resolution_x;
}

Point point_to_twips(Point p) {
  return Point{pixels_to_twips(port_dpi(1), p.v), pixels_to_twips(port_dpi(0), p.h)};
}

// Converts in place and hands the same pointer back, the form in which gfx_draw_polyline takes its
// point conversion. It undoes point_to_twips, so both must use the same port.
Point *point_to_pixels(Point *p) {
  *p = Point{twips_to_pixels(port_dpi(1), p->v), twips_to_pixels(port_dpi(0), p->h)};
  return p;
}

GfxPen object_pen(const DrawObject *object) {
  return GfxPen{object_colour(object->pen.raw, 0), object_colour(object->pen.raw, 1),
                object_pen_width(object)};
}

void set_device_fill(const DrawObject *object) {
  dev_ops->set_fill(object_colour(object->pen_raw, 0), object_colour(object->pen_raw, 1));
}

void set_device_pen(const DrawObject *object) {
  const GfxPen pen = object_pen(object);
  dev_ops->set_pen(pen.color, pen.second, pen.width);
}

// These kinds may draw outside their frame. draw_in_frame widens the tested area for them and
// item_clip leaves them their full extent; both rely on this one answer, or strokes would be cut
// at the frame.
bool uses_margin(const DrawObject *object) {
  return object->type == OBJECT_LINE || object->type == OBJECT_POLYGON ||
         object->type == OBJECT_ARC || object->type == OBJECT_GROUP;
}

// Declared ahead because groups draw their members through it.
void draw_in_frame(DrawObject *object, const int32_t frame[4]);

void draw_control_host(DrawObject *object, int32_t height, int32_t width) {
  auto *control = static_cast<ControlRecord *>(object->data);
  if (control != nullptr) {
    // The frame is the control's outer rectangle, as for its hit tests and
    // the redraws of its parts.
    const int32_t rects[2][4] = {{0, 0, height, width}, {0, 0, height, width}};
    ctl_draw(control, rects);
    return;
  }
  // The bar takes the middle third of the height and the middle three quarters of the width:
  // height 29 and width 79 give top 10, left 10, bottom 20, right 70.
  const Rect bar{(height + 1) / 3, (width + 1) / 8, 2 * (height + 1) / 3, 7 * (width + 1) / 8};
  gfx_draw_bevel_rect(&bar, kBarFill, kBarLine, 0, 0);
}

void draw_line(DrawObject *object, int32_t height, int32_t width) {
  const int32_t local[4] = {0, 0, height, width};
  int32_t ends[4];
  const uint16_t flags = line_flags(object);
  // The flags choose which corners of the frame become the first and the second end. The ends are
  // local pixels already, so the polyline below gets no conversion.
  line_ends(local, flags, ends);
  const GfxPen pen = object_pen(object);
  gfx_begin_polyline();
  gfx_polyline_add_point(ends[0], ends[1]);
  gfx_polyline_add_point(ends[2], ends[3]);
  gfx_draw_polyline(nullptr, &pen, 0, nullptr, nullptr);
  // The polyline got its pen as an argument, but the arrow heads draw with the device's own fill
  // and pen.
  set_device_fill(object);
  set_device_pen(object);
  // The last two coordinates are the tip, so the head at the start takes the ends in reverse.
  if (flags & ARROW_AT_END)
    draw_arrow_head(line_arrow_size(object), ends[0], ends[1], ends[2], ends[3]);
  if (flags & ARROW_AT_START)
    draw_arrow_head(line_arrow_size(object), ends[2], ends[3], ends[0], ends[1]);
}

void draw_arc(DrawObject *object, int32_t height, int32_t width) {
  int32_t e[4] = {0, 0, height, width};
  // Turns the frame into the rectangle of the whole ellipse that the arc is a part of; a quarter
  // arc's frame covers only a quarter of it.
  arc_ellipse_rect(e, object);
  const int32_t start = arc_start_angle(object), sweep = arc_sweep(object);
  // The wedge is filled before the arc is stroked, so the outline lies on top.
  if (object_fill_pattern(object) != 0) {
    set_device_fill(object);
    dev_ops->wedge(e[0], e[1], e[2], e[3], start, sweep, 1, 0);
  }
  set_device_pen(object);
  dev_ops->arc(e[0], e[1], e[2], e[3], start, sweep);
}

void draw_oval(DrawObject *object, int32_t height, int32_t width) {
  // Fill and outline are separate passes, the outline last. With neither a pattern nor a pen
  // width, nothing is drawn.
  if (object_fill_pattern(object) != 0) {
    set_device_fill(object);
    dev_ops->oval(0, 0, height, width, 1, 0);
  }
  if (object_pen_width(object) != 0) {
    set_device_pen(object);
    dev_ops->oval(0, 0, height, width, 0, 1);
  }
}

// A polygon's point in local pixels.
Point polygon_local_point(const DrawObject *object, int index, int32_t height, int32_t width) {
  // Points are stored as parts of 16383 of the frame, and adding 8191 rounds to the nearest pixel:
  // at height 100, 8192 gives 827391 / 16383 = 50 and 16383 gives 100. The product is taken in 64
  // bits because a large frame would overflow 32.
  const RecPoint &p = object->points[index];
  return Point{static_cast<int32_t>((int64_t{p.a} * height + 8191) / 16383),
               static_cast<int32_t>((int64_t{p.b} * width + 8191) / 16383)};
}

void draw_polygon(DrawObject *object, int32_t height, int32_t width) {
  const int n = object_point_count(object);
  if (n <= 0 || object->points == nullptr) return;
  const uint16_t flags = polygon_shape_flags(object);
  // Closing and smoothing both need three points; with fewer, the polygon is drawn as an open
  // straight line.
  const int closed = (flags & SHAPE_CLOSED) && n > 2, smoothed = (flags & SHAPE_SMOOTHED) && n > 2;
  // A straight open polygon of 4 points runs 0 to 3, a closed one 0 to 4 to come back to its
  // start. Smoothing begins at -2, as three points must be pushed before the first curve segment:
  // 4 closed points then give segments for 1 to 4, 4 open ones for 1 to 5. polygon_index_wrap
  // turns the outside indexes into stored points.
  const int first = smoothed ? -2 : 0;
  const int last = closed ? n : (smoothed ? n + 1 : n - 1);
  gfx_begin_polyline();
  for (int i = first; i <= last; i++) {
    // The outline is built in twips and turned back into pixels by point_to_pixels when it is
    // drawn, so curve pieces are not worked out from whole pixels.
    const Point p = point_to_twips(
        polygon_local_point(object, polygon_index_wrap(i, n, closed), height, width));
    if (!smoothed) {
      gfx_polyline_add_point(p.v, p.h);
    } else if (i <= 0) {
      spline_push_point(p.v, p.h);
    } else {
      spline_draw_segment(kCurvePieces, p.v, p.h);
    }
  }
  const GfxPen pen = object_pen(object);
  const ColorSpec fill[2] = {object_colour(object->pen_raw, 0), object_colour(object->pen_raw, 1)};
  // A null fill or pen leaves that part out: only closed polygons are filled, and the outline
  // needs both a colour flag and a width.
  gfx_draw_polyline(closed && fill[0].flag != 0 ? fill : nullptr,
                    pen.color.flag != 0 && pen.width > 0 ? &pen : nullptr, closed ? 1 : 0,
                    point_to_pixels, nullptr);
  // Arrow heads belong to open ends, and each needs a neighbouring point to take its direction
  // from.
  if (closed || n < 2) return;
  set_device_fill(object);
  set_device_pen(object);
  const int16_t size = polygon_arrow_size(object);
  if (flags & ARROW_AT_START) {
    // The heads are drawn in local pixels, not twips, and point along the stored points even when
    // the line is smoothed.
    const Point tip = polygon_local_point(object, 0, height, width);
    const Point from = polygon_local_point(object, 1, height, width);
    draw_arrow_head(size, from.v, from.h, tip.v, tip.h);
  }
  if (flags & ARROW_AT_END) {
    const Point tip = polygon_local_point(object, n - 1, height, width);
    const Point from = polygon_local_point(object, n - 2, height, width);
    draw_arrow_head(size, from.v, from.h, tip.v, tip.h);
  }
}

void draw_picture(DrawObject *object, int32_t height, int32_t width) {
  // The picture is confined to its frame; the clip in force before must come back for the objects
  // drawn next.
  dev_ops->push_clip();
  dev_ops->clip_rect(0, 0, height, width);
  dev_ops->picture(&object->picture, nullptr, 0, 0, height, width);
  dev_ops->pop_clip();
}

void draw_group(DrawObject *object, int32_t height, int32_t width) {
  const int32_t local[4] = {0, 0, height, width};
  for (auto *member = static_cast<DrawObject *>(object->data); member != nullptr;
       member = member->next) {
    int32_t frame[4];
    // Member frames are relative to the group, whose origin is already set, so offsets add up
    // through nested groups: a group at 100, 50 with a member at 10, 20 draws that member from
    // 110, 70. Later members cover earlier ones.
    group_object_frame(local, member, frame);
    draw_in_frame(member, frame);
  }
}

void draw_local(DrawObject *object, int32_t height, int32_t width) {
  switch (object->type) {
    case OBJECT_CONTROL_HOST:
      return draw_control_host(object, height, width);
    case OBJECT_LINE:
      return draw_line(object, height, width);
    case OBJECT_ARC:
      return draw_arc(object, height, width);
    case OBJECT_KIND_7:
      return draw_oval(object, height, width);
    case OBJECT_KIND_8: {
      const BorderStyle style = object_box_style(object);
      dev_ops->styled_frame(&style, 0, 0, height, width);
      return;
    }
    case OBJECT_POLYGON:
      return draw_polygon(object, height, width);
    case OBJECT_PICTURE:
      return draw_picture(object, height, width);
    case OBJECT_GROUP:
      return draw_group(object, height, width);
    default:
      // Kinds without a case draw nothing. Charts do not get here, since draw_in_frame handles
      // them first.
      return;
  }
}

void draw_in_frame(DrawObject *object, const int32_t frame[4]) {
  if (screen_updating[0] == 0 || (object->flags & OBJECT_HIDDEN) || dev_ops == nullptr) return;
  Rect area{frame[0], frame[1], frame[2], frame[3]};
  if (uses_margin(object)) {
    // Half the margin, rounded up, is added on each side: a margin of 3 grows the area by 2.
    const int32_t grow = (object_draw_margin(object) + 1) / 2;
    area = Rect{area.top - grow, area.left - grow, area.bottom + grow, area.right + grow};
  }
  // The update hook is optional; where it is missing the object is drawn without this test.
  if (update_ops != nullptr && update_ops->clip_to_update != nullptr &&
      !update_ops->clip_to_update(&area))
    return;
  // A chart draws in the port's coordinates, without the object's offset.
  if (object->type == OBJECT_CHART) {
    chart_glue_draw(chart_glue_chart(object), frame[0], frame[1], frame[2], frame[3]);
    return;
  }
  // Each offset must be undone by its opposite, or later objects would be displaced. That is why
  // the tests that can leave early come before it.
  dev_ops->offset_origin(frame[0], frame[1]);
  draw_local(object, frame[2] - frame[0], frame[3] - frame[1]);
  dev_ops->offset_origin(-frame[0], -frame[1]);
}

bool meets(const int32_t a[4], const int32_t b[4]) {
  // Rectangles are top, left, bottom, right, and touching edges count: {0, 0, 10, 10} meets {10,
  // 10, 20, 20}.
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

// The rectangle an item's object is clipped to.
void item_clip(const ObjectItem *item, int32_t out[4]) {
  std::copy(item->extent, item->extent + 4, out);
  if (uses_margin(item->object)) return;
  // Other kinds are kept to where extent and frame overlap: extent {0, 0, 50, 50} with frame {10,
  // 10, 60, 40} gives {10, 10, 50, 40}.
  out[0] = std::max(out[0], item->frame[0]);
  out[1] = std::max(out[1], item->frame[1]);
  out[2] = std::min(out[2], item->frame[2]);
  out[3] = std::min(out[3], item->frame[3]);
}

// Draws the items (of `only`, or those meeting the painted area); false
// when the user interrupted.
bool draw_items(WorksheetWindowTail *tail, const DrawObject *only) {
  // Remembered because drawing an object can make another window current; it is made current again
  // after each item drawn.
  WindowRecord *window = current_sheet_window;
  for (ObjectItem *item = tail->object_items; item != nullptr; item = item->next) {
    // Asked between items, when no clip is pushed, so stopping here leaves the clips balanced.
    if (foundation_hooks.poll_interrupt()) return false;
    int32_t clip[4];
    item_clip(item, clip);
    // A named object is drawn wherever it lies; the painted area is only tested when all objects
    // are asked for.
    if (only != nullptr ? item->object != only : !meets(clip, tail->paint.painted)) continue;
    // Charts draw in the port's coordinates through their own library, so no clip is set through
    // the device table for them.
    if (item->object->type == OBJECT_CHART) {
      object_draw(item->object, item);
    } else {
      dev_ops->push_clip();
      dev_ops->clip_rect(clip[0], clip[1], clip[2], clip[3]);
      object_draw(item->object, item);
      dev_ops->pop_clip();
    }
    sheetwin_make_current(window);
  }
  return true;
}

void draw_handles(WorksheetWindowTail *tail, const DrawObject *only) {
  for (const SelectionItem *s = &tail->sel.head; s != nullptr; s = s->next) {
    if (foundation_hooks.poll_interrupt()) return;
    const auto *item = static_cast<const ObjectItem *>(s->item_link);
    // The kind and the link are tested before the item's object is read; a selected range, or an
    // object without an item, is passed over.
    if (s->kind != SEL_ITEM_OBJECT || item == nullptr || item->object->type == OBJECT_CHART)
      continue;
    if (only == nullptr && !meets(item->extent, tail->paint.painted)) continue;
    objitem_draw_handles(item, HANDLE_TOGGLE);
  }
}

}  // namespace

// The frame comes from the window's item, not from the object, so one object can be drawn at a
// different place in each window.
void object_draw(DrawObject *object, const ObjectItem *item) { draw_in_frame(object, item->frame); }

void sheet_draw_objects(DrawObject *object) {
  WorksheetWindowTail *tail = sheetwin_tail(current_sheet_window);
  // draw_items calls push_clip without asking, so a device table that lacks it must be turned away
  // here.
  if (tail == nullptr || dev_ops == nullptr || dev_ops->push_clip == nullptr) return;
  // Handles come after all objects so that they lie on top, and an interrupted drawing gets none.
  if (!draw_items(tail, object)) return;
  if ((object_drawing_flag & 1) != 0 && tail->sel.saved == 0) draw_handles(tail, object);
}
