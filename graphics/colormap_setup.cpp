/*
 * Turns the colour plan into pixels at start-up and gives them back at exit. The set-up picks a
 * colormap, then obtains pixels through color_alloc, which works on xdisplay.colormap, and stores
 * them in the tables of color_plan. The order matters: white and black come first because later
 * steps borrow their pixels, and the cube comes before the gray ramp that shares its diagonal. The
 * flags that let color_alloc answer from those tables are raised only once the tables are filled.
 */
#include <cstdio>

#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "graphics/colormap_plan.h"
#include "graphics/colour_alloc.h"
#include "graphics/pattern_bitmaps.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_colour.h"

namespace {

// True while xdisplay.colormap is a private one made here; teardown then frees it whole instead of
// cell by cell.
bool colormap_created = false;

void print_message(int number) { std::fprintf(stderr, "%s\n", msgfile_cstr(number)); }

// Multiplying by 257 stretches a byte over X's 16 bits: 255 becomes 65535, and 128 becomes 0x8080,
// whose high byte is 128 again.
unsigned long alloc_gray(int level) {
  XColor c{};
  c.red = c.green = c.blue = static_cast<uint16_t>(level * 257);
  c.flags = DoRed | DoGreen | DoBlue;
  color_alloc(&c);
  return c.pixel;
}

// The cube's cells, in an order that spreads them evenly when the colormap
// runs short; its corners are black and white.
void allocate_cube() {
  ColorPlan &p = color_plan;
  int last = p.red_levels * p.green_levels * p.blue_levels - 1;
  for (int bi = 0; bi < p.blue_levels; bi++) {
    int b = color_interleave(bi, p.blue_levels);
    for (int ri = 0; ri < p.red_levels; ri++) {
      int r = color_interleave(ri, p.red_levels);
      for (int gi = 0; gi < p.green_levels; gi++) {
        int g = color_interleave(gi, p.green_levels);
        // With 6 levels per channel, r 1, g 2, b 3 gives cell 1 + 6 * (2 + 6 * 3) = 121, the same
        // index plan_cell computes.
        int cell = r + p.red_levels * (g + p.green_levels * b);
        XColor c{};
        c.red = static_cast<uint16_t>(p.gamma[r * 255 / p.red_max] * 257);
        c.green = static_cast<uint16_t>(p.gamma[g * 255 / p.green_max] * 257);
        c.blue = static_cast<uint16_t>(p.gamma[b * 255 / p.blue_max] * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        if (cell == 0)
          c.pixel = p.black_pixel;
        else if (cell == last)
          c.pixel = p.white_pixel;
        else
          color_alloc(&c);
        p.cube_pixels[cell] = static_cast<uint32_t>(c.pixel);
      }
    }
  }
  // Raised only after the loop: earlier, plan_cell would answer the cube's own requests from cells
  // not yet filled.
  p.cube_present = true;
}

// The gray slots that need cells of their own, spread like the cube.
void allocate_gray_slots() {
  ColorPlan &p = color_plan;
  int marked[256], count = 0;
  for (int slot = 0; slot < p.gray_levels; slot++)
    if (p.slot_marked[slot]) marked[count++] = slot;
  for (int i = 0; i < count; i++) {
    int slot = marked[color_interleave(i, count)];
    p.gray_pixels[slot] = alloc_gray(p.gamma[p.slot_intensity[slot]]);
  }
}

// The screen's colormap, or a new private one with -ownColormap; 0 when
// there is none.
Colormap take_colormap() {
  const XDisplayFacts &d = xdisplay;
  colormap_created = false;
  if (d.display == nullptr) return 0;
  if (!color_options.own_colormap) return DefaultColormap(d.display, d.screen);
  Colormap colormap = xl_create_colormap(d.display, d.root, d.visual);
  colormap_created = colormap != 0;
  return colormap;
}

}  // namespace

int colormap_setup() {
  XDisplayFacts &d = xdisplay;
  Colormap colormap = take_colormap();
  if (colormap == 0) {
    print_message(MSG_NO_COLORMAP);
    return 0;
  }
  // Parsing and allocation both read xdisplay.colormap, so it is set before the first colour is
  // asked for.
  d.colormap = colormap;
  ColorPlan &p = color_plan;
  color_list_clear(false);
  p.white_pixel = alloc_gray(255);
  p.black_pixel = alloc_gray(0);
  // The plan's tables are not in use yet, so on a colour display these requests go to the list or
  // the server and are not rounded to a cube cell.
  color_setup_ui_colors();
  if (color_options.init_colors)
    for (int n = MSG_INIT_COLOR_FIRST; n <= MSG_INIT_COLOR_LAST; n++)
      color_preallocate_named(msgfile_cstr(n));
  if (p.budget != 0) {
    if (p.red_levels > 0) allocate_cube();
    color_plan_gray_slots();
    allocate_gray_slots();
    color_plan_intensity_tables();
    p.gray_ready = true;
  }
  if (!pattern_bitmaps_create()) {
    print_message(MSG_NO_STIPPLE_BITMAP);
    return 0;
  }
  return 1;
}

void colormap_teardown() {
  pattern_bitmaps_free();
  // With the shared default colormap each listed cell must be freed singly; a private colormap
  // takes its cells with it. This runs while xdisplay.colormap still names the colormap the cells
  // came from.
  color_list_clear(!colormap_created);
  if (colormap_created) {
    xl_free_colormap(xdisplay.display, xdisplay.colormap);
    xdisplay.colormap = DefaultColormap(xdisplay.display, xdisplay.screen);
    colormap_created = false;
  }
  color_plan_free();
}

void color_resolve_named(const char *name, uint8_t rgb[3], unsigned long *pixel,
                         unsigned long default_pixel) {
  XColor c{};
  bool parsed = false;
  if (name != nullptr) {
    parsed = xl_parse_color(xdisplay.display, xdisplay.colormap, name, &c) != 0;
    if (!parsed) {
      char line[512];
      format_text(line, sizeof line, msgfile_cstr(MSG_BAD_COLOR_NAME), name);
      std::fprintf(stderr, "%s\n", line);
    }
  }
  if (!parsed) {
    // The default is known only as a pixel, so its RGB is read back first; color_alloc then treats
    // it like a parsed colour.
    c.pixel = default_pixel;
    xl_query_colors(xdisplay.display, xdisplay.colormap, &c, 1);
  }
  c.flags = DoRed | DoGreen | DoBlue;
  color_alloc(&c);
  rgb[0] = static_cast<uint8_t>(c.red >> 8);
  rgb[1] = static_cast<uint8_t>(c.green >> 8);
  rgb[2] = static_cast<uint8_t>(c.blue >> 8);
  *pixel = c.pixel;
}

void color_preallocate_named(const char *name) {
  XColor c{};
  if (xl_parse_color(xdisplay.display, xdisplay.colormap, name, &c) == 0) return;
  c.flags = DoRed | DoGreen | DoBlue;
  color_alloc(&c);
}
