// Transform and hints: character space to device space in integer fixed
// point, with stems snapped to whole pixels, blue zones aligning the
// heights, and a piecewise-linear map between the hint edges.
#include <cmath>
#include <cstdlib>

#include "graphics/type1/fnt.h"
#include "graphics/type1/type1.h"

namespace {

constexpr int kMaxEdges = 10;
constexpr int kMaxZones = 6;

struct Range {
  int32_t low, high;  // 1/16 font units
  int32_t width;      // device units
};

// Device values are integers with s + 4 fraction bits, while character coordinates carry four.
// `fix` and `rem` split the scale so that v * fix + (v >> 4) * rem keeps the bits `fix` alone
// would drop.
struct Axis {
  bool hinted;
  double scale;  // pixels per font unit
  int32_t fix, rem, rem1;
  Range standard;
  Range snaps[TYPE1_MAX_SNAPS];
  int snap_count;
  int32_t positions[kMaxEdges];
  int32_t values[kMaxEdges];
  int edge_count;
  bool built;
  // Segment i covers the coordinates from edge i - 1 up to edge i, so n edges need n + 1 slopes
  // and offsets. The first and last segments run beyond the outer edges.
  int32_t slopes[kMaxEdges + 1];
  int32_t offsets[kMaxEdges + 1];
  bool stem3;
  int32_t translation;
};

struct Zone {
  int32_t upper, lower, value;
};

struct Transform {
  double m[6];
  int32_t fixed[6];
  int mode[2];  // device x, device y
  int s;
  // `one` is a pixel, 2^(s + 4). The same scale serves for a font unit in add_edge, where `tenth`
  // and `fifth` are fractions of a unit, not of a pixel.
  int32_t one, mask, half, tenth, fifth, min_width;
  Axis axes[2];  // character x (vertical stems), character y
  Zone tops[kMaxZones], bottoms[kMaxZones];
  int top_count, bottom_count;
  bool small_size;
} t;

int32_t along(const Axis &a, int32_t v, int32_t rem) {
  return static_cast<int32_t>(int64_t{v} * a.fix + int64_t{v >> 4} * rem);
}

// The mask clears the fraction bits, which rounds toward minus infinity for negative values too.
// Callers add t.half first to round to the nearest pixel.
int32_t round_down(int32_t v) { return v & t.mask; }

void set_scale(Axis *a, double scale) {
  a->hinted = true;
  a->scale = scale;
  a->fix = static_cast<int32_t>(ldexp(scale, t.s));
  // What 16 * fix misses of the scale in `one` units. At scale 0.05 and s = 16, fix is 3276 and
  // rem is 52428 - 52416 = 12.
  a->rem = static_cast<int32_t>(t.one * scale) - 16 * a->fix;
  // One more than the truncated remainder, so zone heights and stem widths that sit on a half
  // pixel are not lost to truncation.
  a->rem1 = a->rem + 1;
}

// Which character axis gives a device axis: `along_w` is the matrix entry
// the x extent W multiplies, `along_h` the one the y extent H does.
int classify(double w, double h, double along_w, double along_h, double scales[2]) {
  // A device axis counts as aligned when one character extent spreads over more than half a pixel
  // along it and the other over at most half. Scales are stored positive, and the even modes
  // remember the sign for device().
  double dw = w * along_w, dh = h * along_h;
  if (dw > 0.5 && fabs(dh) <= 0.5) return scales[0] = along_w, 1;
  if (dw < -0.5 && fabs(dh) <= 0.5) return scales[0] = -along_w, 2;
  if (fabs(dw) <= 0.5 && dh > 0.5) return scales[1] = along_h, 3;
  if (fabs(dw) <= 0.5 && dh < -0.5) return scales[1] = -along_h, 4;
  return 0;
}

// The device unit: s from 16 down while the box reaches 1000 x 2^(16-s) pixels.
int choose_precision(const Type1Font *font) {
  double extent = 0;
  for (int corner = 0; corner < 4; corner++) {
    double x = font->bbox[corner & 1 ? 2 : 0], y = font->bbox[corner & 2 ? 3 : 1];
    extent = fmax(extent, fabs(t.m[0] * x + t.m[2] * y + t.m[4]));
    extent = fmax(extent, fabs(t.m[1] * x + t.m[3] * y + t.m[5]));
  }
  int s = 16;
  // Each doubling of the extent costs one fraction bit: 1500 pixels give s = 15. Coordinates
  // inside the box thus stay below 1000 * 2^20, which fits 32 bits. Past 1000 * 2^16 pixels s
  // becomes -1, and trans_setup fails.
  for (double limit = 1000; !(extent < limit) && s >= 0; limit *= 2) s--;
  return s;
}

Range standard_stem(const Axis &a, double std_width, double minimum) {
  // `b` is the exact width in pixels and `c` the width to draw. With 80 units at scale 0.02, b =
  // 1.6 and c = 2, so the range is 1.275 to 2.2 pixels: stems of 63.75 to 110 units all come out
  // two pixels wide.
  double b = std_width * a.scale, c = fmax(floor(b + 0.5), minimum);
  double low = fmax(c - 0.725, b - 0.36) / a.scale, high = fmin(c + 0.875, b + 0.6) / a.scale;
  return {static_cast<int32_t>(floor(low * 16 + 0.5)), static_cast<int32_t>(floor(high * 16 + 0.5)),
          static_cast<int32_t>(floor(t.one * c + 0.5))};
}

void set_snaps(Axis *a, const double *values, int count, double minimum) {
  a->snap_count = 0;
  for (int i = 0; i < count && i < TYPE1_MAX_SNAPS; i++) {
    // `h` is half a pixel in font units, so each snap width attracts stems up to half a pixel
    // away. At scale 0.02 a value of 100 covers 75 to 125 units.
    double h = 0.5 / a->scale, pixels = fmax(floor(values[i] * a->scale + 0.5), minimum);
    a->snaps[a->snap_count++] = {static_cast<int32_t>(floor((values[i] - h) * 16 + 0.5)),
                                 static_cast<int32_t>(floor((values[i] + h) * 16 + 0.5)),
                                 static_cast<int32_t>(floor(t.one * pixels + 0.5))};
  }
}

void set_stems(const Type1Private &p, double minimum) {
  // A font without a standard horizontal width borrows the vertical one.
  double std_hw = p.std_hw != 0 ? p.std_hw : p.std_vw;
  Axis &x = t.axes[0], &y = t.axes[1];
  if (x.hinted) {
    x.standard = standard_stem(x, p.std_vw, minimum);
    set_snaps(&x, p.snap_v, p.snap_v_count, minimum);
  }
  if (y.hinted) {
    y.standard = standard_stem(y, std_hw, minimum);
    set_snaps(&y, p.snap_h, p.snap_h_count, minimum);
  }
}

void set_zones(const Type1Private &p) {
  const Axis &y = t.axes[1];
  bool small = p.blue_scale > -1 ? y.scale < p.blue_scale : y.scale < 0.041666666;
  t.small_size = small;
  // Half a pixel cut to whole font units, then put into sixteenths like every zone limit here. The
  // default shift of 112 is therefore 7 units and the default fuzz of 16 is one.
  int32_t half_pixel = static_cast<int32_t>(0.5 / y.scale) * 16;
  int32_t shift = p.blue_shift >= 0 ? p.blue_shift * 16 : 112;
  int32_t d = half_pixel < shift ? half_pixel : shift;
  int32_t fuzz = p.blue_fuzz >= 0 ? p.blue_fuzz * 16 : 16;
  t.top_count = t.bottom_count = 0;
  // The first pair is skipped because it is a bottom zone, added below.
  for (int i = 2; i + 1 < p.blue_count && t.top_count < kMaxZones; i += 2) {
    Zone &z = t.tops[t.top_count++];
    z = {p.blue_values[i + 1] * 16, p.blue_values[i] * 16, 0};
    z.value = round_down(along(y, z.lower, y.rem1) + t.half);
    // At larger sizes the zone catches only overshoots and lifts them one pixel above the flat
    // height. With scale 0.05, the pair 700 and 715 and default shift and fuzz, the flat height is
    // 35 pixels, and tops from 706 to 711 units go to 36. Tops outside that range are rounded on
    // their own.
    if (!small) {
      z.upper = static_cast<int32_t>((z.value >> (t.s + 4)) / y.scale) * 16 + half_pixel;
      z.lower += shift;
      z.value += t.one;
    }
    z.lower -= fuzz;
    z.upper += fuzz;
  }
  auto add_bottom = [&](int32_t lower, int32_t upper) {
    if (t.bottom_count == kMaxZones) return;
    Zone &z = t.bottoms[t.bottom_count++];
    z = {upper * 16 + fuzz, lower * 16, round_down(along(y, upper * 16, y.rem1) + t.half)};
    // The flat edge of a bottom zone is its upper one. At small sizes the whole zone collapses
    // onto it; otherwise only bottoms at most `d` below it do, and deeper ones keep their own
    // rounding.
    z.lower = small ? z.lower - fuzz : upper * 16 - d;
  };
  // This pair goes in first, and trans_hstem stops at the first match, so it wins where bottom
  // zones overlap.
  if (p.blue_count >= 2) add_bottom(p.blue_values[0], p.blue_values[1]);
  for (int i = 0; i + 1 < p.other_count; i += 2) add_bottom(p.other_blues[i], p.other_blues[i + 1]);
}

int32_t snap_width(const Axis &a, int32_t w) {
  // The standard width is tried before the snaps, and the first matching snap wins. Every path
  // returns whole pixels, which lets callers round one edge and add or subtract the width.
  if (w >= a.standard.low && w <= a.standard.high) return a.standard.width;
  for (int i = 0; i < a.snap_count; i++)
    if (w >= a.snaps[i].low && w <= a.snaps[i].high) return a.snaps[i].width;
  int32_t width = round_down(along(a, w, a.rem1) + t.half);
  return width > t.min_width ? width : t.min_width;
}

// An edge within a tenth of a unit of another replaces its device value.
void add_edge(Axis *a, int32_t position, int32_t value) {
  // When the table is full the edge is dropped, even if it would only have replaced a value.
  if (a->edge_count >= kMaxEdges) return;
  // Starting a tenth of a unit low lets one forward search find a near match on either side.
  // Positions are in sixteenths, so at s = 16 a difference of 0 or 1 matches and 2 does not.
  int64_t from = (int64_t{position} << t.s) - t.tenth;
  int i = 0;
  while (i < a->edge_count && !((int64_t{a->positions[i]} << t.s) > from)) i++;
  a->built = false;
  if (i < a->edge_count && (int64_t{a->positions[i]} << t.s) - from < t.fifth) {
    a->values[i] = value;
    return;
  }
  for (int j = a->edge_count; j > i; j--) {
    a->positions[j] = a->positions[j - 1];
    a->values[j] = a->values[j - 1];
  }
  a->positions[i] = position;
  a->values[i] = value;
  a->edge_count++;
}

void remove_edge(Axis *a, int i) {
  for (int j = i; j + 1 < a->edge_count; j++) {
    a->positions[j] = a->positions[j + 1];
    a->values[j] = a->values[j + 1];
  }
  a->edge_count--;
}

// Solves the segment's line so that it passes through edge i; `rem` is subtracted here because
// map() adds it back for every segment.
int32_t offset_at(const Axis &a, int i, int32_t slope) {
  return a.values[i] - static_cast<int32_t>(int64_t{a.positions[i]} * slope +
                                            int64_t{a.positions[i] >> 4} * a.rem);
}

void build_map(Axis *a) {
  // Drops edges whose device value falls below their predecessor's, which would make the map run
  // backwards. The index stays put after a removal because the next edge has moved into its place.
  // The loss lasts until the hints are cleared.
  for (int i = 1; i < a->edge_count;)
    if (a->values[i] < a->values[i - 1])
      remove_edge(a, i);
    else
      i++;
  int n = a->edge_count;
  a->built = true;
  a->slopes[0] = a->fix;
  if (n == 0) {
    a->offsets[0] = a->translation;
    return;
  }
  a->offsets[0] = offset_at(*a, 0, a->fix);
  for (int i = 1; i < n; i++) {
    int32_t span = a->positions[i] - a->positions[i - 1];
    // Device units per sixteenth of a unit. Edges 100 units apart (1600 sixteenths) placed two
    // pixels apart at s = 16 give 2097152 / 1600 = 1310 after truncation.
    a->slopes[i] = span != 0 ? (a->values[i] - a->values[i - 1]) / span : a->fix;
    a->offsets[i] = offset_at(*a, i, a->slopes[i]);
  }
  a->slopes[n] = a->fix;
  a->offsets[n] = offset_at(*a, n - 1, a->fix);
}

int32_t map(Axis *a, int32_t v) {
  // The table is built on first use, after all the hints of a group are in; add_edge and
  // trans_clear_hints reset the flag.
  if (!a->built) build_map(a);
  int i = 0;
  while (i < a->edge_count && !(v < a->positions[i])) i++;
  return static_cast<int32_t>(int64_t{v} * a->slopes[i] + int64_t{v >> 4} * a->rem + a->offsets[i]);
}

int32_t device(int mode, int32_t hx, int32_t hy, int32_t plain) {
  switch (mode) {
    case 1:
      return hx;
    case 2:
      return -hx;
    case 3:
      return hy;
    case 4:
      return -hy;
    default:
      return plain;
  }
}

struct Stem {
  int32_t low, high;
};

// A negative delta means the stem extends downward from `at`: 100 with -20 becomes 80 to 100.
Stem ordered(int32_t base, int32_t at, int32_t delta) {
  int32_t low = base + at, high = low + delta;
  return delta < 0 ? Stem{high, low} : Stem{low, high};
}

// Three stems with equal gaps between their centres.
void add_stem3(Axis *a, int32_t base, const int32_t stems[6]) {
  if (!a->hinted) return;
  Stem s[3];
  for (int i = 0; i < 3; i++) s[i] = ordered(base, stems[2 * i], stems[2 * i + 1]);
  auto order = [&](int i, int j) {
    if (s[j].low < s[i].low) {
      Stem swap = s[i];
      s[i] = s[j];
      s[j] = swap;
    }
  };
  // Three compare-and-swap steps are enough to sort three stems by their low edge.
  order(0, 1), order(1, 2), order(0, 1);
  int32_t edges[3][2];
  for (int i = 0; i < 3; i++) {
    edges[i][0] = round_down(along(*a, s[i].low, a->rem) + t.half);
    edges[i][1] = edges[i][0] + snap_width(*a, s[i].high - s[i].low);
  }
  auto centre = [&](int i) { return (edges[i][0] + edges[i][1]) >> 1; };
  int32_t g1 = centre(1) - centre(0), g2 = centre(2) - centre(1);
  // The outer stem on the side of the wider gap moves inward by the difference. Gaps of 5 and 3
  // pixels shift the first stem up by 2, giving 3 and 3.
  int moved = g2 < g1 ? 0 : g1 < g2 ? 2 : -1;
  for (int i = 0; i < 3; i++)
    for (int e = 0; e < 2; e++) {
      int32_t value = edges[i][e];
      // Centres can fall on half pixels when widths differ in parity, so the moved edges are
      // rounded again. Both edges shift alike, and the stem keeps its width.
      if (i == moved) value = round_down(value + (g1 - g2) + t.half);
      add_edge(a, e == 0 ? s[i].low : s[i].high, value);
    }
  // From here trans_vstem or trans_hstem ignores single stems on this axis until
  // trans_clear_hints.
  a->stem3 = true;
}

}  // namespace

