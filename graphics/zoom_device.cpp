// The scaled device table: 31 slots that map coordinates through the
// current port's zoom level and forward to the device that was current
// when the level was pushed, and the scaled update-region table.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "graphics/preview_flags.h"
#include "graphics/screen_font.h"
#include "graphics/zoom.h"
#include "graphics/zoom_impl.h"

namespace {

// The table a level forwards to: its saved table, or the screen's when it
// has none or would call back into the scaled table.
const DeviceOps *forward_table(const ZoomMapping *level) {
  if (level == nullptr || level->saved_ops == nullptr ||
      level->saved_ops == &device_tables[DEVICE_SCALED])
    return &device_tables[DEVICE_SCREEN];
  return level->saved_ops;
}

const UpdateRegionOps *forward_update_table(const ZoomMapping *level) {
  if (level == nullptr || level->saved_update_ops == nullptr ||
      level->saved_update_ops == &update_region_tables[1])
    return &update_region_tables[0];
  return level->saved_update_ops;
}

// Calls a slot of a table; a slot the table lacks draws nothing.
template <auto Slot, typename... Args>
auto call(const DeviceOps *ops, Args... args) {
  auto fn = ops->*Slot;
  return fn != nullptr ? fn(args...) : 0;
}

// One forwarded call on the current port: a scaling level is switched off
// for the call (the real device then sees the port's own geometry) and on
// again afterwards, without rebuilding the scaled table.
struct Forward {
  Port *port;
  ZoomMapping *level;  // the scaling level, or null: forward unchanged
  const DeviceOps *ops;
};

Forward forward_begin() {
  Port *port = current_port;
  Forward f{port, zoom_scaling_level(port),
            forward_table(port != nullptr ? port->zoom_mappings : nullptr)};
  if (f.level != nullptr) zoom_switch_level(port, 0);
  return f;
}

void forward_end(const Forward &f) {
  if (f.level != nullptr) zoom_switch_level(f.port, 1);
}

int32_t saturated_sum(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// Coordinates are mapped only while the graphics mapping is off; with it
// on the kernel's device mapping is responsible for them.
const ZoomMapping *mapping_level(const Forward &f) { return gfx_mapping_on ? nullptr : f.level; }

Rect map_rect(const Forward &f, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return zoom_map_rect(mapping_level(f), Rect{top, left, bottom, right});
}

Point map_point(const Forward &f, int32_t v, int32_t h) {
  return zoom_map_point(mapping_level(f), Point{v, h});
}

// Slots 1 and 2: any active level of the port passed is switched off
// around the call, which may resize the port; a null port goes to the
// screen.
template <auto Slot>
int port_slot(Port *port) {
  if (port == nullptr) return call<Slot>(&device_tables[DEVICE_SCREEN], port);
  ZoomMapping *level = port->zoom_mappings;
  const DeviceOps *ops = forward_table(level);
  bool active = level != nullptr && level->active;
  if (active) set_window_zoom_active(port, 0);
  int result = call<Slot>(ops, port);
  if (active) set_window_zoom_active(port, 1);  // saves a size the port took again
  return result;
}

int zoom_offset_origin(int32_t dv, int32_t dh) {
  if (ZoomMapping *level = zoom_scaling_level(current_port)) {
    level->origin_v = saturated_sum(level->origin_v, dv);
    level->origin_h = saturated_sum(level->origin_h, dh);
    return 1;
  }
  const ZoomMapping *level = current_port != nullptr ? current_port->zoom_mappings : nullptr;
  return call<&DeviceOps::offset_origin>(forward_table(level), dv, dh);
}

int zoom_open_port(Port *port) { return port_slot<&DeviceOps::open_port>(port); }
int zoom_set_port(Port *port) { return port_slot<&DeviceOps::set_port>(port); }

int zoom_close_port(Port *port) {
  if (port == nullptr) return call<&DeviceOps::close_port>(&device_tables[DEVICE_SCREEN], port);
  const DeviceOps *ops = forward_table(port->zoom_mappings);
  if (port->zoom_mappings != nullptr && port->zoom_mappings->active) zoom_pop_mapping(port);
  zoom_free_inactive(port);
  return call<&DeviceOps::close_port>(ops, port);
}

int zoom_set_pen(ColorSpec color, ColorSpec background, int32_t width) {
  Forward f = forward_begin();
  if (f.level != nullptr && width != 0)
    width = std::max(1, zoom_scale_width(f.level, width, f.port->zoom_percent, nullptr));
  int result = call<&DeviceOps::set_pen>(f.ops, color, background, width);
  forward_end(f);
  return result;
}

int zoom_hv_line(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t vertical) {
  Forward f = forward_begin();
  Rect r = map_rect(f, top, left, bottom, right);
  int result = call<&DeviceOps::hv_line>(f.ops, r.top, r.left, r.bottom, r.right, vertical);
  forward_end(f);
  return result;
}

// Slots 7 and 8; a polyline being recorded takes its points unmapped.
template <auto Slot>
int pen_slot(int32_t v, int32_t h) {
  if (gfx_polyline_recording) {
    const ZoomMapping *level = current_port != nullptr ? current_port->zoom_mappings : nullptr;
    return call<Slot>(forward_table(level), v, h);
  }
  Forward f = forward_begin();
  Point p = map_point(f, v, h);
  int result = call<Slot>(f.ops, p.v, p.h);
  forward_end(f);
  return result;
}

int zoom_line_to(int32_t v, int32_t h) { return pen_slot<&DeviceOps::line_to>(v, h); }
int zoom_move_pen(int32_t v, int32_t h) { return pen_slot<&DeviceOps::move_pen>(v, h); }

int zoom_arc(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
             int32_t sweep) {
  Forward f = forward_begin();
  Rect r = map_rect(f, top, left, bottom, right);
  int result = call<&DeviceOps::arc>(f.ops, r.top, r.left, r.bottom, r.right, start, sweep);
  forward_end(f);
  return result;
}

int zoom_set_font(const FontRequest *request) {
  Forward f = forward_begin();
  int result = call<&DeviceOps::set_font>(f.ops, request);
  forward_end(f);
  return result;
}

// Text through a level in the print preview: the font is selected again
// on the real device at the preview's scale, and the port's own request
// afterwards. The scaled font is drawn in screen pixels, so it is aligned
// by its width in screen pixels, not in the page's units.
template <typename Draw>
int draw_text(const Forward &f, Draw draw) {
  if (!print_preview_drawing || f.level == nullptr) return draw();
  Port *port = f.port;
  LenString name[PSTR_MAX_LEN + 2] = {0};
  if (port->font_name != nullptr) memcpy(name, port->font_name, port->font_name[0] + 1u);
  FontRequest own{port->text_color, port->font_size, 0, port->font_style, name};
  FontRequest scaled = own;
  scaled.size = static_cast<int16_t>(zoom_scale_font_size(own.size));
  call<&DeviceOps::set_font>(f.ops, &scaled);
  const int16_t unit = port->metric_unit;
  port->metric_unit = METRIC_UNIT_SCREEN;
  int result = draw();
  port->metric_unit = unit;
  call<&DeviceOps::set_font>(f.ops, &own);
  return result;
}

// Slots 11 and 13.
template <auto Slot>
int flagged_text_slot(int32_t v, int32_t h, const LenString *text, int flags) {
  Forward f = forward_begin();
  Point p = map_point(f, v, h);
  int result = draw_text(f, [&] { return call<Slot>(f.ops, p.v, p.h, text, flags); });
  forward_end(f);
  return result;
}

int zoom_text_aligned(int32_t v, int32_t h, const LenString *text, int flags) {
  return flagged_text_slot<&DeviceOps::text_aligned>(v, h, text, flags);
}

int zoom_text_vertical(int32_t v, int32_t h, const LenString *text, int flags) {
  return flagged_text_slot<&DeviceOps::text_vertical>(v, h, text, flags);
}

int zoom_text_at(int32_t v, int32_t h, const char *text, int16_t length) {
  Forward f = forward_begin();
  Point p = map_point(f, v, h);
  int result =
      draw_text(f, [&] { return call<&DeviceOps::text_at>(f.ops, p.v, p.h, text, length); });
  forward_end(f);
  return result;
}

int zoom_pstring_at(int32_t v, int32_t h, const LenString *text) {
  Forward f = forward_begin();
  Point p = map_point(f, v, h);
  int result = draw_text(f, [&] { return call<&DeviceOps::pstring_at>(f.ops, p.v, p.h, text); });
  forward_end(f);
  return result;
}

int zoom_pstring(const LenString *text) {
  Forward f = forward_begin();
  int result = draw_text(f, [&] { return call<&DeviceOps::pstring>(f.ops, text); });
  forward_end(f);
  return result;
}

// Metrics measured with the graphics mapping on come in unzoomed twips,
// measured with the mapping off.
template <typename Measure>
int32_t measure(const Forward &f, Measure m) {
  if (f.level == nullptr || !gfx_mapping_on) return m();
  int16_t unit = f.port->metric_unit;
  int16_t mapping = gfx_mapping_on;
  f.port->metric_unit = METRIC_UNIT_TWIPS;
  gfx_mapping_on = 0;
  int32_t result = m();
  f.port->metric_unit = unit;
  gfx_mapping_on = mapping;
  return result;
}

// Slots 15, 16, 17, 19 and 21.
template <auto Slot>
int32_t metric_slot() {
  Forward f = forward_begin();
  int32_t result = measure(f, [&] { return call<Slot>(f.ops); });
  forward_end(f);
  return result;
}

// Slots 14 and 18: script drawing gets the real device's value back in
// source units.
template <typename Measure>
int32_t source_metric(Measure m, int32_t (*to_source)(const ZoomMapping *, int32_t)) {
  Forward f = forward_begin();
  int32_t result;
  if (gfx_context_depth != 0) {
    result = m(f);
    if (f.level != nullptr)
      result = print_preview_drawing ? static_cast<int32_t>(result * print_preview_scale)
                                     : to_source(f.level, result);
  } else {
    result = measure(f, [&] { return m(f); });
  }
  forward_end(f);
  return result;
}

int32_t zoom_text_width(const LenString *text) {
  return source_metric(
      [text](const Forward &f) { return call<&DeviceOps::text_width>(f.ops, text); },
      zoom_scale_metric_h);
}

int32_t zoom_font_height() {
  return source_metric([](const Forward &f) { return call<&DeviceOps::font_height>(f.ops); },
                       zoom_scale_metric_v);
}

int32_t zoom_char_width(int code) {
  Forward f = forward_begin();
  int32_t result = measure(f, [&] { return call<&DeviceOps::char_width>(f.ops, code); });
  forward_end(f);
  return result;
}

// Slots that take a rectangle first and pass the rest unchanged.
template <auto Slot, typename... Rest>
int rect_slot(int32_t top, int32_t left, int32_t bottom, int32_t right, Rest... rest) {
  Forward f = forward_begin();
  Rect r = map_rect(f, top, left, bottom, right);
  int result = call<Slot>(f.ops, r.top, r.left, r.bottom, r.right, rest...);
  forward_end(f);
  return result;
}

int zoom_clip_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return rect_slot<&DeviceOps::clip_rect>(top, left, bottom, right);
}

int zoom_exclude_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return rect_slot<&DeviceOps::exclude_rect>(top, left, bottom, right);
}

