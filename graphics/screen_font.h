// Screen fonts: the font selection of the screen device (X server fonts
// chosen from the font list by PostScript name and size, or outline fonts
// measured by their AFM metrics), its text metrics, X-font text drawing
// with the program's own underline, outline and shadow, and the table of
// loaded X fonts.
#ifndef VORLA_GRAPHICS_SCREEN_FONT_H
#define VORLA_GRAPHICS_SCREEN_FONT_H

#include <X11/Xlib.h>

#include <cstdint>

#include "foundation/pstring.h"

struct XFontSize;

// Style bits of a font request.
enum : uint8_t {
  FONT_STYLE_BOLD = 0x01,
  FONT_STYLE_ITALIC = 0x02,
  FONT_STYLE_UNDERLINE = 0x04,
  FONT_STYLE_OUTLINE = 0x08,  // hollow letters
  FONT_STYLE_SHADOW = 0x10,
};

// Port font kinds, metric sources and metric units.
enum { FONT_KIND_X = 0, FONT_KIND_OUTLINE = 1 };
enum { METRIC_SOURCE_OUTLINE = 2 };
enum {
  METRIC_UNIT_PORT = 0,
  METRIC_UNIT_SCREEN = 1,
  METRIC_UNIT_ALTERNATE = 2,
  METRIC_UNIT_TWIPS = 3
};

// X fonts loaded at a time.
constexpr int XFONT_LOADED_MAX = 50;

// The device-wide text state: what the last font selection set.
struct ScreenTextState {
  XFontStruct *x_font;                // the current X font, or null
  int16_t points;                     // its point size
  int16_t underline_thickness;        // pixels
  int16_t underline_position;         // pixels below the baseline
  int16_t shadow_offset;              // pixels (X fonts); 100 font units (outline)
  int16_t outline_adjust;             // 1 with the outline style
  unsigned long text_pixel;           // the text colour's pixel
  bool outline_last;                  // the last font set was an outline font
  bool outline_at_screen_resolution;  // outline fonts scale by the screen's dpi
  int32_t size_fraction;              // hundredths of a point the zoomed device
                                      // leaves for the next selection
  int16_t char_widths[256];           // the X font's width of each internal code
};
extern ScreenTextState screen_text;

// The loaded X fonts: size nodes whose font is loaded.
extern XFontSize *xfont_loaded[XFONT_LOADED_MAX];

// Font selection and metrics: DeviceOps slots 10 and 14 to 21 are
// declared in xdev_ops.h.

// Draws `length` bytes of `text` with its baseline at y from x in the
// current font and style (outline fonts through the outline text), with
// the foreground and background pixels; moves the pen right.
void xdev_draw_text_run(Drawable drawable, GC gc, int y, int x, const char *text, int length,
                        unsigned long foreground, unsigned long background);

// trunc(size/100 * metric * resolution / 72000 + 0.5) with the size the
// current port's effective size in hundredths of a point.
int32_t font_metric_scale(int32_t metric, int32_t resolution);
// The value at the current port's zoom undone (rounded).
int32_t zoom_unscale(int32_t value);

// The X font choice: the size node of the face nearest `points` (the
// default font, then Helvetica, when the face has none), loaded and made
// current. Nothing changes when no node exists or the font cannot load.
void xfont_select(const LenString *face, int points);
// The listed size of `name`'s family nearest `points` (the smaller of two
// as near), or `points` rounded when the family is unknown.
int xfont_nearest_size(const LenString *name, double points);
// The size node of `name` (through the X font file's pairs) of exactly
// `points`, else the largest below, else the smallest; -1 gives the
// smallest. Null when the family is unknown.
XFontSize *xfont_find(const LenString *name, int points);
// Point sizes of the X fonts of `name`, ascending, in a new array the
// caller frees: count -1 and null when the font is unknown, 0 and null on
// memory failure; one size 0 while the active window lays out in its own
// units.
int16_t *xfont_sizes(const LenString *name, int32_t *count);
// 31, or 23 (no outline) for names beginning with "Courier".
int font_allowed_styles(const LenString *name);
// Frees every loaded X font and the outline text's stipples (exit and
// fatal-signal paths, and before the display goes).
void font_free_all();

#endif
