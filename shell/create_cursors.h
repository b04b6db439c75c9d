// The program's mouse cursors, made once at start-up: sixteen-by-sixteen
// bitmap cursors drawn here and cursors of the X cursor font.
#ifndef VORLA_SHELL_CREATE_CURSORS_H
#define VORLA_SHELL_CREATE_CURSORS_H

#include <cstdint>

// A bitmap cursor as drawn: 16 rows of 16 pixels ('#' foreground, 'o'
// background, '.' transparent) and its hot spot.
struct BitmapCursorArt {
  int kind;  // CURSOR_*
  unsigned hot_x, hot_y;
  const char *rows[16];
};

// A cursor colour, 16 bits a component.
struct CursorColor {
  uint16_t red, green, blue;
};

// The plain arrow of the cursor font, which no kind names.
extern unsigned long cursor_left_pointer;

// Makes every cursor into the cursor table; it has no failure path.
bool create_cursors();
// A cursor from two 16 x 16 bitmaps (X bitmap data, 32 bytes each) with
// the given colours and hot spot; the bitmaps are freed again.
unsigned long make_bitmap_cursor(const char *source_bits, const char *mask_bits,
                                 CursorColor foreground, CursorColor background, unsigned hot_x,
                                 unsigned hot_y);

// The drawn cursors, and the X bitmaps of one of them.
const BitmapCursorArt *bitmap_cursor_art(int *count);
void bitmap_cursor_bits(const BitmapCursorArt &art, char source[32], char mask[32]);

#endif
