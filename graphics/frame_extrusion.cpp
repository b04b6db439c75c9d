// A solid extrusion: the frame seems to stand out of the page, its shadow
// rectangle joined to it by side faces and two edges.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/styled_frame_impl.h"
#include "graphics/units.h"

namespace {

struct Pull {
  int32_t k, j, u;  // across, down, and in both directions
};

int32_t join_pen_twips(const BorderStyle &style, const Extrusion &e, double d) {
  if (!e.rounded) return style.line_width;
  if (border_kind(style) == BORDER_KIND_NONE) return 0;
  const double longest = std::max(std::abs(e.oh), std::abs(e.ov));
  const auto pixels = static_cast<int32_t>(longest * e.line / d + 1.0);
  return pixels_to_twips(current_port->zoomed_resolution_x, pixels);
}

// Finds how far the joining points move in from the corners. Unmapped, a line of 5 gives u = 4. On
// rounded frames k and j lead to where the slanted edge touches the corner arc: corners of 40 by
// 40 with oh 30, ov 40 and d 50 give k = 20 - 17 = 3 and j = 20 - 13 = 7.
Pull pull_of(const Extrusion &e, double d) {
  Pull p{0, 0, 0};
  if (e.mapped)
    p.u = e.line >= 20 ? e.line - 20 : 0;
  else
    p.u = e.line > 0 ? e.line - 1 : 0;
  if (e.rounded) {
    const int32_t rw = e.corner_w / 2, rh = e.corner_h / 2;
    p.k = rw - static_cast<int32_t>(rw * std::abs(e.ov) / d + 1.5);
    p.j = rh - static_cast<int32_t>(rh * std::abs(e.oh) / d + 1.5);
  }
  return p;
}

// The side face over the diagonal the shadow direction exposes, each
// corner pulled toward the inside.
void side_face(const Extrusion &e, const Pull &p) {
  const Rect &f = e.frame, &s = e.shadow;
  const int32_t in_h = p.k + p.u, in_v = p.j + p.u;
  std::array<Point, 4> q;
  // Both branches run along the frame's diagonal and come back along the shadow's in reverse
  // order, so the four-sided outline does not cross itself.
  if ((e.oh < 0) == (e.ov < 0))  // bottom-left and top-right
    q = {Point{f.bottom - in_v, f.left + in_h}, Point{f.top + in_v, f.right - in_h},
         Point{s.top + in_v, s.right - in_h}, Point{s.bottom - in_v, s.left + in_h}};
  else  // top-left and bottom-right
    q = {Point{f.top + in_v, f.left + in_h}, Point{f.bottom - in_v, f.right - in_h},
         Point{s.bottom - in_v, s.right - in_h}, Point{s.top + in_v, s.left + in_h}};
  frame_fill_polygon(q.data(), 4);
}

// The two joining edges: from and to of the first, from and to of the
// second, as {v, h}.
std::array<Point, 4> joining_edges(const Extrusion &e, const Pull &p) {
  const Rect &f = e.frame, &s = e.shadow;
  const int32_t k = p.k, j = p.j, l = e.line, u = p.u;
  const bool same_sign = (e.oh < 0) == (e.ov < 0);
  // Square frames need only know whether the offsets have equal signs. Rounded ones take a case
  // for each pair of signs, since their one and two pixel corrections differ.
  if (!e.rounded && same_sign)
    return {Point{f.bottom - u + 1, f.left + 1}, Point{s.bottom - u + 1, s.left},
            Point{f.top, f.right - u - 1}, Point{s.top + 1, s.right - u - 1}};
  if (!e.rounded)
    return {Point{f.top + u - 1, f.left}, Point{s.top, s.left + u + 1},
            Point{f.bottom, f.right - u - 1}, Point{s.bottom - u + 1, s.right}};
  if (e.oh < 0 && e.ov < 0)
    return {Point{f.bottom - j - l, f.left + k}, Point{s.bottom - j - l, s.left + k},
            Point{f.top + j, f.right - k - l + 1}, Point{s.top + j, s.right - k - l}};
  if (e.oh < 0)
    return {Point{f.top + j + 1, f.left + k + l}, Point{s.top + j, s.left + k + l},
            Point{f.bottom - j - l, f.right - k - 2}, Point{s.bottom - j - l, s.right - k}};
  if (e.ov < 0)
    return {Point{f.top + j + 1, f.left + k + l - 1}, Point{s.top + j + 1, s.left + k + l - 1},
            Point{f.bottom - j - l + 1, f.right - k}, Point{s.bottom - j - l + 1, s.right - k - 2}};
  // Both offsets are positive here, as zero offsets never reach join.
  return {Point{f.bottom - j - l + 1, f.left + k + 1}, Point{s.bottom - j - l + 1, s.left + k},
          Point{f.top + j + 1, f.right - k - l}, Point{s.top + j, s.right - k - l}};
}

// Divides by d further down, so it must not be called with both offsets zero.
void join(const BorderStyle &style, const Extrusion &e) {
  const double d = std::sqrt(double(e.oh) * e.oh + double(e.ov) * e.ov);
  dev_ops->set_pen(style.line, style.line_background, join_pen_twips(style, e, d));
  // Keeps the face and edges off the shadow's interior, while the band of e.thickness along its
  // border stays open for the edges to meet it.
  frame_exclude(e.rounded, frame_inset(e.shadow, e.thickness));
  const Pull p = pull_of(e, d);
  // No fill is set here: the face takes the one the shadow was just painted with.
  if (style.shadow.flag != PATTERN_NONE) side_face(e, p);
  if (border_kind(style) == BORDER_KIND_NONE) return;
  const std::array<Point, 4> edges = joining_edges(e, p);
  for (int i = 0; i < 4; i += 2) {
    dev_ops->move_pen(edges[i].v, edges[i].h);
    dev_ops->line_to(edges[i + 1].v, edges[i + 1].h);
  }
}

}  // namespace

// The caller sets the pen and fill for the shadow beforehand, as it is drawn before any set_pen
// here.
void frame_draw_extrusion(const BorderStyle &style, const Extrusion &e) {
  const bool lines = border_kind(style) != BORDER_KIND_NONE;
  dev_ops->push_clip();
  // An unfilled frame is not excluded, so the shadow shows through it.
  if (e.fills) frame_exclude(e.rounded, e.frame);
  frame_shape(e.rounded, e.shadow, style.shadow.flag != PATTERN_NONE, lines);
  // With either offset zero, only the shadow rectangle is drawn.
  if (e.oh != 0 && e.ov != 0) join(style, e);
  // join may have left a narrower or wider pen, so the style's width is put back.
  dev_ops->set_pen(style.line, style.line_background, style.line_width);
  dev_ops->pop_clip();
}