int trans_setup(const Type1Font *font, const double u[6]) {
  const double *f = font->matrix;
  // Discards everything of the previous setup, including its hints, even when the new one fails.
  t = Transform{};
  // The font matrix applies first and `u` second, so t.m takes character units straight to pixels.
  t.m[0] = f[0] * u[0] + f[1] * u[2];
  t.m[1] = f[0] * u[1] + f[1] * u[3];
  t.m[2] = f[2] * u[0] + f[3] * u[2];
  t.m[3] = f[2] * u[1] + f[3] * u[3];
  t.m[4] = f[4] * u[0] + f[5] * u[2] + u[4];
  t.m[5] = f[4] * u[1] + f[5] * u[3] + u[5];
  t.s = choose_precision(font);
  if (t.s < 0) return 3;
  t.one = int32_t{1} << (t.s + 4);
  t.mask = -t.one;
  t.half = t.one / 2;
  t.tenth = static_cast<int32_t>(t.one * 0.1);
  t.fifth = static_cast<int32_t>(t.one * 0.2);
  double minimum = font->priv.force_bold ? 2 : 1;
  t.min_width = static_cast<int32_t>(floor(t.one * minimum + 0.5));
  for (int i = 0; i < 6; i++) t.fixed[i] = static_cast<int32_t>(floor(t.m[i] * t.one + 0.5));
  double w = font->bbox[2] - font->bbox[0], h = font->bbox[3] - font->bbox[1];
  double scales[2][2] = {{0, 0}, {0, 0}};
  t.mode[0] = classify(w, h, t.m[0], t.m[2], scales[0]);
  t.mode[1] = classify(w, h, t.m[1], t.m[3], scales[1]);
  for (int axis = 0; axis < 2; axis++) {
    for (auto &scale : scales)
      if (scale[axis] != 0) set_scale(&t.axes[axis], scale[axis]);
    t.axes[axis].translation = t.fixed[4 + axis];
  }
  // set_zones divides by the vertical scale, which is nonzero only on a hinted axis, so it must
  // follow set_scale.
  if (t.axes[1].hinted) set_zones(font->priv);
  set_stems(font->priv, minimum);
  return 0;
}

