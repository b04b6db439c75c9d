// The three-dimensional frames: the bevelled button face, the sunken box
// and the etched groove, in the shades of the fill background.
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/styled_frame.h"
#include "graphics/styled_frame_impl.h"

namespace {

constexpr int32_t kShadePenTwips = 5;
constexpr int32_t kEtchPenTwips = 20;

void set_fill(const ShadePair &p) { dev_ops->set_fill(p.color, p.background); }

// The shapes of one frame, mirrored top for bottom across the middle row
// of its rectangle when the frame is drawn upside down.
struct Mirror {
  bool on;
  int32_t rows_sum;  // the rectangle's top + bottom
};

Mirror mirror_of(const Rect &r, bool upside_down) { return Mirror{upside_down, r.top + r.bottom}; }

Rect mirrored(const Mirror &m, const Rect &r) {
  if (!m.on) return r;
  return Rect{m.rows_sum - r.bottom, r.left, m.rows_sum - r.top, r.right};
}

void fill_band(const Mirror &m, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  const Rect r = mirrored(m, Rect{top, left, bottom, right});
  dev_ops->rect(r.top, r.left, r.bottom, r.right, 1, 0);
}

// Bands of width w along the top and the left in one shade, and the
// bottom and right bands in the other as one polygon, so the corners meet
// on the diagonal.
void bands(const Mirror &m, const Rect &r, int32_t w, const ShadePair &top_left,
           const ShadePair &bottom_right) {
  set_fill(top_left);
  fill_band(m, r.top, r.left, r.top + w, r.right);
  fill_band(m, r.top, r.left, r.bottom, r.left + w);
  dev_ops->set_pen(bottom_right.color, bottom_right.background, kShadePenTwips);
  set_fill(bottom_right);
  Point corners[] = {
      {r.bottom, r.left},       {r.bottom, r.right},         {r.top, r.right},
      {r.top + w, r.right - w}, {r.bottom - w, r.right - w}, {r.bottom - w, r.left + w}};
  if (m.on)
    for (Point &p : corners) p.v = m.rows_sum - p.v;
  frame_fill_polygon(corners, 6);
}

// A one-pixel sunken outline: dark at the left and top, light at the
// bottom and right.
void outline(const Mirror &m, const Rect &r, int32_t w, const ShadePair &dark,
             const ShadePair &light) {
  set_fill(dark);
  fill_band(m, r.top, r.left, r.bottom, r.left + w - 1);
  fill_band(m, r.top, r.left, r.top + w - 1, r.right);
  set_fill(light);
  fill_band(m, r.bottom - w + 1, r.left + w, r.bottom, r.right);
  fill_band(m, r.top, r.right - w + 1, r.bottom, r.right);
}

void fill_face(const BorderStyle &style, const Rect &r) {
  if (style.fill.flag == PATTERN_NONE) return;
  dev_ops->set_fill(frame_face(style), style.fill_background);
  frame_shape(false, r, 1, 0);
}

void draw_bevel(const Rect &rect, const ColorSpec fill[2], const ColorSpec line[2], bool pressed,
                bool outer, bool upside_down) {
  if (dev_ops == nullptr || current_port == nullptr) return;
  const Mirror m = mirror_of(rect, upside_down);
  Rect r = rect;
  const bool fills = fill[0].flag != PATTERN_NONE, lines = line[0].flag != PATTERN_NONE;
  const ShadePair dark = frame_dark(fill), light = frame_light(fill);
  dev_ops->set_fill(fill[0], fill[1]);
  if (outer) {
    if (fills) frame_shape(false, r, 1, 0);
    if (lines) outline(m, r, frame_small(1), dark, light);
    r = frame_inset(r, frame_small(3));
  }
  const int32_t w2 = frame_small(2);
  if (lines) bands(m, r, w2, pressed ? dark : light, pressed ? light : dark);
  if (!fills) return;
  if (pressed) {
    const bool colour = current_port->color_flag != 0;
    dev_ops->set_fill(colour ? ui_colors.background.color : COLOR_BLACK, fill[1]);
  } else {
    dev_ops->set_fill(fill[0], fill[1]);
  }
  frame_shape(false, frame_inset(r, w2), 1, 0);
}

}  // namespace

void gfx_draw_bevel_rect(const Rect *rect, const ColorSpec fill[2], const ColorSpec line[2],
                         int pressed, int outer) {
  if (rect != nullptr) draw_bevel(*rect, fill, line, pressed != 0, outer != 0, false);
}

void frame_draw_bevel(const BorderStyle &style, const Rect &r, bool upside_down) {
  const ColorSpec fill[2] = {style.fill, style.fill_background};
  const ColorSpec line[2] = {style.line, style.line_background};
  const uint8_t flags = border_flags(style);
  draw_bevel(r, fill, line, (flags & BORDER_FACE_OR_PRESSED) != 0, (flags & BORDER_OUTER) != 0,
             upside_down);
}

void frame_draw_sunken(const BorderStyle &style, const Rect &r, bool upside_down) {
  fill_face(style, r);
  if (style.line.flag == PATTERN_NONE) return;
  const ColorSpec fill[2] = {style.fill, style.fill_background};
  bands(mirror_of(r, upside_down), r, frame_fixed(20), frame_dark(fill), frame_light(fill));
}

void frame_draw_etched(const BorderStyle &style, const Rect &r, bool upside_down) {
  fill_face(style, r);
  if (style.line.flag == PATTERN_NONE) return;
  const ColorSpec fill[2] = {style.fill, style.fill_background};
  const int32_t s = frame_fixed(20);
  const ShadePair light = frame_light(fill), dark = frame_dark(fill);
  dev_ops->set_pen(light.color, light.background, kEtchPenTwips);
  frame_shape(false, r, 0, 1);
  frame_shape(false, frame_inset(r, s), 0, 1);
  dev_ops->set_pen(dark.color, dark.background, kEtchPenTwips);
  frame_shape(false,
              mirrored(mirror_of(r, upside_down), Rect{r.top, r.left, r.bottom - s, r.right - s}),
              0, 1);
}
