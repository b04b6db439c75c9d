// What the parts of the splash and about box share: the box record, its
// drawing, and the window manager's measurement made on its first mapping.
#ifndef VORLA_SHELL_SPLASH_IMPL_H
#define VORLA_SHELL_SPLASH_IMPL_H

#include <X11/Intrinsic.h>

#include <cstddef>

#include "shell/splash.h"

// The picture area's height above the text lines.
enum { SPLASH_PICTURE_HEIGHT = 216, SPLASH_LINE_MAX = 255 };

// The box up now: made by show_splash, freed by splash_close.
struct SplashBox {
  Widget shell;       // "abi"
  Widget area;        // its drawing area "abid"
  XFontStruct *font;  // the dialog font, or `own_font` without one
  XFontStruct *own_font;
  GC gc;       // black on white in the font
  bool drawn;  // exposed at least once
  bool about;  // with separator and OK button
  SplashLayout layout;
  int line_height, ascent;
  char lines[2][SPLASH_LINE_MAX + 1];  // display character set
  int lengths[2];
};

// The box up now, or null.
SplashBox *splash_current();

// Drawing (splash_draw.cpp): the exposure handler of the drawing area and
// the about box's title cycling on its input.
void splash_expose(Widget area, XtPointer client, XEvent *event, Boolean *go_on);
void about_info_click(Widget area, XtPointer client, XtPointer call);
// Draws the box's text and picture into its window.
void splash_draw(SplashBox *box);
// The about box's title after `click` clicks (0 and every fifth: the
// product title), in the display character set.
void about_title(int click, char *out, size_t size);

// The window manager's decorations and placement, measured on the box's
// first mapping at (x, y) (splash_measure.cpp). Later calls do nothing.
void splash_measure(Display *display, Window window, int x, int y);

#endif
