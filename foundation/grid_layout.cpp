/*
 * Arranges n equal items in rows and columns, either at a fixed item size or at the largest size
 * that fits. For a fixed size, a first guess bounds the grid and search_spread tries the column
 * counts inside it for the widest smaller gap. For the largest size, column counts are tried
 * upward until the size stops growing.
 */
#include "foundation/grid_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Rounds up for a >= 0 and b > 0: 7 items in 3 columns need (7 + 2) / 3 = 3 rows.
int32_t ceil_div(int32_t a, int32_t b) { return (a + b - 1) / b; }

// The gap left between `count` items of `item` in `area`; the largest
// integer for one item, which has no gap to keep.
int64_t spread_gap(int32_t area, int32_t item, int32_t count) {
  // The huge value lets the other axis decide the minimum in search_spread; output_gap keeps it
  // from callers.
  if (count <= 1) return INT32_MAX;
  return (static_cast<int64_t>(area) - static_cast<int64_t>(item) * count) / (count - 1);
}

int32_t output_gap(int32_t area, int32_t item, int32_t count) {
  return count >= 2 ? static_cast<int32_t>(spread_gap(area, item, count)) : 0;
}

// The column count whose smaller gap is largest (ties keep the fewer columns).
void search_spread(int32_t a, int32_t b, int32_t w, int32_t h, int32_t n, int32_t *columns,
                   int32_t *rows) {
  // The incoming grid is the upper bound. It must hold n items, or no count passes the row test
  // and the guess stays.
  int32_t guess_c = *columns;
  int32_t guess_r = *rows;
  int64_t best = INT64_MIN;
  for (int32_t c = 1; c <= guess_c; c++) {
    int32_t r = ceil_div(n, c);
    if (r > guess_r) continue;
    int64_t score = std::min(spread_gap(a, w, c), spread_gap(b, h, r));
    if (score > best) {
      best = score;
      *columns = c;
      *rows = r;
    }
  }
}

}  // namespace

void tile_layout(int32_t a, int32_t b, int32_t w, int32_t h, int32_t n, int32_t *columns,
                 int32_t *rows, int32_t gaps[2], int square) {
  *columns = 1;
  *rows = 1;
  if (n < 1) n = 1;
  if (static_cast<int64_t>(a) < 2 * static_cast<int64_t>(w)) {
    *rows = n;
  } else if (static_cast<int64_t>(b) < 2 * static_cast<int64_t>(h)) {
    *columns = n;
  } else if (n > 1) {
    if (square != 0) {
      *columns = *rows = static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
    } else {
      *columns = w > 0 ? a / w : a;
      *rows = h > 0 ? b / h : b;
    }
    if (*columns < 1) *columns = 1;
    if (*rows < 1) *rows = 1;
    // A truncated root can fall short: n = 10 gives 3 x 3, so the rows become ceil(10 / 3) = 4.
    if (static_cast<int64_t>(*columns) * *rows < n) {
      *rows = ceil_div(n, *columns);
    } else {
      search_spread(a, b, w, h, n, columns, rows);
    }
  }
  gaps[0] = output_gap(b, h, *rows);
  gaps[1] = output_gap(a, w, *columns);
}

void grid_layout_items(int32_t area_w, int32_t area_h, int32_t gap_h, int32_t gap_v, int32_t n,
                       int32_t *columns, int32_t *rows) {
  if (n < 1) n = 1;
  *columns = n;
  *rows = 1;
  int64_t best = 0;
  for (int32_t c = 1; c <= n; c++) {
    int32_t r = ceil_div(n, c);
    // Skips a count when fewer columns need the same rows: 10 items in 6 columns take 2 rows,
    // which 5 columns also manage.
    if (ceil_div(n, r) != c) continue;
    // The extra gap pairs each item with one gap: width 100, gap 10 and 3 columns give 110 / 3 -
    // 10 = 26.
    int64_t width = (static_cast<int64_t>(area_w) + gap_h) / c - gap_h;
    int64_t height = (static_cast<int64_t>(area_h) + gap_v) / r - gap_v;
    int64_t size = std::min(width, height);
    if (size <= 0) continue;
    if (best > 0 && size <= best) break;
    best = size;
    *columns = c;
    *rows = r;
  }
}
