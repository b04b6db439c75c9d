// Setting up the program's colormap at start-up: the colour options, the
// cells of the planned cube and gray ramp, the interface colours and the
// pattern bitmaps; and freeing them at exit.
#ifndef VORLA_GRAPHICS_COLORMAP_SETUP_H
#define VORLA_GRAPHICS_COLORMAP_SETUP_H

#include <X11/Xresource.h>

#include <cstdint>

#include "graphics/color_spec.h"
#include "graphics/colormap_plan.h"

// The colour options and resources (-uc or -unifiedColors, -grayLevels,
// -rgbLevels, -gamma, -mono, -ownColormap, -initColors, and the interface
// colour names), as the resource reader found them. Texts are owned by the
// resource database.
struct ColorOptions {
  int unified_colors = COLOR_AUTOMATIC;  // the colour budget
  int gray_levels = COLOR_AUTOMATIC;
  const char *rgb_levels = nullptr;  // one to three numbers
  const char *gamma = nullptr;       // up to eight numbers
  bool mono = false;                 // treat the display as two-coloured
  bool own_colormap = false;         // create a private colormap
  bool init_colors = false;          // take a few named colours at once
  // Interface colour names; null takes the default.
  const char *background = nullptr, *foreground = nullptr;
  const char *top_shadow = nullptr, *bottom_shadow = nullptr;
  const char *select = "black", *select_foreground = nullptr;
  const char *arm = nullptr, *trough = nullptr;
};

extern ColorOptions color_options;

// One interface colour: its RGB (solid) and pixel.
struct UiColor {
  ColorSpec color;
  unsigned long pixel;
};

struct UiColors {
  UiColor background, foreground, top_shadow, bottom_shadow, select, select_foreground, arm, trough;
};

extern UiColors ui_colors;

// Options

// Reads the colour resources of the program `name` (class `class_name`)
// from the database into color_options; absent or unreadable ones keep
// their defaults.
void color_options_read(XrmDatabase database, const char *name, const char *class_name);
// Plans the colours from color_options and the display facts: -mono with
// automatic gray levels means 2, and a mono or grey-scale display with at
// most 2 gray levels counts as two-coloured; then the levels and the gamma.
void color_options_plan();

// Set-up

// Takes the screen's colormap (or creates a private one with -ownColormap),
// allocates white, black, the interface colours, the planned cube and gray
// ramp, and makes the pattern bitmaps. 1 on success; 0 after message 2008
// (no colormap) or 2020 (a bitmap could not be made) on standard error.
int colormap_setup();
// Frees the pattern bitmaps, the colour cells or the private colormap, and
// the plan's tables (at exit).
void colormap_teardown();

// Interface colours

// Resolves the interface colours from their names, with the toolkit's
// shadow and select colours (black and white on a two-colour display) as
// defaults.
void color_setup_ui_colors();
// Parses and allocates the named colour; without a name, or when the name
// does not parse (message 2018 with it on standard error), the colour of
// `default_pixel`. Sets the RGB bytes and pixel allocated.
void color_resolve_named(const char *name, uint8_t rgb[3], unsigned long *pixel,
                         unsigned long default_pixel);
// Parses and allocates the named colour, if it parses.
void color_preallocate_named(const char *name);

#endif
