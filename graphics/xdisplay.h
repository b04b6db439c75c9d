// What the device knows of the X display it draws on: recorded once at
// start-up from the one display connection the program opens.
#ifndef VORLA_GRAPHICS_XDISPLAY_H
#define VORLA_GRAPHICS_XDISPLAY_H

#include <X11/Xlib.h>

struct XDisplayFacts {
  Display *display;  // null until start-up
  int screen;
  Window root;
  Visual *visual;  // the root visual
  int visual_class;
  int depth;  // of the root window
  Colormap colormap;
  int map_entries;  // colormap size; 2 for a two-colour display
  unsigned long black_pixel, white_pixel;
  int bitmap_unit, byte_order, bitmap_bit_order, bitmap_pad;
  bool host_lsb_first;
  int dpi_x, dpi_y;                 // screen resolution
  bool grayscale;                   // StaticGray or GrayScale root visual
  bool mono;                        // treated as two-coloured
  int screen_width, screen_height;  // pixels
  bool copy_inverted_bug;           // Vorla.CopyInvertedBug: bitmaps copy inverted
};

extern XDisplayFacts xdisplay;

#endif