int zoom_exclude_round_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return rect_slot<&DeviceOps::exclude_round_rect>(top, left, bottom, right);
}

int zoom_picture(const PictRecord *picture, const PictRecord *mask, int32_t top, int32_t left,
                 int32_t bottom, int32_t right) {
  Forward f = forward_begin();
  Rect r = map_rect(f, top, left, bottom, right);
  int result = call<&DeviceOps::picture>(f.ops, picture, mask, r.top, r.left, r.bottom, r.right);
  forward_end(f);
  return result;
}

int zoom_rect(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
              int16_t frame) {
  return rect_slot<&DeviceOps::rect>(top, left, bottom, right, fill, frame);
}

int zoom_round_rect(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                    int16_t frame) {
  return rect_slot<&DeviceOps::round_rect>(top, left, bottom, right, fill, frame);
}

int zoom_wedge(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
               int32_t sweep, int16_t fill, int16_t frame) {
  return rect_slot<&DeviceOps::wedge>(top, left, bottom, right, start, sweep, fill, frame);
}

int zoom_oval(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
              int16_t frame) {
  return rect_slot<&DeviceOps::oval>(top, left, bottom, right, fill, frame);
}

// The scaled update-region table works on the current port's scaling
// level without switching it off: it draws nothing.
const ZoomMapping *update_level(const Port *port) { return zoom_scaling_level(port); }

