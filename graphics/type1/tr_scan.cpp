// Scan conversion: the device path of one glyph becomes pixel runs (run
// modes, through a small table of row crossings, in bands re-running the
// charstring when a glyph does not fit) or contour segments (outline mode).
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "graphics/type1/fnt.h"
#include "graphics/type1/type1.h"

namespace {

constexpr int kEntries = 256;
constexpr int kCurveDepth = 16;
constexpr int32_t kNoBound = 32000;

struct ColumnTable {
  bool on;
  int first;  // the column of head 0
  int count;  // heads
  uint8_t link[kEntries];
  int16_t y[kEntries];
  int next;
};

struct Scan {
  int mode;
  bool curves;
  int p, k;
  int32_t round, one, half;
  ScanPoint box_min, box_max;
  int orientation;
  ScanPoint advance;
  int32_t x_min, y_min, x_max, y_max;      // tracked
  int col_min, col_max, row_min, row_max;  // pixel box; max exclusive
  int band_bottom, band_top;
  bool first_pass, overflow;
  uint8_t link[kEntries];
  int16_t x[kEntries];
  uint8_t flags[kEntries];
  int next, rows, mark;
  int contour;  // the first crossing of the contour being drawn
  ScanPoint current, start;
  ColumnTable columns;
} sc;

enum : uint8_t { kDown = 1, kLast = 2, kFractionMask = 0xFC };

bool run_mode() { return sc.mode != 2; }

void track(ScanPoint a) {
  if (a.x < sc.x_min) sc.x_min = a.x;
  if (a.x > sc.x_max) sc.x_max = a.x;
  if (a.y < sc.y_min) sc.y_min = a.y;
  if (a.y > sc.y_max) sc.y_max = a.y;
}

void reset_columns() {
  ColumnTable &c = sc.columns;
  if (!c.on) return;
  c.first = (sc.box_min.x >> sc.p) - 1;
  c.count = (sc.box_max.x >> sc.p) - c.first + 2;
  if (c.count >= kEntries) {
    c.on = false;
    return;
  }
  memset(c.link, 0, sizeof c.link);
  c.next = c.count;
}

void reset_band() {
  int rows = sc.band_top - sc.band_bottom + 1;
  sc.overflow = false;
  if (rows >= kEntries) {
    sc.band_bottom = sc.band_top - (kEntries - 1);
    rows = kEntries;
    sc.overflow = true;
  }
  sc.rows = rows < 1 ? 1 : rows;
  memset(sc.link, 0, sizeof sc.link);
  memset(sc.flags, 0, sizeof sc.flags);
  sc.flags[sc.rows - 1] = kLast;
  sc.next = sc.rows;
  sc.mark = sc.rows;
  sc.contour = sc.rows;
  if (sc.first_pass) reset_columns();
}

// Sorted insertion: mode 1 by column and fraction after equal ones; modes
// 0 and 3 by value before equal ones, earlier components kept behind.
void insert(uint8_t *link, const int16_t *values, int head, int entry) {
  int at = head;
  for (int n; (n = link[at]) != 0; at = n) {
    if (sc.mode == 1) {
      if (values[n] > values[entry] ||
          (values[n] == values[entry] &&
           (sc.flags[n] & kFractionMask) > (sc.flags[entry] & kFractionMask)))
        break;
    } else if (n < sc.mark || values[n] >= values[entry]) {
      break;
    }
  }
  link[entry] = link[at];
  link[at] = static_cast<uint8_t>(entry);
}

void add_crossing(int row, int32_t value, uint8_t flags) {
  if (sc.next >= kEntries) {
    sc.overflow = true;
    return;
  }
  int e = sc.next++;
  sc.x[e] = static_cast<int16_t>(value);
  sc.flags[e] = flags;
  insert(sc.link, sc.x, row - sc.band_bottom, e);
}

void add_column_crossing(int column, int32_t value) {
  ColumnTable &c = sc.columns;
  int head = column - c.first;
  if (head < 0 || head >= c.count) return;
  if (c.next >= kEntries) {
    c.on = false;  // too many: the glyph goes without vertical dropout control
    return;
  }
  int e = c.next++;
  c.y[e] = static_cast<int16_t>(value);
  int at = head;
  for (int n; (n = c.link[at]) != 0 && c.y[n] < value; at = n) {
  }
  c.link[e] = c.link[at];
  c.link[at] = static_cast<uint8_t>(e);
}

// Where the line crosses the centre line of each row (or, swapped, each
// column) between its ends: the position shifted half a pixel, 16.16 in
// subpixels. `add` gets the row and that position.
template <typename Add>
void walk(int32_t a0, int32_t b0, int32_t a1, int32_t b1, int lowest, int highest, Add add) {
  int r0 = (b0 + sc.half) >> sc.p, r1 = (b1 + sc.half) >> sc.p;
  if (r0 == r1) return;
  int step = r1 > r0 ? 1 : -1;
  int first = step > 0 ? r0 : r0 - 1, last = step > 0 ? r1 - 1 : r1;
  // Only the rows between `lowest` and `highest` (a band) are visited, in
  // the line's direction: a tall glyph's bands each cost their own rows.
  if (step > 0) {
    first = first > lowest ? first : lowest;
    last = last < highest ? last : highest;
    if (first > last) return;
  } else {
    first = first < highest ? first : highest;
    last = last > lowest ? last : lowest;
    if (first < last) return;
  }
  int64_t slope = (int64_t{a1 - a0} << 16) / (b1 - b0);
  for (int r = first;; r += step) {
    int64_t centre = (int64_t{r} << sc.p) + sc.half;
    int64_t at = (int64_t{a0 + sc.half} << 16) + slope * (centre - b0);
    // For a position out of range: the end point nearer the row.
    int32_t near_end = (centre - b0) * step <= (b1 - centre) * step ? a0 : a1;
    add(r, at, near_end);
    if (r == last) break;
  }
}

void row_crossings(ScanPoint from, ScanPoint to) {
  track(from);
  track(to);
  if (sc.overflow) return;
  int r0 = (from.y + sc.half) >> sc.p, r1 = (to.y + sc.half) >> sc.p;
  uint8_t down = (r1 - r0) * sc.orientation < 0 ? kDown : 0;
  walk(from.x, from.y, to.x, to.y, sc.band_bottom, sc.band_top,
       [&](int row, int64_t at, int32_t near_end) {
         int64_t value = sc.mode == 3 ? at >> 16 : at >> (16 + sc.p);
         if (value < INT16_MIN || value > INT16_MAX)
           value = sc.mode == 3 ? near_end + sc.half : (near_end + sc.half) >> sc.p;
         auto fraction = static_cast<uint8_t>((at >> (sc.p + 8)) & kFractionMask);
         add_crossing(row, static_cast<int32_t>(value), sc.mode == 1 ? fraction | down : 0);
       });
  if (sc.mode == 3 && sc.columns.on)
    walk(from.y, from.x, to.y, to.x, INT32_MIN, INT32_MAX, [&](int column, int64_t at, int32_t) {
      int64_t value = at >> 16;
      if (value >= INT16_MIN && value <= INT16_MAX)
        add_column_crossing(column, static_cast<int32_t>(value));
    });
}

void emit(int row, int first, int end) {
  int width = sc.col_max - sc.col_min;
  if (first < 0) first = 0;
  if (end > width) end = width;
  if (first < end) t1glue_add_run(sc.row_max - row - 1, first, end);
}

// The row's crossings in list order.
int row_list(int row, int entries[kEntries]) {
  int n = 0;
  for (int e = sc.link[row - sc.band_bottom]; e != 0; e = sc.link[e]) entries[n++] = e;
  return n;
}

bool down(int e) { return (sc.flags[e] & kDown) != 0; }
int fraction(int e) { return sc.flags[e] & kFractionMask; }

// Along a contour: the crossing produced just before (after) e, the
// contour's last (first) for its first (last). The entry before the
// first crossing carries the last-of-contour bit as a sentinel.
int before_along(int e) {
  if (!(sc.flags[e - 1] & kLast)) return e - 1;
  while (!(sc.flags[e] & kLast) && e + 1 < sc.next) e++;
  return e;
}
int after_along(int e) {
  if (!(sc.flags[e] & kLast) && e + 1 < sc.next) return e + 1;
  while (!(sc.flags[e - 1] & kLast)) e--;
  return e;
}

// Two crossings of neighbouring rows with a gap between them move
// toward each other until they meet, so that the runs touch. An odd gap
// leaves one pixel, which goes to the left crossing when the fractions
// add up to more than a pixel (the other way round when `reverse`).
void draw_together(int a, int b, bool reverse) {
  if (sc.x[a] > sc.x[b]) {
    int swap = a;
    a = b;
    b = swap;
  }
  int gap = sc.x[b] - sc.x[a];
  if (gap <= 0) return;
  sc.x[a] = static_cast<int16_t>(sc.x[a] + gap / 2);
  sc.x[b] = static_cast<int16_t>(sc.x[b] - gap / 2);
  if (gap % 2 == 0) return;
  if ((fraction(a) + fraction(b) > 256) != reverse)
    sc.x[a]++;
  else
    sc.x[b]--;
}

// Turns at the bottom of a counter: the first gap (u, d) of the row
// below that lies right of cn decides which two crossings close it.
void close_counter(int row, int c, int cn) {
  if (row - 1 < sc.band_bottom) return;
  for (int u = sc.link[row - 1 - sc.band_bottom]; u != 0 && sc.link[u] != 0; u = sc.link[u]) {
    int d = sc.link[u];
    if (down(u) || !down(d) || !(sc.x[cn] < sc.x[d])) continue;
    if (sc.x[c] - sc.x[u] > 0) {
      if (sc.x[d] - sc.x[cn] < sc.x[c] - sc.x[u])
        draw_together(d, cn, true);
      else
        draw_together(c, u, true);
    }
    return;
  }
}

// Continuity of the pair (c, q) with the rows around it. Only a left
// (downward) and a right (upward) crossing are drawn together, so that
// runs grow and never bridge a counter within one row.
void keep_continuity(int row, int c, int q) {
  int pp = before_along(q);
  int cn = sc.orientation < 0 ? before_along(c) : after_along(c);
  if (!down(pp) && !down(cn) && sc.x[pp] < sc.x[c])
    draw_together(c, pp, false);
  else if (down(pp) && down(cn) && sc.x[q] < sc.x[cn])
    draw_together(q, cn, false);
  if (!down(cn) && sc.x[cn] < sc.x[c]) close_counter(row, c, cn);
  if (!(sc.flags[c - 1] & kLast) && down(c - 1) && sc.x[c - 1] > sc.x[q])
    draw_together(q, c - 1, false);
  if (q + 1 < sc.next && !(sc.flags[q] & kLast) && !down(q + 1) && sc.x[q + 1] < sc.x[c])
    draw_together(q + 1, c, false);
}

// One pixel for a pair with no pixel centre between its crossings: the
// one holding their midpoint. Crossings that coincide (a contour of no
// width, as some fonts carry) keep none.
void drop_out(int c, int q) {
  if (sc.x[q] > sc.x[c] || (sc.x[c] == sc.x[q] && fraction(c) == fraction(q))) return;
  bool right = fraction(c) + fraction(q) > 256 || sc.x[c] <= sc.col_min;
  sc.x[q] = static_cast<int16_t>(right ? sc.x[c] + 1 : sc.x[c]);
  if (!right) sc.x[c]--;
}

// Mode 1: the row's list becomes pairs from a downward to an upward
// crossing; crossings of overlapping contours inside a pair drop out of
// the list.
void pair_row(int row, bool continuity) {
  int before = row - sc.band_bottom;
  for (int c = sc.link[before]; c != 0; c = sc.link[before]) {
    int q = sc.link[c];
    if (q == 0) {
      sc.link[before] = 0;  // an odd crossing pairs with nothing
      return;
    }
    if (down(q) && !down(c)) {
      int16_t x = sc.x[c];
      sc.x[c] = sc.x[q];
      sc.x[q] = x;
      uint8_t moved = sc.flags[c] & kFractionMask;
      sc.flags[c] = static_cast<uint8_t>((sc.flags[c] & ~kFractionMask) | fraction(q));
      sc.flags[q] = static_cast<uint8_t>((sc.flags[q] & ~kFractionMask) | moved);
      sc.link[c] = sc.link[q];
      sc.link[q] = static_cast<uint8_t>(c);
      sc.link[before] = static_cast<uint8_t>(q);
      int swap = c;
      c = q;
      q = swap;
    } else if (down(c) && down(q)) {
      while (sc.link[q] != 0 && down(sc.link[q])) q = sc.link[q];
      while (sc.link[q] != 0 && !down(sc.link[q])) q = sc.link[q];
      sc.link[c] = static_cast<uint8_t>(q);
    }
    if (sc.x[c] < sc.col_min) sc.x[c] = static_cast<int16_t>(sc.col_min);
    if (sc.x[q] > sc.col_max) sc.x[q] = static_cast<int16_t>(sc.col_max);
    drop_out(c, q);
    if (continuity) keep_continuity(row, c, q);
    before = q;
  }
}

// The runs of a paired row.
void emit_pairs(int row) {
  for (int c = sc.link[row - sc.band_bottom]; c != 0 && sc.link[c] != 0; c = sc.link[sc.link[c]])
    emit(row, sc.x[c] - sc.col_min, sc.x[sc.link[c]] - sc.col_min);
}

// Mode 0: even-odd pairs; an empty pair keeps the pixel at its left.
void fill_row_even_odd(int row, const int *entries, int n) {
  int width = sc.col_max - sc.col_min;
  for (int i = 0; i + 1 < n; i += 2) {
    int first = sc.x[entries[i]] - sc.col_min;
    if (first < 0) first = 0;
    int end = (sc.x[entries[i + 1]] < sc.col_max ? sc.x[entries[i + 1]] : sc.col_max) - sc.col_min;
    if (first >= end) {
      if (first >= width) first--;
      end = first + 1;
    }
    emit(row, first, end);
  }
}

// Mode 3: subpixel pairs; a pair narrower than a pixel keeps the pixel
// holding its midpoint, unless it has no width at all.
void fill_row_subpixel(int row, const int *entries, int n) {
  int32_t origin = sc.col_min * sc.one;
  for (int i = 0; i + 1 < n; i += 2) {
    int32_t first = sc.x[entries[i]] - origin;
    if (first < 0) first = 0;
    int32_t right = sc.x[entries[i + 1]];
    if (right > sc.col_max * sc.one + sc.half) right = sc.x_max;
    int32_t end = right - origin;
    if (end - first > sc.one)
      emit(row, first >> sc.p, end >> sc.p);
    else if (end > first) {
      int pixel = (first + end - sc.one) >> (sc.p + 1);
      emit(row, pixel, pixel + 1);
    }
  }
}

// Mode 3: thin horizontal features between two crossings of a column.
void fill_columns() {
  ColumnTable &c = sc.columns;
  if (!c.on) return;
  for (int head = 0; head < c.count; head++) {
    int e = c.link[head];
    while (e != 0 && c.link[e] != 0) {
      int f = c.link[e];
      if (c.y[f] - c.y[e] < sc.one + 1 && c.y[f] != c.y[e]) {
        int row = (c.y[e] + c.y[f] - sc.one) >> (sc.p + 1);
        int column = c.first + head - sc.col_min;
        if (row >= sc.band_bottom && row <= sc.band_top && row >= sc.row_min && row < sc.row_max)
          emit(row, column, column + 1);
      }
      e = c.link[f];
    }
  }
}

// The band's rows from the top: mode 1 pairs every row (with continuity
// on a glyph's only pass) before its runs go out.
void fill_band() {
  int top = sc.band_top < sc.row_max - 1 ? sc.band_top : sc.row_max - 1;
  int bottom = sc.band_bottom > sc.row_min ? sc.band_bottom : sc.row_min;
  if (sc.mode == 1) {
    for (int row = top; row >= bottom; row--) pair_row(row, sc.first_pass);
    for (int row = top; row >= bottom; row--) emit_pairs(row);
    return;
  }
  int entries[kEntries];
  for (int row = top; row >= bottom; row--) {
    int n = row_list(row, entries);
    if (sc.mode == 0)
      fill_row_even_odd(row, entries, n);
    else
      fill_row_subpixel(row, entries, n);
  }
  if (sc.mode == 3 && sc.first_pass) fill_columns();
}

// The pixel box from the tracked bounds: every column a point lies in.
void measure() {
  if (sc.x_min > sc.x_max) {
    sc.col_min = sc.col_max = sc.row_min = sc.row_max = 0;
  } else {
    // Mode 0 keeps a thin stem's pixel at its left crossing's column.
    sc.col_min = sc.x_min >> sc.p;
    sc.col_max = ((sc.x_max + (sc.mode == 0 ? sc.half : 0)) >> sc.p) + 1;
    // Rows whose centre line a contour crosses; mode 3 also sets the
    // pixel holding a thin feature's midpoint.
    int32_t reach = sc.mode == 3 ? 0 : sc.half;
    sc.row_min = (sc.y_min + reach) >> sc.p;
    sc.row_max = ((sc.y_max + reach) >> sc.p) + (sc.mode == 3 ? 1 : 0);
  }
  int32_t shift = 16 - sc.p;
  t1glue_begin_glyph(sc.advance.x * (1 << shift), sc.advance.y * (1 << shift), sc.col_min * 65536,
                     sc.row_min * 65536, sc.col_max - sc.col_min, sc.row_max - sc.row_min);
}

int end_first_pass() {
  measure();
  if (sc.row_min < sc.band_bottom || sc.row_max - 1 > sc.band_top) sc.overflow = true;
  if (!sc.overflow) {
    fill_band();
    t1glue_end_glyph();
    return 1;
  }
  sc.band_bottom = sc.row_min;
  sc.band_top = sc.row_max - 1;
  sc.first_pass = false;
  sc.columns.on = false;
  reset_band();
  return 0;
}

int end_later_pass() {
  if (sc.overflow && sc.band_top > sc.band_bottom) {
    sc.band_bottom = sc.band_top - ((sc.band_top - sc.band_bottom) >> 1);
    reset_band();
    return 0;
  }
  fill_band();  // a one-row band that overflowed draws what it holds
  if (sc.band_bottom <= sc.row_min) {
    t1glue_end_glyph();
    return 1;
  }
  int height = sc.band_top - sc.band_bottom;
  sc.band_top = sc.band_bottom - 1;
  sc.band_bottom = sc.band_top - height > sc.row_min ? sc.band_top - height : sc.row_min;
  reset_band();
  return 0;
}

int32_t clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

void outline_point(ScanPoint a, void (*to)(int32_t, int32_t)) {
  int32_t shift = 16 - sc.p;
  to(clamp(a.x, sc.box_min.x, sc.box_max.x) * (1 << shift),
     clamp(a.y, sc.box_min.y, sc.box_max.y) * (1 << shift));
}

// A cubic curve, points in 16.16 pixels.
using Curve = int64_t[4][2];

Curve *curve_of(ScanPoint from, const ScanPoint points[3], int32_t offset, Curve *c) {
  int32_t shift = 16 - sc.p;
  const ScanPoint all[4] = {from, points[0], points[1], points[2]};
  for (int i = 0; i < 4; i++) {
    (*c)[i][0] = int64_t{all[i].x + offset} << shift;
    (*c)[i][1] = int64_t{all[i].y + offset} << shift;
  }
  return c;
}

// The two halves of a curve, split at its middle.
void split_curve(const Curve &c, Curve &a, Curve &b) {
  for (int i = 0; i < 2; i++) {
    int64_t m = (c[0][i] + 3 * c[1][i] + 3 * c[2][i] + c[3][i] + 4) >> 3;
    a[0][i] = c[0][i];
    a[1][i] = (c[0][i] + c[1][i] + 1) >> 1;
    a[2][i] = (c[0][i] + 2 * c[1][i] + c[2][i] + 2) >> 2;
    a[3][i] = b[0][i] = m;
    b[1][i] = (c[1][i] + 2 * c[2][i] + c[3][i] + 2) >> 2;
    b[2][i] = (c[2][i] + c[3][i] + 1) >> 1;
    b[3][i] = c[3][i];
  }
}

int64_t chord_distance(const int64_t *control, int64_t qx, int64_t qy) {
  int64_t dx = control[0] - qx, dy = control[1] - qy;
  if (dx < 0) dx = -dx;
  if (dy < 0) dy = -dy;
  return dx > dy ? dx + dy / 2 : dy + dx / 2;
}

ScanPoint subpixels(const int64_t *v, int32_t offset) {
  int32_t shift = 16 - sc.p;
  return {static_cast<int32_t>(v[0] >> shift) - offset,
          static_cast<int32_t>(v[1] >> shift) - offset};
}

// Lines through the curve's middle to its end once its control points
// lie within a pixel of the chord.
// Whether a later pass of a run mode can pass the curve by: every pixel
// row it reaches (one more each way) lies outside the band being filled.
// The first pass tracks the glyph's bounds through every piece, and the
// outline mode draws every piece, so neither does.
bool outside_band(const Curve &c) {
  if (!run_mode() || sc.first_pass) return false;
  int64_t low = c[0][1], high = c[0][1];
  for (int i = 1; i < 4; i++) {
    if (c[i][1] < low) low = c[i][1];
    if (c[i][1] > high) high = c[i][1];
  }
  return (high >> 16) + 1 < sc.band_bottom || (low >> 16) - 1 > sc.band_top;
}

void flatten(const Curve &c, int depth) {
  if (outside_band(c)) {
    // Its chord, like its pieces, crosses no row of the band.
    scan_line(subpixels(c[3], 0));
    return;
  }
  int64_t q1[2], q3[2];
  for (int i = 0; i < 2; i++) {
    int64_t mid = (c[0][i] + c[3][i]) >> 1;
    q1[i] = (mid + c[0][i]) >> 1;
    q3[i] = (mid + c[3][i]) >> 1;
  }
  int64_t d1 = chord_distance(c[1], q1[0], q1[1]), d2 = chord_distance(c[2], q3[0], q3[1]);
  if ((d1 > d2 ? d1 : d2) < 65536 || depth >= kCurveDepth) {
    int64_t m[2];
    for (int i = 0; i < 2; i++) m[i] = (c[0][i] + 3 * c[1][i] + 3 * c[2][i] + c[3][i] + 4) >> 3;
    scan_line(subpixels(m, 0));
    scan_line(subpixels(c[3], 0));
    return;
  }
  Curve a, b;
  split_curve(c, a, b);
  flatten(a, depth + 1);
  flatten(b, depth + 1);
}

// Whether every point of the curve lies in one pixel row (axis 1) or
// column (axis 0) of the shifted grid.
bool within_one(const Curve &c, int axis) {
  for (int i = 1; i < 4; i++)
    if (c[i][axis] >> 16 != c[0][axis] >> 16) return false;
  return true;
}

// Mode 1 with curves: the curve (shifted half a pixel) is halved until
// a piece keeps to one pixel column, whose rows then cross at the
// piece's end. A piece within one row crosses none; a curve whose ends
// share a row but which turns between them is halved like any other.
void curve_crossings(const Curve &c, int depth) {
  if (outside_band(c)) return;
  track(subpixels(c[3], sc.half));
  if (within_one(c, 1) || sc.overflow) return;
  bool one_unit = c[3][0] - c[0][0] <= 1 && c[0][0] - c[3][0] <= 1 && c[3][1] - c[0][1] <= 1 &&
                  c[0][1] - c[3][1] <= 1;
  if (!within_one(c, 0) && !one_unit && depth < kCurveDepth) {
    Curve a, b;
    split_curve(c, a, b);
    curve_crossings(a, depth + 1);
    curve_crossings(b, depth + 1);
    return;
  }
  int r0 = static_cast<int>(c[0][1] >> 16), r1 = static_cast<int>(c[3][1] >> 16);
  if (r0 == r1) return;
  uint8_t flags = static_cast<uint8_t>((c[3][0] >> 8) & kFractionMask);
  if ((r1 - r0) * sc.orientation < 0) flags |= kDown;
  int step = r1 > r0 ? 1 : -1;
  for (int row = step > 0 ? r0 : r0 - 1; row != (step > 0 ? r1 : r1 - 1); row += step)
    if (row >= sc.band_bottom && row <= sc.band_top)
      add_crossing(row, static_cast<int32_t>(c[3][0] >> 16), flags);
}

}  // namespace

