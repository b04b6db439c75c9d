// The value slider (type 5): a sunken track with a thumb of fixed length
// and, with divisions, major and minor ticks labelled with values. Its
// tail: reals value, minimum, maximum, step and range; divisions, minor
// ticks and the label format (tail[0..2]); the state byte.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "foundation/numtext.h"
#include "foundation/precondition.h"
#include "graphics/color_shade.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/styled_frame.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "objects/control_track.h"
#include "objects/slider.h"

namespace {

// These index reals. RANGE is kept beside MINIMUM and MAXIMUM and is not worked out here, so
// whoever sets the bounds must also store maximum minus minimum; offsets, labels and the value
// read back from the thumb all scale by it.
enum { VALUE, MINIMUM, MAXIMUM, STEP, RANGE };
enum { DIVISIONS, MINOR_TICKS, LABEL_FORMAT };
constexpr int32_t TICK_TWIPS = 200;
constexpr int32_t MINOR_TICK_TWIPS = 100;

// Carries the target offset to move_thumb, whose callback signature has no room for it. It must be
// set before the notifier runs.
int32_t requested_offset = -1;
// The value at the moment the thumb was grabbed, put back while a drag strays too far from the
// track.
double held_value = 0;

// Holds only after slider_layout has set the bit from the current content rectangle.
bool vertical(const ControlRecord *s) { return (s->tail_byte & SLIDER_VERTICAL) != 0; }
int32_t thumb_size() { return zoom_scale(30); }
bool empty_range(const ControlRecord *s) {
  return std::fabs(s->reals[RANGE]) <= TRACK_RANGE_EPSILON;
}

// Label widths and the font height are measured in the selected font, so this comes before
// measuring as well as before drawing.
void select_text_font(const ControlRecord *s) {
  if (dev_ops == nullptr || dev_ops->set_font == nullptr) return;
  const ControlFont &f = s->text_font;
  FontRequest request{};
  std::memcpy(&request.text_color, f.color, sizeof f.color);
  request.size = f.size;
  request.unused = f.unused;
  request.style = f.style_bits;
  request.name = f.font_name;
  dev_ops->set_font(&request);
}

void label_text(const ControlRecord *s, double value, LenString out[256]) {
  out[0] = 0;
  format_number(&value, out, static_cast<uint16_t>(s->tail[LABEL_FORMAT]), nullptr);
}

int32_t text_width(const LenString *text) {
  return dev_ops != nullptr && dev_ops->text_width != nullptr ? dev_ops->text_width(text) : 0;
}

// The half widths of the end labels, the wider label and the line height.
struct LabelRoom {
  int32_t min_half, max_half, widest, line;
};

// Without divisions every field stays 0 and the layouts reserve no label space. With divisions
// line is at least 1 for any height from 0 up, which lets lay_horizontal use it as the test for
// ticks.
LabelRoom label_room(const ControlRecord *s) {
  LabelRoom room{};
  if (s->tail[DIVISIONS] == 0) return room;
  select_text_font(s);
  LenString low[256], high[256];
  label_text(s, s->reals[MINIMUM], low);
  label_text(s, s->reals[MAXIMUM], high);
  int32_t lw = text_width(low), hw = text_width(high);
  room.min_half = lw / 2 + 1;
  room.max_half = hw / 2 + 1;
  room.widest = lw > hw ? lw : hw;
  int32_t height =
      dev_ops != nullptr && dev_ops->font_height != nullptr ? dev_ops->font_height() : 0;
  room.line = height + 1;
  return room;
}

int32_t max_of(int32_t a, int32_t b) { return a > b ? a : b; }

// The thumb's leading edge offset for a value: from the left, or from the
// top where the maximum is.
int32_t offset_of(const ControlRecord *s, double value) {
  // A vertical slider measures down from the maximum: with bounds 0 and 100, a value of 75 is
  // passed as a distance of 25 from 0, so the maximum gives offset 0.
  if (vertical(s)) return track_offset_of(s->reals[MAXIMUM] - value, 0, s->reals[RANGE], s->travel);
  return track_offset_of(value, s->reals[MINIMUM], s->reals[RANGE], s->travel);
}

void lay_horizontal(ControlRecord *s, const LabelRoom &room) {
  const int32_t *b = s->content_rect;
  int32_t(*p)[4] = s->part_rects;
  int32_t z2 = zoom_scale(2), half = thumb_size() / 2;
  // Each end keeps room for half of its label, and at least z2 because slider_draw widens the
  // sunken frame by z2 around the track.
  int32_t left = b[1] + max_of(z2, room.min_half), right = b[3] - max_of(z2, room.max_half);
  int32_t ticks_top = room.line != 0 ? b[2] - (track_px(TICK_TWIPS, true) + room.line) : b[2];
  // The tick area is inset by half a thumb so that the end ticks meet the thumb's centre at its
  // extremes. With a track from 10 to 210 and a thumb of 30, the ticks span 25 to 195 and the
  // travel is 170.
  track_set_rect(p[PART_VALUE], ticks_top, left + half, b[2], right - half);
  track_set_rect(p[PART_TRACK], b[0] + z2, left, ticks_top - z2, right);
  s->travel = right - left - thumb_size();
}

void lay_vertical(ControlRecord *s, const LabelRoom &room) {
  const int32_t *b = s->content_rect;
  int32_t(*p)[4] = s->part_rects;
  int32_t z2 = zoom_scale(2), half = thumb_size() / 2;
  // Labels stand beside the ticks here, so the ends need half a line height instead of half a
  // label width, and the widest label sets the column's width.
  int32_t top = b[0] + max_of(z2, room.line / 2), bottom = b[2] - max_of(z2, room.line / 2);
  int32_t ticks_right = room.widest != 0 ? b[1] + track_px(TICK_TWIPS, false) + room.widest : b[1];
  track_set_rect(p[PART_VALUE], top + half, b[1], bottom - half, ticks_right);
  track_refresh_shade(s);
  track_set_rect(p[PART_TRACK], top, ticks_right + z2, bottom, b[3] - z2);
  s->travel = bottom - top - thumb_size();
}

// The thumb at `offset` into the track, the page areas beside it.
void place_thumb(ControlRecord *s, int32_t offset) {
  int32_t(*p)[4] = s->part_rects;
  // Rectangles run top, left, bottom, right, so l and t index the leading and trailing edge along
  // the slider: 0 and 2 when vertical, else 1 and 3.
  int l = vertical(s) ? 0 : 1, t = vertical(s) ? 2 : 3;
  for (int part : {PART_THUMB, PART_PAGE_BACK, PART_PAGE_AHEAD})
    for (int i = 0; i < 4; i++) p[part][i] = p[PART_TRACK][i];
  // With a horizontal track from 10 to 210, offset 50 and a thumb of 30, the thumb spans 60 to 90,
  // the page areas 10 to 60 and 90 to 210. The edges across the slider stay those of the track.
  p[PART_THUMB][l] = p[PART_TRACK][l] + offset;
  p[PART_THUMB][t] = p[PART_THUMB][l] + thumb_size();
  p[PART_PAGE_BACK][t] = p[PART_THUMB][l];
  p[PART_PAGE_AHEAD][l] = p[PART_THUMB][t];
}

// The value the thumb's place stands for.
double value_of_thumb(const ControlRecord *s) {
  const int32_t(*p)[4] = s->part_rects;
  // The inverse of offset_of. It divides by travel, so callers must first rule out a travel of 0.
  // With travel 170, offset 85 and bounds 0 and 100 the value is 50.
  if (vertical(s))
    return s->reals[MAXIMUM] - (p[PART_THUMB][0] - p[PART_TRACK][0]) * s->reals[RANGE] / s->travel;
  return (p[PART_THUMB][1] - p[PART_TRACK][1]) * s->reals[RANGE] / s->travel + s->reals[MINIMUM];
}

int move_thumb(ControlRecord *s, const int32_t *) {
  // Laying out again puts the thumb where the old value has it, within the bounds in force during
  // the callback; track_move_thumb then starts from there.
  slider_layout(s);
  track_move_thumb(s, requested_offset, thumb_size(), vertical(s));
  return 0;
}

// Moves the thumb to `offset` (drawn through the notifier) and takes the
// value it stands for.
void thumb_to(ControlRecord *s, int32_t offset, ControlDrawHook notifier) {
  if (offset < 0) offset = 0;
  if (offset > s->travel) offset = s->travel;
  requested_offset = offset;
  // The value must still be the old one here, since move_thumb lays the thumb out from it. The new
  // place and value follow afterwards, and so are set even without a notifier.
  if (notifier != nullptr) notifier(move_thumb, s);
  place_thumb(s, offset);
  s->reals[VALUE] = value_of_thumb(s);
}

int32_t pointer_along(const ControlRecord *s, int32_t v, int32_t h) { return vertical(s) ? v : h; }
int32_t track_lead(const ControlRecord *s) {
  return s->part_rects[PART_TRACK][vertical(s) ? 0 : 1];
}

void draw_line(int32_t v1, int32_t h1, int32_t v2, int32_t h2) {
  if (dev_ops->move_pen == nullptr || dev_ops->line_to == nullptr) return;
  dev_ops->move_pen(v1, h1);
  dev_ops->line_to(v2, h2);
}

int32_t rounded(double x) { return static_cast<int32_t>(x + 0.5); }

void draw_minor_ticks(const ControlRecord *s, int32_t prev, int32_t cur) {
  int m = s->tail[MINOR_TICKS];
  const int32_t *area = s->part_rects[PART_VALUE];
  for (int j = 0; m > 0 && j <= m; j++) {
    // The count is of gaps, not of marks: from 20 to 60 with 4 gaps the ticks fall at 20, 30, 40,
    // 50 and 60, the outer two on the major ticks.
    int32_t at = rounded(prev + j * static_cast<double>(cur - prev) / m);
    if (vertical(s))
      draw_line(at, area[3] - track_px(MINOR_TICK_TWIPS, false), at, area[3]);
    else
      draw_line(area[0], at, area[0] + track_px(MINOR_TICK_TWIPS, true), at);
  }
}

void draw_ticks(const ControlRecord *s) {
  int n = s->tail[DIVISIONS];
  const int32_t *area = s->part_rects[PART_VALUE];
  double range = s->reals[RANGE];
  int32_t prev = 0;
  // n divisions give n + 1 labelled ticks: a minimum of 0, a range of 100 and 4 divisions give 0,
  // 25, 50, 75 and 100, counted down from the maximum when vertical.
  for (int i = 0; n > 0 && i <= n; i++) {
    LenString label[256];
    int32_t at;
    if (vertical(s)) {
      at = rounded(area[0] + i * static_cast<double>(area[2] - area[0]) / n);
      int32_t x1 = area[3] - track_px(TICK_TWIPS, false);
      label_text(s, s->reals[MAXIMUM] - i * range / n, label);
      if (dev_ops->text_aligned != nullptr) dev_ops->text_aligned(at, x1, label, 6);
      draw_line(at, x1, at, area[3]);
    } else {
      at = rounded(area[1] + i * static_cast<double>(area[3] - area[1]) / n);
      int32_t below = area[0] + track_px(TICK_TWIPS, true);
      label_text(s, s->reals[MINIMUM] + i * range / n, label);
      if (dev_ops->text_aligned != nullptr) dev_ops->text_aligned(below, at, label, 9);
      draw_line(area[0], at, below, at);
    }
    // Minor ticks fill the gap back to the previous major tick, which the first one lacks.
    if (i >= 1) draw_minor_ticks(s, prev, at);
    prev = at;
  }
}

// The groove across the thumb: a dark strip beside a light one.
void draw_groove(const ControlRecord *s, const int32_t *t) {
  int32_t z1 = zoom_scale(1);
  bool colour = current_port != nullptr && current_port->color_flag != 0;
  uint32_t rgb = color_spec_rgb(s->frame_style.fill_background);
  for (int light = 0; light < 2; light++) {
    ColorSpec c = colour ? color_shade_pixel(rgb, light ? SHADE_LIGHT : SHADE_DARK)
                         : (light ? COLOR_WHITE : COLOR_BLACK);
    c.flag = colour || light ? PATTERN_SOLID : 4;
    dev_ops->set_fill(c, light ? c : COLOR_WHITE);
    if (vertical(s)) {
      // The strips meet at the thumb's middle: for edges 60 and 90 with z1 at 1, the dark one
      // covers 74 to 75 and the light one 75 to 76.
      int32_t m = (t[0] + t[2]) / 2 - z1 + light * z1;
      dev_ops->rect(m, t[1] + zoom_scale(2), m + z1, t[3] - zoom_scale(2), 1, 0);
    } else {
      int32_t m = (t[1] + t[3]) / 2 - z1 + light * z1;
      dev_ops->rect(t[0] + zoom_scale(2), m, t[2] - zoom_scale(2), m + z1, 1, 0);
    }
  }
}

void draw_thumb(ControlRecord *s) {
  const int32_t *t = s->part_rects[PART_THUMB];
  const ColorSpec line[2] = {s->frame_style.line, s->frame_style.line_background};
  ColorSpec fill[2] = {s->frame_style.fill_background, s->frame_style.fill_background};
  // The frame style's own pattern is overridden so that the face is filled solid.
  fill[0].flag = fill[1].flag = PATTERN_SOLID;
  const Rect face{t[0], t[1], t[2], t[3]};
  gfx_draw_bevel_rect(&face, fill, line, 0, 0);
  int32_t z2 = zoom_scale(2);
  dev_ops->set_fill(fill[0], fill[1]);
  dev_ops->rect(t[0] + z2, t[1] + z2, t[2] - z2, t[3] - z2, 1, 0);
  draw_groove(s, t);
  // Comes last, as the face and groove would paint over the focus frame.
  if (s->active_state) ctl_draw_focus_frame(s, t[0] + z2, t[1] + z2, t[2] - z2, t[3] - z2, 1);
}

}  // namespace

