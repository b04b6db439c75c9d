// Text lying in a face of the 3D box (slot 12): the text's box in the
// face, then either the device's transformed text along its projected
// baseline and slant, or the glyph bitmap mapped onto the projected face
// run by run.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/fixed_trig.h"
#include "foundation/pstring.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/glyph_bitmap.h"
#include "graphics/port.h"
#include "graphics/turned_text.h"
#include "graphics/turned_text_impl.h"

namespace {

// Font metrics are measured at 12 points in twips: 1440 x 12.
constexpr int64_t kMetricUnit = 17280;
// The glyph bitmap's size: at least this when the face's edges vanish,
// at most the largest size.
constexpr int32_t kVanishedSize = 5;
constexpr int32_t kLargestSize = 255;
constexpr int32_t kFullTurn = 3600, kQuarterTurn = 900;

int32_t &component(Point3 &p, int axis) {
  return axis == TEXT_AXIS_X ? p.h : axis == TEXT_AXIS_Y ? p.v : p.depth;
}
int32_t component(const Point3 &p, int axis) {
  Point3 copy = p;
  return component(copy, axis);
}

int32_t scaled(int64_t metric, int32_t size) {
  return static_cast<int32_t>(metric * size / kMetricUnit);
}

// The text's box in the face: C0 and C1 on its bottom edge, C2 and C3 on
// its top edge, C0 and C2 at the start of the text. A box placed by its
// baseline (transformed text) drops the descent below the anchor.
struct PlaneBox {
  Point3 corner[4];
  int text_axis, up_axis;
  int32_t width, height;
};

PlaneBox plane_box(const TurnedText &t, const PlaneTextFont &font, bool by_baseline) {
  PlaneBox box{};
  const int a = t.text_axis, b = t.up_axis;
  box.text_axis = a;
  box.up_axis = b;
  const int32_t w = font.width;
  const int32_t h = scaled(int64_t{font.ascent} + font.descent, font.size);
  const int32_t m = scaled(font.ascent, font.size);
  box.width = w;
  box.height = h;
  const int32_t dx = t.flags & TURNED_END ? w : t.flags & TURNED_CENTRE ? w / 2 : 0;
  const int32_t o = t.flags & TURNED_ASCENT ? m : t.flags & TURNED_HALF_ASCENT ? m / 2 : 0;
  const int32_t drop = by_baseline ? scaled(font.descent, font.size) : 0;
  for (Point3 &c : box.corner) c = t.anchor;
  const int32_t along = component(t.anchor, a), up = component(t.anchor, b);
  // Along the y axis the text runs downwards from its anchor.
  const int32_t start = a == TEXT_AXIS_Y ? along + dx : along - dx;
  const int32_t end = a == TEXT_AXIS_Y ? start - w : start + w;
  // Standing on the x axis of a z-axis text, the box hangs the other way.
  const bool hanging = a == TEXT_AXIS_Z && b == TEXT_AXIS_X;
  const int32_t top = hanging ? up + o - m : up - o + m;
  const int32_t bottom = hanging ? top + h - drop : top - h + drop;
  component(box.corner[0], a) = component(box.corner[2], a) = start;
  component(box.corner[1], a) = component(box.corner[3], a) = end;
  component(box.corner[0], b) = component(box.corner[1], b) = bottom;
  component(box.corner[2], b) = component(box.corner[3], b) = top;
  return box;
}

Point midpoint(const Point3 &a, const Point3 &b) { return Point{(a.v + b.v) / 2, (a.h + b.h) / 2}; }

Point mapped(Point p) {
  if (gfx_local_mapping == nullptr) return p;
  return Point{gfx_map_y(gfx_local_mapping, p.v), gfx_map_x(gfx_local_mapping, p.h)};
}

double distance(Point a, Point b) {
  return std::hypot(static_cast<double>(b.h) - a.h, static_cast<double>(b.v) - a.v);
}

// The angle from a to b in tenths of a degree, counter-clockwise, y up.
int32_t angle_between(Point a, Point b) {
  return angle_of_vector(static_cast<double>(b.v) - a.v, static_cast<double>(b.h) - a.h);
}

int32_t turn_into_range(int32_t angle) {
  while (angle < 0) angle += kFullTurn;
  while (angle >= kFullTurn) angle -= kFullTurn;
  return angle;
}

// The device's own transformed text along the projected baseline, slanted
// as the projected up edge leans.
int draw_transformed(const TurnedText &t, const PlaneBox &box, const PlaneProjection &projection) {
  const TurnedRealDevice saved = turned_real_enter(current_port);
  Point3 c[4];
  for (int i = 0; i < 4; i++) {
    c[i] = box.corner[i];
    projection.project(&c[i]);
  }
  const Point p = midpoint(c[0], c[2]), q = midpoint(c[1], c[3]);
  const Point r = midpoint(c[0], c[1]), s = midpoint(c[2], c[3]);
  const Point half{(s.v - r.v) / 2, (s.h - r.h) / 2};
  const int32_t angle = angle_between(p, q);
  const int32_t slant = turn_into_range(angle_between(r, s) - angle - kQuarterTurn);
  const Point c0 = mapped(Point{p.v - half.v, p.h - half.h});
  const Point c1 = mapped(Point{q.v - half.v, q.h - half.h});
  const Point c2 = mapped(Point{p.v + half.v, p.h + half.h});
  const int32_t width = dev_ops->text_width(t.text), ascent = dev_ops->font_ascent();
  int result = 0;
  if (width > 0 && ascent > 0) {
    char text[PSTR_MAX_LEN + 1];
    result = dev_ops->text_transformed(pstr_to_c_buf(t.text, text), c0, distance(c0, c1) / width,
                                       distance(c0, c2) / ascent, angle, slant);
  }
  turned_real_leave(saved);
  return result;
}

// The glyph size the face's projected edges give: the longer of the two
// up edges, 5 for an edge that vanished, at most 255.
int32_t face_size(const Point3 d[4]) {
  auto edge = [](const Point3 &a, const Point3 &b) {
    if (a.v == b.v && a.h == b.h) return kVanishedSize;
    return static_cast<int32_t>(std::min(distance(Point{a.v, a.h}, Point{b.v, b.h}) + 0.5, 1e9));
  };
  return std::min(std::max(edge(d[0], d[2]), edge(d[1], d[3])), kLargestSize);
}

// Renders the text in the port's font at `size` (slot 45), and selects the
// port's font again.
int render_at_size(const LenString *text, int32_t size, GlyphBitmap *glyphs) {
  Port *port = current_port;
  LenString name[PSTR_MAX_LEN + 2] = {0};
  if (port->font_name != nullptr) std::memcpy(name, port->font_name, port->font_name[0] + 1u);
  FontRequest own{port->text_color, port->font_size, 0, port->font_style, name};
  FontRequest sized = own;
  sized.size = static_cast<int16_t>(size);
  dev_ops->set_font(&sized);
  const int made = dev_ops->text_to_bitmap(glyphs, text);
  dev_ops->set_font(&own);
  return made;
}

// The glyph bitmap laid onto the projected face: each run of set pixels,
// replicated `rep` times down and across, becomes a line between the
// projections of its two ends on the face.
struct FaceRaster {
  const PlaneBox *box;
  const PlaneProjection *projection;
  int32_t rep;
  int64_t gw, gh;       // the replicated glyph's last column and row (at least 1)
  int32_t along, down;  // the signs from C2 toward C3 and toward C0
  Point origin;         // the output bitmap's top-left corner
};

Point face_point(const FaceRaster &f, int64_t a, int64_t c) {
  Point3 p = f.box->corner[2];
  component(p, f.box->text_axis) += static_cast<int32_t>(f.along * a);
  component(p, f.box->up_axis) += static_cast<int32_t>(f.down * c);
  f.projection->map(&p);
  return Point{p.v - f.origin.v, p.h - f.origin.h};
}

void raster_run(const FaceRaster &f, GlyphBitmap *out, int32_t row, int32_t first, int32_t end) {
  const int64_t r = f.rep, w = f.box->width, h = f.box->height;
  const int64_t a0 = (f.gw / 2 + r * first * w) / f.gw;
  const int64_t a1 = (f.gw / 2 + (r * end - 1) * w) / f.gw;
  for (int64_t j = 0; j < r; j++) {
    const int64_t c = (f.gh / 2 + h * (j + r * row)) / f.gh;
    const Point p0 = face_point(f, a0, c);
    if (a0 == a1) {
      glyph_bitmap_set(out, p0.h, p0.v);
      continue;
    }
    const Point p1 = face_point(f, a1, c);
    glyph_bitmap_line(out, p0.h, p0.v, p1.h, p1.v);
  }
}

void raster_glyphs(const FaceRaster &f, const GlyphBitmap &glyphs, GlyphBitmap *out) {
  for (int32_t y = 0; y < glyphs.rows; y++) {
    int32_t x = 0;
    while (x < glyphs.width) {
      if (!glyph_bitmap_pixel(&glyphs, x, y)) {
        x++;
        continue;
      }
      const int32_t first = x;
      while (x < glyphs.width && glyph_bitmap_pixel(&glyphs, x, y)) x++;
      raster_run(f, out, y, first, x);
    }
  }
}

int32_t sign_of(int32_t from, int32_t to) { return to < from ? -1 : 1; }

int draw_bitmap_face(const TurnedText &t, const PlaneBox &box, const PlaneProjection &projection) {
  Point3 d[4];
  for (int i = 0; i < 4; i++) {
    d[i] = box.corner[i];
    projection.map(&d[i]);
  }
  GlyphBitmap glyphs{}, out{};
  int result = 0;
  if (render_at_size(t.text, face_size(d), &glyphs) && glyphs.rows > 0 && glyphs.width > 0) {
    Rect bounds{d[0].v, d[0].h, d[0].v, d[0].h};
    for (const Point3 &p : d) {
      bounds = Rect{std::min(bounds.top, p.v), std::min(bounds.left, p.h),
                    std::max(bounds.bottom, p.v), std::max(bounds.right, p.h)};
    }
    const int64_t rep = (face_size(d) + glyphs.rows - 1) / glyphs.rows;
    FaceRaster f{
        &box,
        &projection,
        static_cast<int32_t>(rep),
        std::max<int64_t>(rep * glyphs.width - 1, 1),
        std::max<int64_t>(rep * glyphs.rows - 1, 1),
        sign_of(component(box.corner[2], box.text_axis), component(box.corner[3], box.text_axis)),
        sign_of(component(box.corner[2], box.up_axis), component(box.corner[0], box.up_axis)),
        Point{bounds.top, bounds.left}};
    if (glyph_bitmap_alloc(&out, int64_t{bounds.right} - bounds.left + 2,
                           int64_t{bounds.bottom} - bounds.top + 2)) {
      raster_glyphs(f, glyphs, &out);
      const Point at{bounds.top, bounds.left};
      result = dev_ops->draw_bitmap(&out, &at);
    }
  }
  glyph_bitmap_free(&glyphs);
  glyph_bitmap_free(&out);
  return result;
}

bool valid_axes(const TurnedText &t) {
  auto valid = [](int axis) { return axis >= TEXT_AXIS_X && axis <= TEXT_AXIS_Z; };
  return valid(t.text_axis) && valid(t.up_axis) && t.text_axis != t.up_axis;
}

}  // namespace

int turned_text_in_plane(const TurnedText *text, const PlaneTextFont &font,
                         const PlaneProjection &projection) {
  if (text == nullptr || text->text == nullptr || text->text[0] == 0 || !valid_axes(*text) ||
      current_port == nullptr || dev_ops == nullptr)
    return 0;
  if (turned_can_transform())
    return draw_transformed(*text, plane_box(*text, font, true), projection);
  if (turned_has_bitmaps())
    return draw_bitmap_face(*text, plane_box(*text, font, false), projection);
  return 0;
}
