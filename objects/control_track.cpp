// Geometry and thumb movement shared by scroll bars and sliders.
#include "objects/control_track.h"

#include "graphics/color_shade.h"
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "graphics/port_scroll.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_ops.h"

namespace {

// At 96 pixels per inch, 400 twips (1440 to the inch) come to between 26 and 27 pixels.
constexpr int32_t NEAR_TWIPS = 400;

// Keeps the conversions from working with a zero or negative resolution when neither the port nor
// the screen gives a positive one.
constexpr int32_t FALLBACK_DPI = 96;

// The port's zoomed resolution, else its own, else the screen's.
int32_t port_resolution(bool vertical) {
  if (const Port *port = current_port) {
    int32_t zoomed = vertical ? port->zoomed_resolution_y : port->zoomed_resolution_x;
    if (zoomed > 0) return zoomed;
    int32_t plain = vertical ? port->resolution_y : port->resolution_x;
    if (plain > 0) return plain;
  }
  int32_t screen = vertical ? screen_dpi_vertical : screen_dpi_horizontal;
  return screen > 0 ? screen : FALLBACK_DPI;
}

}  // namespace

int32_t track_px(int32_t twips, bool vertical) {
  return twips_to_pixels(port_resolution(vertical), twips);
}

int32_t track_twips(int32_t pixels, bool vertical) {
  return pixels_to_twips(port_resolution(vertical), pixels);
}

void track_refresh_shade(ControlRecord *control) {
  ColorSpec background = control->frame_style.fill_background;
  // shade_source remembers the background the stored shade was computed from, so the shade is
  // computed again only when the RGB value differs.
  if (color_spec_rgb(background) == color_spec_rgb(control->shade_source)) return;
  control->shade_source = background;
  control->shade_colour = color_shade_pixel(color_spec_rgb(background), SHADE_SELECT);
}

void track_fill_trough(const ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                       int32_t right) {
  if (dev_ops == nullptr || dev_ops->rect == nullptr || dev_ops->set_fill == nullptr) return;
  ColorSpec trough = control->shade_colour;
  // Only the local copy is marked solid; the control's stored shade keeps its own flag.
  trough.flag = PATTERN_SOLID;
  dev_ops->set_fill(trough, trough);
  dev_ops->rect(top, left, bottom, right, 1, 0);
}

bool track_pointer_near(const ControlRecord *control, int32_t v, int32_t h) {
  int32_t d = track_px(NEAR_TWIPS, false);
  const int32_t *r = control->content_rect;
  return v >= r[0] - d && v <= r[2] + d && h >= r[1] - d && h <= r[3] + d;
}

int32_t track_offset_of(double value, double from, double range, int32_t travel) {
  // Written as a negation so that a NaN range also gives 0. A negative range is valid and runs
  // backwards: value 75 from 100 with range -100 over 50 pixels gives 12.5 + 0.5 = 13.
  if (!(range > TRACK_RANGE_EPSILON || range < -TRACK_RANGE_EPSILON) || travel <= 0) return 0;
  double at = (value - from) * travel / range + 0.5;
  // NaN fails this test too, and the next line limits the result to the travel before the cast, so
  // the cast stays within int32_t.
  if (!(at > 0)) return 0;
  return at > travel ? travel : static_cast<int32_t>(at);
}

void track_move_thumb(ControlRecord *control, int32_t offset, int32_t length, bool vertical) {
  int32_t *thumb = control->part_rects[PART_THUMB];
  const int32_t *track = control->part_rects[PART_TRACK];
  int lead = vertical ? 0 : 1, trail = vertical ? 2 : 3;
  int32_t from = thumb[lead];
  int32_t to = offset >= 0 ? track[lead] + offset : from;
  // The trailing edge is limited first and the leading edge last, so a thumb longer than its track
  // starts at the track's leading edge. With a track from 10 to 110, length 20 and offset 95, 105
  // becomes 90.
  if (to + length > track[trail]) to = track[trail] - length;
  if (to < track[lead]) to = track[lead];
  if (to == from) return;
  // Saved before the thumb is overwritten in place, because both the pixel copy and the gap need
  // the old position.
  int32_t old[4] = {thumb[0], thumb[1], thumb[2], thumb[3]};
  thumb[lead] = to;
  thumb[trail] = to + length;
  if (dev_ops == nullptr) return;
  port_scroll_rect(old[0], old[1], old[2], old[3], thumb[0], thumb[1], thumb[2], thumb[3]);
  // The part of the old thumb the new one leaves uncovered.
  int32_t gap[4];
  track_set_rect(gap, old[0], old[1], old[2], old[3]);
  // A thumb moved from 10..30 to 15..35 leaves 10..15 to fill. Moved clear of its old place, to
  // 50..70, it leaves the whole of 10..30, hence the limit at the old edge.
  if (to > from)
    gap[trail] = to < old[trail] ? to : old[trail];
  else
    gap[lead] = to + length > old[lead] ? to + length : old[lead];
  track_fill_trough(control, gap[0], gap[1], gap[2], gap[3]);
}