const UpdateRegionOps *update_target(const Port *port) {
  return forward_update_table(port != nullptr ? port->zoom_mappings : nullptr);
}

int zoom_invalidate(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  Rect r = zoom_map_rect(update_level(current_port), Rect{top, left, bottom, right});
  const UpdateRegionOps *ops = update_target(current_port);
  return ops->invalidate != nullptr ? ops->invalidate(r.top, r.left, r.bottom, r.right) : 0;
}

int zoom_needs_paint(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  Rect r = zoom_map_rect(update_level(current_port), Rect{top, left, bottom, right});
  const UpdateRegionOps *ops = update_target(current_port);
  return ops->needs_paint != nullptr ? ops->needs_paint(r.top, r.left, r.bottom, r.right) : 0;
}

int zoom_clip_to_update(Rect *rect) {
  const ZoomMapping *level = update_level(current_port);
  const UpdateRegionOps *ops = update_target(current_port);
  if (ops->clip_to_update == nullptr) return 0;
  Rect mapped = zoom_map_rect(level, *rect);
  int result = ops->clip_to_update(&mapped);
  *rect = zoom_unmap_rect(level, mapped);
  return result;
}

Point *zoom_update_point_out(Port *port, Point *point) {
  *point = zoom_map_point(update_level(port), *point);
  const UpdateRegionOps *ops = update_target(port);
  return ops->map_point_out != nullptr ? ops->map_point_out(port, point) : point;
}

