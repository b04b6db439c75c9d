// The border style's two device slots: how far a border reaches into and
// beyond its rectangle, and the border itself. Both draw only through the
// current table, so every device shares them.
#include "graphics/styled_frame.h"

#include <cstdlib>
#include <utility>

#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/styled_frame_impl.h"
#include "graphics/units.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_state.h"
#include "graphics/zoom.h"

namespace {

// How the call meets the graphics mapping: mapped here and switched off
// for the call (the world's top is then the device's bottom), or left to
// the zoomed device, which takes the coordinates and lengths as they are.
struct FrameSpace {
  bool mapped;
  bool as_they_stand;
};

FrameSpace frame_space_enter(Rect *r) {
  if (!gfx_mapping_on) return FrameSpace{false, false};
  if (!zoom_inactive(current_port)) return FrameSpace{false, true};
  if (r != nullptr) gfx_map_rect(gfx_device_mapping, r);
  gfx_mapping_on = 0;
  return FrameSpace{true, false};
}

void frame_space_leave(const FrameSpace &space) {
  if (space.mapped) gfx_mapping_on = gfx_local_mapping != nullptr ? 1 : 0;
}

// The style's lengths in the units the call draws in.
struct FrameLengths {
  int32_t line_h, line_v;  // the line width across and down
  int32_t oh, ov;          // the shadow offsets
};

FrameLengths lengths_of(const BorderStyle &s, const FrameSpace &space) {
  if (space.as_they_stand) return FrameLengths{s.line_width, s.line_width, s.shadow_h, -s.shadow_v};
  return FrameLengths{frame_px_h(s.line_width), frame_px_v(s.line_width), frame_px_h(s.shadow_h),
                      frame_px_v(s.shadow_v)};
}

bool line_kind(uint8_t kind) { return kind <= BORDER_KIND_THICK_THIN; }

// The border's own thickness inside the rectangle, for each side.
int32_t kind_inset(const BorderStyle &s, int32_t line) {
  switch (border_kind(s)) {
    case BORDER_KIND_NONE:
      return 0;
    case BORDER_KIND_SINGLE:
      return line;
    case BORDER_KIND_DOUBLE:
      return frame_fixed(60) + 2 * line;
    case BORDER_KIND_THIN_THICK:
    case BORDER_KIND_THICK_THIN:
      return frame_fixed(100) + 2 * line;
    case BORDER_KIND_BEVEL:
      return frame_fixed(border_flags(s) & BORDER_OUTER ? 80 : 40);
    default:
      return frame_fixed(40);
  }
}

// The thickness of the lines a line kind draws, outer to inner.
int32_t kind_thickness(uint8_t kind, int32_t line) {
  switch (kind) {
    case BORDER_KIND_NONE:
      return 0;
    case BORDER_KIND_SINGLE:
      return line;
    case BORDER_KIND_THICK_THIN:
      return line + frame_fixed(100);
    default:
      return line + frame_fixed(60);
  }
}

int32_t limited(int32_t offset, int32_t extent) {
  const int32_t half = extent / 2;
  if (std::abs(offset) <= half) return offset;
  return offset < 0 ? -half : half;
}

// The frame rectangle F, less the shadow on the side it points to, and
// the shadow rectangle S behind it.
void shadow_geometry(const Rect &r, int32_t *oh, int32_t *ov, Rect *frame, Rect *shadow) {
  *oh = limited(*oh, r.right - r.left);
  *ov = limited(*ov, r.bottom - r.top);
  *frame = r;
  if (*oh > 0) frame->right -= *oh;
  if (*oh < 0) frame->left -= *oh;
  if (*ov > 0) frame->bottom -= *ov;
  if (*ov < 0) frame->top -= *ov;
  *shadow = Rect{frame->top + *ov, frame->left + *oh, frame->bottom + *ov, frame->right + *oh};
}

// On a monochrome port, or a window that asks for it, the shadow colour
// itself is lightened by the intensity.
void set_shadow_fill(const BorderStyle &s) {
  ColorSpec color = s.shadow;
  const int intensity = border_shadow_intensity(s);
  constexpr int16_t kLightShadows = 0x0001;  // the window's flag for lightened shadows
  const bool lighten =
      current_port->color_flag == 0 || (current_port->window_flags & kLightShadows) != 0;
  if (lighten && intensity != 0) {
    for (uint8_t *c : {&color.red, &color.green, &color.blue})
      *c = static_cast<uint8_t>(255 - (255 - *c) * intensity / 255);
  }
  dev_ops->set_fill(color, s.shadow_background);
}

struct Corners {
  int32_t width, height;  // the corner size the device had for I
};

void set_corners(int32_t w, int32_t h) {
  xdev.corner_width = w;
  xdev.corner_height = h;
}

// The inner line's corners are 2 pixels larger than the outer line's.
void inner_lines(bool rounded, const Corners &c, int32_t line, const Rect &inner) {
  if (rounded) set_corners(2 * (line + c.width / 2 + 1), 2 * (line + c.height / 2 + 1));
  frame_shape(rounded, inner, 0, 1);
}

void draw_lines(const BorderStyle &s, bool rounded, const Corners &c, int32_t line,
                const Rect &frame, const Rect &inner) {
  const int32_t thick = s.line_width + zoom_scale(40);
  switch (border_kind(s)) {
    case BORDER_KIND_SINGLE:
      frame_shape(rounded, frame, 0, 1);
      return;
    case BORDER_KIND_DOUBLE:
      frame_shape(rounded, frame, 0, 1);
      break;
    case BORDER_KIND_THIN_THICK:
      frame_shape(rounded, frame, 0, 1);
      dev_ops->set_pen(s.line, s.line_background, thick);
      break;
    case BORDER_KIND_THICK_THIN:
      dev_ops->set_pen(s.line, s.line_background, thick);
      frame_shape(rounded, frame, 0, 1);
      dev_ops->set_pen(s.line, s.line_background, s.line_width);
      break;
    default:
      return;
  }
  inner_lines(rounded, c, line, inner);
}

// The shadow behind the frame, which keeps it from under a filled frame.
void draw_flat_shadow(const BorderStyle &s, bool rounded, bool fills, const Rect &frame,
                      const Rect &shadow) {
  dev_ops->push_clip();
  if (fills) frame_exclude(rounded, frame);
  const int intensity = border_shadow_intensity(s);
  auto draw = rounded ? xdev_round_rect_shadow : xdev_rect_shadow;
  draw(shadow.top, shadow.left, shadow.bottom, shadow.right, intensity);
  dev_ops->pop_clip();
}

void draw_line_kind(const BorderStyle &s, Rect r, const FrameLengths &len, bool mapped) {
  const uint8_t kind = border_kind(s), shadow = border_shadow_kind(s);
  const bool rounded = border_flags(s) & BORDER_ROUNDED;
  const bool fills = s.fill.flag != PATTERN_NONE;
  const int32_t line = len.line_h;
  int32_t oh = len.oh, ov = len.ov;
  Rect frame = r, shadow_rect = r;
  const bool shadowed = shadow == BORDER_SHADOW_FLAT || shadow == BORDER_SHADOW_SOLID;
  if (shadowed) shadow_geometry(r, &oh, &ov, &frame, &shadow_rect);
  const int32_t thickness = kind_thickness(kind, line);
  const Rect inner = kind <= BORDER_KIND_SINGLE ? frame : frame_inset(frame, thickness);
  dev_ops->set_pen(s.line, s.line_background, s.line_width);
  set_shadow_fill(s);
  Corners corners{0, 0};
  if (rounded) {
    dev_ops->corner_size(&inner);
    corners = Corners{xdev.corner_width, xdev.corner_height};
    set_corners(2 * (line + corners.width / 2), 2 * (line + corners.height / 2));
  }
  if (shadow == BORDER_SHADOW_FLAT && s.shadow.flag != PATTERN_NONE)
    draw_flat_shadow(s, rounded, fills, frame, shadow_rect);
  if (shadow == BORDER_SHADOW_SOLID) {
    const Extrusion e{frame,
                      shadow_rect,
                      oh,
                      ov,
                      thickness,
                      line,
                      rounded ? xdev.corner_width : 0,
                      rounded ? xdev.corner_height : 0,
                      rounded,
                      fills,
                      mapped};
    frame_draw_extrusion(s, e);
  }
  if (fills) {
    dev_ops->set_fill(frame_face(s), s.fill_background);
    frame_shape(rounded, frame, 1, 0);
  }
  if (s.line.flag != PATTERN_NONE) draw_lines(s, rounded, corners, line, frame, inner);
}

}  // namespace

