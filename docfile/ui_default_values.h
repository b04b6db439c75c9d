// The start-up values documents and drawing start from: the named colours
// and the default fonts. The shell fills them once it knows the screen;
// until then they are zero.
#ifndef VORLA_DOCFILE_UI_DEFAULT_VALUES_H
#define VORLA_DOCFILE_UI_DEFAULT_VALUES_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/color_spec.h"

// The named start-up colours, all solid.
enum {
  UI_RED,
  UI_YELLOW,
  UI_GREEN,
  UI_CYAN,
  UI_BLUE,
  UI_MAGENTA,
  UI_GREY,
  UI_WHITE,
  UI_BLACK,
  UI_NAMED_COLOR_COUNT
};
extern ColorSpec ui_named_colors[UI_NAMED_COLOR_COUNT];

// A default font: name and point size.
struct DefaultFont {
  const LenString *name;
  int16_t size;
};

// The default fonts: document text, small text, dialog items (the first
// three are the ones the device selects at start-up), fixed pitch.
enum { UI_FONT_DOCUMENT, UI_FONT_SMALL, UI_FONT_DIALOG, UI_FONT_FIXED, UI_FONT_COUNT };
extern DefaultFont ui_default_fonts[UI_FONT_COUNT];

// Fills the named colours and the default fonts; screens up to 600 pixels
// high get the smaller sizes. A null or empty dialog font name means
// Helvetica, a dialog font size of 0 the default size.
void ui_set_default_values(int screen_height, const char *dialog_font_name, int dialog_font_size);

#endif
