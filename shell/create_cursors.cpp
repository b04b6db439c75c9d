/*
 * Builds the program's X mouse cursors and puts them into the shared cursor table under their
 * kinds. Shapes drawn as text become a source and a mask bit array, then two one-bit pixmaps, then
 * an X cursor in the chosen colours; the remaining kinds take ready-made glyphs of the X cursor
 * font. The display connection in xdisplay must be open before create_cursors runs, because
 * without one it leaves the table as it was. The drawings and their conversion to bits need no
 * display, so they can be used on their own.
 */
#include "shell/create_cursors.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <cstring>

#include "graphics/cursor_shapes.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_cursor.h"
#include "shell/cursor.h"

// X cursor id, held as a plain unsigned long so that the header needs no Xlib include. It is zero
// until create_cursors has run with an open display, and it stands outside cursor_table, so a
// lookup by kind does not find it.
unsigned long cursor_left_pointer;

namespace {

// The bitmap cursors, drawn row by row: '#' is a foreground (black)
// pixel, 'o' a background (white) pixel, '.' a transparent one.
const BitmapCursorArt kBitmapCursors[] = {
    // thick plus
    {CURSOR_PLUS,
     8,
     8,
     {"................", "......#####.....", "......#ooo#.....", "......#ooo#.....",
      "......#ooo#.....", "......#ooo#.....", ".######ooo######", ".#ooooooooooooo#",
      ".#ooooooooooooo#", ".#ooooooooooooo#", ".######ooo######", "......#ooo#.....",
      "......#ooo#.....", "......#ooo#.....", "......#ooo#.....", "......#####....."}},
    // thin cross hair
    {CURSOR_CROSSHAIR,
     8,
     8,
     {".......ooo......", ".......o#o......", ".......o#o......", ".......o#o......",
      ".......o#o......", ".......o#o......", ".......o#o......", "oooooooo#ooooooo",
      "o###############", "oooooooo#ooooooo", ".......o#o......", ".......o#o......",
      ".......o#o......", ".......o#o......", ".......o#o......", ".......o#o......"}},
    // row boundary
    {CURSOR_ROW_BOUNDARY,
     8,
     8,
     {".......ooo......", "......oo#oo.....", ".....oo###oo....", ".....o#####o....",
      ".....ooo#ooo....", ".......o#o......", "oooooooooooooooo", "o##############o",
      "oooooooooooooooo", "o##############o", "oooooooooooooooo", ".....ooo#ooo....",
      ".....o#####o....", ".....oo###oo....", "......oo#oo.....", ".......ooo......"}},
    // column boundary
    {CURSOR_COLUMN_BOUNDARY,
     8,
     8,
     {"......ooooo.....", "......o#o#o.....", "......o#o#o.....", "......o#o#o.....",
      "......o#o#o.....", "..ooo.o#o#oooo..", ".oo#o.o#o#oo#oo.", "oo##ooo#o#oo##oo",
      "o#####o#o#o####o", "oo##ooo#o#oo##oo", ".oo#o.o#o#oo#oo.", "..ooo.o#o#oooo..",
      "......o#o#o.....", "......o#o#o.....", "......o#o#o.....", "......ooooo....."}},
    // hourglass
    {CURSOR_BUSY,
     8,
     8,
     {"..oooooooooooo..", "..o##########o..", "...o#oooooo#o...", "...o#oooooo#o...",
      "....o#oooo#o....", ".....o#oo#o.....", "......o##o......", "......o##o......",
      "......o##o......", ".....o#oo#o.....", "....o#o##o#o....", "...o#o####o#o...",
      "...o########o...", "..o##########o..", "..oooooooooooo..", "................"}},
    // pointer over a grid
    {CURSOR_GRID_POINTER,
     8,
     8,
     {"#######o........", "#oo#oo#o........", "#oo#oo#o........", "#######o........",
      "#oo#oo#o........", "#oo#oo#o........", "#######o........", "oooooooooo......",
      ".......o#oo.....", ".......o##oo....", ".......o###oo...", ".......o####oo..",
      ".......o#####oo.", ".......o######o.", ".......o#oo#ooo.", ".......ooooo#o.."}},
    // into the bottom-right corner
    {CURSOR_CORNER_BOTTOM_RIGHT,
     14,
     14,
     {"................", "..ooo...........", ".oo#oo..........", ".o###oo.........",
      ".oo###oo........", "..oo###oo.......", "...oo###oo...ooo", "....oo###ooooo#o",
      ".....oo###oo#o#o", "......oo#####o#o", ".......oo####o#o", ".......oo####o#o",
      ".......o#####o#o", "......oooooooo#o", "......o########o", "......oooooooooo"}},
    // into the top-right corner
    {CURSOR_CORNER_TOP_RIGHT,
     14,
     1,
     {"......oooooooooo", "......o########o", "......oooooooo#o", ".......o#####o#o",
      ".......oo####o#o", ".......oo####o#o", "......oo#####o#o", ".....oo###oo#o#o",
      "....oo###ooooo#o", "...oo###oo...ooo", "..oo###oo.......", ".oo###oo........",
      ".o###oo.........", ".oo#oo..........", "..ooo...........", "................"}},
    // into the bottom-left corner
    {CURSOR_CORNER_BOTTOM_LEFT,
     1,
     14,
     {"................", "...........ooo..", "..........oo#oo.", ".........oo###o.",
      "........oo###oo.", ".......oo###oo..", "ooo...oo###oo...", "o#ooooo###oo....",
      "o#o#oo###oo.....", "o#o#####oo......", "o#o####oo.......", "o#o####oo.......",
      "o#o#####o.......", "o#oooooooo......", "o########o......", "oooooooooo......"}},
    // into the top-left corner
    {CURSOR_CORNER_TOP_LEFT,
     1,
     1,
     {"oooooooooo......", "o########o......", "o#oooooooo......", "o#o#####o.......",
      "o#o####oo.......", "o#o####oo.......", "o#o#####oo......", "o#o#oo###oo.....",
      "o#ooooo###oo....", "ooo...oo###oo...", ".......oo###oo..", "........oo###oo.",
      ".........oo###o.", "..........oo#oo.", "...........ooo..", "................"}},
    // down
    {CURSOR_ARROW_DOWN,
     8,
     14,
     {"......ooooo.....", "......o###o.....", "......o###o.....", "......o###o.....",
      "......o###o.....", "......o###o.....", "......o###o.....", "...oooo###oooo..",
      "...o#########o..", "...oo#######oo..", "....oo#####oo...", ".....oo###oo....",
      "......oo#oo.....", ".ooooooooooooooo", ".o#############o", ".ooooooooooooooo"}},
    // left
    {CURSOR_ARROW_LEFT,
     1,
     8,
     {"................", "ooo.............", "o#o.............", "o#o...ooo.......",
      "o#o..oo#o.......", "o#o.oo##o.......", "o#ooo###oooooooo", "o#oo###########o",
      "o#o############o", "o#oo###########o", "o#ooo###oooooooo", "o#o.oo##o.......",
      "o#o..oo#o.......", "o#o...ooo.......", "o#o.............", "ooo............."}},
    // right
    {CURSOR_ARROW_RIGHT,
     14,
     8,
     {"................", ".............ooo", ".............o#o", ".......ooo...o#o",
      ".......o#oo..o#o", ".......o##oo.o#o", "oooooooo###ooo#o", "o###########oo#o",
      "o############o#o", "o###########oo#o", "oooooooo###ooo#o", ".......o##oo.o#o",
      ".......o#oo..o#o", ".......ooo...o#o", ".............o#o", ".............ooo"}},
    // up
    {CURSOR_ARROW_UP,
     8,
     1,
     {".ooooooooooooooo", ".o#############o", ".ooooooooooooooo", "......oo#oo.....",
      ".....oo###oo....", "....oo#####oo...", "...oo#######oo..", "...o#########o..",
      "...oooo###oooo..", "......o###o.....", "......o###o.....", "......o###o.....",
      "......o###o.....", "......o###o.....", "......o###o.....", "......ooooo....."}},
    // left-right split
    {CURSOR_SPLIT_LEFT_RIGHT,
     7,
     8,
     {"................", "................", ".....ooooo......", ".....o#o#o......",
      "..oooo#o#o.ooo..", ".oo#oo#o#o.o#oo.", "oo##oo#o#o.o##oo", "o###oo#o#ooo###o",
      "#####o#o#o######", "o###oo#o#ooo###o", "oo##oo#o#o.o##oo", ".oo#oo#o#o.o#oo.",
      "..oooo#o#o.ooo..", ".....o#o#o......", ".....ooooo......", "................"}},
    // up-down split
    {CURSOR_SPLIT_UP_DOWN,
     7,
     8,
     {".....oo#oo......", "....oo###oo.....", "...oo#####oo....", "...o#######o....",
      "...oooo#oooo....", "......o#o.......", ".ooooooooooooo..", ".o###########o..",
      ".ooooooooooooo..", ".o###########o..", ".ooooooooooooo..", "...oooo#oooo....",
      "...o#######o....", "...oo#####oo....", "....oo###oo.....", ".....oo#oo......"}},
    // pointer with a stack
    {CURSOR_STACK_POINTER,
     5,
     3,
     {"................", "................", "....ooo.........", "....o#oo........",
      "....o##oo.......", "....o###oo......", "....o####oo.....", "....o#####oo....",
      "....o######o....", "....o##o#ooo....", "....oooo#ooooooo", ".......oo#######",
      "........oooooooo", ".........o######", ".........ooooooo", "..........o#####"}},
};

// The cursor-font cursors of the kinds that have one.
const struct {
  // Index into cursor_table, like the kind of a drawn cursor. The font cursors are stored after
  // the drawn ones, so a kind listed in both tables would end up with the font cursor.
  int kind;
  // Glyph number in the X cursor font, one of the XC_ constants.
  unsigned shape;
} kFontCursors[] = {
    {CURSOR_ARROW, XC_top_left_arrow},
    {CURSOR_TEXT, XC_xterm},
    {CURSOR_HAND, XC_hand2},
    {CURSOR_EXCHANGE, XC_exchange},
};

// Widens a cursor colour to the structure Xlib takes. Both use 16 bits a component, so the values
// pass unscaled: 65535 is full intensity.
XColor x_color(CursorColor c) {
  XColor x{};
  x.red = c.red;
  x.green = c.green;
  x.blue = c.blue;
  // Marks all three components as valid. The pixel field stays zero, since a pixmap cursor takes
  // its colours by red, green and blue value and needs no colormap entry.
  x.flags = DoRed | DoGreen | DoBlue;
  return x;
}

// This vendor's servers get a foreground with a full red component.
constexpr const char *kRedForegroundVendor = "Silicon Graphics Inc.";

}  // namespace

