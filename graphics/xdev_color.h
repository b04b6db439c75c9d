// Pen and fill of the screen device: a ColorSpec pair with its pattern
// index resolved into X pixels, stipples and tiles (dithered where the
// colormap cannot show a colour), cached on the port, and the contexts
// brought up to date before each drawing call.
#ifndef VORLA_GRAPHICS_XDEV_COLOR_H
#define VORLA_GRAPHICS_XDEV_COLOR_H

#include <X11/Xlib.h>

#include "graphics/xdev_state.h"
#include "sheet/color_spec.h"

// Resolution

// The cached resolution of slot 4 (pen 1) and slot 5 (pen 0): nothing
// happens when the pair matches the port's cached one (pattern 0 and 20
// ignore the colour, pattern 1 the background). Returns 1.
int xdev_set_color(ColorSpec color, ColorSpec background, int pen);
// Resolves the pair (pattern already reduced) into `out`.
void xdev_resolve_color(ColorSpec color, ColorSpec background, ResolvedColor *out);
// Builds the 8 x 8 tile of the pair's pattern into `slot`, freeing the
// slot's previous tile: the display's depth, one bit when the colour
// budget is 2 or less (set bits black).
void xdev_make_pattern_tile(ColorSpec color, ColorSpec background, ResolvedColor *slot);
// The frame-centring offset of a pen of `pen_pixels`.
int xdev_centring_offset(int pen_pixels);

// Contexts

// Bring the pen or fill context up to date before a drawing call.
void xdev_prepare_pen_gc();
void xdev_prepare_fill_gc();
// The text context: clip, the text colour's pixel, the text line width,
// the fill style; a non-null stipple; the stipple origin when x is not -1.
void xdev_prepare_text_gc(int fill_style, Pixmap stipple, int origin_x, int origin_y);
// The pixel of the current port's text colour.
unsigned long xdev_text_pixel();
// The image context: a clip mask with its origin (else the port's clip),
// a non-null stipple with its origin, the fill style, the foreground and
// the function (the invert function writes black XOR white planes only).
void xdev_prepare_image_gc(int function, int fill_style, Pixmap stipple, int origin_x, int origin_y,
                           Pixmap clip_mask, int clip_x, int clip_y);
// The XOR context's clip, and its line style: 1 dashed, 0 solid.
void xdev_set_xor_line_style(int dashed);
// The scratch context: 0 foreground 1 and solid, 2 foreground 0 and
// solid, 1 left as it is.
void xdev_scratch_gc_mode(int mode);

// The line width of text (underlines), set by the font code.
extern int xdev_text_line_width;
// The image context's foreground: the interface foreground, which a caller
// may exchange for the duration of a drawing.
extern unsigned long xdev_image_foreground;

#endif
