// The PostScript table: ports, pens, colours, lines, rectangles and the
// clip stack. Shapes with curves are in ps_shapes.cpp.
#include "print/ps_device.h"

#include <cmath>
#include <cstring>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/gfx_polyline.h"
#include "graphics/gfx_state.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_port.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"
#include "print/ps_output.h"
#include "print/ps_picture.h"
#include "print/ps_text.h"

// Fills the PostScript entry of the device tables with functions that turn drawing calls into
// short operator lines sent through ps_out. Pen and fill are only stored in the port;
// ps_set_colour and ps_set_line_width write them when something paints and they differ from the
// tracker, which mirrors the state of the output. A painting function calls ps_set_colour before
// its path, which decides between plain colour and pattern, and ps_finish_paint after it, which
// acts on that decision. Clip levels are put off in the same way, so a level in which nothing is
// painted leaves no output.
double ps_page_scale = 1.0;

namespace {

constexpr size_t kFontNameBytes = 256;
constexpr ColorSpec kAllOnes{0xff, 0xff, 0xff, 0xff};

bool is_black(ColorSpec c) { return color_spec_rgb(c) == 0; }
bool is_white(ColorSpec c) { return color_spec_rgb(c) == 0xffffff; }

// The weights add up to 1, so white gives 1.0, black 0.0 and pure red 0.30.
double grey_of(ColorSpec c) { return (0.30 * c.red + 0.59 * c.green + 0.11 * c.blue) / 255.0; }

// The plain colour a pair paints, or false when it needs the pattern fill.
bool plain_colour(ColorSpec c1, ColorSpec c2, ColorSpec *out) {
  // The pattern number comes from the first colour alone. Number 4 in black on white ends as a
  // plain grey, while the same number in red on white passes no test and returns false with *out
  // untouched.
  const int k = color_spec_pattern(c1);
  const bool black_on_white = (is_black(c1) && is_white(c2)) || (is_white(c1) && is_black(c2));
  const bool colour_port = current_port != nullptr && current_port->color_flag != 0;
  if (k == PATTERN_SOLID)
    *out = c1;
  else if (k == PATTERN_EMPTY)
    *out = c2;
  else if (color_spec_rgb(c1) == color_spec_rgb(c2))
    *out = c1;  // any pattern in one colour on itself paints that colour
  else if (k == 23 && black_on_white)
    *out = color_spec(0xbfbfbf, 1);
  else if (k == 4 && black_on_white)
    *out = colour_port ? color_spec(0x7f7f7f, 1) : color_spec(0x808080, 1);
  else if (k == 3 && black_on_white)
    *out = color_spec(0x404040, 1);
  else
    return false;
  return true;
}

int ps_set_port(Port *port);

int ps_open_port(Port *port) {
  if (port == nullptr) return device_tables[DEVICE_SCREEN].open_port(port);
  // Zero in these fields means not set yet. The vertical resolution is not tested by itself: it is
  // replaced whenever the horizontal one is 0.
  if (port->zoom_percent == 0) port->zoom_percent = 100;
  if (port->resolution_x == 0) {
    port->resolution_x = xdisplay.dpi_x > 0 ? xdisplay.dpi_x : 72;
    port->resolution_y = xdisplay.dpi_y > 0 ? xdisplay.dpi_y : 72;
  }
  // The buffer is allocated once and kept when the port is opened again. A failure returns before
  // the port is made current.
  if (port->font_name == nullptr) {
    port->font_name = static_cast<LenString *>(mem_alloc_zero(kFontNameBytes));
    if (port->font_name == nullptr) return 0;
  }
  port->font_name[0] = 0;
  dev_ops->set_port(port);
  // Adding 50 before the division rounds to the nearest whole: 72 dpi at 33 percent is 2376, and
  // 2426 / 100 gives 24 instead of 23.
  port->zoomed_resolution_x = (port->zoom_percent * port->resolution_x + 50) / 100;
  port->zoomed_resolution_y = (port->zoom_percent * port->resolution_y + 50) / 100;
  // The clip is kept in port coordinates, without the origin; ps_clip_rect adds the origin only to
  // the box it writes.
  ps_device()->clip = port->view;
  return 1;
}

int ps_set_port(Port *port) {
  if (port == nullptr) return device_tables[DEVICE_SCREEN].set_port(port);
  // A port that is already current keeps its pen and fill. A real change resets their colours, so
  // they have to be set after the switch.
  if (port == current_port) return 1;
  current_port = port;
  port->cached_font = -1;
  port->pen_color = kAllOnes;
  port->fill_color = kAllOnes;
  port->fill_background = kAllOnes;
  return 1;
}

int ps_set_pen(ColorSpec colour, ColorSpec second, int32_t twips) {
  Port *port = current_port;
  port->pen_color = colour;
  port->pen_background = second;
  port->pen_width_twips = twips;
  const int32_t pixels = twips_to_pixels(port->zoomed_resolution_x, twips);
  // The pixel width is at least 1, even for a pen of 0 twips. That is why ps_pen_visible tests the
  // twips.
  port->pen_width_pixels = uint16_t(pixels > 0 ? pixels : 1);
  return 1;
}

int ps_set_fill(ColorSpec colour, ColorSpec second) {
  current_port->fill_color = colour;
  current_port->fill_background = second;
  return 1;
}

int ps_move_to(int32_t v, int32_t h) {
  // The polyline recorder gets the point unmapped, while the polygon recorder below gets it mapped
  // and shifted by the origin. In both cases nothing is written and the pen stays where it was.
  if (gfx_polyline_recording) return gfx_polyline_add_point(v, h), 1;
  Point p{v, h};
  if (gfx_mapping_on) gfx_map_point(gfx_device_mapping, &p);
  if (xdev.polygon_recording) {
    xdev_polygon_record(p.v + current_port->origin_v, p.h + current_port->origin_h, 0);
    return 1;
  }
  // The pen is stored mapped but without the origin, which is added on writing. Output puts the
  // horizontal value first, as PostScript takes x before y.
  current_port->pen_v = p.v;
  current_port->pen_h = p.h;
  ps_out("%d %d MT\n", p.h + current_port->origin_h, p.v + current_port->origin_v);
  return 1;
}

int ps_line_to(int32_t v, int32_t h) {
  if (gfx_polyline_recording) return gfx_polyline_add_point(v, h), 1;
  Port *port = current_port;
  Point p{v, h};
  if (gfx_mapping_on) gfx_map_point(gfx_device_mapping, &p);
  if (xdev.polygon_recording) {
    xdev_polygon_record(p.v + port->origin_v, p.h + port->origin_h, 1);
    return 1;
  }
  if (!ps_pen_visible()) return 1;
  // DL needs both ends, so the old pen position must be read before it is overwritten.
  const Point from{port->pen_v, port->pen_h};
  port->pen_v = p.v;
  port->pen_h = p.h;
  if (from.v == p.v && from.h == p.h) return 0;
  // Colour and width come before the path because each may write an operator of its own, and
  // because ps_finish_paint reads the pattern_pending set here.
  ps_set_colour(port->pen_color, port->pen_background);
  ps_set_line_width(port->pen_width_pixels);
  ps_out_reserve(200);
  ps_out("%d %d %d %d DL\n", from.h + port->origin_h, from.v + port->origin_v, p.h + port->origin_h,
         p.v + port->origin_v);
  ps_finish_paint(port->pen_color, port->pen_background, "CL", "FL");
  return 1;
}

// A rectangle of page coordinates filled in the pair's colour: one RF
// when plain, the path and the pattern fill otherwise.
void fill_rect(const Rect &r, ColorSpec c1, ColorSpec c2) {
  ps_set_colour(c1, c2);
  ps_out_reserve(200);
  // This is valid only after ps_set_colour, which has just decided it for this pair.
  const bool plain = !ps_device()->tracker.pattern_pending;
  ps_out("%d %d %d %d %s\n", r.left, r.top, r.right, r.bottom, plain ? "RF" : "DR");
  if (!plain) ps_finish_paint(c1, c2, "CL", "FL");
}

// A horizontal band in a plain colour: `top H` when it has the left, right
// and height of the band before (the rows of a grid), HN when its top also
// steps on as the last did, else HR, which keeps them.
void fill_band(const Rect &r, ColorSpec c1, ColorSpec c2) {
  ps_set_colour(c1, c2);
  PsDevice *d = ps_device();
  if (d->tracker.pattern_pending) {
    fill_rect(r, c1, c2);
    return;
  }
  const int32_t band[3] = {r.left, r.right, r.bottom - r.top};
  ps_out_reserve(200);
  // Two bands from 10 to 200, 1 high, at tops 100 and 120: the first writes `10 100 200 101 HR`,
  // and the second leaves out the sides and the height.
  if (d->band_set && std::memcmp(band, d->band, sizeof band) == 0) {
    if (ps_steps_take(&d->band_tops, r.top))
      ps_out("HN\n");
    else
      ps_out("%d H\n", r.top);
    return;
  }
  ps_out("%d %d %d %d HR\n", r.left, r.top, r.right, r.bottom);
  std::memcpy(d->band, band, sizeof band);
  d->band_set = 1;
  // A full HR makes this band the one that later bands are compared with, and their steps count
  // from its top.
  d->band_tops = PsSteps{1, 0, r.top, 0};
}

int ps_draw_hv_line(int32_t v1, int32_t h1, int32_t v2, int32_t h2, int16_t vertical) {
  if (!ps_pen_visible()) return 1;
  Port *port = current_port;
  const int32_t width = port->pen_width_pixels;
  const int32_t x1 = h1 + port->origin_h, y1 = v1 + port->origin_v;
  const int32_t x2 = h2 + port->origin_h, y2 = v2 + port->origin_v;
  // The pen hangs to the right of a vertical line and below a horizontal one, and the end pixel is
  // included. With no origin offset, a line at v 10 from h 0 to 99 and 2 wide fills top 10, left
  // 0, bottom 12, right 100.
  if (vertical)
    fill_rect(Rect{y1, x1, y2 + 1, x1 + width}, port->pen_color, port->pen_background);
  else
    fill_band(Rect{y1, x1, y1 + width, x2 + 1}, port->pen_color, port->pen_background);
  return 1;
}

int ps_draw_rect(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                 int16_t frame) {
  Port *port = current_port;
  Rect r = ps_map_rect(top, left, bottom, right);
  // The fill goes first so that the frame lies on top of it.
  if (fill && ps_fill_visible()) fill_rect(r, port->fill_color, port->fill_background);
  if (frame && ps_pen_visible()) {
    ps_set_colour(port->pen_color, port->pen_background);
    const int32_t width = port->pen_width_pixels;
    // A PostScript stroke is centred on its path, so the path moves in by half the width. With
    // width 3, a rectangle from 0 to 100 is drawn from 1 to 99.
    if (width > 1)
      r = Rect{r.top + width / 2, r.left + width / 2, r.bottom - width / 2, r.right - width / 2};
    ps_set_line_width(width);
    ps_out("%d %d %d %d DR\n", r.left, r.top, r.right, r.bottom);
    ps_out_reserve(30);
    ps_out("SP\n");
    ps_finish_paint(port->pen_color, port->pen_background, "CL", "FL");
  }
  return 1;
}

// A new level waits: its GS is written with the first thing that paints
// inside it.
int ps_push_clip() {
  PsDevice *d = ps_device();
  if (d->clip_depth >= PS_CLIP_DEPTH) return 1;
  PsSavedState &s = d->saved[d->clip_depth++];
  // These are the values outside the level. ps_pop_clip puts them back into the tracker when a GR
  // is written.
  s.clip = d->clip;
  s.clip_waiting = 0;
  s.line_width = d->tracker.line_width;
  s.pattern_pending = d->tracker.pattern_pending;
  s.colour = d->tracker.colour;
  s.font_size = d->tracker.font_size;
  std::memcpy(s.font_name, d->tracker.font_name, sizeof s.font_name);
  return 1;
}

// GR brought back the font of the saved level: the tracked one is selected
// again when it differs. A level never written leaves the state as it is.
int ps_pop_clip() {
  PsDevice *d = ps_device();
  if (d->clip_depth == 0) return 1;
  // written_depth counts the levels that have reached the output. The top level has not, so it is
  // dropped without a GR.
  if (d->written_depth < d->clip_depth) {
    d->clip = d->saved[--d->clip_depth].clip;
    return 1;
  }
  ps_out_reserve(20);
  // Position, clip and tracker are noted before the GR is written, because reopen_closed needs the
  // state inside the level to take the GR back.
  d->closed_at = d->length;
  d->closed_clip = d->clip;
  d->closed_tracker = d->tracker;
  ps_out("GR\n");
  const PsSavedState &s = d->saved[--d->clip_depth];
  d->written_depth = d->clip_depth;
  d->clip = s.clip;
  PsTracker &t = d->tracker;
  // The tracker must follow what GR restored. Otherwise a later ps_set_line_width or ps_set_colour
  // could find its value unchanged and leave out an operator that is needed.
  t.line_width = s.line_width;
  t.pattern_pending = s.pattern_pending;
  t.colour = s.colour;
  // An empty tracked name means that no font was selected, so there is nothing to select again.
  if (t.font_name[0] != 0 &&
      (s.font_name[0] == 0 || pstr_compare_nocase(s.font_name, t.font_name) != 0 ||
       s.font_size != t.font_size))
    ps_out("/%p %.3z SF\n", t.font_name, t.font_size);
  return 1;
}

// A level closed and opened again at once with the clip it had: the GR is
// taken back and the level and what was set inside it hold again. Cells
// drawn in pieces clip each piece to the same cell.
bool reopen_closed(PsDevice *d, const Rect &clip) {
  static constexpr char kClose[] = "GR\n";
  constexpr int32_t size = sizeof kClose - 1;
  const int32_t at = d->closed_at;
  // The note serves one attempt only, whether that succeeds or not.
  d->closed_at = -1;
  // The GR must be the very last output: noted at 500, it needs a length of 503, and anything
  // written since makes the lengths differ. The new level must also be the only one not yet
  // written.
  if (at < 0 || d->failed || d->length != at + size || d->written_depth != d->clip_depth - 1 ||
      std::memcmp(d->text + at, kClose, size) != 0 ||
      std::memcmp(&clip, &d->closed_clip, sizeof clip) != 0) {
    return false;
  }
  d->length = at;
  d->text[at] = '\0';
  // The push before this call has already raised clip_depth, so the new level takes the place of
  // the closed one and counts as written.
  d->written_depth = d->clip_depth;
  d->clip = clip;
  d->tracker = d->closed_tracker;
  return true;
}

// The clip of a waiting level waits with it; only the last one counts, as
// each lies inside the one before.
int ps_clip_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  PsDevice *d = ps_device();
  Rect r{top, left, bottom, right};
  if (gfx_mapping_on) gfx_map_rect(gfx_device_mapping, &r);
  Rect out{};
  // The new clip is cut to the one in force, so within a level it can only shrink; the wider one
  // comes back with ps_pop_clip. Rectangles that do not meet give an empty clip.
  if (!rect_intersect(&r, &d->clip, &out)) out = Rect{};
  const Port *port = current_port;
  // The box is in page coordinates, and its far edges move out by 1 to take in the last pixel:
  // left 10 and right 19 give 10 and 20.
  const int32_t box[4] = {out.left + port->origin_h, out.top + port->origin_v,
                          out.right + 1 + port->origin_h, out.bottom + 1 + port->origin_v};
  if (d->written_depth < d->clip_depth) {
    if (reopen_closed(d, out)) return 1;
    d->clip = out;
    PsSavedState &s = d->saved[d->clip_depth - 1];
    std::memcpy(s.clip_box, box, sizeof box);
    s.clip_waiting = 1;
    return 1;
  }
  // The level is already in the output, or there is none, so the clip is written at once and an
  // earlier GR can no longer be taken back.
  d->closed_at = -1;
  d->clip = out;
  ps_out_reserve(80);
  ps_out("%d %d %d %d CR\n", box[0], box[1], box[2], box[3]);
  return 1;
}