// Gives other files access to the drawings, which have internal linkage here. The count is worked
// out from the array, so a new drawing needs no number changed. The caller gets a pointer to
// static data and must not free it.
const BitmapCursorArt *bitmap_cursor_art(int *count) {
  *count = static_cast<int>(sizeof kBitmapCursors / sizeof kBitmapCursors[0]);
  return kBitmapCursors;
}

// Turns a drawing into X bitmap data: 16 rows of two bytes, the left half of a row first. A '#'
// sets its bit in both arrays, an 'o' in the mask alone, and a '.' in neither. For example, row 6
// of the thick plus, ".######ooo######", gives source bytes 12 and 13 the values 0x7E and 0xFC,
// and the mask bytes 0xFE and 0xFF. Each row must hold 16 characters, as all 16 columns are read.
void bitmap_cursor_bits(const BitmapCursorArt &art, char source[32], char mask[32]) {
  // The loop only ever sets bits, so both arrays have to start clear; the caller's buffers may
  // hold anything.
  memset(source, 0, 32);
  memset(mask, 0, 32);
  for (int row = 0; row < 16; row++) {
    for (int col = 0; col < 16; col++) {
      char pixel = art.rows[row][col];
      // Two bytes a row: row 0, column 9 falls in byte 1, and row 15, column 15 in byte 31, the
      // last one.
      int byte = row * 2 + col / 8;
      char bit = static_cast<char>(1 << (col % 8));  // X bitmaps: first pixel in the low bit
      if (pixel == '#') source[byte] |= bit;
      // The mask decides which pixels are painted at all. A pixel in the mask but not in the
      // source takes the background colour, which is how the white outlines come about.
      if (pixel == '#' || pixel == 'o') mask[byte] |= bit;
    }
  }
}