Point *zoom_update_point_in(Port *port, Point *point) {
  const UpdateRegionOps *ops = update_target(port);
  if (ops->map_point_in != nullptr) point = ops->map_point_in(port, point);
  *point = zoom_unmap_point(update_level(port), *point);
  return point;
}

}  // namespace

void install_scaled_device() {
  DeviceOps &t = device_tables[DEVICE_SCALED];
  t.offset_origin = zoom_offset_origin;
  t.open_port = zoom_open_port;
  t.set_port = zoom_set_port;
  t.close_port = zoom_close_port;
  t.set_pen = zoom_set_pen;
  t.hv_line = zoom_hv_line;
  t.line_to = zoom_line_to;
  t.move_pen = zoom_move_pen;
  t.arc = zoom_arc;
  t.set_font = zoom_set_font;
  t.text_aligned = zoom_text_aligned;
  t.text_vertical = zoom_text_vertical;
  t.text_width = zoom_text_width;
  t.font_ascent = metric_slot<&DeviceOps::font_ascent>;
  t.font_descent = metric_slot<&DeviceOps::font_descent>;
  t.font_leading = metric_slot<&DeviceOps::font_leading>;
  t.font_height = zoom_font_height;
  t.font_max_width = metric_slot<&DeviceOps::font_max_width>;
  t.char_width = zoom_char_width;
  t.font_body_height = metric_slot<&DeviceOps::font_body_height>;
  t.text_at = zoom_text_at;
  t.pstring_at = zoom_pstring_at;
  t.pstring = zoom_pstring;
  t.clip_rect = zoom_clip_rect;
  t.exclude_rect = zoom_exclude_rect;
  t.exclude_round_rect = zoom_exclude_round_rect;
  t.picture = zoom_picture;
  t.rect = zoom_rect;
  t.round_rect = zoom_round_rect;
  t.wedge = zoom_wedge;
  t.oval = zoom_oval;
}

void zoom_copy_device() {
  if (dev_ops == nullptr || update_ops == nullptr) return;
  update_region_tables[1] = UpdateRegionOps{zoom_invalidate, zoom_needs_paint, zoom_clip_to_update,
                                            zoom_update_point_out, zoom_update_point_in};
  device_tables[DEVICE_SCALED] = *dev_ops;
  install_scaled_device();
}
