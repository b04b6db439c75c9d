// Text in outline fonts on the screen: each character's glyph from the
// glyph cache is set into a one-bit image, which becomes the stipple
// through which the text colour is filled. Underline, outline and shadow
// work as for X fonts.
#ifndef VORLA_GRAPHICS_OUTLINE_TEXT_H
#define VORLA_GRAPHICS_OUTLINE_TEXT_H

#include <X11/Xlib.h>

#include <cstdint>

#include "graphics/outline_engine.h"

// A one-bit image in memory: rows of bytes_per_line bytes, each byte's
// pixels from its most or its least significant bit.
struct BitImage {
  uint8_t *data;
  int width, height;
  int bytes_per_line;
  bool msb_first;
};

// Draws `length` characters of `text` in the port's outline font with the
// baseline at y from x; moves the pen by the text's width. Draws nothing,
// and leaves the pen, without an outline font, for length 0, or when the
// image or its stipple cannot be had.
void xdev_draw_text_outline(Drawable drawable, GC gc, int y, int x, const char *text, int length,
                            unsigned long foreground, unsigned long background);

// Sets the pixels of spans {x0, y, x1}: x0 up to and including x1, on
// row y, offset by (x, y). In the shadow pass only pixels with x + y odd.
// Pixels outside the image are not set.
void glyph_fill_spans(BitImage *image, const GlyphSegment *spans, int32_t count, int x, int y,
                      bool shadow);
// Draws edges {x0, y0, x1, y1} offset by (x, y) as lines.
void glyph_draw_edges(BitImage *image, const GlyphSegment *edges, int32_t count, int x, int y,
                      bool shadow);
// One line of pixels from `from` to `to` (x, y pairs), stepping along y
// when `steep`, else along x.
void image_draw_line_1bit(BitImage *image, const int from[2], const int to[2], bool steep,
                          bool shadow);
// Makes the next of the two scratch stipple pixmaps at least width x
// height; 1 with it in *pixmap, 0 when it cannot be made.
int stipple_scratch_reserve(int width, int height, Pixmap *pixmap);
// Frees the scratch stipples and their context (with the fonts, before
// the display goes).
void stipple_scratch_free();

#endif