int xdev_border_insets(const BorderStyle *style, Rect *insets) {
  if (insets == nullptr) return 1;
  *insets = Rect{0, 0, 0, 0};
  if (style == nullptr || current_port == nullptr) return 1;
  const FrameSpace space = frame_space_enter(nullptr);
  const FrameLengths len = lengths_of(*style, space);
  const int32_t across = kind_inset(*style, len.line_h), down = kind_inset(*style, len.line_v);
  Rect in{down, across, down, across};
  if (line_kind(border_kind(*style)) && border_shadow_kind(*style) != BORDER_SHADOW_NONE) {
    if (len.oh <= 0)
      in.left = across - len.oh;
    else
      in.right = across + len.oh;
    if (len.ov <= 0)
      in.top -= len.ov;
    else
      in.bottom += len.ov;
  }
  if (space.mapped) std::swap(in.top, in.bottom);
  frame_space_leave(space);
  *insets = in;
  return 1;
}

int xdev_draw_styled_frame(const BorderStyle *style, int32_t top, int32_t left, int32_t bottom,
                           int32_t right) {
  if (style == nullptr || dev_ops == nullptr || current_port == nullptr) return 1;
  Rect r{top, left, bottom, right};
  const FrameSpace space = frame_space_enter(&r);
  const uint8_t kind = border_kind(*style);
  if (line_kind(kind)) {
    draw_line_kind(*style, r, lengths_of(*style, space), space.mapped);
  } else if (kind == BORDER_KIND_BEVEL) {
    frame_draw_bevel(*style, r, space.mapped);
  } else if (kind == BORDER_KIND_SUNKEN) {
    frame_draw_sunken(*style, r, space.mapped);
  } else {
    frame_draw_etched(*style, r, space.mapped);
  }
  frame_space_leave(space);
  return 1;
}
