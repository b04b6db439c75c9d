/*
 * Keeps a growable stack of world-to-viewport mappings and converts points, rectangles and lengths
 * between the two spaces. Pushing copies the top entry. The viewport and world are then set on
 * that copy, and the extents and scales derived from them are recomputed. The conversions read
 * those cached values, so code that changes a rectangle's size must refresh them too. The two
 * global mapping pointers follow the top entry and are re-aimed whenever the block or the top
 * changes. The rest rescales values between resolutions and does not touch the stack.
 */
#include "graphics/gfx_state.h"

#include <cmath>
#include <cstdlib>

#include "foundation/memory.h"
#include "graphics/port.h"
#include "graphics/xdisplay.h"

GraphicsMapping *gfx_device_mapping = nullptr;
GraphicsMapping *gfx_local_mapping = nullptr;
int16_t gfx_mapping_on = 0;

namespace {

constexpr int kGrowBy = 3;

// Null until the first reserve. stack_top is an index, not a pointer, so it stays valid when the
// block moves.
GraphicsState *stack_block = nullptr;
int stack_capacity = 0;
int stack_top = 0;

// Needed after each change of stack_block or stack_top, or the global pointers would refer to
// freed memory or to the wrong entry.
void repoint() {
  gfx_device_mapping = &stack_block[stack_top].device;
  gfx_local_mapping = &stack_block[stack_top].local;
}

int32_t round_away(double x) { return static_cast<int32_t>(x >= 0 ? x + 0.5 : x - 0.5); }

// The product of two such values is at most 2^30 in size, so it fits an int32_t.
bool fits16(int32_t v) { return v >= -32768 && v <= 32767; }

// d × m / e rounded half away from zero, exactly in 32 bits while both
// factors fit 16 bits, else as d × factor in doubles.
int32_t scale_offset(int32_t d, int32_t m, int32_t e, int32_t h, double factor) {
  // h is half of e's size and takes the sign of the product: 5 × 3 / 2 gives (15 + 1) / 2 = 8, and
  // -5 gives (-15 - 1) / 2 = -8.
  if (fits16(d) && fits16(m)) {
    int32_t p = d * m;
    return p >= 0 ? (p + h) / e : (p - h) / e;
  }
  return round_away(d * factor);
}

// Extents serve as divisors, and the scales are also inverted, so neither a world nor a viewport
// extent may be 0.
int32_t nonzero(int32_t extent) { return extent != 0 ? extent : 1; }

// Must run after a viewport or world changes size. The halves are taken from absolute values
// because scale_offset gives them the sign of the product, which also rounds correctly for
// mirrored, negative extents.
void refresh_extents(GraphicsMapping *m) {
  m->viewport_width = nonzero(m->viewport.right - m->viewport.left);
  m->viewport_height = nonzero(m->viewport.bottom - m->viewport.top);
  m->viewport_half_width = std::abs(m->viewport_width) / 2;
  m->viewport_half_height = std::abs(m->viewport_height) / 2;
  m->world_width = nonzero(m->world.right - m->world.left);
  m->world_height = nonzero(m->world.bottom - m->world.top);
  m->world_half_width = std::abs(m->world_width) / 2;
  m->world_half_height = std::abs(m->world_height) / 2;
  m->scale_x = static_cast<double>(m->viewport_width) / m->world_width;
  m->scale_y = static_cast<double>(m->viewport_height) / m->world_height;
}

// A new extent of the old one's sign (an extent <= 0 gives a negative one).
int32_t signed_extent(double magnitude, int32_t old_extent) {
  // The magnitude is not negative here, so adding 0.5 is enough to round it.
  auto e = static_cast<int32_t>(magnitude + 0.5);
  return old_extent <= 0 ? -e : e;
}

// Widens or heightens the world so one world unit has the same physical
// length on both axes, keeping the whole request visible and centred.
void keep_aspect(GraphicsMapping *m, Rect *w) {
  // Dividing by dots per inch turns viewport extents into physical lengths. Without a port or a
  // positive resolution the divisor is 1, which treats pixels as square.
  const Port *port = current_port;
  double rx = port != nullptr && port->zoomed_resolution_x > 0 ? port->zoomed_resolution_x : 1;
  double ry = port != nullptr && port->zoomed_resolution_y > 0 ? port->zoomed_resolution_y : 1;
  double wi = std::abs(m->viewport_width) / rx;
  double hi = std::abs(m->viewport_height) / ry;
  double ww = std::abs(nonzero(w->right - w->left));
  double wh = std::abs(nonzero(w->bottom - w->top));
  // Compares the proportions without dividing: true when the world is too narrow for the viewport.
  // With a 200 × 100 viewport at equal resolutions and a world of 0..100 both ways, 20000 > 10000,
  // so the width becomes 200 and the world runs from -50 to 150.
  if (wh * wi > ww * hi) {
    int32_t width = signed_extent(wh * wi / hi, w->right - w->left);
    // The right edge is derived from the left one, so the width stays exact even when the halving
    // truncates.
    w->left = (w->left + w->right - width) / 2;
    w->right = w->left + width;
  } else {
    int32_t height = signed_extent(ww * hi / wi, w->bottom - w->top);
    w->top = (w->top + w->bottom - height) / 2;
    w->bottom = w->top + height;
  }
}

// The first refresh supplies the viewport extents that keep_aspect reads; the second takes in the
// new world.
void set_world(GraphicsMapping *m, const Rect &world, bool aspect) {
  Rect w = world;
  refresh_extents(m);
  if (aspect) keep_aspect(m, &w);
  m->world = w;
  refresh_extents(m);
}

void normalise(Rect *r) {
  if (r->left > r->right) std::swap(r->left, r->right);
  if (r->top > r->bottom) std::swap(r->top, r->bottom);
}

// A nonzero length that rounds to 0 becomes 1, so thin shapes do not vanish: length 1 from a world
// of 1000 to a viewport of 100 gives (100 + 500) / 1000 = 0, hence 1.
int32_t scale_len(int32_t length, int32_t m, int32_t e, int32_t h, double factor) {
  if (length == 0) return 0;
  int32_t r = scale_offset(length, m, e, h, factor);
  return r != 0 ? r : 1;
}

}  // namespace

