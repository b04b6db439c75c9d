// Computing the automatic page breaks of one axis: pages are filled index
// by index in the window's sizes, a manual break ends a page early, and
// pages of equal length are kept as one run.
#include <algorithm>
#include <climits>

#include "foundation/memory.h"
#include "graphics/units.h"
#include "sheet/document.h"
#include "sheetwin/axis_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/page_breaks.h"
#include "shell/window_registry.h"

namespace {

constexpr int kNoBreak = 0x7fff;
constexpr int kIndexEnd = 0x8000;
constexpr int kFirstCapacity = 16;
constexpr uint16_t kPortTwips = 0x1;

// The manual breaks of one axis, in order; kNoBreak when used up.
struct ManualCursor {
  const ManualBreak *list;
  int count;
  int next;
  int is_row;

  int at() const {
    if (list == nullptr || next >= count) return kNoBreak;
    const int16_t v = is_row ? list[next].row : list[next].column;
    return v == BOUNDS_UNSET ? kNoBreak : v;
  }
  // Moves on to the first break at or after `index`.
  int skip_below(int index) {
    while (at() != kNoBreak && at() < index) next++;
    return at();
  }
};

// The size of the index being placed, in port pixels and device units,
// following the runs of the size list.
struct SizeCursor {
  WindowRecord *window;
  const SizeRun *runs;
  int count;
  int is_row;
  int r = 0;
  int32_t pixels = 0;
  int32_t device = 0;

  void seek(int index) {
    while (r < count && runs[r].last < index) r++;
    const int32_t twips = r < count ? std::max<int32_t>(runs[r].size, 0)
                                    : axis_twips_of(SizeList{runs, count}, index, is_row);
    pixels = axis_pixels_of_twips(window, twips, is_row);
    device = axis_device_size(window, twips, is_row);
  }
  // After `index` became the next index to place.
  void step(int index) {
    if (index < kIndexEnd && r < count && index > runs[r].last) seek(index);
  }
};

int32_t clamp_device(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); }

// The page measures in the window's pixels.
void convert_page(WindowRecord *window, const ViewState &view, int is_row, int32_t *grid,
                  int32_t *body) {
  const Port &port = window->port;
  const int32_t zoomed = is_row ? port.zoomed_resolution_y : port.zoomed_resolution_x;
  if (view.drawing_flags == 0) {
    *grid = twips_to_pixels(zoomed, *grid);
    return;
  }
  const int32_t reference = axis_reference_dpi(window, is_row);
  *grid = twips_to_pixels(reference, *grid);
  if (reference > 0 && zoomed > 0) *body = port_units_to_twips_ex(reference, zoomed, *body);
}

// Title rows charged on every page; columns have none.
int title_count(const ViewState &view, int is_row) {
  if (!is_row || (view.view_flags & VIEW_NO_TITLE_ROWS) != 0 || view.title_rows[0] < 0) return 0;
  return std::max(0, view.title_rows[1] - view.title_rows[0] + 1);
}

// The run list being rebuilt over the array's existing capacity, grown
// geometrically.
struct RunWriter {
  BreakRun **runs;
  int capacity;
  int k = -1;
  int period = -1;

  bool end_page(int per_page, int last) {
    if (per_page != period) {
      if (k + 1 >= capacity && !grow()) return false;
      k++;
      (*runs)[k].per_page = static_cast<int16_t>(per_page);
      period = per_page;
    }
    (*runs)[k].last = static_cast<int16_t>(last);
    return true;
  }
  bool grow() {
    const int wanted = std::max(kFirstCapacity, capacity * 2);
    if (!mem_resize(runs, sizeof(BreakRun) * static_cast<size_t>(std::max(capacity, 0)),
                    sizeof(BreakRun) * static_cast<size_t>(wanted))) {
      return false;
    }
    capacity = wanted;
    return true;
  }
};

}  // namespace

int compute_axis_breaks(WorksheetDocument *document, int16_t *count, BreakRun **runs,
                        const SizeRun *sizes, int size_count, int32_t page_grid, int32_t body,
                        int first, int last, int start, int is_row) {
  WindowRecord *window = current_sheet_window;
  if (document == nullptr || window == nullptr) return 0;
  const ViewState &view = document->view;
  // An array left with no runs is freed: growing it from nothing would
  // lose it.
  if (*count <= 0) mem_free_and_null(runs);
  RunWriter out{runs, *runs != nullptr ? *count : 0};
  int i = std::max(start, first);
  const int titles = title_count(view, is_row);
  ManualCursor manual{document->manual_breaks, document->manual_break_count, 0, is_row};
  // A break before the first index ends no page here.
  int m = manual.skip_below(i);
  SizeCursor size{window, sizes, sizes != nullptr ? size_count : 0, is_row};
  size.seek(i);
  convert_page(window, view, is_row, &page_grid, &body);
  const bool by_position = (view.drawing_flags & kPortTwips) != 0;
  bool ok = true;
  last = std::min(last, kNoBreak);
  while (ok && i <= last) {
    int n = 0;
    int64_t room = int64_t{body} - page_grid;
    room -= int64_t{titles} * size.pixels;
    const int64_t page_room = room;
    int64_t device_used = 0;
    while (i <= last && i <= m) {
      // A twips port is measured by position, so that rounding does not
      // add up over a page.
      const int64_t need =
          by_position
              ? int64_t{axis_port_pixels(window, clamp_device(device_used + size.device), is_row)} -
                    (page_room - room)
              : size.pixels;
      if (room < need) break;
      n++;
      room -= need;
      device_used += size.device;
      i++;
      size.step(i);
    }
    if (n == 0) {
      n = 1;
      i++;
      size.step(i);
    }
    if (m < i) m = manual.skip_below(i);
    ok = out.end_page(n, i - 1);
  }
  *count = static_cast<int16_t>(out.k + 1);
  return ok ? 1 : 0;
}