// Stands in for both exclude calls: the clip stays as it is and the caller is told of success.
int ps_ignore_rect(int32_t, int32_t, int32_t, int32_t) { return 1; }

int ps_done() { return 1; }

}  // namespace

Point ps_map_point(int32_t v, int32_t h) {
  Point p{v, h};
  if (gfx_mapping_on) gfx_map_point(gfx_device_mapping, &p);
  // The origin is added after the mapping, so the mapping does not act on it.
  return Point{p.v + current_port->origin_v, p.h + current_port->origin_h};
}

Rect ps_map_rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  Rect r{top, left, bottom, right};
  if (gfx_mapping_on) gfx_map_rect(gfx_device_mapping, &r);
  // The corners may come in either order, so a top of 50 and a bottom of 20 are exchanged. Callers
  // can rely on top <= bottom and left <= right.
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (r.left > r.right) std::swap(r.left, r.right);
  const Port *port = current_port;
  return Rect{r.top + port->origin_v, r.left + port->origin_h, r.bottom + port->origin_v,
              r.right + port->origin_h};
}

bool ps_pen_visible() {
  return current_port->pen_color.flag != PATTERN_NONE && current_port->pen_width_twips != 0;
}

bool ps_fill_visible() { return current_port->fill_color.flag != PATTERN_NONE; }

