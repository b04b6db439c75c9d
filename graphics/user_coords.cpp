// User coordinates of output contexts: the mapping of a context's area,
// the coordinate statements, point arguments and measures in user units.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/output_context.h"
#include "graphics/output_context_impl.h"
#include "graphics/zoom.h"
#include "sheet/arg_readers.h"

namespace {

// Turns user coordinates of the current output context into world units and sets up the mapping
// that draws them. octx_set_user_coords reads two corners and derives an origin and scale per
// axis, which octx_to_world applies as (user - origin) * scale. The point readers move the
// context's user position and convert it, while the measure functions divide by the same scale.
// The scales must therefore be set before points or measures are taken.
enum { X, Y, Z };

// User 0 to 1 spans the whole world on each axis: 0.5 becomes 3750 of 7500.
void set_default_coordinates(OutputContext *c) {
  c->world = Rect{0, 0, OCTX_WORLD_SIZE, OCTX_WORLD_SIZE};
  c->is_3d = 0;
  c->keep_aspect = 0;
  for (int axis = X; axis <= Z; axis++) {
    c->origin[axis] = 0;
    c->position[axis] = 0;
    c->scale[axis] = OCTX_WORLD_SIZE;
  }
}

// Reads `count` reals after a mode byte that is skipped.
bool read_corner(const SheetArgReaders *args, const uint8_t **cursor, double *out, int count) {
  args->raw_byte(cursor);
  for (int axis = X; axis < count; axis++)
    if (!args->as_real(cursor, &out[axis])) return false;
  return true;
}

double magnitude_with_sign(double magnitude, double sign_of) {
  return sign_of < 0 ? -std::fabs(magnitude) : std::fabs(magnitude);
}

// 3D: every axis gets the same scale, the longest range filling the
// shorter side of the viewport.
void set_box(OutputContext *c, const double range[3], int32_t width, int32_t height) {
  double longest = std::max({std::fabs(range[X]), std::fabs(range[Y]), std::fabs(range[Z])});
  // A 400 by 300 viewport with a longest range of 10 gives 300 * 7500 / (400 * 10) = 562.5, so
  // that axis spans 5625 world units.
  double h = static_cast<double>(std::min(width, height)) * OCTX_WORLD_SIZE /
             (static_cast<double>(std::max(width, height)) * longest);
  for (int axis = X; axis <= Z; axis++) c->scale[axis] = magnitude_with_sign(h, range[axis]);
  c->box_origin = Point3{0, 0, 0};
  int32_t extent[3];
  // Origin 0 and scale 1 leave only the conversion to a clamped integer. Range and scale share a
  // sign, so a reversed axis still has a non-negative extent.
  for (int axis = X; axis <= Z; axis++)
    octx_to_world(range[axis] * c->scale[axis], 0, 1, &extent[axis]);
  c->box_extent = Point3{extent[Y], extent[X], extent[Z]};
}

// Moves the origin of the loose axis so the data sits centred in the
// range the viewport's shape gives it.
void centre_axis(OutputContext *c, int axis, double range, double needed) {
  // A range of 10 from origin 0 that needs 20 gets origin -5, leaving 5 free on both sides. A
  // reversed range moves its origin the other way.
  double shift = (needed - std::fabs(range)) / 2;
  c->origin[axis] += range >= 0 ? -shift : shift;
}

// 2D keeping the aspect: the longer side becomes 7500 world units, each
// side at least 1 so that a very flat viewport keeps a scale.
void set_plane_keeping_aspect(OutputContext *c, const double range[2], int32_t width,
                              int32_t height) {
  const int64_t longer = std::max(width, height);
  width = std::max<int32_t>(1, static_cast<int32_t>(int64_t{width} * OCTX_WORLD_SIZE / longer));
  height = std::max<int32_t>(1, static_cast<int32_t>(int64_t{height} * OCTX_WORLD_SIZE / longer));
  c->world = Rect{0, 0, height, width};
  const double rx = range[X], ry = range[Y];
  // Cross-multiplied test of which axis has the smaller scale; that one fills its side and the
  // other is centred. World 7500 by 5625 with both ranges 10 compares 75000 with 56250, so Y sets
  // the scale at 562.5 and X is given a range of 13.33.
  if (width * std::fabs(ry) > height * std::fabs(rx)) {
    c->scale[Y] = height / ry;
    centre_axis(c, X, rx, width * std::fabs(ry) / height);
    c->scale[X] = magnitude_with_sign(c->scale[Y], rx);
  } else {
    c->scale[X] = width / rx;
    centre_axis(c, Y, ry, height * std::fabs(rx) / width);
    c->scale[Y] = magnitude_with_sign(c->scale[X], ry);
  }
}

// Moves the user position by a point argument and answers it in world
// units; false when unreadable or not finite.
bool read_user_point(const SheetArgReaders *args, const uint8_t **cursor, int count,
                     int32_t *world) {
  OutputContext *c = current_output_context;
  if (c == nullptr) return false;
  const bool relative = args->raw_byte(cursor) != 0;
  double value[3];
  // All values are read before the position changes, so an unreadable argument leaves it where it
  // was.
  for (int axis = X; axis < count; axis++)
    if (!args->as_real(cursor, &value[axis])) return false;
  for (int axis = X; axis < count; axis++) {
    // The position is kept in user units, so relative steps add up without the truncation and
    // clamping of world units.
    c->position[axis] = relative ? c->position[axis] + value[axis] : value[axis];
    if (!octx_to_world(c->position[axis], c->origin[axis], c->scale[axis], &world[axis]))
      return false;
  }
  return true;
}

}  // namespace

