// Scan conversion: the device path of one glyph becomes pixel runs (run
// modes, through a small table of row crossings, in bands re-running the
// charstring when a glyph does not fit) or contour segments (outline mode).
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "print/type1/fnt.h"
#include "print/type1/type1.h"

namespace {

// Collects the crossings of a glyph's contours with the centre lines of pixel rows in sorted
// lists, pairs them row by row and passes the pixels between to the t1glue functions; mode 2
// passes the segments on instead. scan_setup chooses the working precision and clears the state,
// scan_begin opens a band of rows, and scan_move, scan_line and scan_curve then fill its lists.
// scan_end returns 1 when the glyph is finished and 0 when the same path must be sent again for
// another band. It all shares the static `sc`, so a single glyph can be in progress at a time.
constexpr int kEntries = 256;
constexpr int kCurveDepth = 16;
// Start value of the tracked bounds, beyond the 25600 subpixels scan_setup allows the box. x_min
// still above x_max at the end means that no line came.
constexpr int32_t kNoBound = 32000;

// Linked lists in one array: indices below `count` are heads, one per column, and crossings follow
// from `next`. Index 0 is a head, so a link of 0 can mark the end of a list.
struct ColumnTable {
  bool on;
  int first;  // the column of head 0
  int count;  // heads
  uint8_t link[kEntries];
  int16_t y[kEntries];
  int next;
};

// State of one glyph, kept across its passes. `link`, `x` and `flags` are laid out like
// ColumnTable, with `rows` heads; 8-bit links limit heads and crossings together to 256.
struct Scan {
  int mode;
  bool curves;
  // p is the number of subpixel bits in a pixel, k the right shift from input coordinates to
  // subpixels.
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
  // Entries from `mark` on belong to the current component.
  int next, rows, mark;
  ScanPoint current, start;
  ColumnTable columns;
} sc;

enum : uint8_t { kDown = 1, kFractionMask = 0xFC };

bool run_mode() { return sc.mode != 2; }

// Runs even after an overflow, so the first pass measures the whole glyph although its table is
// full.
void track(ScanPoint a) {
  if (a.x < sc.x_min) sc.x_min = a.x;
  if (a.x > sc.x_max) sc.x_max = a.x;
  if (a.y < sc.y_min) sc.y_min = a.y;
  if (a.y > sc.y_max) sc.y_max = a.y;
}

// Gives the box's columns a margin of one on both sides: for columns 0 to 9, first is -1 and count
// 12, which covers -1 to 10. A box too wide for the table turns the column lists off.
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

// Empties the lists for a new pass over band_bottom to band_top; both must be set before the call.
void reset_band() {
  int rows = sc.band_top - sc.band_bottom + 1;
  sc.overflow = false;
  // 256 heads leave no room for crossings, so such a band is marked overflowed at once: its pass
  // records nothing, and the end of the pass narrows it.
  if (rows >= kEntries) {
    sc.band_bottom = sc.band_top - (kEntries - 1);
    rows = kEntries;
    sc.overflow = true;
  }
  // An empty glyph's band can run from 0 to -1; it still gets one head.
  sc.rows = rows < 1 ? 1 : rows;
  memset(sc.link, 0, sizeof sc.link);
  memset(sc.flags, 0, sizeof sc.flags);
  sc.next = sc.rows;
  sc.mark = sc.rows;
  if (sc.first_pass) reset_columns();
}

// Sorted insertion: mode 1 by column and fraction after equal ones; modes
// 0 and 3 by value before equal ones, earlier components kept behind.
void insert(uint8_t *link, const int16_t *values, int head, int entry) {
  // In modes 0 and 3 the current component's crossings stay in front of older ones, so pairs form
  // inside a component and an overlapping accent does not cut a hole in its base.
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

// The row must lie in the band, as its head index is not checked here; walk's limits see to that.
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
  // A centre exactly on an end point counts as below it, so two lines meeting there give one
  // crossing, not two. With p = 8, a line from 100 to 700 has r0 = 0 and r1 = 3 and crosses rows 0
  // to 2, centres 128, 384 and 640; downward it takes the same rows from 2 to 0.
  int r0 = (b0 + sc.half) >> sc.p, r1 = (b1 + sc.half) >> sc.p;
  // Also keeps b1 - b0 from being zero in the division below.
  if (r0 == r1) return;
  int step = r1 > r0 ? 1 : -1;
  int first = step > 0 ? r0 : r0 - 1, last = step > 0 ? r1 - 1 : r1;
  int64_t slope = (int64_t{a1 - a0} << 16) / (b1 - b0);
  for (int r = first;; r += step) {
    if (r >= lowest && r <= highest) {
      int64_t centre = (int64_t{r} << sc.p) + sc.half;
      // The added half makes a plain shift by p give the first pixel whose centre lies right of
      // the crossing, which serves as a run's start and as its exclusive end.
      int64_t at = (int64_t{a0 + sc.half} << 16) + slope * (centre - b0);
      // For a position out of range: the end point nearer the row.
      int32_t near_end = (centre - b0) * step <= (b1 - centre) * step ? a0 : a1;
      add(r, at, near_end);
    }
    if (r == last) break;
  }
}

void row_crossings(ScanPoint from, ScanPoint to) {
  track(from);
  track(to);
  if (sc.overflow) return;
  int r0 = (from.y + sc.half) >> sc.p, r1 = (to.y + sc.half) >> sc.p;
  // A mirroring matrix reverses the contours' direction; orientation turns it back, so that kDown
  // still marks the side where ink begins.
  uint8_t down = (r1 - r0) * sc.orientation < 0 ? kDown : 0;
  walk(from.x, from.y, to.x, to.y, sc.band_bottom, sc.band_top,
       [&](int row, int64_t at, int32_t near_end) {
         int64_t value = sc.mode == 3 ? at >> 16 : at >> (16 + sc.p);
         // x is stored in 16 bits; a steep extrapolation or a far point falls back on the line's
         // nearer end.
         if (value < INT16_MIN || value > INT16_MAX)
           value = sc.mode == 3 ? near_end + sc.half : (near_end + sc.half) >> sc.p;
         // The top six bits of the shifted position within its pixel. With p = 8, a crossing at
         // 300 is shifted to 428: column 1, fraction 172.
         auto fraction = static_cast<uint8_t>((at >> (sc.p + 8)) & kFractionMask);
         add_crossing(row, static_cast<int32_t>(value), sc.mode == 1 ? fraction | down : 0);
       });
  // The same line with its axes swapped gives the column crossings. Once the row table overflows
  // this is not reached, and later passes do without columns.
  if (sc.mode == 3 && sc.columns.on)
    walk(from.y, from.x, to.y, to.x, INT32_MIN, INT32_MAX, [&](int column, int64_t at, int32_t) {
      int64_t value = at >> 16;
      if (value >= INT16_MIN && value <= INT16_MAX)
        add_column_crossing(column, static_cast<int32_t>(value));
    });
}

// Turns a row counted upward into one counted from the top of the box, so row_max - 1 becomes 0,
// and clips the run to the box's width.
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

// Mode 1: pairs from a downward to an upward crossing (overlapping
// contours inside one pair), at least one pixel each unless the two
// crossings coincide (a contour of no width, as some fonts carry).
void fill_row_dropout(int row, int *entries, int n) {
  for (int i = 0; i + 1 < n;) {
    int c = entries[i], j = i + 1, q = entries[j];
    // After this swap left is not below right, so an upward crossing followed by a downward one
    // gets a single pixel, not the span between them.
    if ((sc.flags[q] & kDown) && !(sc.flags[c] & kDown)) {
      entries[i] = q;
      entries[j] = c;
      c = entries[i];
    } else if ((sc.flags[c] & kDown) && (sc.flags[q] & kDown)) {
      while (j + 1 < n && (sc.flags[entries[j + 1]] & kDown)) j++;
      while (j + 1 < n && !(sc.flags[entries[j + 1]] & kDown)) j++;
    }
    q = entries[j];
    int left = sc.x[c] > sc.col_min ? sc.x[c] : sc.col_min;
    int right = sc.x[q] < sc.col_max ? sc.x[q] : sc.col_max;
    bool zero_width =
        sc.x[c] == sc.x[q] && (sc.flags[c] & kFractionMask) == (sc.flags[q] & kFractionMask);
    if (right <= left && !zero_width) {
      // Picks the pixel that holds the midpoint. With p = 8, crossings at 1178 and 1254 both have
      // column 5, with fractions 24 and 100; their sum is not over 256, so pixel 4 is set. At the
      // box's left edge the pixel stays inside.
      int fractions = (sc.flags[c] & kFractionMask) + (sc.flags[q] & kFractionMask);
      if (fractions > 256 || left <= sc.col_min)
        right = left + 1;
      else
        left = (right = left) - 1;
    }
    emit(row, left - sc.col_min, right - sc.col_min);
    i = j + 1;
  }
}

// Mode 0: even-odd pairs; an empty pair keeps the pixel at its left.
void fill_row_even_odd(int row, const int *entries, int n) {
  int width = sc.col_max - sc.col_min;
  for (int i = 0; i + 1 < n; i += 2) {
    int first = sc.x[entries[i]] - sc.col_min;
    if (first < 0) first = 0;
    int end = (sc.x[entries[i + 1]] < sc.col_max ? sc.x[entries[i + 1]] : sc.col_max) - sc.col_min;
    if (first >= end) {
      // A pair on the right edge of the box moves back to the last column.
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
    // Crossings carry the half-pixel shift, so the right edge may exceed col_max by half a pixel;
    // anything farther is cut to the tracked bound.
    if (right > sc.col_max * sc.one + sc.half) right = sc.x_max;
    int32_t end = right - origin;
    if (end - first > sc.one)
      emit(row, first >> sc.p, end >> sc.p);
    else if (end > first) {
      // Subtracting one pixel from the sum removes both half shifts. With p = 8, shifted crossings
      // 1306 and 1382 give 2432 >> 9 = 4.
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
      // Pairs up to one pixel high qualify; taller ones hold a row's centre line and are drawn by
      // the row fill. Two equal crossings have no height and draw nothing.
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

// Goes from the top row down, as the bands do, so the row runs of a glyph come in order over all
// its passes.
void fill_band() {
  int entries[kEntries];
  int top = sc.band_top < sc.row_max - 1 ? sc.band_top : sc.row_max - 1;
  int bottom = sc.band_bottom > sc.row_min ? sc.band_bottom : sc.row_min;
  for (int row = top; row >= bottom; row--) {
    int n = row_list(row, entries);
    if (sc.mode == 1)
      fill_row_dropout(row, entries, n);
    else if (sc.mode == 0)
      fill_row_even_odd(row, entries, n);
    else
      fill_row_subpixel(row, entries, n);
  }
  if (sc.mode == 3 && sc.first_pass) fill_columns();
}

// The pixel box from the tracked bounds: every column a point lies in.
void measure() {
  // A glyph without lines, such as a space, still reports its advance, with an empty box.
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
    // row_max is exclusive: with p = 8 and y from 100 to 700, the half-pixel reach gives rows 0 to
    // 3, and mode 3 adds one to 700 >> 8 for the same result.
    sc.row_max = ((sc.y_max + reach) >> sc.p) + (sc.mode == 3 ? 1 : 0);
  }
  int32_t shift = 16 - sc.p;
  t1glue_begin_glyph(sc.advance.x * (1 << shift), sc.advance.y * (1 << shift), sc.col_min * 65536,
                     sc.row_min * 65536, sc.col_max - sc.col_min, sc.row_max - sc.row_min);
}

int end_first_pass() {
  measure();
  // A contour may leave the box given to scan_setup; rows outside the band were not recorded, so
  // the glyph needs another pass.
  if (sc.row_min < sc.band_bottom || sc.row_max - 1 > sc.band_top) sc.overflow = true;
  if (!sc.overflow) {
    fill_band();
    t1glue_end_glyph();
    return 1;
  }
  // The measured box replaces the estimate with its margins, which leaves more entries for
  // crossings.
  sc.band_bottom = sc.row_min;
  sc.band_top = sc.row_max - 1;
  sc.first_pass = false;
  sc.columns.on = false;
  reset_band();
  return 0;
}

// Bands go down the box. For rows 0 to 299 the table first takes 44 to 299 and overflows; halving
// gives 172 to 299, and if that fits, 44 to 171 and 0 to 43 follow.
int end_later_pass() {
  if (sc.overflow && sc.band_top > sc.band_bottom) {
    // Keeps the top, since the rows above it are already drawn, and halves the band until it fits
    // or is one row high.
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

// Clamps to the box announced in t1glue_begin_outline, so no point lies outside it, and scales
// subpixels to 16.16.
void outline_point(ScanPoint a, void (*to)(int32_t, int32_t)) {
  int32_t shift = 16 - sc.p;
  to(clamp(a.x, sc.box_min.x, sc.box_max.x) * (1 << shift),
     clamp(a.y, sc.box_min.y, sc.box_max.y) * (1 << shift));
}

void flatten(ScanPoint p0, ScanPoint p1, ScanPoint p2, ScanPoint p3, int depth, int32_t shift);

// Halves the curve at its middle, from the original points in 64 bits so that the weighted sums
// cannot overflow. Both halves use the same m and therefore meet without a gap.
void flatten_axis_split(const int64_t (&c)[4][2], int depth, int32_t shift) {
  int64_t m[2], a[2], b[2], d[2], e[2];
  for (int i = 0; i < 2; i++) {
    m[i] = (c[0][i] + 3 * c[1][i] + 3 * c[2][i] + c[3][i] + 4) >> 3;
    a[i] = (c[0][i] + c[1][i] + 1) >> 1;
    b[i] = (c[0][i] + 2 * c[1][i] + c[2][i] + 2) >> 2;
    d[i] = (c[1][i] + 2 * c[2][i] + c[3][i] + 2) >> 2;
    e[i] = (c[2][i] + c[3][i] + 1) >> 1;
  }
  auto pt = [](const int64_t *v) {
    return ScanPoint{static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1])};
  };
  flatten(pt(c[0]), pt(a), pt(b), pt(m), depth + 1, shift);
  flatten(pt(m), pt(d), pt(e), pt(c[3]), depth + 1, shift);
}

// Distance without a square root: the longer side plus half the shorter, so (3, 4) gives 5 and
// (100, 100) gives 150 for a true 141.
int64_t chord_distance(ScanPoint control, int64_t qx, int64_t qy) {
  int64_t dx = control.x - qx, dy = control.y - qy;
  if (dx < 0) dx = -dx;
  if (dy < 0) dy = -dy;
  return dx > dy ? dx + dy / 2 : dy + dx / 2;
}

// Points in 16.16 pixels; lines go out in subpixels.
void flatten(ScanPoint p0, ScanPoint p1, ScanPoint p2, ScanPoint p3, int depth, int32_t shift) {
  int64_t c[4][2] = {{p0.x, p0.y}, {p1.x, p1.y}, {p2.x, p2.y}, {p3.x, p3.y}};
  int64_t mid[2], q1[2], q3[2];
  for (int i = 0; i < 2; i++) {
    mid[i] = (c[0][i] + c[3][i]) >> 1;
    q1[i] = (mid[i] + c[0][i]) >> 1;
    q3[i] = (mid[i] + c[3][i]) >> 1;
  }
  int64_t d1 = chord_distance(p1, q1[0], q1[1]), d2 = chord_distance(p2, q3[0], q3[1]);
  // Flat enough when both control points lie within about a pixel of the chord's quarter points.
  // Two lines through the curve's middle then replace it; the depth limit ends the recursion for
  // the rest.
  if ((d1 > d2 ? d1 : d2) < 65536 || depth >= kCurveDepth) {
    int64_t mx = (c[0][0] + 3 * c[1][0] + 3 * c[2][0] + c[3][0] + 4) >> 3;
    int64_t my = (c[0][1] + 3 * c[1][1] + 3 * c[2][1] + c[3][1] + 4) >> 3;
    scan_line({static_cast<int32_t>(mx >> shift), static_cast<int32_t>(my >> shift)});
    scan_line({p3.x >> shift, p3.y >> shift});
    return;
  }
  flatten_axis_split(c, depth, shift);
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
  // Takes the finest subpixels that keep the box under 25600, within 16 bits: below 100 pixels p
  // is 8, below 200 it is 7, down to 0 below 25600 pixels. An extent of 150 pixels gives p = 7 and
  // at most 19200. Larger boxes return 3.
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
  // scan_subpixel reads sc.k and sc.round, so these must be set first.
  sc.box_min = scan_subpixel(box.x_min, box.y_min);
  sc.box_max = scan_subpixel(box.x_max, box.y_max);
  sc.orientation = mirrors ? -1 : 1;
  return 0;
}

int scan_shift() { return sc.k; }

// Rounds to the nearest subpixel, halves upward: with k = 4, 40 becomes 3 and -40 becomes -2.
ScanPoint scan_subpixel(int32_t x, int32_t y) {
  return {static_cast<int32_t>((int64_t{x} + sc.round) >> sc.k),
          static_cast<int32_t>((int64_t{y} + sc.round) >> sc.k)};
}

// Belongs after scan_setup and before the first pass, not before a repeat: it sets first_pass
// again and would restart the measuring.
int scan_begin(ScanPoint advance) {
  sc.advance = advance;
  if (!run_mode()) {
    int32_t shift = 16 - sc.p;
    t1glue_begin_outline(advance.x * (1 << shift), advance.y * (1 << shift),
                         sc.box_min.x * (1 << shift), sc.box_max.x * (1 << shift),
                         sc.box_min.y * (1 << shift), sc.box_max.y * (1 << shift));
    return 1;
  }
  // One spare row on both sides of the box catches contours that reach slightly past it.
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

// The old contour must be closed before start is overwritten, or its closing line would go to the
// new point.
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
  if (!sc.curves || sc.mode == 1) {
    int32_t shift = 16 - sc.p;
    // Scaling to 16.16 gives the midpoints of flatten spare bits. The line to points[2] loses
    // nothing on the way back and leaves `current` there.
    auto up = [&](ScanPoint a) { return ScanPoint{a.x * (1 << shift), a.y * (1 << shift)}; };
    flatten(up(sc.current), up(points[0]), up(points[1]), up(points[2]), 0, shift);
  }
}

// A contour left open is closed as fonts expect: before the next move
// and at the end of the glyph.
void scan_close() {
  // Does nothing when the contour is already back at its start, so calling it twice is harmless.
  if (sc.current.x != sc.start.x || sc.current.y != sc.start.y) scan_line(sc.start);
}

void scan_component_end() {}

int scan_end() {
  // Lets the first scan_move of a repeated pass find a closed contour; otherwise it would add a
  // line left over from this pass.
  sc.current = sc.start;
  if (!run_mode()) {
    t1glue_end_glyph();
    return 1;
  }
  return sc.first_pass ? end_first_pass() : end_later_pass();
}
