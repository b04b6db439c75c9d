// The clip stack of the screen device: 20 levels shared by all ports,
// each remembering the port it was pushed for.
#include <algorithm>
#include <cstdio>

#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "graphics/gfx_state.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_port.h"
#include "graphics/xdev_state.h"
#include "graphics/xl_core.h"

namespace {

void report_depth(int depth) {
  char line[256];
  format_text(line, sizeof line, msgfile_cstr(MSG_CLIP_STACK_DEPTH), depth);
  std::fprintf(stderr, "%s\n", line);
}

uint16_t clamp_extent(int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 65535)); }
int16_t clamp_coord(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

// The rectangle in X terms: mapped when the mapping is on, origin added,
// normalised, and held within X's 16-bit coordinates.
XRectangle clip_xrect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  Rect r{top, left, bottom, right};
  if (gfx_mapping_on) gfx_map_rect(gfx_device_mapping, &r);
  int64_t y0 = int64_t{std::min(r.top, r.bottom)} + current_port->origin_v;
  int64_t y1 = int64_t{std::max(r.top, r.bottom)} + current_port->origin_v;
  int64_t x0 = int64_t{std::min(r.left, r.right)} + current_port->origin_h;
  int64_t x1 = int64_t{std::max(r.left, r.right)} + current_port->origin_h;
  int16_t x = clamp_coord(x0), y = clamp_coord(y0);
  return XRectangle{x, y, clamp_extent(x1 + 1 - x), clamp_extent(y1 + 1 - y)};
}

}  // namespace

int xdev_push_clip() {
  int depth = xdev.clip_depth;
  if (depth < 0 || depth >= XDEV_CLIP_DEPTH) {
    report_depth(depth);
    return 0;
  }
  Port *port = current_port;
  xdev.clip_stack_port[depth] = port;
  if (port != nullptr && port->clip_region != nullptr)
    xl_copy_region(port->clip_region, xdev.clip_stack[depth]);
  xdev.clip_depth = depth + 1;
  xdev_mark_clip_dirty();
  return 1;
}

int xdev_pop_clip() {
  int depth = xdev.clip_depth;
  if (depth < 1) {
    report_depth(depth);
    return 0;
  }
  Port *port = xdev.clip_stack_port[depth - 1];
  if (port != nullptr && port->clip_region != nullptr)
    xl_copy_region(xdev.clip_stack[depth - 1], port->clip_region);
  xdev.clip_depth = depth - 1;
  xdev_mark_clip_dirty();
  return 1;
}

int xdev_clip_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (current_port == nullptr || current_port->clip_region == nullptr) return 1;
  xl_intersect_rect(current_port->clip_region, clip_xrect(top, left, bottom, right),
                    xdev.work_regions[0]);
  xdev_mark_clip_dirty();
  return 1;
}

int xdev_exclude_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (current_port == nullptr || current_port->clip_region == nullptr) return 1;
  xl_subtract_rect(current_port->clip_region, clip_xrect(top, left, bottom, right),
                   xdev.work_regions[0]);
  xdev_mark_clip_dirty();
  return 1;
}

// The screen has no rounded clip: the styled frames call this where a
// square frame excludes its rectangle, and nothing changes.
int xdev_exclude_round_rect(int32_t, int32_t, int32_t, int32_t) { return 1; }
