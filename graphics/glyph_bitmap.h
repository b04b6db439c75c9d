// One-bit text bitmaps, the form in which the device's text-to-bitmap slot
// hands a rendered text to the kernel and its draw-bitmap slot takes it
// back: rows of 16-bit words, the leftmost pixel in the most significant
// bit. Turned and 3D text are built on them where a device cannot turn
// text itself.
#ifndef VORLA_GRAPHICS_GLYPH_BITMAP_H
#define VORLA_GRAPHICS_GLYPH_BITMAP_H

#include <cstdint>

// Pixel x of row y is bit 0x8000 >> (x % 16) of word y * words_per_row +
// x / 16. The record's owner frees the words (glyph_bitmap_free).
struct GlyphBitmap {
  uint16_t width;  // pixels
  uint16_t rows;
  uint16_t words_per_row;  // (width + 15) / 16
  uint16_t *bits;
};

// Creation

// Gives the record zero-filled words for width x rows pixels; 0 for a
// size that is not positive or beyond 16 bits (nothing allocated, nothing
// posted) or when memory runs out (error 21 posted).
int glyph_bitmap_alloc(GlyphBitmap *bitmap, int32_t width, int32_t rows);
void glyph_bitmap_free(GlyphBitmap *bitmap);
// A new bitmap turned a quarter turn counter-clockwise: width and rows
// exchange, and pixel (x, y) becomes (y, width - 1 - x). 0 when memory
// runs out.
int glyph_bitmap_turn(const GlyphBitmap *from, GlyphBitmap *to);

// Pixels

bool glyph_bitmap_pixel(const GlyphBitmap *bitmap, int32_t x, int32_t y);
// Sets one pixel; one outside the bitmap is skipped.
void glyph_bitmap_set(GlyphBitmap *bitmap, int32_t x, int32_t y);
// Sets the pixels of the line from (x0, y0) to (x1, y1), both ends
// included, stepping along the longer extent (Bresenham); pixels outside
// the bitmap are skipped.
void glyph_bitmap_line(GlyphBitmap *bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

#endif
