// Pixels and indexes: which row or column (and where inside it) a pixel
// of the window lies on, and the pixel of a place inside a row or column,
// also for indexes scrolled off or hidden.
#include <algorithm>
#include <climits>

#include "sheet/document.h"
#include "sheetwin/axis.h"
#include "sheetwin/axis_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

struct Range {
  int first, last;
};

// The active area of the window's document in one direction.
Range active_range(const WindowRecord *window, int is_row) {
  const WorksheetDocument *document = win_document(window);
  // A window without a document still gets a range, so the pixel search has a last index to stop
  // at.
  if (document == nullptr) return Range{0, 0x7fff};
  const SheetBounds &a = document->area;
  return is_row ? Range{a.first_row, a.last_row} : Range{a.first_column, a.last_column};
}

// Where the first scrolling entry begins.
int32_t scrolling_start(const SheetAxis *axis) {
  if (axis->count > axis->title_count) return axis->entries[axis->title_count].position;
  if (axis->count > 0) {
    const AxisEntry &last = axis->entries[axis->count - 1];
    return last.position + last.size;
  }
  // An axis with no entries begins after the leading grid line, the same position axis_build gives
  // a first entry.
  return axis->start + axis->gap_device;
}

// `start` is the leading edge of the index and `size` includes the trailing gap. With start 100,
// size 20 and gap 1, pixel 100 gives 1, pixel 110 gives 1 + 2540 / 19 = 134, and pixel 119 gives
// 255.
uint8_t fraction_in(int64_t pixel, int64_t start, int64_t size, int64_t gap) {
  if (start > pixel) return FRACTION_BEFORE;
  if (start == pixel) return FRACTION_LEADING;
  if (pixel >= start + size - gap) return FRACTION_BEYOND;
  // The returns above leave only pixels strictly between the leading edge and the grid line, so
  // size - gap is positive here and the division cannot be by zero.
  return static_cast<uint8_t>(1 + ((pixel - start) * 253 + size / 2) / (size - gap));
}

int to_index(int32_t pixel, int16_t *index, uint8_t *fraction, int is_row) {
  WindowRecord *window = current_sheet_window;
  SheetAxis *axis = axis_of(window, is_row);
  if (axis == nullptr) {
    *index = 0;
    *fraction = FRACTION_BEFORE;
    return 0;
  }
  return sheetwin_pixel_to_index(window, pixel, index, fraction, axis,
                                 is_row ? sheetwin_row_height_px : sheetwin_col_width_px);
}

int32_t to_pixel(int index, int fraction, int flags, int is_row) {
  WindowRecord *window = current_sheet_window;
  SheetAxis *axis = axis_of(window, is_row);
  if (axis == nullptr) return 0;
  return sheetwin_index_to_pixel(window, index, fraction, axis,
                                 is_row ? sheetwin_row_height_px : sheetwin_col_width_px,
                                 flags & 1);
}

}  // namespace

SheetAxis *axis_of(WindowRecord *window, int is_row) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return nullptr;
  return is_row ? &tail->layout.rows : &tail->layout.columns;
}

// The match is by address, so a copy of a window's axis counts as neither direction and is judged
// by its size callback.
int axis_is_row(WindowRecord *window, const SheetAxis *axis, AxisSizeFn size) {
  if (axis == axis_of(window, 1)) return 1;
  if (axis == axis_of(window, 0)) return 0;
  return size == sheetwin_row_height_px ? 1 : 0;
}