// Needs an open display, as the connection is used without a check. The cursor returned belongs to
// the caller; the bit arrays can be reused once the call is back. The hot spot counts from the top
// left corner and must lie inside the bitmap, 0 to 15 each way, or the X server rejects the
// cursor.
unsigned long make_bitmap_cursor(const char *source_bits, const char *mask_bits,
                                 CursorColor foreground, CursorColor background, unsigned hot_x,
                                 unsigned hot_y) {
  XColor fore = x_color(foreground);
  XColor back = x_color(background);
  Display *display = xdisplay.display;
  // The window only tells the server which screen the pixmaps are for. When no root has been
  // recorded, the default screen's root serves.
  Window root = xdisplay.root != 0 ? xdisplay.root : DefaultRootWindow(display);
  Pixmap source = xl_create_bitmap_from_data(display, root, source_bits, 16, 16);
  Pixmap mask = xl_create_bitmap_from_data(display, root, mask_bits, 16, 16);
  Cursor cursor = xl_create_pixmap_cursor(display, source, mask, &fore, &back, hot_x, hot_y);
  // The pixmaps may go as soon as the cursor exists: the server keeps what the cursor needs, and
  // freeing them here stops two pixmaps being left behind for each cursor.
  xl_free_pixmap(display, source);
  xl_free_pixmap(display, mask);
  return cursor;
}

bool create_cursors() {
  Display *display = xdisplay.display;
  // Running without a display counts as success: no cursor is made, and the table and
  // cursor_left_pointer keep their values.
  if (display == nullptr) return true;
  CursorColor foreground{0, 0, 0};
  CursorColor background{65535, 65535, 65535};
  // On a match the foreground becomes 65535, 0, 0, so the '#' pixels of the drawn cursors show red
  // instead of black, while the outline stays white. The font cursors are not given these colours.
  if (strcmp(xl_server_vendor(display), kRedForegroundVendor) == 0) foreground.red = 65535;
  for (const BitmapCursorArt &art : kBitmapCursors) {
    char source[32], mask[32];
    bitmap_cursor_bits(art, source, mask);
    // The kind is used directly as the index, so the kind of each drawing must be a valid slot of
    // cursor_table. The entry is overwritten without freeing a cursor it may already hold, which
    // suits a single call at start-up.
    cursor_table[art.kind] =
        make_bitmap_cursor(source, mask, foreground, background, art.hot_x, art.hot_y);
  }
  for (const auto &font_cursor : kFontCursors)
    cursor_table[font_cursor.kind] = xl_create_font_cursor(display, font_cursor.shape);
  cursor_left_pointer = xl_create_font_cursor(display, XC_left_ptr);
  return true;
}