int trans_precision() { return t.s; }

bool trans_mirrors() { return t.m[0] * t.m[3] < t.m[1] * t.m[2]; }

// Both hinted coordinates are computed before either output is written, since a rotated mode takes
// device x from character y. A device axis of mode 0 uses the plain matrix instead, with four bits
// shifted off because the coordinates already carry them.
void trans_point(int32_t *x, int32_t *y) {
  int32_t hx = t.axes[0].hinted ? map(&t.axes[0], *x) : 0;
  int32_t hy = t.axes[1].hinted ? map(&t.axes[1], *y) : 0;
  auto plain = [&](int row) {
    return static_cast<int32_t>(int64_t{t.fixed[row] >> 4} * *x +
                                int64_t{t.fixed[row + 2] >> 4} * *y + t.fixed[row + 4]);
  };
  int32_t dx = device(t.mode[0], hx, hy, t.mode[0] == 0 ? plain(0) : 0);
  int32_t dy = device(t.mode[1], hx, hy, t.mode[1] == 0 ? plain(1) : 0);
  *x = dx;
  *y = dy;
}

DeviceBox trans_font_box(const Type1Font *font) {
  DeviceBox box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int corner = 0; corner < 4; corner++) {
    auto x = static_cast<int32_t>(font->bbox[corner & 1 ? 2 : 0] * 16);
    auto y = static_cast<int32_t>(font->bbox[corner & 2 ? 3 : 1] * 16);
    // The corners pass through the hint map, so edges still set at this point affect the box.
    trans_point(&x, &y);
    box = {x < box.x_min ? x : box.x_min, y < box.y_min ? y : box.y_min,
           x > box.x_max ? x : box.x_max, y > box.y_max ? y : box.y_max};
  }
  return box;
}