// Rebuilds orientation, part rectangles and travel from the content rectangle and the value.
// Drawing, press and motion each call it first, so they need no earlier layout.
void slider_layout(ControlRecord *s) {
  PRECONDITION(s != nullptr);
  const int32_t *b = s->content_rect;
  // Only a width greater than the height makes it horizontal; a square slider is vertical. The bit
  // must be set before vertical() is asked by anything below.
  bool tall = !(b[3] - b[1] > b[2] - b[0]);
  s->tail_byte =
      static_cast<uint8_t>(tall ? s->tail_byte | SLIDER_VERTICAL : s->tail_byte & ~SLIDER_VERTICAL);
  LabelRoom room = label_room(s);
  if (tall)
    lay_vertical(s, room);
  else
    lay_horizontal(s, room);
  // A track too short for the thumb moves nothing: it rests at the start.
  if (s->travel < 0) s->travel = 0;
  place_thumb(s, empty_range(s) || s->travel == 0 ? 0 : offset_of(s, s->reals[VALUE]));
}

void slider_draw(ControlRecord *s) {
  slider_layout(s);
  // Checked after the layout, so the part rectangles are current even when nothing can be drawn.
  if (dev_ops == nullptr || dev_ops->rect == nullptr || dev_ops->set_fill == nullptr) return;
  select_text_font(s);
  if (dev_ops->set_pen != nullptr)
    dev_ops->set_pen(s->frame_style.line, s->frame_style.line_background,
                     s->frame_style.line_width);
  draw_ticks(s);
  const int32_t *t = s->part_rects[PART_TRACK];
  int32_t z2 = zoom_scale(2);
  const ColorSpec line[2] = {s->frame_style.line, s->frame_style.line_background};
  const ColorSpec fill[2] = {s->frame_style.fill, s->frame_style.fill_background};
  const Rect sunken{t[0] - z2, t[1] - z2, t[2] + z2, t[3] + z2};
  gfx_draw_bevel_rect(&sunken, fill, line, 1, 0);
  track_fill_trough(s, t[0], t[1], t[2], t[3]);
  draw_thumb(s);
}

