// The images the picker popups show as entries: fill patterns, markers,
// colours and line widths, drawn into pixmaps of the screen's depth.
#ifndef VORLA_SHELL_PICKER_IMAGES_H
#define VORLA_SHELL_PICKER_IMAGES_H

#include <X11/Xlib.h>

#include <cstdint>

#include "shell/popup.h"

enum {
  PICKER_PATTERN_COUNT = 39,  // patterns 0 to 38
  PICKER_MARKER_COUNT = 15,   // marker kinds 1 to 15
  PICKER_COLOUR_COUNT = 9,
  PICKER_COLOUR_CURRENT = 4,  // the image of the colour given
  PICKER_IMAGE_SIZE = 32,     // pattern and colour images
  PICKER_MARKER_SIZE = 31,
  PICKER_MARKER_BYTES = 124,  // 31 rows of 4 bytes
};

// The marker bitmaps in the order of the marker kinds: rows top to bottom,
// the least significant bit leftmost.
extern const uint8_t picker_marker_bits[PICKER_MARKER_COUNT][PICKER_MARKER_BYTES];

// The tables the images are made into (0: not made). They live for the
// whole run.
extern Pixmap pattern_images[PICKER_PATTERN_COUNT];
extern Pixmap marker_images[PICKER_MARKER_COUNT];
extern Pixmap colour_images[PICKER_COLOUR_COUNT];

// Each makes its table once; false when a pixmap (or a pattern of the
// screen device) is missing. A later call only draws again.
bool make_pattern_images();
bool make_marker_images();
// Fills the colour images: the eight palette colours around the colour
// `current` (24-bit RGB) in the centre image, which also shows the eight
// as rings.
bool make_colour_images(uint32_t current);
// The 24-bit RGB of palette index `index`, which is 0..8 but 4 (the
// current colour's, which has no RGB of its own).
uint32_t picker_colour_rgb(int index);
// One image per width, all of one size, showing the width in points and a
// line of its pixels; a heap array the caller frees with
// free_line_width_images. `count` is 1 or more. Null without a display or
// when memory runs out.
Pixmap *make_line_width_images(const PopupWidth *widths, int count);
void free_line_width_images(Pixmap *images, int count);

#endif
