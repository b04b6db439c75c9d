// The scaled device: a port can carry a stack of zoom mappings. While a
// mapping is active the current device table is the scaled table, whose
// slots convert coordinates from the mapping's source rectangle to its
// destination rectangle and forward to the device that was current when
// the mapping was pushed. Meanwhile the port shows the source side's
// geometry, so layout code computes in source units unawares.
#ifndef VORLA_GRAPHICS_ZOOM_H
#define VORLA_GRAPHICS_ZOOM_H

#include <cstdint>

#include "graphics/device.h"

struct Port;

// The geometry a port shows: its view rectangle, view size and
// resolutions.
struct ZoomGeometry {
  Rect view;
  int32_t view_width, view_height;
  int32_t resolution_x, resolution_y;
};

// One nesting level of a port's zoom mappings. Sizes are 32-bit so that
// a wide source cannot wrap into a zero divisor.
struct ZoomMapping {
  ZoomMapping *older;  // the enclosing level, toward level 1
  ZoomMapping *newer;  // a level above this one, kept for reuse
  Rect source;         // source units
  Point source_resolution;
  Point logical_resolution;  // what the port reports while active
  int32_t source_width, source_height;
  Rect destination;  // window pixels, whatever the depth
  Point destination_resolution;
  int32_t destination_width, destination_height;
  int32_t origin_v, origin_h;  // moved by the origin slot while active
  int16_t identity;            // forwards every call unchanged
  UpdateRegionOps *saved_update_ops;
  DeviceOps *saved_ops;
  ZoomGeometry active_geometry;  // the source side
  // Divisor of the scaling: the source resolution when defined, then the
  // port's zoomed resolution when the level was last switched off.
  int32_t active_scale_h, active_scale_v;
  ZoomGeometry saved_geometry;  // the port's own, at push time
  int32_t real_zoomed_h, real_zoomed_v;
  int16_t active;
  int16_t defined;  // has rectangles and may be re-activated
  int16_t depth;    // 1 for the first level
};

// Tables

// Copies the current device and update-region tables into the scaled
// ones and installs the scaling entries; nothing while either current
// pointer is unset.
void zoom_copy_device();
// Writes the 31 scaling entries into the scaled device table.
void install_scaled_device();

// Levels

// Defines and activates a new level on the port: the source rectangle
// and resolution, the logical resolution the port reports meanwhile, the
// destination rectangle (in the enclosing level's source units) and its
// resolution. With all five null it re-activates the next defined level.
// When no level can be allocated nothing changes and drawing goes on
// unmapped.
void zoom_push_mapping(Port *port, const Rect *source, const Point *source_resolution,
                       const Point *logical_resolution, const Rect *destination,
                       const Point *destination_resolution);
// Deactivates the current level and activates the enclosing one.
void zoom_pop_mapping(Port *port);
// The depth of the current level when it is active, else 0.
int zoom_depth(const Port *port);
// Switches the current level on or off, swapping the device tables and
// the port's geometry.
void set_window_zoom_active(Port *port, int on);
// Frees every level (window close, document close, end of preview).
void zoom_free_mappings(Port *port);
// Frees the unused levels above the current one, and the current one if
// it is inactive.
void zoom_free_inactive(Port *port);

// Mapping

// The port's current level when it is active and not the identity.
ZoomMapping *zoom_scaling_level(const Port *port);
// A point of the level's source units in destination units, and back.
Point zoom_map_point(const ZoomMapping *level, Point point);
Point zoom_unmap_point(const ZoomMapping *level, Point point);
// A rectangle mapped corner by corner, and back.
Rect zoom_map_rect(const ZoomMapping *level, Rect rect);
Rect zoom_unmap_rect(const ZoomMapping *level, Rect rect);
// The destination resolution of an active non-identity level outside the
// print preview, otherwise the port's zoomed horizontal resolution.
int32_t zoom_effective_resolution(const Port *port);
// The rectangle from the enclosing level's source units (window pixels at
// depth 1) in the current level's source units, in one static rectangle;
// unchanged at depth 0.
const Rect *zoom_rect_from_outer(const Rect *rect);
// The other way: from the current level's source units into the
// enclosing level's (window pixels at depth 1), in one static rectangle;
// unchanged at depth 0.
const Rect *zoom_rect_to_outer(const Rect *rect);
// Pushes a graphics viewport for the rectangle, mapped to the destination
// when a scaling level of the current port is active.
int zoom_push_viewport(const Rect *rect);
// The point mapped to the destination when a scaling level of the current
// port is active, else unchanged.
Point *zoom_map_point_out(Point *out, const Point *point);
// 1 unless the port has an active non-identity level.
int zoom_inactive(const Port *port);

// Scaling of lengths

// Pen width in twips through the level at the zoom percentage; the
// hundredths of the result go to *hundredths when asked for.
int32_t zoom_scale_width(const ZoomMapping *level, int32_t width, int32_t zoom,
                         int32_t *hundredths);
// A metric of the real device back into source units; unchanged without
// a level.
int32_t zoom_scale_metric_h(const ZoomMapping *level, int32_t value);
int32_t zoom_scale_metric_v(const ZoomMapping *level, int32_t value);
// A font size scaled by the print preview's factor; the hundredths are
// left for the next font selection.
int32_t zoom_scale_font_size(int32_t size);

#endif
