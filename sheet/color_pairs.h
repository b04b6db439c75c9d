// The default colour pairs start-up fills from the display facts
// (ui_fill_defaults, shell/ui_init_defaults.h): the drawing, the print
// preview and a new document's cells and headings start from them. Zero
// until start-up.
#ifndef VORLA_SHEET_COLOR_PAIRS_H
#define VORLA_SHEET_COLOR_PAIRS_H

#include <cstdint>

// A colour word: red in the low byte, then green and blue, the pattern in
// the top byte.
using ColorWord = uint32_t;

struct UiColorPair {
  ColorWord first, second;
};

// The default colour pairs, the second colour always white.
enum {
  PAIR_BLACK_3,       // black, pattern 3
  PAIR_BLACK_4,       // pattern 4 (print preview)
  PAIR_BLACK_23,      // pattern 23 (print preview)
  PAIR_NEW_WINDOW,    // pattern 20 (new worksheet windows)
  PAIR_SOLID,         // pattern 1
  PAIR_DEFAULT_FILL,  // pattern 20: objects, charts, script drawing
  UI_PAIR_COUNT
};
extern UiColorPair ui_color_pairs[UI_PAIR_COUNT];

#endif
