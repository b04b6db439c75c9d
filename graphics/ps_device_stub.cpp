/*
 * Supplies a PostScript device that draws nothing of its own. ps_install_device empties the
 * PostScript table, copies the entries shared with the screen, and points the other slots it
 * assigns at local functions that ignore their arguments and return 1. The screen table has to be
 * filled first, because its pointers are copied as they stand at the call.
 */
#include "graphics/ps_device_stub.h"

#include "graphics/device.h"

double ps_page_scale = 1.0;

namespace {

// Every PostScript operation of its own: nothing is drawn and the slot
// answers done.
int ps_port(Port *) { return 1; }
int ps_pen(ColorSpec, ColorSpec, int32_t) { return 1; }
int ps_fill(ColorSpec, ColorSpec) { return 1; }
int ps_rect4(int32_t, int32_t, int32_t, int32_t) { return 1; }
int ps_hv_line(int32_t, int32_t, int32_t, int32_t, int16_t) { return 1; }
int ps_point(int32_t, int32_t) { return 1; }
int ps_arc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }
int ps_font(const FontRequest *) { return 1; }
int ps_text_aligned(int32_t, int32_t, const LenString *, int) { return 1; }
int ps_text_at(int32_t, int32_t, const char *, int16_t) { return 1; }
int ps_pstring_at(int32_t, int32_t, const LenString *) { return 1; }
int ps_pstring(const LenString *) { return 1; }
int ps_none() { return 1; }
int ps_picture(const PictRecord *, const PictRecord *, int32_t, int32_t, int32_t, int32_t) {
  return 1;
}
int ps_shape(int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) { return 1; }
int ps_polygon(int16_t, int16_t) { return 1; }
int ps_wedge(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) { return 1; }
int ps_text(const char *, int32_t) { return 1; }
int ps_transformed(const char *, Point, double, double, int32_t, int32_t) { return 1; }

}  // namespace

void ps_install_device() {
  const DeviceOps &screen = device_tables[DEVICE_SCREEN];
  DeviceOps &ps = device_tables[DEVICE_POSTSCRIPT];
  // Clears what an earlier call left, so a slot not assigned below holds its default value.
  ps = DeviceOps{};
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
  // Polygon recording starts and ends in the screen's code, but the polygon slot below is
  // ps_polygon, which draws nothing.
  ps.begin_polygon = screen.begin_polygon;
  ps.end_polygon = screen.end_polygon;
  ps.border_insets = screen.border_insets;
  ps.styled_frame = screen.styled_frame;
  ps.pattern_origin = screen.pattern_origin;
  ps.text_to_bitmap = screen.text_to_bitmap;
  ps.draw_bitmap = screen.draw_bitmap;
  ps.corner_size = screen.corner_size;

  ps.open_port = ps_port;
  // ps_port ignores the port, so selecting one through this table leaves current_port unchanged.
  ps.set_port = ps_port;
  ps.set_pen = ps_pen;
  ps.set_fill = ps_fill;
  ps.hv_line = ps_hv_line;
  ps.line_to = ps_point;
  ps.move_pen = ps_point;
  ps.arc = ps_arc;
  ps.set_font = ps_font;
  ps.text_aligned = ps_text_aligned;
  ps.text_at = ps_text_at;
  ps.pstring_at = ps_pstring_at;
  ps.pstring = ps_pstring;
  ps.push_clip = ps_none;
  ps.clip_rect = ps_rect4;
  ps.exclude_rect = ps_rect4;
  ps.exclude_round_rect = ps_rect4;
  ps.pop_clip = ps_none;
  ps.picture = ps_picture;
  // One function serves several slots where the parameter lists agree: ps_shape for rect,
  // round_rect and oval, ps_rect4 for the three clip rectangles.
  ps.rect = ps_shape;
  ps.round_rect = ps_shape;
  ps.polygon = ps_polygon;
  ps.wedge = ps_wedge;
  ps.oval = ps_shape;
  ps.text = ps_text;
  ps.text_transformed = ps_transformed;
  // Shares ps_none with the clip slots; here its 1 answers a question with yes, and
  // text_transformed then draws nothing.
  ps.can_transform_text = ps_none;
}
