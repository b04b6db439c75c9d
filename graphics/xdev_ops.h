// The screen device's operations, the entries of the screen table in
// slot order, grouped by the module that implements them.
#ifndef VORLA_GRAPHICS_XDEV_OPS_H
#define VORLA_GRAPHICS_XDEV_OPS_H

#include "graphics/device.h"

// Ports, origin, clip stack, polygon recording (xdev_port, xdev_clip,
// xdev_polygon).
int xdev_offset_origin(int32_t dv, int32_t dh);
int xdev_open_port(Port *port);
int xdev_set_port(Port *port);
int xdev_close_port(Port *port);
int xdev_push_clip();
int xdev_clip_rect(int32_t top, int32_t left, int32_t bottom, int32_t right);
int xdev_exclude_rect(int32_t top, int32_t left, int32_t bottom, int32_t right);
int xdev_exclude_round_rect(int32_t top, int32_t left, int32_t bottom, int32_t right);
int xdev_pop_clip();
int xdev_begin_polygon();
int xdev_end_polygon();
int xdev_set_pattern_origin(int32_t v, int32_t h);

// Pen and fill colours (xdev_color).
int xdev_set_pen(ColorSpec color, ColorSpec background, int32_t width_twips);
int xdev_set_fill(ColorSpec color, ColorSpec background);

// Shapes and lines (xdev_draw).
int xdev_draw_hv_line(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t vertical);
int xdev_line_to(int32_t v, int32_t h);
int xdev_move_to(int32_t v, int32_t h);
int xdev_draw_arc(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                  int32_t sweep);
int xdev_draw_rect(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                   int16_t frame);
int xdev_draw_round_rect(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                         int16_t frame);
int xdev_draw_polygon(int16_t fill, int16_t frame);
int xdev_draw_wedge(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
                    int32_t sweep, int16_t fill, int16_t frame);
int xdev_draw_oval(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                   int16_t frame);
int xdev_corner_size(const Rect *rect);

// Text (xdev_draw for placement, screen_font for fonts and metrics).
int xdev_draw_text_aligned(int32_t v, int32_t h, const LenString *text, int flags);
int xdev_draw_text_at(int32_t v, int32_t h, const char *text, int16_t length);
int xdev_draw_pstring_at(int32_t v, int32_t h, const LenString *text);
int xdev_draw_pstring(const LenString *text);
int xdev_draw_text(const char *text, int32_t length);
int xdev_set_font(const FontRequest *request);
int32_t xdev_text_width(const LenString *text);
int32_t xdev_font_ascent();
int32_t xdev_font_descent();
int32_t xdev_font_leading();
int32_t xdev_font_height();
int32_t xdev_font_max_width();
int32_t xdev_char_width(int code);
int32_t xdev_font_body_height();

// Turned text, the kernel's own routines in every table.
int gfx_draw_text_rotated(const TurnedText *text);
int gfx_draw_text_vertical(int32_t v, int32_t h, const LenString *text, int flags);

// Pictures (picture_draw).
int xdev_draw_picture(const PictRecord *picture, const PictRecord *mask, int32_t top, int32_t left,
                      int32_t bottom, int32_t right);

// Styled frames and bevels.
int xdev_border_insets(const BorderStyle *style, Rect *insets);
int xdev_draw_styled_frame(const BorderStyle *style, int32_t top, int32_t left, int32_t bottom,
                           int32_t right);

// Text bitmaps (xdev_bitmap_text), shared by the screen and the PostScript
// device. The first renders the text in the port's font into a new bitmap
// the caller frees (glyph_bitmap_free); 0 when none could be made, an
// empty text among them. The second draws the bitmap's set pixels with its
// top-left corner at the point, in the port's text colour; the point is
// not mapped. 0 when nothing could be drawn.
int xdev_text_to_bitmap(GlyphBitmap *bitmap, const LenString *text);
int xdev_draw_bitmap(const GlyphBitmap *bitmap, const Point *top_left);

// Fills the screen table and the screen device's hooks
// (graphics/screen_device_hooks.h).
void xdev_install();

#endif