void ps_set_colour(ColorSpec c1, ColorSpec c2) {
  const PsClipHold hold;
  PsTracker &t = ps_device()->tracker;
  ColorSpec chosen{};
  if (!plain_colour(c1, c2, &chosen)) {
    // The tracked colour is left alone, since no colour is written here. The pair itself goes out
    // with ps_finish_paint.
    t.pattern_pending = 1;
    return;
  }
  // After a pattern the colour is written again even if it equals the tracked one.
  if (color_spec_rgb(chosen) == color_spec_rgb(t.colour) && !t.pattern_pending) return;
  t.pattern_pending = 0;
  t.colour = chosen;
  ps_out_reserve(80);
  // Components are scaled from 0-255 to 0-1, so 0x404040 gives about 0.251 in either form.
  if (current_port->color_flag)
    ps_out("%1.3z %1.3z %1.3z SC\n", chosen.red / 255.0, chosen.green / 255.0, chosen.blue / 255.0);
  else
    ps_out("%1.3z SG\n", grey_of(chosen));
}

void ps_finish_paint(ColorSpec c1, ColorSpec c2, const char *clip_op, const char *fill_op) {
  // Must follow ps_set_colour for the same pair, since the flag tells only about the last call.
  // Plain paint needs just the operator; a pattern takes both colours, the pattern number and the
  // clip operator's name in parentheses.
  if (!ps_device()->tracker.pattern_pending) {
    ps_out("%s\n", fill_op);
    return;
  }
  const int pattern = color_spec_pattern(c1);
  ps_out_reserve(80);
  if (current_port->color_flag)
    ps_out("%1.3z %1.3z %1.3z %1.3z %1.3z %1.3z %d (%s) CF\n", c1.red / 255.0, c1.green / 255.0,
           c1.blue / 255.0, c2.red / 255.0, c2.green / 255.0, c2.blue / 255.0, pattern, clip_op);
  else
    ps_out("%1.3z %1.3z %d (%s) GF\n", grey_of(c1), grey_of(c2), pattern, clip_op);
}