// Capacity grows in steps of three: index 7 with room for 3 gives 9. On failure the capacity and
// the top stay as they were.
int gfx_state_reserve(int index) {
  if (index < stack_capacity) return 1;
  int capacity = stack_capacity + kGrowBy;
  while (capacity <= index) capacity += kGrowBy;
  if (!mem_resize(&stack_block, sizeof(GraphicsState) * stack_capacity,
                  sizeof(GraphicsState) * capacity))
    return 0;
  stack_capacity = capacity;
  repoint();
  return 1;
}

int gfx_push_viewport(const Rect *rect) {
  if (!gfx_state_reserve(stack_top)) return 0;
  GraphicsState &top = stack_block[stack_top];
  Rect device = *rect;
  // The rectangle is in the units of the entry below, so it passes through that entry's device
  // mapping if the mapping was on when this entry was pushed. The local viewport keeps the
  // rectangle as given.
  if (stack_top > 0 && stack_block[stack_top - 1].saved_mapping_on)
    gfx_map_rect(&stack_block[stack_top - 1].device, &device);
  top.local.viewport = *rect;
  top.device.viewport = device;
  refresh_extents(&top.local);
  refresh_extents(&top.device);
  repoint();
  return 1;
}

// Before any entry exists this reports success and leaves the mapping off. Each mapping fits the
// world to its own viewport, so with keep set the two worlds can differ.
int gfx_set_mapping(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t keep) {
  if (stack_block == nullptr) return 1;
  Rect world{top, left, bottom, right};
  set_world(gfx_local_mapping, world, keep != 0);
  set_world(gfx_device_mapping, world, keep != 0);
  gfx_mapping_on = 1;
  return 1;
}

int gfx_push_state() {
  if (!gfx_state_reserve(stack_top + 1)) return 0;
  // Recorded in the lower entry before the copy: gfx_push_viewport and gfx_pop_state read it from
  // there.
  stack_block[stack_top].saved_mapping_on = gfx_mapping_on;
  stack_block[stack_top + 1] = stack_block[stack_top];
  stack_top++;
  repoint();
  return 1;
}

// At the bottom nothing is dropped, yet the switch is still reloaded from the bottom entry.
int gfx_pop_state() {
  if (stack_block == nullptr) return 0;
  bool popped = stack_top > 0;
  if (popped) stack_top--;
  repoint();
  gfx_mapping_on = stack_block[stack_top].saved_mapping_on;
  return popped ? 1 : 0;
}

void gfx_viewport_rect(Rect *out) {
  *out = gfx_local_mapping != nullptr ? gfx_local_mapping->viewport : Rect{};
}

void gfx_world_rect(Rect *out) {
  *out = gfx_local_mapping != nullptr ? gfx_local_mapping->world : Rect{};
}

// A point x now lands where x + dh landed before. Sizes do not change, so no refresh is needed.
void gfx_offset_world(int32_t dv, int32_t dh, GraphicsMapping *m) {
  m->world.left -= dh;
  m->world.right -= dh;
  m->world.top -= dv;
  m->world.bottom -= dv;
}

int32_t gfx_map_x(const GraphicsMapping *m, int32_t x) {
  return m->viewport.left + scale_offset(x - m->world.left, m->viewport_width, m->world_width,
                                         m->world_half_width, m->scale_x);
}

