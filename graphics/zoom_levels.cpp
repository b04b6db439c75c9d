// The zoom levels of a port: pushing, popping, switching on and off, and
// freeing them.
#include <algorithm>

#include "foundation/memory.h"
#include "foundation/precondition.h"
#include "graphics/port.h"
#include "graphics/preview_flags.h"
#include "graphics/zoom.h"
#include "graphics/zoom_impl.h"

namespace {

// Keeps a port's zoom levels as a doubly linked list whose current entry is port->zoom_mappings;
// levels above it stay allocated for reuse. At most the current level is active, so a push, pop or
// re-activation first switches the old level off, then moves the pointer, then switches the new
// one on. Each switch swaps three things together: the global dev_ops and update_ops, the port's
// geometry, and its zoomed resolutions. Since the old level is off when a new one is defined, the
// new level records the port's own geometry and the underlying tables, not the enclosing level's.
ZoomGeometry port_geometry(const Port *port) {
  return ZoomGeometry{port->view, port->view_width, port->view_height, port->resolution_x,
                      port->resolution_y};
}

void set_port_geometry(Port *port, const ZoomGeometry &g) {
  port->view = g.view;
  port->view_width = g.view_width;
  port->view_height = g.view_height;
  port->resolution_x = g.resolution_x;
  port->resolution_y = g.resolution_y;
}

// Must run while the level is off: with it on, the port shows the source side, and that would be
// saved as the port's own geometry.
void save_geometry(ZoomMapping *level, const Port *port) {
  level->saved_geometry = port_geometry(port);
  level->real_zoomed_h = port->zoomed_resolution_x;
  level->real_zoomed_v = port->zoomed_resolution_y;
}

bool same_rect(const Rect &a, const Rect &b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool same_point(const Point &a, const Point &b) { return a.v == b.v && a.h == b.h; }

// last - first + 1, within the 32-bit range.
int32_t extent(int32_t first, int32_t last) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{last} - first + 1, INT32_MIN, INT32_MAX));
}

// A fresh level forwarding to the screen tables; null, unreported, when
// memory runs out.
ZoomMapping *new_level(int16_t depth) {
  auto *level = static_cast<ZoomMapping *>(mem_alloc_zero_quiet(sizeof(ZoomMapping)));
  if (level == nullptr) return nullptr;
  level->saved_ops = &device_tables[DEVICE_SCREEN];
  level->saved_update_ops = &update_region_tables[0];
  level->depth = depth;
  return level;
}

// The level a push defines: the port's first, the newer one of an active
// current level, or the current one reused; marked inactive and
// undefined. Null when none can be allocated.
ZoomMapping *level_for_push(Port *port) {
  ZoomMapping *current = port->zoom_mappings;
  ZoomMapping *level;
  if (current == nullptr) {
    level = new_level(1);
    port->zoom_mappings = level;
  } else if (current->active) {
    if (current->newer == nullptr) {
      current->newer = new_level(static_cast<int16_t>(current->depth + 1));
      if (current->newer != nullptr) current->newer->older = current;
    }
    level = current->newer;
  } else {
    level = current;
  }
  if (level == nullptr) return nullptr;
  level->active = 0;
  level->defined = 0;
  return level;
}

// Takes the destination already in window pixels. It captures dev_ops, update_ops and the port's
// geometry as they stand, so any enclosing level has to be off by now.
void define_level(ZoomMapping *level, Port *port, const Rect &source, Point source_resolution,
                  Point logical_resolution, const Rect &destination, Point destination_resolution) {
  // The logical resolution plays no part: an identity level can still make the port report a
  // different resolution.
  level->identity =
      same_rect(source, destination) && same_point(source_resolution, destination_resolution);
  level->source = source;
  level->source_resolution = source_resolution;
  level->logical_resolution = logical_resolution;
  level->source_width = extent(source.left, source.right);
  level->source_height = extent(source.top, source.bottom);
  level->destination = destination;
  level->destination_resolution = destination_resolution;
  level->destination_width = extent(destination.left, destination.right);
  level->destination_height = extent(destination.top, destination.bottom);
  level->origin_v = level->origin_h = 0;
  level->saved_update_ops = update_ops;
  level->saved_ops = dev_ops;
  level->active = 0;
  level->defined = 1;
  save_geometry(level, port);
  level->active_geometry = ZoomGeometry{source, level->source_width, level->source_height,
                                        logical_resolution.h, logical_resolution.v};
  level->active_scale_h = source_resolution.h;
  level->active_scale_v = source_resolution.v;
}

// Activates the next defined level: the current one when it is inactive,
// else the newer one.
void reactivate(Port *port) {
  ZoomMapping *current = port->zoom_mappings;
  if (current == nullptr) return;
  if (!current->active) {
    if (current->defined) set_window_zoom_active(port, 1);
    return;
  }
  ZoomMapping *newer = current->newer;
  if (newer == nullptr || !newer->defined) return;
  // The port must show its own geometry again before the newer level goes on, because that step
  // compares the port's view size with the saved one.
  set_window_zoom_active(port, 0);
  port->zoom_mappings = newer;
  set_window_zoom_active(port, 1);
}

// Follows only the newer links, so levels below the argument survive, and the caller must clear
// its own pointer to the chain. The link is read first because the free also nulls level.
void free_chain(ZoomMapping *level) {
  while (level != nullptr) {
    ZoomMapping *newer = level->newer;
    mem_free_and_null(&level);
    level = newer;
  }
}

}  // namespace

