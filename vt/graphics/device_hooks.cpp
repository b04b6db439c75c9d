#include "vt/graphics/device_hooks.h"

#include <cstring>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "vt/base/status.h"
#include "vt/graphics/driver.h"
#include "vt/graphics/font.h"

namespace {

constexpr size_t kCountedMax = 253;

void trace_points(const Point *points, int32_t count) {
  dev_ops->move_pen(points[0].v, points[0].h);
  for (int32_t i = 1; i < count; i++) dev_ops->line_to(points[i].v, points[i].h);
}

}  // namespace

int host_push_clip(Point first, Point second) {
  dev_ops->push_clip();
  return dev_ops->clip_rect(first.v, first.h, second.v, second.h);
}

int16_t host_select_font(VtFont &font) {
  HostFont record{};
  if (font.ToHostFont(&record) != VT_OK) {
    // The device's own default face, in black at its default size.
    const FontRequest fallback{COLOR_BLACK, 10, 0, 0, nullptr};
    return static_cast<int16_t>(dev_ops->set_font(&fallback));
  }
  const FontRequest request{
      ColorSpec{record.colour[0], record.colour[1], record.colour[2], record.colour_kind},
      record.size, record.flags, record.style, record.name};
  const int16_t result = static_cast<int16_t>(dev_ops->set_font(&request));
  void *name = record.name;
  mem_free_and_null(&name);
  return result;
}

void lenstring_from_cstring(LenString *buffer, const char *text) {
  const size_t length = text != nullptr ? strnlen(text, kCountedMax) : 0;
  buffer[0] = static_cast<LenString>(length);
  if (length != 0) std::memcpy(buffer + 1, text, length);
  buffer[length + 1] = 0;
}

void host_draw_polyline(const Point *points, int32_t count) {
  if (count < 1) return;
  trace_points(points, count);
}

int host_draw_polygon(const Point *points, int32_t count) {
  if (count < 1) return 0;
  dev_ops->begin_polygon();
  trace_points(points, count);
  dev_ops->line_to(points[0].v, points[0].h);
  return dev_ops->polygon(count >= 3 ? -1 : 0, -1);
}

void host_draw_polygons(const Point *points, const int32_t *counts, int32_t polygons) {
  for (int32_t i = 0; i < polygons; i++) {
    host_draw_polygon(points, counts[i]);
    points += counts[i] > 0 ? counts[i] : 0;
  }
}

int host_font_metrics(VtFont &font, VtFontMetrics *metrics) {
  host_select_font(font);
  metrics->ascent = static_cast<float>(dev_ops->font_ascent());
  metrics->capHeight = static_cast<float>(dev_ops->font_body_height());
  metrics->descent = static_cast<float>(dev_ops->font_descent());
  metrics->lineHeight = static_cast<float>(dev_ops->font_height());
  metrics->leading = static_cast<float>(dev_ops->font_leading());
  return -1;
}