bool octx_to_world(double user, double origin, double scale, int32_t *out) {
  const double world = (user - origin) * scale;
  // Must come before the cast, since clamping does not remove a NaN and converting one to an
  // integer is undefined.
  if (!std::isfinite(world)) return false;
  *out = static_cast<int32_t>(std::clamp(world, -OCTX_WORLD_LIMIT, OCTX_WORLD_LIMIT));
  return true;
}

int octx_reset_mapping(const Rect *rect) {
  OutputContext *c = current_output_context;
  // A missing context or an empty rectangle is refused before any state changes.
  if (c == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) return 0;
  gfx_mapping_on = 0;
  if (!zoom_push_viewport(rect)) return 0;
  set_default_coordinates(c);
  gfx_set_mapping(0, 0, OCTX_WORLD_SIZE, OCTX_WORLD_SIZE, 0);
  return 1;
}

int octx_set_user_coords(const SheetArgReaders *args, const uint8_t **cursor, int opcode) {
  OutputContext *c = current_output_context;
  if (c == nullptr) return 0;
  // Opcodes 1 and 3 keep the aspect and those above 2 are 3D, so 3 does both and 2 is a plain 2D
  // stretch.
  const int16_t keep = opcode == 1 || opcode == 3 ? 1 : 0;
  const int16_t three_d = opcode > 2 ? 1 : 0;
  c->keep_aspect = keep;
  c->is_3d = three_d;
  Rect viewport;
  gfx_viewport_rect(&viewport);
  // At least 1, because the scale computations divide by the longer side.
  const int32_t width = std::max(1, viewport.right - viewport.left);
  const int32_t height = std::max(1, viewport.bottom - viewport.top);
  c->world = Rect{0, 0, height, width};
  const int count = three_d ? 3 : 2;
  double maximum[3] = {};
  if (!read_corner(args, cursor, c->origin, count) || !read_corner(args, cursor, maximum, count))
    return 0;
  double range[3] = {};
  for (int axis = X; axis < count; axis++) {
    // Equal corners would give a zero range to divide by: 5 to 5 becomes 4.5 to 5.5.
    if (c->origin[axis] == maximum[axis]) {
      c->origin[axis] -= 0.5;
      maximum[axis] += 0.5;
    }
    range[axis] = maximum[axis] - c->origin[axis];
    if (!std::isfinite(range[axis])) return 0;
  }
  if (three_d) {
    set_box(c, range, width, height);
    octx_apply_view(c);
    return 1;
  }
  if (keep) {
    set_plane_keeping_aspect(c, range, width, height);
  } else {
    // Each axis fills the square world by itself; a maximum below the origin gives a negative
    // scale and so a reversed axis.
    c->scale[X] = OCTX_WORLD_SIZE / range[X];
    c->scale[Y] = OCTX_WORLD_SIZE / range[Y];
    c->world = Rect{0, 0, OCTX_WORLD_SIZE, OCTX_WORLD_SIZE};
  }
  octx_apply_mapping(c);
  return 1;
}

void octx_apply_mapping(const OutputContext *c) {
  if (c->is_3d) {
    octx_apply_view(c);
    return;
  }
  gfx_set_mapping(c->world.top, c->world.left, c->world.bottom, c->world.right, c->keep_aspect);
}

int octx_read_point(const SheetArgReaders *args, const uint8_t **cursor, Point *out) {
  int32_t world[2];
  // Success also proves that there is a current context, which the store into last_point relies
  // on.
  if (!read_user_point(args, cursor, 2, world)) return 0;
  *out = Point{world[Y], world[X]};
  current_output_context->last_point = *out;
  return 1;
}

int octx_read_point3(const SheetArgReaders *args, const uint8_t **cursor, Point3 *out) {
  int32_t world[3];
  if (!read_user_point(args, cursor, 3, world)) return 0;
  *out = Point3{world[Y], world[X], world[Z]};
  current_output_context->last_point3 = *out;
  return 1;
}

namespace {

// A device measure in user units of the axis.
int user_measure(int32_t device_value, int axis, double *out) {
  // Reversed axes have negative scales, hence the absolute value. At scale 750 a measure of 1500
  // is 2 user units.
  const double scale = current_output_context->scale[axis];
  *out = scale != 0 ? std::fabs(device_value / scale) : 0;
  return 1;
}

}  // namespace

int gfx_user_text_width(const LenString *text, double *out) {
  *out = 0;
  return current_output_context != nullptr ? user_measure(dev_ops->text_width(text), X, out) : 0;
}

int gfx_user_line_height(double *out) {
  *out = 0;
  return current_output_context != nullptr ? user_measure(dev_ops->font_height(), Y, out) : 0;
}