int scan_setup(int mode_word, DeviceBox box, int precision, bool mirrors) {
  int mode = mode_word & 7;
  bool curves = (mode_word & 8) != 0;
  if (mode > 3) return 8;
  if ((curves && (mode == 0 || mode == 3)) || (mode == 2 && (mode_word >> 8) > 15)) return 5;
  int32_t extent = 0;
  for (int32_t v : {box.x_min, box.y_min, box.x_max, box.y_max}) {
    int32_t a = v < 0 ? -v : v;
    if (a > extent) extent = a;
  }
  int32_t one = int32_t{1} << (precision + 4);
  int p = 8;
  for (double limit = 100; !(extent / one < limit) && p >= 0; limit *= 2) p--;
  if (p < 0) return 3;
  sc = Scan{};
  sc.mode = mode;
  sc.curves = curves;
  sc.p = p;
  sc.k = precision + 4 - p;
  sc.round = sc.k > 0 ? int32_t{1} << (sc.k - 1) : 0;
  sc.one = int32_t{1} << p;
  sc.half = sc.one >> 1;
  sc.box_min = scan_subpixel(box.x_min, box.y_min);
  sc.box_max = scan_subpixel(box.x_max, box.y_max);
  sc.orientation = mirrors ? -1 : 1;
  return 0;
}

