// Coordinate and length conversions of the zoom levels.
#include <algorithm>
#include <cmath>

#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/preview_flags.h"
#include "graphics/screen_font.h"
#include "graphics/zoom.h"

namespace {

// round(x * n / d), half away from zero with d / 2 rounded down, kept in
// the 32-bit range: x may be a sum of 32-bit coordinates. A zero divisor
// leaves x as it is rather than trap.
int64_t scale(int64_t x, int32_t n, int32_t d) {
  if (d == 0) return x;
  // A sum of three 32-bit values times a 32-bit factor can pass 64 bits, so the product is formed
  // in 128.
  __int128 num = static_cast<__int128>(x) * n;
  __int128 den = d;
  // Moving the sign to the numerator lets the rounding below look at one sign only.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  // Division truncates toward zero, so half the divisor is added away from zero first: 5 * 1 / 2
  // gives (5 + 1) / 2 = 3, and -5 gives -3.
  __int128 q = num >= 0 ? (num + den / 2) / den : (num - den / 2) / den;
  return static_cast<int64_t>(std::clamp<__int128>(q, INT32_MIN, INT32_MAX));
}

int32_t clamp32(int64_t x) {
  return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

}  // namespace

// Null means "no scaling", also for an inactive or identity level. The mapping functions return
// their input unchanged for null, so callers pass this result straight on.
ZoomMapping *zoom_scaling_level(const Port *port) {
  if (port == nullptr) return nullptr;
  ZoomMapping *level = port->zoom_mappings;
  if (level == nullptr || !level->active || level->identity) return nullptr;
  return level;
}

// Shifts to the source's corner, scales, then shifts to the destination's. With source.left 10,
// origin_h 0, a ratio of 200 / 100 and destination.left 5, h = 30 becomes 20, 40, then 45.
Point zoom_map_point(const ZoomMapping *level, Point point) {
  if (level == nullptr) return point;
  int64_t p = int64_t{point.h} + level->origin_h - level->source.left;
  int64_t q = int64_t{point.v} + level->origin_v - level->source.top;
  if (print_preview_drawing) {
    p = scale(p, level->destination_width, level->source_width);
    q = scale(q, level->destination_height, level->source_height);
  } else {
    p = scale(p, level->real_zoomed_h, level->active_scale_h);
    q = scale(q, level->real_zoomed_v, level->active_scale_v);
  }
  // Point holds v before h, hence q first.
  return Point{clamp32(q + level->destination.top), clamp32(p + level->destination.left)};
}

// Undoes the steps in reverse order, scaling by the source and destination extents in either
// drawing mode. Rounding can keep a round trip from being exact: at half size 5 maps to 3, and 3
// comes back as 6.
Point zoom_unmap_point(const ZoomMapping *level, Point point) {
  if (level == nullptr) return point;
  int64_t p = scale(int64_t{point.h} - level->destination.left, level->source_width,
                    level->destination_width);
  int64_t q = scale(int64_t{point.v} - level->destination.top, level->source_height,
                    level->destination_height);
  return Point{clamp32(q + level->source.top - level->origin_v),
               clamp32(p + level->source.left - level->origin_h)};
}

// The corners are mapped separately instead of scaling the size, so rectangles that share an edge
// still share it afterwards.
Rect zoom_map_rect(const ZoomMapping *level, Rect rect) {
  Point a = zoom_map_point(level, Point{rect.top, rect.left});
  Point b = zoom_map_point(level, Point{rect.bottom, rect.right});
  return Rect{a.v, a.h, b.v, b.h};
}

Rect zoom_unmap_rect(const ZoomMapping *level, Rect rect) {
  Point a = zoom_unmap_point(level, Point{rect.top, rect.left});
  Point b = zoom_unmap_point(level, Point{rect.bottom, rect.right});
  return Rect{a.v, a.h, b.v, b.h};
}

int32_t zoom_effective_resolution(const Port *port) {
  const ZoomMapping *level = zoom_scaling_level(port);
  if (level != nullptr && !print_preview_drawing) return level->destination_resolution.h;
  return port != nullptr ? port->zoomed_resolution_x : 0;
}

// The result lives in a static that the next call overwrites, so copy it if it must last. An
// identity level is converted too, as only `active` is tested.
const Rect *zoom_rect_from_outer(const Rect *rect) {
  static Rect converted;
  converted = *rect;
  const ZoomMapping *level = current_port != nullptr ? current_port->zoom_mappings : nullptr;
  if (level == nullptr || !level->active) return &converted;
  // The older level's mapping comes first, then the current level's is undone; swapping the two
  // would mix their coordinates.
  if (level->older != nullptr) converted = zoom_map_rect(level->older, converted);
  converted = zoom_unmap_rect(level, converted);
  return &converted;
}

const Rect *zoom_rect_to_outer(const Rect *rect) {
  static Rect converted;
  converted = *rect;
  const ZoomMapping *level = current_port != nullptr ? current_port->zoom_mappings : nullptr;
  if (level == nullptr || !level->active) return &converted;
  converted = zoom_map_rect(level, converted);
  if (level->older != nullptr) converted = zoom_unmap_rect(level->older, converted);
  return &converted;
}

int zoom_push_viewport(const Rect *rect) {
  Rect mapped = zoom_map_rect(zoom_scaling_level(current_port), *rect);
  return gfx_push_viewport(&mapped);
}

// `out` may be the same object as `point`, which is passed by value before the assignment.
Point *zoom_map_point_out(Point *out, const Point *point) {
  *out = zoom_map_point(zoom_scaling_level(current_port), *point);
  return out;
}

int zoom_inactive(const Port *port) { return zoom_scaling_level(port) == nullptr ? 1 : 0; }

int32_t zoom_scale_width(const ZoomMapping *level, int32_t width, int32_t zoom,
                         int32_t *hundredths) {
  double c = zoom == 0 ? width : static_cast<double>(width) * zoom / 100;
  // Without a level `hundredths` is left unwritten, so callers must set it beforehand.
  if (level == nullptr) return static_cast<int32_t>(c);
  double e, d;
  if (print_preview_drawing) {
    e = static_cast<double>(level->destination_height) * level->logical_resolution.v * c;
    d = level->source_height;
  } else {
    e = c * level->real_zoomed_v * level->logical_resolution.v;
    d = level->active_scale_v;
  }
  double divisor = d * level->destination_resolution.v;
  double r = divisor != 0 ? e / divisor : c;
  // The negated test also catches NaN; converting NaN or an out-of-range double to an integer is
  // undefined.
  if (!(std::fabs(r) < INT32_MAX)) r = r < 0 ? -INT32_MAX : INT32_MAX;
  // 12.34 gives 12 and 34 hundredths; a negative width gives negative hundredths.
  if (hundredths != nullptr)
    *hundredths = static_cast<int32_t>(std::fmod(std::trunc(r * 100), 100.0));
  return static_cast<int32_t>(r);
}

int32_t zoom_scale_metric_h(const ZoomMapping *level, int32_t value) {
  if (level == nullptr) return value;
  return clamp32(scale(value, level->real_zoomed_h, level->active_scale_h));
}

int32_t zoom_scale_metric_v(const ZoomMapping *level, int32_t value) {
  if (level == nullptr) return value;
  return clamp32(scale(value, level->real_zoomed_v, level->active_scale_v));
}

// Returns the whole points and leaves the rest in screen_text: size 9 at a scale of 0.75 is 6.75,
// so 6 is returned and size_fraction becomes 75.
int32_t zoom_scale_font_size(int32_t size) {
  double r = size * print_preview_scale;
  if (!(std::fabs(r) < INT16_MAX)) r = r < 0 ? -INT16_MAX : INT16_MAX;
  screen_text.size_fraction = static_cast<int32_t>(std::fmod(std::trunc(r * 100), 100.0));
  return static_cast<int32_t>(r);
}
