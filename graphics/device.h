// The device table: every drawing operation of the program goes through
// the current table of 50 operations onto the current port. Three tables
// live side by side (screen, PostScript, scaled); swapping the pointer
// redirects all drawing.
#ifndef VORLA_GRAPHICS_DEVICE_H
#define VORLA_GRAPHICS_DEVICE_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/rect_point.h"
#include "sheet/color_spec.h"

struct Port;
struct PictRecord;
struct BorderStyle;
struct GlyphBitmap;
struct TurnedText;

// The argument of set_font: the text colour, the size in points (a
// negative size is taken as its absolute value and not zoomed), the style
// bits and the font name.
struct FontRequest {
  ColorSpec text_color;
  int16_t size;
  uint8_t unused;
  uint8_t style;
  const LenString *name;
};

// The 50 operations in slot order. Every operation returns 1 when done
// and 0 when nothing was drawn; they post no errors. Null members are
// slots the table has no entry for (38, 39, 43 always; 47 and 48 on the
// screen).
struct DeviceOps {
  int (*offset_origin)(int32_t dv, int32_t dh);                                // 0
  int (*open_port)(Port *port);                                                // 1
  int (*set_port)(Port *port);                                                 // 2
  int (*close_port)(Port *port);                                               // 3
  int (*set_pen)(ColorSpec color, ColorSpec background, int32_t width_twips);  // 4
  int (*set_fill)(ColorSpec color, ColorSpec background);                      // 5
  int (*hv_line)(int32_t top, int32_t left, int32_t bottom, int32_t right,
                 int16_t vertical);       // 6
  int (*line_to)(int32_t v, int32_t h);   // 7
  int (*move_pen)(int32_t v, int32_t h);  // 8
  int (*arc)(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
             int32_t sweep);                                                            // 9
  int (*set_font)(const FontRequest *request);                                          // 10
  int (*text_aligned)(int32_t v, int32_t h, const LenString *text, int flags);          // 11
  int (*text_rotated)(const TurnedText *text);                                          // 12
  int (*text_vertical)(int32_t v, int32_t h, const LenString *text, int flags);         // 13
  int32_t (*text_width)(const LenString *text);                                         // 14
  int32_t (*font_ascent)();                                                             // 15
  int32_t (*font_descent)();                                                            // 16
  int32_t (*font_leading)();                                                            // 17
  int32_t (*font_height)();                                                             // 18
  int32_t (*font_max_width)();                                                          // 19
  int32_t (*char_width)(int code);                                                      // 20
  int32_t (*font_body_height)();                                                        // 21
  int (*text_at)(int32_t v, int32_t h, const char *text, int16_t length);               // 22
  int (*pstring_at)(int32_t v, int32_t h, const LenString *text);                       // 23
  int (*pstring)(const LenString *text);                                                // 24
  int (*push_clip)();                                                                   // 25
  int (*clip_rect)(int32_t top, int32_t left, int32_t bottom, int32_t right);           // 26
  int (*exclude_rect)(int32_t top, int32_t left, int32_t bottom, int32_t right);        // 27
  int (*exclude_round_rect)(int32_t top, int32_t left, int32_t bottom, int32_t right);  // 28
  int (*pop_clip)();                                                                    // 29
  int (*picture)(const PictRecord *picture, const PictRecord *mask, int32_t top, int32_t left,
                 int32_t bottom, int32_t right);  // 30
  int (*rect)(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
              int16_t frame);  // 31
  int (*round_rect)(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
                    int16_t frame);             // 32
  int (*polygon)(int16_t fill, int16_t frame);  // 33
  int (*begin_polygon)();                       // 34
  int (*end_polygon)();                         // 35
  int (*wedge)(int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t start,
               int32_t sweep, int16_t fill, int16_t frame);  // 36
  int (*oval)(int32_t top, int32_t left, int32_t bottom, int32_t right, int16_t fill,
              int16_t frame);                                    // 37
  void *unused38;                                                // 38
  void *unused39;                                                // 39
  int (*border_insets)(const BorderStyle *style, Rect *insets);  // 40
  int (*styled_frame)(const BorderStyle *style, int32_t top, int32_t left, int32_t bottom,
                      int32_t right);                                    // 41
  int (*pattern_origin)(int32_t v, int32_t h);                           // 42
  void *unused43;                                                        // 43
  int (*text)(const char *text, int32_t length);                         // 44
  int (*text_to_bitmap)(GlyphBitmap *bitmap, const LenString *text);     // 45
  int (*draw_bitmap)(const GlyphBitmap *bitmap, const Point *top_left);  // 46
  int (*text_transformed)(const char *text, Point at, double scale_h, double scale_v, int32_t angle,
                          int32_t slant);  // 47
  int (*can_transform_text)();             // 48
  int (*corner_size)(const Rect *rect);    // 49
};

// The update region of the current window.
struct UpdateRegionOps {
  int (*invalidate)(int32_t top, int32_t left, int32_t bottom, int32_t right);
  int (*needs_paint)(int32_t top, int32_t left, int32_t bottom, int32_t right);
  int (*clip_to_update)(Rect *rect);
  Point *(*map_point_out)(Port *port, Point *point);
  Point *(*map_point_in)(Port *port, Point *point);
};

enum { DEVICE_SCREEN = 0, DEVICE_POSTSCRIPT = 1, DEVICE_SCALED = 2, DEVICE_COUNT = 3 };

// The three tables, consecutive: screen, PostScript, scaled.
extern DeviceOps device_tables[DEVICE_COUNT];
// The table all drawing goes through.
extern DeviceOps *dev_ops;
// The screen and scaled update-region tables, and the current one.
extern UpdateRegionOps update_region_tables[2];
extern UpdateRegionOps *update_ops;

// Makes table n current (DEVICE_*); changes neither the port nor the
// update-region table.
void dev_select(int n);

// Conveniences over the current table: a solid pen (5 twips on white), a
// solid fill on white, and a line from the first point to the second.
void gfx_set_pen_color(uint32_t rgb);
void gfx_set_fill_color(uint32_t rgb);
int gfx_draw_line(int32_t v1, int32_t h1, int32_t v2, int32_t h2);

#endif
