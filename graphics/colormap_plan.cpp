/*
 * Splits a colormap between an RGB cube and a gray ramp and keeps the result in color_plan, beside
 * a gamma table. color_plan_levels drops the old plan, lets plan_gray or plan_colour choose the
 * levels, then stores them and allocates the cube pixel table. Grays that the cube and the ramp
 * share are counted once. The gamma table has its own builder and survives a plan reset.
 */
#include "graphics/colormap_plan.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory.h"
#include "graphics/xdisplay.h"

ColorPlan color_plan;

namespace {

constexpr int kMaxGrays = 256;

struct Levels {
  int red, green, blue, grays;
};

Levels cube_of_side(int side, int grays) { return {side, side, side, grays}; }

// The levels when the options leave the choice to the colormap size.
Levels fallback_levels(int n) {
  if (n >= 4096) return cube_of_side(16, 16);
  if (n < 216) return cube_of_side(2, n < 16 ? 2 : 5);
  // 16 grays beside a cube of side 6 share 6 of them: 216 + 16 - 6 = 226, hence the limit.
  return cube_of_side(6, n < 226 ? 6 : 16);
}

// The RGB levels text as three counts; false when it gives none or any
// count lies outside 2..256.
bool read_rgb_levels(const char *text, Levels *levels) {
  int numbers[3];
  int count = parse_int_list(text, numbers, 3);
  if (count == 0) return false;
  for (int i = 0; i < count; i++)
    if (numbers[i] < 2 || numbers[i] > kMaxGrays) return false;
  levels->red = numbers[0];
  // A missing green or blue count repeats red, so "6" gives 6, 6, 6.
  levels->green = count > 1 ? numbers[1] : numbers[0];
  levels->blue = count > 2 ? numbers[2] : numbers[0];
  return true;
}

int cube_size(const Levels &l) { return l.red * l.green * l.blue; }
int shared_grays(const Levels &l) { return common_step_or_2(l.red, l.green, l.blue); }

// A cube and grays for a colour display of n entries (n >= 8).
Levels plan_colour(int unified, int grays, const char *text, int n) {
  if (unified > n) unified = COLOR_AUTOMATIC;
  if (grays < 2 || grays > unified) grays = COLOR_AUTOMATIC;
  // The automatic marker is exempt from the cap, or the tests below would miss it.
  if (grays > kMaxGrays && grays != COLOR_AUTOMATIC) grays = kMaxGrays;
  Levels l{0, 0, 0, grays};
  bool given = read_rgb_levels(text, &l);
  if (given && cube_size(l) > n) l = cube_of_side(cube_side_for_budget(n, 2), grays);
  int cube = given ? cube_size(l) : 0;
  bool unified_auto = unified == COLOR_AUTOMATIC, grays_auto = grays == COLOR_AUTOMATIC;
  if (unified_auto && grays_auto) {
    if (!given || cube > n) return fallback_levels(n);
    int shared = shared_grays(l);
    // With 256 entries and a 6x6x6 cube: 6 + min(16 - 6, 256 - 216) = 16 grays.
    l.grays = shared + std::min((n < 231 ? 5 : 16) - shared, n - cube);
  } else if (unified_auto) {
    if (!given) {
      l = cube_of_side(cube_side_for_budget(n, grays), grays);
      l.grays = std::max(grays, l.red);
    } else {
      int shared = shared_grays(l);
      if (cube > 0) l.grays = std::max(grays, shared);
      if (l.grays + cube - shared > n) return fallback_levels(n);
    }
  } else if (grays_auto) {
    if (!given) l = cube_of_side(cube_side_for_budget(unified, 2), grays);
    cube = cube_size(l);
    if (cube > unified) return fallback_levels(n);
    // The ramp takes what the cube leaves: unified 100 gives side 4 and 100 - 64 + 4 = 40 grays.
    l.grays = unified - cube + shared_grays(l);
  } else if (!given) {
    l = cube_of_side(cube_side_for_budget(unified, grays), grays);
    l.grays = std::max(grays, l.red);
  } else {
    int shared = shared_grays(l);
    int extra = std::max(grays - shared, 0);
    // Trims the ramp, not the cube: unified 128, side 5 and 16 grays come to 136, so grays drop to
    // 128 - 125 + 5 = 8.
    if (extra + cube > unified && cube <= unified) l.grays = unified - cube + shared;
  }
  return l;
}

// Grays only, for a gray display or one of fewer than 8 entries.
Levels plan_gray(int unified, int grays, int n) {
  if (grays == COLOR_AUTOMATIC) {
    if (unified != COLOR_AUTOMATIC)
      grays = unified;
    else if (xdisplay.grayscale)
      grays = n;
    else
      grays = n <= 128 ? n / 2 : n / 4;
  }
  return {0, 0, 0, std::min({grays, n, kMaxGrays})};
}

// Allocates the cube pixel table; false when memory runs out.
bool allocate_tables(int cells) {
  // A plan without a cube passes 0 cells but still gets a table, so null means failure alone.
  color_plan.cube_pixels = static_cast<uint32_t *>(
      mem_alloc_zero(static_cast<size_t>(std::max(cells, 2)) * sizeof(uint32_t)));
  return color_plan.cube_pixels != nullptr;
}

void store_levels(const Levels &l) {
  ColorPlan &p = color_plan;
  p.red_levels = l.red;
  p.green_levels = l.green;
  p.blue_levels = l.blue;
  p.red_max = std::max(l.red - 1, 0);
  p.green_max = std::max(l.green - 1, 0);
  p.blue_max = std::max(l.blue - 1, 0);
  p.gray_levels = l.grays;
  p.gray_max = l.grays - 1;
}

}  // namespace