void trans_clear_hints() {
  for (Axis &a : t.axes) {
    a.edge_count = 0;
    a.built = false;
    a.stem3 = false;
  }
}

void trans_vstem(int32_t sbx, int32_t x, int32_t dx) {
  Axis &a = t.axes[0];
  if (!a.hinted || a.stem3) return;
  Stem s = ordered(sbx, x, dx);
  int32_t width = snap_width(a, s.high - s.low);
  // Only the left edge is rounded; the right one follows from the snapped width. A stem starting
  // at 2.3 pixels with a width of 2 runs from 2 to 4.
  int32_t left = round_down(along(a, s.low, a.rem) + t.half);
  add_edge(&a, s.low, left);
  add_edge(&a, s.high, left + width);
}

void trans_hstem(int32_t sby, int32_t y, int32_t dy) {
  Axis &a = t.axes[1];
  if (!a.hinted || a.stem3) return;
  Stem s = ordered(sby, y, dy);
  int32_t width = snap_width(a, s.high - s.low), top = 0, bottom = 0;
  const Zone *zone = nullptr;
  // Top zones are matched by the stem's upper edge and take precedence over bottom zones, which
  // are matched by its lower edge. The matched edge gets the zone's height and the other follows
  // from the width.
  for (int i = 0; i < t.top_count && zone == nullptr; i++)
    if (t.tops[i].lower <= s.high && s.high <= t.tops[i].upper) zone = &t.tops[i];
  if (zone != nullptr) {
    top = zone->value;
    bottom = top - width;
  } else {
    for (int i = 0; i < t.bottom_count && zone == nullptr; i++)
      if (t.bottoms[i].lower <= s.low && s.low <= t.bottoms[i].upper) zone = &t.bottoms[i];
    if (zone != nullptr) {
      bottom = zone->value;
      top = bottom + width;
    } else {
      int32_t at = along(a, s.high, a.rem);
      top = round_down(at + t.half);
      bottom = round_down(at + t.half - width);
      // A thin stem whose two edges both round to the baseline would otherwise hang below it. With
      // edges at 0.1 and 0.4 pixels and a width of one, it is placed from 0 to 1 instead of -1 to
      // 0.
      if (top == 0 && round_down(along(a, s.low, a.rem) + t.half) == 0) {
        top = round_down(width + t.half);
        bottom = 0;
      }
    }
  }
  add_edge(&a, s.low, bottom);
  add_edge(&a, s.high, top);
}

void trans_vstem3(int32_t sbx, const int32_t stems[6]) { add_stem3(&t.axes[0], sbx, stems); }
void trans_hstem3(int32_t sby, const int32_t stems[6]) { add_stem3(&t.axes[1], sby, stems); }

AxisHints trans_axis(int axis) {
  Axis &a = t.axes[axis];
  // Building may remove edges, so it has to happen before the count and values are copied. The
  // values are not negated for mirrored modes; the mode goes along with them.
  if (a.hinted && !a.built) build_map(&a);
  AxisHints hints{a.hinted, t.mode[axis], a.edge_count, {}, axis == 1 && t.small_size};
  for (int i = 0; i < a.edge_count; i++) hints.edges[i] = a.values[i];
  return hints;
}
