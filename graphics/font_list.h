// The two font catalogues of the screen device, built once at start-up and
// kept until the process ends: the X font list (every family the program
// offers, under its PostScript name, with the X server fonts and point
// sizes of its X family) and the outline font list (every AFM file of the
// font directory, with its metrics and its outline font file).
#ifndef VORLA_GRAPHICS_FONT_LIST_H
#define VORLA_GRAPHICS_FONT_LIST_H

#include <X11/Xlib.h>

#include <cstdint>

#include "foundation/pstring.h"

struct NamePair;
struct OutlineFontRecord;

// One X font of a family.
struct XFontSize {
  char *x_name;         // heap: the full X font name
  int16_t points;       // point size
  XFontStruct *x_font;  // loaded by the screen fonts; null until then
  int32_t load_count;   // how often it was loaded
  XFontSize *next;      // ascending points
};

struct XFontFamily {
  LenString *x_family;  // heap: the X family name (the X font file's value)
  XFontSize *sizes;
  XFontFamily *next;
};

// Newest first.
extern XFontFamily *xfont_families;
extern OutlineFontRecord *outline_fonts;
// The X font file's pairs: family name to X family name, in file order.
extern NamePair *xfont_name_pairs;
// The screen resolutions the X font patterns ask for (dots per inch);
// set by the display's start-up, switched by a family found only at
// another resolution.
extern int32_t xfont_resolution_x;
extern int32_t xfont_resolution_y;

// Building

// Builds both lists: 1, or 0 after message 2029 or 2030 on standard error.
// Needs the display (the X fonts are listed on it).
int font_list_init();
// Reads the name pair files and the outline font list from the font
// directory; 1 when at least one outline font was found. Reports the
// stream error when a pair file cannot be found or opened.
int font_list_load();
// The font directory (a 1024-byte buffer): the variable named by message
// 5106, else message 5105 with the product directory and message 4104.
void font_list_directory(char *out, size_t out_size);
// Reads the name pair file named by message `file_message`, found by the
// file search, into `*pairs` (null for a file without pairs). 0 with the
// stream error reported when it cannot be found or opened.
int font_pairs_read_file(int file_message, NamePair **pairs);

// A new family at the front of the list, for the X family name (copied);
// null on memory failure.
XFontFamily *xfont_family_add(const LenString *x_family);
// Inserts a size after every size less than or equal to it, with a copy
// of the X font name; 0 on memory failure.
int xfont_size_add(int points, const char *x_name, XFontFamily *family);

#endif
