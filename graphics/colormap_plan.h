// The colour plan and the program's colormap: how many colormap cells the
// program may take and how they are laid out (a colour cube, a ramp of
// grays sharing the cube's diagonal), the gamma table, and the
// per-intensity tables the dithering reads; the colour options that decide
// it; and the set-up that allocates the cells, the interface colours and
// the pattern bitmaps (pattern_bitmaps.h) at start-up. Planned once while
// the resources are read; colormap_setup then allocates the cells.
#ifndef VORLA_GRAPHICS_COLORMAP_PLAN_H
#define VORLA_GRAPHICS_COLORMAP_PLAN_H

#include <cstdint>

#include "graphics/pattern_bitmaps.h"
#include "sheet/color_spec.h"

struct _XrmHashBucketRec;  // an XrmDatabase

// "Automatic" for the colour budget and gray level options.
constexpr int COLOR_AUTOMATIC = 9999;

struct ColorPlan {
  int budget;  // colormap cells the program may use; 0: colour management off
  int red_levels, green_levels, blue_levels;  // of the cube; 0 without one
  int red_max, green_max, blue_max;           // each count less 1
  int gray_levels, gray_max;                  // gray slots (2..256) and that less 1
  bool gray_mode;                             // every request is first turned into its gray
  bool cube_present;                          // the cube's cells are allocated
  bool gray_ready;                            // the gray ramp and the intensity tables are made
  // One pixel per cube cell, index r + R x (g + G x b); owned.
  uint32_t *cube_pixels;
  // Per gray slot: its intensity, whether it needs its own cell, its pixel.
  uint8_t slot_intensity[256];
  bool slot_marked[256];
  unsigned long gray_pixels[256];
  // Per intensity 0..255: the slots around it, the nearest one, and how far
  // it lies from the lower toward the upper in quarters (0..4) and eighths
  // (0..8).
  uint8_t lower_slot[256], upper_slot[256], nearest_slot[256];
  uint8_t quarter_step[256], eighth_step[256];
  uint8_t gamma[256];  // intensity to intensity
  // The pixels white and black were allocated as (at set-up).
  unsigned long white_pixel, black_pixel;
};

extern ColorPlan color_plan;

// Planning

// Plans the levels for the colour budget `unified` and `gray_levels`
// (COLOR_AUTOMATIC for either), the RGB levels text (one to three numbers,
// or null) and the root depth, in gray mode when the display is mono or
// grey-scale. Reads the colormap size from xdisplay and may lower it to 2.
// Allocates the cube pixel table; when that fails colour management is
// off.
void color_plan_levels(int unified, int gray_levels, const char *rgb_levels, int depth,
                       bool gray_mode);
// Fills the gamma table from up to eight numbers (fewer than two: the
// identity).
void color_build_gamma(const char *text);
// Frees the plan's tables; the plan is then empty (budget 0) but for the
// gamma table.
void color_plan_free();

// The gray slots' intensities and which of them need a cell of their own,
// for the planned levels. With a cube the slots on its diagonal take the
// cube's pixels (cube_pixels must be filled).
void color_plan_gray_slots();
// The per-intensity tables, from the slot intensities.
void color_plan_intensity_tables();

// Helpers of the planning

// Reads decimal numbers (no sign) from `text`, skipping anything else, into
// `out`; at most `max_count`. The count read; 0 for a null text.
int parse_int_list(const char *text, int *out, int max_count);
// The largest side i >= 2 with i^3 + max(k - i, 0) <= n, or 0.
int cube_side_for_budget(int n, int k);
// The smallest of three level counts when it divides all three, else 2.
int common_step_or_2(int a, int b, int c);
// The i-th of n items in the order that spreads allocations evenly when
// the colormap runs short: i / 2 for even i, i / 2 + (n + 1) / 2 for odd i
// (for 6: 0, 3, 1, 4, 2, 5).
int color_interleave(int i, int n);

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
void color_options_read(_XrmHashBucketRec *database, const char *name, const char *class_name);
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