// Walks index by index from scroll_index, whose leading edge is taken to be scrolling_start.
// Frozen entries are not consulted: a pixel over them yields the scrolled-off index that would lie
// there. With index 5 at 100 and sizes of 20, pixel 130 falls in index 6 (120 to 139) and pixel 85
// in index 4 (80 to 99). Returns 0 for a pixel outside the active area, with the nearest end in
// the outputs.
int sheetwin_pixel_to_index(WindowRecord *window, int32_t pixel, int16_t *index, uint8_t *fraction,
                            const SheetAxis *axis, AxisSizeFn size) {
  const Range area = active_range(window, axis_is_row(window, axis, size));
  int64_t p = scrolling_start(axis);
  int i = axis->scroll_index;
  if (pixel < p) {
    while (i > area.first && p > pixel) {
      i--;
      p -= std::max<int32_t>(size(window, i), 0);
    }
    if (p > pixel) {
      *index = static_cast<int16_t>(area.first);
      *fraction = FRACTION_BEFORE;
      // The single pixel before the first index is its leading grid line and still counts as a
      // hit.
      return pixel == p - 1 ? 1 : 0;
    }
  } else {
    for (;; i++) {
      if (i > area.last) {
        *index = static_cast<int16_t>(area.last);
        *fraction = FRACTION_BEYOND;
        return 0;
      }
      const int32_t s = size(window, i);
      // Hidden indexes have size 0 and can never hold the pixel, so the search passes over them.
      if (s > 0 && pixel < p + s) break;
      p += std::max<int32_t>(s, 0);
    }
  }
  *index = static_cast<int16_t>(i);
  *fraction = fraction_in(pixel, p, size(window, i), axis->gap_device);
  return 1;
}

int sheetwin_x_to_col(int32_t x, int16_t *column, uint8_t *fraction) {
  return to_index(x, column, fraction, 0);
}

int sheetwin_y_to_row(int32_t y, int16_t *row, uint8_t *fraction) {
  return to_index(y, row, fraction, 1);
}

int32_t sheetwin_index_to_pixel(WindowRecord *window, int index, int fraction,
                                const SheetAxis *axis, AxisSizeFn size, int in_titles) {
  if (axis->count <= 0 || axis->entries == nullptr) return 0;
  const int is_row = axis_is_row(window, axis, size);
  int lo = axis->title_count, hi = axis->count - 1;
  if (in_titles) {
    lo = axis->entries[0].index == -1 ? 1 : 0;
    hi = axis->title_count - 1;
  }
  // An empty part is searched as the entry before it.
  if (hi < lo) lo = hi = std::max(lo - 1, 0);
  // `base` is the unit just before the leading edge of `index`; each fraction below is measured
  // from it.
  int64_t base = 0;
  int k = lo;
  while (k <= hi && axis->entries[k].index < index) k++;
  if (k <= hi) {
    const AxisEntry &e = axis->entries[k];
    // An exact match has an empty span, so nothing is subtracted. Otherwise `index` is hidden or
    // scrolled off before this entry, and the sizes from it up to the entry are taken back.
    base = int64_t{e.position} - axis_span_size(window, is_row, index, e.index - 1) - 1;
  } else {
    const AxisEntry &e = axis->entries[hi];
    base = int64_t{e.position} + e.size - 1;
    // After entry 0x7ffe no index up to 0x7fff leaves anything in between, so there is no span to
    // add.
    if (e.index < 0x7ffe) base += axis_span_size(window, is_row, e.index + 1, index - 1);
  }
  const int64_t g = axis->gap_device;
  const int64_t s = size(window, index);
  int64_t pixel;
  // The inverse of fraction_in. For an index at 100 with size 20 and gap 1, base is 99: leading
  // gives 100, last content 118, beyond 119, and fraction 134 gives 100 + 2654 / 254 = 110, the
  // pixel that produced 134.
  switch (fraction) {
    case FRACTION_BEFORE:
      pixel = base - g / 2;
      break;
    case FRACTION_LEADING:
      pixel = base + 1;
      break;
    case FRACTION_BEYOND:
      pixel = base + s - g / 2;
      break;
    case FRACTION_LAST_CONTENT:
      pixel = base + s - g;
      break;
    default:
      pixel = base + 1 + ((s - g) * (fraction - 1) + 127) / 254;
      break;
  }
  // Far-off indexes are summed in 64 bits and held to the 32-bit range here instead of wrapping.
  return static_cast<int32_t>(std::clamp<int64_t>(pixel, INT32_MIN, INT32_MAX));
}

int32_t sheetwin_col_to_x(int column, int fraction, int flags) {
  return to_pixel(column, fraction, flags, 0);
}

int32_t sheetwin_row_to_y(int row, int fraction, int flags) {
  return to_pixel(row, fraction, flags, 1);
}