// A press on the thumb starts a drag and leaves the value alone. Elsewhere the thumb jumps to
// centre on the pointer, and no drag begins: with the track at 10 and a thumb of 30, a press at
// 110 asks for offset 85.
void slider_press(ControlRecord *s, int32_t v, int32_t h, int, ControlDrawHook notifier) {
  slider_layout(s);
  if (empty_range(s) || s->travel <= 0) return;
  const int32_t *t = s->part_rects[PART_THUMB];
  if (v >= t[0] && v <= t[2] && h >= t[1] && h <= t[3]) {
    s->tail_byte |= SLIDER_DRAGGING;
    held_value = s->reals[VALUE];
    // Remembers where in the thumb it was grabbed, so that it does not jump when the first motion
    // arrives.
    s->grab_offset = vertical(s) ? v - t[0] : h - t[1];
    return;
  }
  thumb_to(s, pointer_along(s, v, h) - thumb_size() / 2 - track_lead(s), notifier);
}

void slider_motion(ControlRecord *s, int32_t v, int32_t h, int modifiers,
                   ControlDrawHook notifier) {
  slider_layout(s);
  if (empty_range(s) || s->travel <= 0 || !(s->tail_byte & SLIDER_DRAGGING) || (modifiers & 0x20))
    return;
  if (track_pointer_near(s, v, h)) {
    thumb_to(s, pointer_along(s, v, h) - s->grab_offset - track_lead(s), notifier);
    return;
  }
  // Too far from the track, the held value returns but the drag goes on, so coming near again
  // resumes it. The value is reset after the notifier because move_thumb starts from the old one.
  requested_offset = offset_of(s, held_value);
  if (notifier != nullptr) notifier(move_thumb, s);
  s->reals[VALUE] = held_value;
}

void slider_release(ControlRecord *s, int32_t, int32_t, int, ControlDrawHook) {
  // The value needs no work here: each motion has already stored it.
  s->tail_byte &= static_cast<uint8_t>(~SLIDER_DRAGGING);
}