void color_plan_levels(int unified, int gray_levels, const char *rgb_levels, int depth,
                       bool gray_mode) {
  color_plan_free();
  ColorPlan &p = color_plan;
  p.gray_mode = gray_mode;
  // A reference: setting n to 2 below changes xdisplay.map_entries itself.
  int &n = xdisplay.map_entries;
  unified = depth > 12 ? 0 : std::max(unified, 8);
  if (unified == 0) {
    if (gray_mode) n = 2;
    return;
  }
  Levels l = gray_mode || n < 8 ? plan_gray(unified, gray_levels, n)
                                : plan_colour(unified, gray_levels, rgb_levels, n);
  // The ramp needs black and white, and its tables hold 256 slots.
  l.grays = std::clamp(l.grays, 2, kMaxGrays);
  if (l.red == 0) l.green = l.blue = 0;
  store_levels(l);
  int cells = cube_size(l);
  p.budget = l.grays + (cells > 0 ? cells - shared_grays(l) : 0);
  // Without its table the plan is cleared whole, so no levels stay behind with null cube_pixels.
  if (!allocate_tables(cells)) color_plan_free();
}

void color_plan_free() {
  ColorPlan &p = color_plan;
  mem_free_and_null(&p.cube_pixels);
  // The gamma table sits inside the plan, so it is carried across the reset.
  uint8_t gamma[256];
  std::memcpy(gamma, p.gamma, sizeof gamma);
  p = ColorPlan{};
  std::memcpy(p.gamma, gamma, sizeof gamma);
}

// Spreads the points evenly over 0..255 and interpolates between them: "0 64 255" puts 64 at entry
// 128 and 32 at entry 64. Fewer than two points give the identity.
void color_build_gamma(const char *text) {
  uint8_t *gamma = color_plan.gamma;
  int points[8];
  int count = parse_int_list(text, points, 8);
  if (count < 2) {
    for (int j = 0; j < 256; j++) gamma[j] = static_cast<uint8_t>(j);
    return;
  }
  for (int i = 0; i < count; i++) points[i] = std::min(points[i], 255);
  int segments = count - 1;
  int start = 0;
  for (int i = 0; i < segments; i++) {
    int end = ((i + 1) * 255 + segments / 2) / segments;
    for (int j = start; j < end; j++)
      gamma[j] = static_cast<uint8_t>(points[i] +
                                      (j - start) * (points[i + 1] - points[i]) / (end - start));
    start = end;
  }
  // The last segment stops before 255, so the final entry is set here.
  gamma[255] = static_cast<uint8_t>(points[count - 1]);
}

int parse_int_list(const char *text, int *out, int max_count) {
  int count = 0;
  if (text == nullptr) return 0;
  for (const char *c = text; *c != '\0' && count < max_count;) {
    if (*c < '0' || *c > '9') {
      c++;
      continue;
    }
    int value = 0;
    // Capping at each digit keeps a long number from overflowing while its digits are still
    // consumed.
    for (; *c >= '0' && *c <= '9'; c++) value = std::min(value * 10 + (*c - '0'), 1000000);
    out[count++] = value;
  }
  return count;
}

// The largest side whose cube, plus the grays of k it does not supply, fits in n; 0 when not even
// side 2 fits. For n 256 and k 32, side 6 costs 216 + 26 = 242.
int cube_side_for_budget(int n, int k) {
  int side = 0;
  for (int i = 2; i <= kMaxGrays; i++) {
    if (i * i * i + std::max(k - i, 0) > n) break;
    side = i;
  }
  return side;
}

int common_step_or_2(int a, int b, int c) {
  int m = std::min({a, b, c});
  // The m >= 1 test also keeps a zero level from being a divisor.
  if (m >= 1 && a % m == 0 && b % m == 0 && c % m == 0) return m;
  return 2;
}

// Even i fill the front half and odd i the back: for n = 5, 0 to 4 become 0, 3, 1, 4, 2.
int color_interleave(int i, int n) { return i % 2 == 0 ? i / 2 : i / 2 + (n + 1) / 2; }
