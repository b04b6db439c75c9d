// The gray ramp: where its slots lie and which share the cube's diagonal,
// and the tables that place every intensity between two slots.
#include <algorithm>
#include <cstring>

#include "graphics/colormap_plan.h"

namespace {

// Slots 1 .. S - 2 evenly between black and white, each needing a cell.
void spread_slots(ColorPlan &p) {
  int s = p.gray_levels;
  for (int slot = 1; slot < s - 1; slot++) {
    p.slot_intensity[slot] = static_cast<uint8_t>((slot * 255 + s / 2) / s);
    p.slot_marked[slot] = true;
  }
}

// The cube's diagonal points take slots of their own with the cube's
// pixels; the remaining slots are spread between them.
void share_diagonal(ColorPlan &p) {
  int m = std::min({p.red_levels, p.green_levels, p.blue_levels});
  int step = 2;
  if (m > 2 && p.red_max % (m - 1) == 0 && p.green_max % (m - 1) == 0 && p.blue_max % (m - 1) == 0)
    step = m;
  // One diagonal point further: so many levels along each channel.
  int stride = p.red_max / (step - 1) + p.red_levels * (p.green_max / (step - 1) +
                                                        p.green_levels * (p.blue_max / (step - 1)));
  int extra = p.gray_levels - step;
  int last = p.gray_levels - 1;  // the white slot
  int slot = 0, previous = 0;
  for (int v = 1; v < step && slot < last; v++) {
    p.slot_intensity[slot] = static_cast<uint8_t>(previous);
    p.gray_pixels[slot] = p.cube_pixels[(v - 1) * stride];
    slot++;
    int current = (v * 255 + (step - 1) / 2) / (step - 1);
    int q = extra > 0 ? extra / (step - v) : 0;
    for (int j = 1; j <= q && slot < last; j++, slot++) {
      p.slot_intensity[slot] =
          static_cast<uint8_t>((current * j + previous * (q + 1 - j) + (q + 1) / 2) / (q + 1));
      p.slot_marked[slot] = true;
    }
    extra -= q;
    previous = current;
  }
}

}  // namespace

void color_plan_gray_slots() {
  ColorPlan &p = color_plan;
  std::memset(p.slot_intensity, 0, sizeof p.slot_intensity);
  std::memset(p.slot_marked, 0, sizeof p.slot_marked);
  int last = p.gray_levels - 1;
  p.gray_pixels[0] = p.black_pixel;
  if (p.red_levels > 0)
    share_diagonal(p);
  else
    spread_slots(p);
  p.slot_intensity[last] = 255;
  p.slot_marked[last] = false;
  p.gray_pixels[last] = p.white_pixel;
}

void color_plan_intensity_tables() {
  ColorPlan &p = color_plan;
  int k = p.gray_levels - 2;
  int hi = p.slot_intensity[k + 1], lo = p.slot_intensity[k];
  for (int v = 255; v >= 0; v--) {
    // Equal neighbouring slots are passed over together.
    while (k > 0 && v < lo) {
      hi = lo;
      lo = p.slot_intensity[--k];
    }
    int eighths = hi > lo ? ((v - lo) * 16 / (hi - lo) + 1) / 2 : 0;
    p.lower_slot[v] = static_cast<uint8_t>(k);
    p.upper_slot[v] = static_cast<uint8_t>(k + 1);
    p.nearest_slot[v] = static_cast<uint8_t>(hi - v < v - lo ? k + 1 : k);
    p.eighth_step[v] = static_cast<uint8_t>(eighths);
    p.quarter_step[v] = static_cast<uint8_t>(eighths / 2);
  }
}
