// The drawing statement of scripts: one opcode byte and its arguments,
// drawn into the current output context through the device table. A
// statement whose argument cannot be read draws nothing; 2D statements do
// nothing in a 3D context and 3D ones nothing in a 2D context.
#include <cstdint>

#include "graphics/arc_polyline.h"
#include "graphics/arrow_hook.h"
#include "graphics/device.h"
#include "graphics/draw_statement_impl.h"
#include "graphics/gfx_project.h"
#include "graphics/gfx_state.h"
#include "graphics/marker.h"
#include "graphics/octx_view.h"
#include "graphics/output_context.h"
#include "graphics/output_context_impl.h"
#include "graphics/port.h"
#include "graphics/spline.h"
#include "graphics/zoom.h"
#include "sheet/arg_readers.h"

namespace {

// Pieces of a curve segment.
constexpr int kCurvePieces = 10;

enum Dimension : uint8_t { ANY, PLANE, SPACE };

// (fill, frame) of the three variants of the shape statements: frame,
// fill, both.
int16_t variant_fill(int variant) { return variant >= 1 ? 1 : 0; }
int16_t variant_frame(int variant) { return variant != 1 ? 1 : 0; }

bool read_rect(DrawStatement &s, Rect *out) {
  Point a, b;
  if (!octx_read_point(s.args, &s.cursor, &a) || !octx_read_point(s.args, &s.cursor, &b))
    return false;
  *out = Rect{a.v, a.h, b.v, b.h};
  return true;
}

// Degrees in tenths, wrapping in 16 bits as the devices take angles.
bool read_angle(DrawStatement &s, int32_t *out) {
  int16_t degrees;
  if (!s.args->as_int16(&s.cursor, &degrees)) return false;
  *out = static_cast<int16_t>(static_cast<uint16_t>(degrees * 10));
  return true;
}

bool read_arc(DrawStatement &s, Rect *r, int32_t *start, int32_t *sweep) {
  return read_rect(s, r) && read_angle(s, start) && read_angle(s, sweep);
}

int nothing(DrawStatement &, int) { return 0; }

// 0: a viewport within the context's area, in fractions of it.
int viewport(DrawStatement &s, int) {
  double x[2], y[2];
  for (int i = 0; i < 2; i++) {
    s.args->raw_byte(&s.cursor);
    if (!s.args->as_real(&s.cursor, &x[i]) || !s.args->as_real(&s.cursor, &y[i])) return 0;
  }
  if (x[0] >= x[1]) x[0] = 0, x[1] = 1;
  if (y[0] >= y[1]) y[0] = 0, y[1] = 1;
  const Rect &r = s.context->rect;
  const double width = static_cast<double>(r.right) - r.left;
  const double height = static_cast<double>(r.bottom) - r.top;
  int32_t edge[4];
  if (!octx_to_world(r.left + width * x[0], 0, 1, &edge[0]) ||
      !octx_to_world(r.left + width * x[1], 0, 1, &edge[1]) ||
      !octx_to_world(r.bottom - height * y[1], 0, 1, &edge[2]) ||
      !octx_to_world(r.bottom - height * y[0], 0, 1, &edge[3]))
    return 0;
  const Rect area{edge[2], edge[0], edge[3], edge[1]};
  return octx_reset_mapping(&area);
}

int user_coordinates(DrawStatement &s, int) {
  return octx_set_user_coords(s.args, &s.cursor, s.opcode);
}

// 12: markers keep their nominal size: every zoom level of the port is
// switched off around them and on again.
int marker(DrawStatement &s, int) {
  Point p;
  if (!octx_read_point(s.args, &s.cursor, &p)) return 0;
  Port *port = current_port;
  int levels = 0;
  while (port != nullptr && zoom_depth(port) >= 1) {
    zoom_pop_mapping(port);
    levels++;
  }
  const FillAttr &m = s.context->marker;
  const uint32_t word = color_spec_rgb(m.color) | (uint32_t{m.pattern} << MARKER_KIND_SHIFT);
  draw_marker(word, m.values[0], m.values[1], p.v, p.h);
  for (int i = 0; i < levels; i++)
    zoom_push_mapping(port, nullptr, nullptr, nullptr, nullptr, nullptr);
  return 1;
}

// 15 starts a polygon, 16 ends it; in 3D they start and stop recording
// the path.
int polygon_bracket(DrawStatement &s, int end) {
  if (s.context->is_3d) {
    end ? octx_path_stop() : octx_path_begin();
  } else {
    end ? dev_ops->end_polygon() : dev_ops->begin_polygon();
  }
  return 0;
}

int discard_path(DrawStatement &, int) {
  octx_path_begin();
  octx_path_stop();
  return 0;
}

// 18 and 19: variant 0 moves, 1 draws a line.
int pen_to(DrawStatement &s, int line) {
  Point p;
  if (!octx_read_point(s.args, &s.cursor, &p)) return 0;
  if (line) {
    dev_ops->line_to(p.v, p.h);
  } else {
    dev_ops->move_pen(p.v, p.h);
  }
  return 1;
}

int pen_to3(DrawStatement &s, int line) {
  Point3 p;
  if (!octx_read_point3(s.args, &s.cursor, &p)) return 0;
  if (line) {
    gfx_line_to(&p);
  } else {
    gfx_move_to(&p);
  }
  return 1;
}

// 22 and 23: variant 0 a control point, 1 a segment.
int curve(DrawStatement &s, int segment) {
  Point p;
  if (!octx_read_point(s.args, &s.cursor, &p)) return 0;
  if (segment) {
    spline_draw_segment(kCurvePieces, p.v, p.h);
  } else {
    spline_push_point(p.v, p.h);
  }
  return 1;
}

int curve3(DrawStatement &s, int segment) {
  Point3 p;
  if (!octx_read_point3(s.args, &s.cursor, &p)) return 0;
  if (segment) {
    spline_draw_segment3(kCurvePieces, p.v, p.h, p.depth);
  } else {
    spline_push_point3(p.v, p.h, p.depth);
  }
  return 1;
}

template <int (*DeviceOps::*Slot)(int32_t, int32_t, int32_t, int32_t, int16_t, int16_t)>
int shape(DrawStatement &s, int variant) {
  Rect r;
  if (!read_rect(s, &r)) return 0;
  (dev_ops->*Slot)(r.top, r.left, r.bottom, r.right, variant_fill(variant), variant_frame(variant));
  return 1;
}

int wedge(DrawStatement &s, int variant) {
  Rect r;
  int32_t start, sweep;
  if (!read_arc(s, &r, &start, &sweep)) return 0;
  dev_ops->wedge(r.top, r.left, r.bottom, r.right, start, sweep, variant_fill(variant),
                 variant_frame(variant));
  return 1;
}

// 35, 36 join the arc to the pen position; 54, 55 start a new piece.
int arc(DrawStatement &s, int connect) {
  Rect r;
  int32_t start, sweep;
  if (!read_arc(s, &r, &start, &sweep)) return 0;
  draw_arc_polyline(r.top, r.left, r.bottom, r.right, start, sweep, connect);
  return 1;
}

// A recorded 3D path with the context's pen, fill or both.
int path_face(DrawStatement &s, int variant, int one_sided) {
  const BoxAttr &shape = s.context->shape;
  const OctxPaint pen{shape.line.color.first, shape.line.color.second, shape.line.width};
  const OctxPaint fill{shape.color.first, shape.color.second, 0};
  return octx_path_draw(variant_frame(variant) ? &pen : nullptr,
                        variant_fill(variant) ? &fill : nullptr, one_sided);
}

// 40..42 (two-sided in 3D) and 56..58 (one-sided in 3D).
int polygon(DrawStatement &s, int variant) {
  if (s.context->is_3d) return path_face(s, variant, 0);
  dev_ops->polygon(variant_fill(variant), variant_frame(variant));
  return 1;
}
int face(DrawStatement &s, int variant) {
  if (s.context->is_3d) return path_face(s, variant, 1);
  return polygon(s, variant);
}

int push_clip(DrawStatement &s, int) {
  if (s.context->clip_depth >= OCTX_CLIP_DEPTH_MAX) return 0;
  s.context->clip_depth++;
  dev_ops->push_clip();
  return 0;
}

int pop_clip(DrawStatement &s, int) {
  if (s.context->clip_depth <= 0) return 0;
  s.context->clip_depth--;
  dev_ops->pop_clip();
  return 0;
}

// 45 clips to the rectangle, 46 excludes it, inside a pushed clip only.
int clip_rect(DrawStatement &s, int exclude) {
  Rect r;
  if (!read_rect(s, &r) || s.context->clip_depth <= 0) return 0;
  if (exclude) {
    dev_ops->exclude_rect(r.top, r.left, r.bottom, r.right);
  } else {
    dev_ops->clip_rect(r.top, r.left, r.bottom, r.right);
  }
  return 1;
}

int text(DrawStatement &s, int) {
  LenString buffer[PSTR_MAX_LEN + 2];
  if (!s.args->as_string(&s.cursor, buffer)) return 0;
  dev_ops->pstring(buffer);
  return 1;
}

int styled_frame(DrawStatement &s, int) {
  Rect r;
  if (!read_rect(s, &r)) return 0;
  const BorderStyle style = octx_border_style(&s.context->shape);
  dev_ops->styled_frame(&style, r.top, r.left, r.bottom, r.right);
  return 1;
}

// 53: the arrow is drawn in the coordinates around the context, so that
// its head keeps its size in twips.
int arrow(DrawStatement &s, int) {
  Point from, to;
  if (!octx_read_point(s.args, &s.cursor, &from) || !octx_read_point(s.args, &s.cursor, &to))
    return 0;
  gfx_map_point(gfx_local_mapping, &from);
  gfx_map_point(gfx_local_mapping, &to);
  gfx_mapping_on = 0;
  s.context->saved_arrow_size = current_arrow_size;
  gfx_draw_arrow(current_arrow_size, from.v, from.h, to.v, to.h);
  gfx_mapping_on = gfx_local_mapping != nullptr ? 1 : 0;
  return 1;
}

struct OpcodeRow {
  int (*run)(DrawStatement &s, int variant);
  int variant;
  Dimension dimension;
};

constexpr OpcodeRow kNothing = {nothing, 0, ANY};

// Indexed by opcode; stored in scripts: do not renumber.
constexpr OpcodeRow kOpcodes[DRAW_OPCODE_COUNT] = {
    {viewport, 0, ANY},                         // 0
    {user_coordinates, 0, ANY},                 // 1 2D, aspect kept
    {user_coordinates, 0, ANY},                 // 2 2D
    {user_coordinates, 0, ANY},                 // 3 3D, aspect kept
    {user_coordinates, 0, ANY},                 // 4 3D
    kNothing,                                   // 5
    kNothing,                                   // 6
    kNothing,                                   // 7
    kNothing,                                   // 8
    kNothing,                                   // 9
    kNothing,                                   // 10
    kNothing,                                   // 11
    {marker, 0, PLANE},                         // 12
    kNothing,                                   // 13
    kNothing,                                   // 14
    {polygon_bracket, 0, ANY},                  // 15
    {polygon_bracket, 1, ANY},                  // 16
    {discard_path, 0, SPACE},                   // 17
    {pen_to, 0, PLANE},                         // 18 move
    {pen_to, 1, PLANE},                         // 19 line
    {pen_to3, 0, SPACE},                        // 20 move
    {pen_to3, 1, SPACE},                        // 21 line
    {curve, 0, PLANE},                          // 22 control point
    {curve, 1, PLANE},                          // 23 segment
    {curve3, 0, SPACE},                         // 24 control point
    {curve3, 1, SPACE},                         // 25 segment
    {shape<&DeviceOps::rect>, 0, PLANE},        // 26 frame
    {shape<&DeviceOps::rect>, 1, PLANE},        // 27 fill
    {shape<&DeviceOps::rect>, 2, PLANE},        // 28 both
    {shape<&DeviceOps::round_rect>, 0, PLANE},  // 29
    {shape<&DeviceOps::round_rect>, 1, PLANE},  // 30
    {shape<&DeviceOps::round_rect>, 2, PLANE},  // 31
    {shape<&DeviceOps::oval>, 0, PLANE},        // 32
    {shape<&DeviceOps::oval>, 1, PLANE},        // 33
    {shape<&DeviceOps::oval>, 2, PLANE},        // 34
    {arc, 1, PLANE},                            // 35 joined
    {arc, 1, PLANE},                            // 36 joined
    {wedge, 0, PLANE},                          // 37
    {wedge, 1, PLANE},                          // 38
    {wedge, 2, PLANE},                          // 39
    {polygon, 0, ANY},                          // 40
    {polygon, 1, ANY},                          // 41
    {polygon, 2, ANY},                          // 42
    {push_clip, 0, ANY},                        // 43
    {pop_clip, 0, ANY},                         // 44
    {clip_rect, 0, PLANE},                      // 45
    {clip_rect, 1, PLANE},                      // 46 exclude
    kNothing,                                   // 47
    kNothing,                                   // 48
    kNothing,                                   // 49
    kNothing,                                   // 50
    {text, 0, ANY},                             // 51
    {styled_frame, 0, PLANE},                   // 52
    {arrow, 0, PLANE},                          // 53
    {arc, 0, PLANE},                            // 54 a new piece
    {arc, 0, PLANE},                            // 55 a new piece
    {face, 0, ANY},                             // 56
    {face, 1, ANY},                             // 57
    {face, 2, ANY},                             // 58
    {draw_statement_pictures, 0, PLANE},        // 59
    kNothing,                                   // 60
};

}  // namespace

int exec_graphics_command(const uint8_t *block, const SheetArgReaders *args) {
  OutputContext *context = current_output_context;
  if (context == nullptr || gfx_context_depth == 0) return 0;
  DrawStatement s{block, args, context, 0};
  s.opcode = s.args->raw_byte(&s.cursor);
  if (s.opcode >= DRAW_OPCODE_COUNT) return 0;
  const OpcodeRow &row = kOpcodes[s.opcode];
  if ((row.dimension == PLANE && context->is_3d) || (row.dimension == SPACE && !context->is_3d))
    return 0;
  return static_cast<int16_t>(row.run(s, row.variant));
}