int scan_shift() { return sc.k; }

ScanPoint scan_subpixel(int32_t x, int32_t y) {
  return {static_cast<int32_t>((int64_t{x} + sc.round) >> sc.k),
          static_cast<int32_t>((int64_t{y} + sc.round) >> sc.k)};
}

int scan_begin(ScanPoint advance) {
  sc.advance = advance;
  if (!run_mode()) {
    int32_t shift = 16 - sc.p;
    t1glue_begin_outline(advance.x * (1 << shift), advance.y * (1 << shift),
                         sc.box_min.x * (1 << shift), sc.box_max.x * (1 << shift),
                         sc.box_min.y * (1 << shift), sc.box_max.y * (1 << shift));
    return 1;
  }
  sc.band_bottom = (sc.box_min.y >> sc.p) - 1;
  sc.band_top = (sc.box_max.y >> sc.p) + 1;
  sc.x_min = sc.y_min = kNoBound;
  sc.x_max = sc.y_max = -kNoBound;
  sc.first_pass = true;
  sc.columns.on = sc.mode == 3;
  reset_band();
  return 1;
}

void scan_next_component() { sc.mark = sc.next; }

void scan_move(ScanPoint a) {
  scan_close();
  sc.current = sc.start = a;
  if (!run_mode()) outline_point(a, t1glue_move_to);
}

void scan_line(ScanPoint a) {
  if (run_mode())
    row_crossings(sc.current, a);
  else
    outline_point(a, t1glue_line_to);
  sc.current = a;
}

void scan_curve(const ScanPoint points[3]) {
  Curve c;
  // An outline glyph holds straight pieces only, so its curves are
  // flattened whether or not they were asked for.
  if (sc.curves && sc.mode == 1) {
    track(sc.current);
    curve_crossings(*curve_of(sc.current, points, sc.half, &c), 0);
    sc.current = points[2];
  } else {
    flatten(*curve_of(sc.current, points, 0, &c), 0);
  }
}

// A contour left open is closed as fonts expect: before the next move
// and at the end of the glyph.
void scan_close() {
  if (sc.current.x != sc.start.x || sc.current.y != sc.start.y) scan_line(sc.start);
  if (!run_mode()) return;
  if (sc.next > sc.contour) sc.flags[sc.next - 1] |= kLast;
  sc.contour = sc.next;
}

void scan_component_end() {}

int scan_end() {
  sc.current = sc.start;
  if (!run_mode()) {
    t1glue_end_glyph();
    return 1;
  }
  return sc.first_pass ? end_first_pass() : end_later_pass();
}
