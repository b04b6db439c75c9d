// Ordered dithering on the planned cube and gray ramp: two pixels and a
// stipple for a solid fill, four pixels for a 2 x 2 cell of an image.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "graphics/colormap_plan.h"
#include "graphics/colour_alloc.h"
#include "graphics/port.h"

namespace {

// Stipples giving the first pixel on 8/8, 7/8 ... 0/8 of the pixels, and
// on 8/8, 6/8 ... 0/8.
constexpr int kEighthRow[9] = {1, 2, 39, 42, 4, 41, 40, 22, 20};
constexpr int kQuarterRow[5] = {1, 39, 4, 40, 20};
// The stipple of a two-level colour mix by its index 1..3.
constexpr int kMixRow[4] = {1, 39, 4, 40};

bool port_shows_colour() { return current_port == nullptr || current_port->color_flag != 0; }

int weighted_gray(int r, int g, int b) { return (77 * r + 151 * g + 28 * b) / 256; }

bool takes_gray_path(int r, int g, int b, bool port_colour) {
  const ColorPlan &p = color_plan;
  return !p.cube_present || !port_colour || (p.gray_ready && r == g && g == b);
}

unsigned long cube_pixel(const int level[3]) {
  const ColorPlan &p = color_plan;
  return p.cube_pixels[level[0] + p.red_levels * (level[1] + p.green_levels * level[2])];
}

// One channel between the two cube levels around it.
struct ChannelMix {
  int near, far;  // levels
  int distance;   // of the near level, in 128ths of a step
  bool dithered;
};

ChannelMix mix_channel(int c, int top) {
  int h = c * top / 255;
  int f = 128 * top * (c - h * 255 / top) / 255;
  if (f <= 16) return {h, h, 0, false};
  if (f > 112) return {h + 1, h + 1, 0, false};
  if (f <= 64) return {h, h + 1, f, true};
  return {h + 1, h, 128 - f, true};
}

void dither_gray(int r, int g, int b, bool port_colour, unsigned long *first, unsigned long *second,
                 int *stipple) {
  const ColorPlan &p = color_plan;
  int v = r == g && g == b && port_colour ? r : weighted_gray(r, g, b);
  *first = p.gray_pixels[p.lower_slot[v]];
  *second = p.gray_pixels[p.upper_slot[v]];
  *stipple = p.budget <= 2 ? kEighthRow[p.eighth_step[v]] : kQuarterRow[p.quarter_step[v]];
}

void dither_colour(const int c[3], unsigned long *first, unsigned long *second, int *stipple) {
  const ColorPlan &p = color_plan;
  const int top[3] = {p.red_max, p.green_max, p.blue_max};
  ChannelMix mix[3];
  long w1 = 0, w2 = 0;
  int dithered = 0, near_upper = 0;
  for (int i = 0; i < 3; i++) {
    mix[i] = mix_channel(c[i], top[i]);
    if (!mix[i].dithered) continue;
    long others = static_cast<long>(top[(i + 1) % 3]) * top[(i + 2) % 3];
    w1 += (64 - mix[i].distance) * others;
    w2 += std::abs(mix[i].distance - 32) * others;
    dithered++;
    if (mix[i].near > mix[i].far) near_upper++;
  }
  int index = 1;
  if (dithered > 0 && w1 < w2) {
    // Closer to a half-and-half mix: the channels near a quarter stay put.
    for (ChannelMix &m : mix)
      if (m.dithered && m.distance > 16 && m.distance < 32) m.far = m.near;
    index = 2;
  }
  const int near[3] = {mix[0].near, mix[1].near, mix[2].near};
  const int far[3] = {mix[0].far, mix[1].far, mix[2].far};
  *first = cube_pixel(near);
  *second = cube_pixel(far);
  if (dithered == 0) {
    *stipple = 1;
    return;
  }
  if (index == 1 && near_upper >= 2) {
    std::swap(*first, *second);
    index = 3;
  }
  *stipple = kMixRow[index];
}

}  // namespace

void color_dither_spec(uint32_t rgb, unsigned long *first, unsigned long *second, int *stipple) {
  const ColorPlan &p = color_plan;
  if (p.budget == 0 || (!p.cube_present && !p.gray_ready)) return;
  const int c[3] = {static_cast<int>(rgb & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                    static_cast<int>((rgb >> 16) & 0xff)};
  bool port_colour = port_shows_colour();
  if (takes_gray_path(c[0], c[1], c[2], port_colour))
    dither_gray(c[0], c[1], c[2], port_colour, first, second, stipple);
  else
    dither_colour(c, first, second, stipple);
}

void color_dither_2x2(uint8_t red, uint8_t green, uint8_t blue, unsigned long pixels[4]) {
  const ColorPlan &p = color_plan;
  if (p.budget == 0 || (!p.cube_present && !p.gray_ready)) return;
  if (!p.cube_present || (p.gray_ready && red == green && green == blue)) {
    int v = p.cube_present ? red : weighted_gray(red, green, blue);
    int d = p.quarter_step[v];
    unsigned long up = p.gray_pixels[p.upper_slot[v]], down = p.gray_pixels[p.lower_slot[v]];
    pixels[0] = d == 4 ? up : down;
    pixels[1] = d >= 2 ? up : down;
    pixels[2] = d >= 3 ? up : down;
    pixels[3] = d >= 1 ? up : down;
    return;
  }
  // A position takes a channel's upper level once the channel lies this
  // many eighths of a step above its lower level.
  constexpr int kThreshold[4] = {7, 3, 1, 5};
  const int c[3] = {red, green, blue};
  const int top[3] = {p.red_max, p.green_max, p.blue_max};
  int lower[3], eighths[3];
  for (int i = 0; i < 3; i++) {
    lower[i] = c[i] * top[i] / 255;
    eighths[i] = (c[i] - lower[i] * 255 / top[i]) * 8 * top[i] / 255;
  }
  for (int position = 0; position < 4; position++) {
    int level[3];
    for (int i = 0; i < 3; i++)
      level[i] = std::min(lower[i] + (eighths[i] >= kThreshold[position] ? 1 : 0), top[i]);
    pixels[position] = cube_pixel(level);
  }
}