void ps_set_line_width(double width) {
  const PsClipHold hold;
  PsTracker &t = ps_device()->tracker;
  // The comparison holds only while the tracker matches the output, so code that changes the line
  // width in another way has to update it too.
  if (width == t.line_width) return;
  t.line_width = width;
  ps_out_reserve(50);
  ps_out("%.2z LW\n", width);
}

void ps_install_device() {
  // The screen's table must be filled before this runs, because its entries are copied as they are
  // now and later changes to them do not carry over.
  const DeviceOps &screen = device_tables[DEVICE_SCREEN];
  DeviceOps &ps = device_tables[DEVICE_POSTSCRIPT];
  // Clears every entry, so a function that is neither copied nor installed below stays null.
  ps = DeviceOps{};
  ps_page_scale = 1.0;
  // Shared with the screen: origin, closing, turned text, metrics,
  // polygon recording, frames, pattern origin, glyph bitmaps, corners.
  ps.offset_origin = screen.offset_origin;
  ps.close_port = screen.close_port;
  ps.text_rotated = screen.text_rotated;
  ps.text_vertical = screen.text_vertical;
  ps.text_width = screen.text_width;
  ps.font_ascent = screen.font_ascent;
  ps.font_descent = screen.font_descent;
  ps.font_leading = screen.font_leading;
  ps.font_height = screen.font_height;
  ps.font_max_width = screen.font_max_width;
  ps.char_width = screen.char_width;
  ps.font_body_height = screen.font_body_height;
  ps.begin_polygon = screen.begin_polygon;
  ps.end_polygon = screen.end_polygon;
  ps.border_insets = screen.border_insets;
  ps.styled_frame = screen.styled_frame;
  ps.pattern_origin = screen.pattern_origin;
  ps.text_to_bitmap = screen.text_to_bitmap;
  ps.draw_bitmap = screen.draw_bitmap;
  ps.corner_size = screen.corner_size;

  ps.open_port = ps_open_port;
  ps.set_port = ps_set_port;
  ps.set_pen = ps_set_pen;
  ps.set_fill = ps_set_fill;
  ps.hv_line = ps_draw_hv_line;
  ps.line_to = ps_line_to;
  ps.move_pen = ps_move_to;
  ps.push_clip = ps_push_clip;
  ps.clip_rect = ps_clip_rect;
  ps.exclude_rect = ps_ignore_rect;
  ps.exclude_round_rect = ps_ignore_rect;
  ps.pop_clip = ps_pop_clip;
  ps.rect = ps_draw_rect;
  ps.can_transform_text = ps_done;
  // Shapes and text are installed after the copies, so whatever they set in the table replaces the
  // screen's function.
  ps_install_shapes(&ps);
  ps_install_text(&ps);
  ps.picture = ps_draw_picture;
}
