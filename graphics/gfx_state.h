// The graphics state stack: each entry maps a world rectangle of the
// drawing code's choosing onto a viewport, once in the caller's units
// (local) and once in port pixels (device). While gfx_mapping_on is set
// the devices pass points, rectangles and lengths through the device
// mapping of the top entry.
#ifndef VORLA_GRAPHICS_GFX_STATE_H
#define VORLA_GRAPHICS_GFX_STATE_H

#include <cstdint>

#include "graphics/device.h"

// One world rectangle onto one viewport. World y grows upwards: the
// world's top maps to the viewport's bottom edge. Extents keep their sign
// (a mirrored rectangle mirrors the mapping); an extent of 0 is kept as 1.
struct GraphicsMapping {
  double scale_x, scale_y;  // viewport extent / world extent
  Rect viewport;
  Rect world;
  int32_t viewport_width, viewport_height;
  int32_t viewport_half_width, viewport_half_height;
  int32_t world_width, world_height;
  int32_t world_half_width, world_half_height;
};

struct GraphicsState {
  GraphicsMapping device;    // world to port pixels
  GraphicsMapping local;     // world to the caller's viewport units
  int16_t saved_mapping_on;  // gfx_mapping_on when a state was pushed on top
};

// The top entry's mappings; they move when the stack grows, so callers
// never keep them across a push.
extern GraphicsMapping *gfx_device_mapping;
extern GraphicsMapping *gfx_local_mapping;
// Read by every device operation; 0 at start.
extern int16_t gfx_mapping_on;

// Stack and set-up

// Ensures an entry at `index`; 0 when memory runs out (error 21 posted).
int gfx_state_reserve(int index);
// Sets the top entry's viewport (does not push); 0 when memory runs out.
int gfx_push_viewport(const Rect *rect);
// Sets the world rectangle of the top entry (widened or heightened to
// keep the aspect when asked) and switches the mapping on; 1.
int gfx_set_mapping(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t keep_aspect);
// Pushes a copy of the top entry; 0 when memory runs out (nothing changes).
int gfx_push_state();
// Pops the top entry and restores its mapping switch; 0 at the bottom.
int gfx_pop_state();
void gfx_viewport_rect(Rect *out);
void gfx_world_rect(Rect *out);
// Moves the world rectangle by -dv, -dh (extents unchanged).
void gfx_offset_world(int32_t dv, int32_t dh, GraphicsMapping *mapping);

// Mapping: rounding half away from zero.
int32_t gfx_map_x(const GraphicsMapping *m, int32_t x);
int32_t gfx_map_y(const GraphicsMapping *m, int32_t y);
int32_t gfx_device_to_world_x(const GraphicsMapping *m, int32_t x);
int32_t gfx_device_to_world_y(const GraphicsMapping *m, int32_t y);
// Lengths: 0 stays 0, any other length gives at least 1.
int32_t gfx_scale_len_x(const GraphicsMapping *m, int32_t length);
int32_t gfx_scale_len_y(const GraphicsMapping *m, int32_t length);
int32_t gfx_unscale_len_x(const GraphicsMapping *m, int32_t length);
int32_t gfx_unscale_len_y(const GraphicsMapping *m, int32_t length);
Point *gfx_map_point(const GraphicsMapping *m, Point *point);
// Maps and normalises (top <= bottom, left <= right).
Rect *gfx_map_rect(const GraphicsMapping *m, Rect *rect);
Point *gfx_unmap_point(const GraphicsMapping *m, Point *point);
Rect *gfx_unmap_rect(const GraphicsMapping *m, Rect *rect);

// Resolutions

enum {
  UNIT_SCREEN = 0,  // the screen's resolution
  UNIT_PORT = 1,    // the current port's base resolution
  UNIT_ZOOMED = 2,  // the current port's zoomed resolution
  UNIT_TWIPS = 3,
  UNIT_DEFAULT = 4,
  UNIT_DEFAULT_ALT = 5,
};
// The unit kinds 4 and 5 stand for.
int default_unit_kind();
// Dots per inch {v, h} of a unit kind; {0, 0} for an unknown kind.
Point unit_resolution(int kind);
// The point rescaled from one resolution pair to another; without `out`
// the result goes to the next of 8 rotating static points.
Point *rescale_point(const Point *from, const Point *point, const Point *to, Point *out);
int32_t rescale_h(const Point *from, const Point *to, int32_t n);
int32_t rescale_v(const Point *from, const Point *to, int32_t n);

#endif