// Subtracting from the bottom edge turns the axis over: with viewport 0..100 and world 0..50, y =
// 10 gives 100 - 20 = 80.
int32_t gfx_map_y(const GraphicsMapping *m, int32_t y) {
  return m->viewport.bottom - scale_offset(y - m->world.top, m->viewport_height, m->world_height,
                                           m->world_half_height, m->scale_y);
}

int32_t gfx_device_to_world_x(const GraphicsMapping *m, int32_t x) {
  return m->world.left + scale_offset(x - m->viewport.left, m->world_width, m->viewport_width,
                                      m->viewport_half_width, 1 / m->scale_x);
}

// Reverses gfx_map_y by measuring from the viewport's top and the world's bottom: 80 in that
// example gives 50 - 40 = 10.
int32_t gfx_device_to_world_y(const GraphicsMapping *m, int32_t y) {
  return m->world.bottom - scale_offset(y - m->viewport.top, m->world_height, m->viewport_height,
                                        m->viewport_half_height, 1 / m->scale_y);
}

int32_t gfx_scale_len_x(const GraphicsMapping *m, int32_t length) {
  return scale_len(length, m->viewport_width, m->world_width, m->world_half_width, m->scale_x);
}

int32_t gfx_scale_len_y(const GraphicsMapping *m, int32_t length) {
  return scale_len(length, m->viewport_height, m->world_height, m->world_half_height, m->scale_y);
}

int32_t gfx_unscale_len_x(const GraphicsMapping *m, int32_t length) {
  return scale_len(length, m->world_width, m->viewport_width, m->viewport_half_width,
                   1 / m->scale_x);
}

int32_t gfx_unscale_len_y(const GraphicsMapping *m, int32_t length) {
  return scale_len(length, m->world_height, m->viewport_height, m->viewport_half_height,
                   1 / m->scale_y);
}

Point *gfx_map_point(const GraphicsMapping *m, Point *point) {
  point->h = gfx_map_x(m, point->h);
  point->v = gfx_map_y(m, point->v);
  return point;
}

Rect *gfx_map_rect(const GraphicsMapping *m, Rect *rect) {
  *rect = Rect{gfx_map_y(m, rect->top), gfx_map_x(m, rect->left), gfx_map_y(m, rect->bottom),
               gfx_map_x(m, rect->right)};
  // The turned y axis swaps top and bottom even for an ordinary rectangle.
  normalise(rect);
  return rect;
}

Point *gfx_unmap_point(const GraphicsMapping *m, Point *point) {
  point->h = gfx_device_to_world_x(m, point->h);
  point->v = gfx_device_to_world_y(m, point->v);
  return point;
}

Rect *gfx_unmap_rect(const GraphicsMapping *m, Rect *rect) {
  *rect = Rect{gfx_device_to_world_y(m, rect->top), gfx_device_to_world_x(m, rect->left),
               gfx_device_to_world_y(m, rect->bottom), gfx_device_to_world_x(m, rect->right)};
  normalise(rect);
  return rect;
}

int default_unit_kind() { return UNIT_TWIPS; }

// Both default kinds are resolved before the switch. A {0, 0} result makes the rescale functions
// return 0 instead of dividing by zero.
Point unit_resolution(int kind) {
  if (kind == UNIT_DEFAULT || kind == UNIT_DEFAULT_ALT) kind = default_unit_kind();
  const Port *port = current_port;
  switch (kind) {
    case UNIT_SCREEN:
      return Point{xdisplay.dpi_y, xdisplay.dpi_x};
    case UNIT_PORT:
      return port != nullptr ? Point{port->resolution_y, port->resolution_x} : Point{0, 0};
    case UNIT_ZOOMED:
      return port != nullptr ? Point{port->zoomed_resolution_y, port->zoomed_resolution_x}
                             : Point{0, 0};
    case UNIT_TWIPS:
      return Point{1440, 1440};
    default:
      return Point{0, 0};
  }
}

// Multiplies in double, so large values do not overflow: 720 at 1440 per inch becomes 48 at 96.
int32_t rescale_h(const Point *from, const Point *to, int32_t n) {
  if (from->h == 0 || to->h == 0) return 0;
  return round_away(static_cast<double>(n) * to->h / from->h);
}

int32_t rescale_v(const Point *from, const Point *to, int32_t n) {
  if (from->v == 0 || to->v == 0) return 0;
  return round_away(static_cast<double>(n) * to->v / from->v);
}

// Both coordinates are computed before the result is written, so out may be the input point.
Point *rescale_point(const Point *from, const Point *point, const Point *to, Point *out) {
  int32_t v = rescale_v(from, to, point->v);
  int32_t h = rescale_h(from, to, point->h);
  return make_point(h, v, out);
}