void zoom_push_mapping(Port *port, const Rect *source, const Point *source_resolution,
                       const Point *logical_resolution, const Rect *destination,
                       const Point *destination_resolution) {
  if (port == nullptr) return;
  if (source == nullptr && source_resolution == nullptr && logical_resolution == nullptr &&
      destination == nullptr && destination_resolution == nullptr) {
    reactivate(port);
    return;
  }
  if (source == nullptr || source_resolution == nullptr || logical_resolution == nullptr ||
      destination == nullptr || destination_resolution == nullptr)
    return;
  // Done before any switching. With ps_rendering set, the scaled table keeps the entries copied
  // here from dev_ops; otherwise set_window_zoom_active rebuilds it from the screen table.
  zoom_copy_device();
  ZoomMapping *current = port->zoom_mappings;
  ZoomMapping *level = level_for_push(port);
  if (level == nullptr) return;
  Rect target = *destination;
  Point target_resolution = *destination_resolution;
  if (current != nullptr && current->active) {
    // Nested: the destination is expressed in window pixels.
    target = zoom_map_rect(current->identity ? nullptr : current, target);
    // When nested, the caller's destination resolution gives way to the enclosing level's, to
    // match the rectangle just converted to window pixels.
    target_resolution = current->destination_resolution;
    set_window_zoom_active(port, 0);
    port->zoom_mappings = level;
  }
  define_level(level, port, *source, *source_resolution, *logical_resolution, target,
               target_resolution);
  set_window_zoom_active(port, 1);
}

void zoom_pop_mapping(Port *port) {
  PRECONDITION(port != nullptr);
  ZoomMapping *current = port->zoom_mappings;
  if (current == nullptr || !current->active) return;
  set_window_zoom_active(port, 0);
  // Level 1 stays current but inactive and defined, so a later push with all arguments null can
  // switch it on again.
  if (current->older == nullptr) return;
  port->zoom_mappings = current->older;
  set_window_zoom_active(port, 1);
}

int zoom_depth(const Port *port) {
  if (port == nullptr || port->zoom_mappings == nullptr) return 0;
  return port->zoom_mappings->active ? port->zoom_mappings->depth : 0;
}

void zoom_switch_level(Port *port, int on) {
  ZoomMapping *level = port != nullptr ? port->zoom_mappings : nullptr;
  // A switch to the state already in force does nothing, so a repeated call cannot overwrite the
  // saved state.
  if (level == nullptr || (level->active != 0) == (on != 0)) return;
  if (on) {
    update_ops = &update_region_tables[1];
    dev_ops = &device_tables[DEVICE_SCALED];
    set_port_geometry(port, level->active_geometry);
  } else {
    update_ops = level->saved_update_ops;
    dev_ops = level->saved_ops;
    // Read before the zoomed resolutions are recomputed below: these values still belong to the
    // source side's geometry.
    level->active_scale_h = port->zoomed_resolution_x;
    level->active_scale_v = port->zoomed_resolution_y;
    set_port_geometry(port, level->saved_geometry);
  }
  level->active = on ? 1 : 0;
  // Has to follow the geometry swap in both directions, as it derives from the resolutions just
  // installed.
  port->zoomed_resolution_x = port_zoomed_resolution(port->zoom_percent, port->resolution_x);
  port->zoomed_resolution_y = port_zoomed_resolution(port->zoom_percent, port->resolution_y);
}

void set_window_zoom_active(Port *port, int on) {
  ZoomMapping *level = port != nullptr ? port->zoom_mappings : nullptr;
  if (level == nullptr || (level->active != 0) == (on != 0)) return;
  if (on) {
    // The port may have been resized while the level was off; without saving again, the next
    // switch-off would bring back the old size. This has to come before zoom_switch_level replaces
    // the port's view with the source side's.
    if (port->view_width != level->saved_geometry.view_width ||
        port->view_height != level->saved_geometry.view_height)
      save_geometry(level, port);
    if (!ps_rendering) {
      device_tables[DEVICE_SCALED] = device_tables[DEVICE_SCREEN];
      install_scaled_device();
    }
  }
  zoom_switch_level(port, on);
}

void zoom_free_mappings(Port *port) {
  if (port == nullptr || port->zoom_mappings == nullptr) return;
  // Leave the tables and geometry as they were before the level came.
  while (port->zoom_mappings->active) zoom_pop_mapping(port);
  // A level switched off without a pop can leave the current pointer above level 1, so walk down
  // first; freeing from there also takes the levels kept for reuse.
  ZoomMapping *first = port->zoom_mappings;
  while (first->older != nullptr) first = first->older;
  free_chain(first);
  port->zoom_mappings = nullptr;
}

void zoom_free_inactive(Port *port) {
  ZoomMapping *current = port != nullptr ? port->zoom_mappings : nullptr;
  if (current == nullptr) return;
  free_chain(current->newer);
  current->newer = nullptr;
  if (current->active) return;
  // The enclosing level becomes current but is not switched on, and its newer link is cleared so
  // that it does not point at freed memory.
  port->zoom_mappings = current->older;
  if (current->older != nullptr) current->older->newer = nullptr;
  mem_free_and_null(&current);
}
