// What start-up learns of the display before any window exists (the
// display facts part of reading the X resources), and the device's
// start-up in the order the shell runs it (the start-up values it fills
// are docfile/ui_default_values.h).
#ifndef VORLA_SHELL_DISPLAY_FACTS_H
#define VORLA_SHELL_DISPLAY_FACTS_H

#include <X11/Xlib.h>

// The resource values the display facts depend on.
struct DisplayOptions {
  int dpix, dpiy;   // 0: computed from the screen's size
  bool mono;        // treat the display as two-coloured
  int gray_levels;  // 9999: automatic; mono makes it 2
};

// The resolution used when the screen reports no physical size or one
// that gives a resolution outside the plausible range.
constexpr int DISPLAY_FALLBACK_DPI = 96;
constexpr int DISPLAY_MIN_DPI = 25, DISPLAY_MAX_DPI = 1200;

// The one resolution rule, in dots per inch: a non-zero `option` (the
// dpix or dpiy resource) as given, made positive; else pixels over
// millimetres times 25.4, truncated and made positive, with the fallback
// when the millimetres are 0 or the result lies outside 25..1200.
int screen_resolution(int pixels, int millimetres, int option);

// Records the display facts of `display` into xdisplay: byte orders and
// bitmap layout, root depth, visual and colormap size, pixels, screen
// size, resolutions, the grey-scale test and the two-colour rule (which
// may change options->gray_levels).
void read_display_facts(Display *display, DisplayOptions *options);

// The device's start-up on an open display: the display facts, the
// start-up values, the colormap, the font catalogues, then the device's
// contexts and tables. 1, or 0 after the failing step's message.
int start_display_device(Display *display, DisplayOptions *options);

#endif
