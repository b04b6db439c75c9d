// Least bodies of the device operations that the drawing, font, picture
// and colour work provides; each answers as a device that draws nothing
// would. Removed when that work lands.
#include "graphics/colormap_plan.h"
#include "graphics/font_list.h"
#include "graphics/port.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdev_polygon.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"

int xdev_set_pen(ColorSpec, ColorSpec, int32_t) { return 1; }
int xdev_set_fill(ColorSpec, ColorSpec) { return 1; }

int xdev_draw_hv_line(int32_t, int32_t, int32_t, int32_t, int16_t) { return 1; }

// Pen moves record while a polygon is recorded and otherwise only move
// the pen.
static int pen_move(int32_t v, int32_t h, int16_t pen_flag) {
  if (current_port == nullptr) return 1;
  if (xdev.polygon_recording) {
    xdev_polygon_record(v + current_port->origin_v, h + current_port->origin_h, pen_flag);
    return 1;
  }
  current_port->pen_v = v;
  current_port->pen_h = h;
  return 1;
}
int xdev_line_to(int32_t v, int32_t h) { return pen_move(v, h, 1); }
int xdev_move_to(int32_t v, int32_t h) { return pen_move(v, h, 0); }
int xdev_draw_arc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 1; }
int xdev_draw_rect(int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) { return 1; }
int xdev_draw_round_rect(int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) { return 1; }
int xdev_draw_polygon(int16_t, int16_t) { return 1; }
int xdev_draw_wedge(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) {
  return 1;
}
int xdev_draw_oval(int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) { return 1; }
int xdev_corner_size(const Rect *) { return 1; }

int xdev_draw_text_aligned(int32_t, int32_t, const LenString *, int) { return 1; }
int xdev_draw_text_at(int32_t, int32_t, const char *, int16_t) { return 1; }
int xdev_draw_pstring_at(int32_t, int32_t, const LenString *) { return 1; }
int xdev_draw_pstring(const LenString *) { return 1; }
int xdev_draw_text(const char *, int32_t) { return 1; }

int xdev_set_font(const FontRequest *) { return 1; }
int32_t xdev_text_width(const LenString *) { return 0; }
int32_t xdev_font_ascent() { return 0; }
int32_t xdev_font_descent() { return 0; }
int32_t xdev_font_leading() { return 0; }
int32_t xdev_font_height() { return 0; }
int32_t xdev_font_max_width() { return 0; }
int32_t xdev_char_width(int) { return 0; }
int32_t xdev_font_body_height() { return 0; }

int xdev_draw_picture(const PictRecord *, const PictRecord *, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}

// The screen's own colormap, nothing allocated.
int colormap_setup() {
  xdisplay.colormap = DefaultColormap(xdisplay.display, xdisplay.screen);
  return 1;
}
Pixmap pattern_bitmap(int) { return 0; }

// No font catalogue is built.
int font_list_init() { return 1; }
