// Sizes of rows and columns: the run-length lists of the document in twips,
// turned into the window's device units and port pixels by its drawing
// flags and resolutions.
#include <algorithm>
#include <climits>

#include "graphics/port.h"
#include "graphics/units.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheetwin/axis.h"
#include "sheetwin/axis_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Drawing flags of ViewState.
enum : uint16_t { DRAW_PORT_TWIPS = 0x1, DRAW_AS_PRINTED = 0x2 };

// A null window or one that is not a worksheet has no tail and reads as flags 0, so its sizes take
// the plain zoomed-pixel path.
uint16_t drawing_flags(const WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  return tail != nullptr ? tail->view.drawing_flags : 0;
}

// The size of a new document's rows or columns, for the default font.
int32_t default_twips(int is_row) {
  const int32_t f = app_default_font_points;
  // In twips: at 10 points a row is 20 * 10 + 40 = 240 and a column 14000 / 12 + 80 = 1246.
  // Multiplying before the integer division keeps the fraction from being lost early.
  return is_row ? 20 * f + 40 : 1400 * f / 12 + 80;
}

// Sums are built in 64 bits and pinned here, so a huge sheet stops at INT32_MAX instead of
// wrapping, and a negative sum becomes 0.
int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

// Reads `extent->base`, which the caller must have set, and fills in the other fields. Position
// and size are each converted from twips on their own, so rounding in one does not carry into the
// other.
int32_t extent_of(WindowRecord *window, int index, AxisExtent *extent, int is_row) {
  const SizeList list = axis_size_list(window, is_row);
  int32_t position = 0;
  const int32_t twips = axis_sum_sizes(window, list.runs, list.count, index, &position, is_row);
  extent->position = axis_device_size(window, position, is_row);
  extent->size = axis_device_size(window, twips, is_row);
  // The last pixel is inclusive: a hidden row or column of size 0 ends at base - 1, and the next
  // one starts at the same base.
  extent->last_pixel = extent->base + axis_port_pixels(window, extent->size, is_row) - 1;
  return extent->position;
}

}  // namespace

// Device units differ from port pixels only when drawing as printed; they are then rescaled from
// the reference resolution to the port's zoomed one. Without a positive reference the value passes
// unchanged.
int32_t axis_port_pixels(WindowRecord *window, int32_t device, int is_row) {
  if ((drawing_flags(window) & DRAW_AS_PRINTED) == 0) return device;
  const Port &port = window->port;
  const int32_t zoomed = is_row ? port.zoomed_resolution_y : port.zoomed_resolution_x;
  const int32_t reference = axis_reference_dpi(window, is_row);
  if (reference <= 0) return device;
  return port_twips_to_units(zoomed, reference, device);
}

int32_t axis_pixels_of_twips(WindowRecord *window, int32_t twips, int is_row) {
  return axis_port_pixels(window, axis_device_size(window, twips, is_row), is_row);
}

// A missing document, null runs or a count below 1 all give an empty list, which makes the lookups
// fall back to the default size.
SizeList axis_size_list(const WindowRecord *window, int is_row) {
  const WorksheetDocument *document = win_document(window);
  if (document == nullptr) return SizeList{nullptr, 0};
  const SizeRun *runs = is_row ? document->row_heights : document->column_widths;
  const int count = is_row ? document->row_height_count : document->column_width_count;
  return SizeList{runs, runs != nullptr && count > 0 ? count : 0};
}

// Each run stores only its last index, so the runs must be in ascending order. With runs ending at
// 2 and 5, index 4 takes the second run's size and index 6 the default.
int32_t axis_twips_of(SizeList list, int index, int is_row) {
  for (int r = 0; r < list.count; r++) {
    if (list.runs[r].last >= index) return std::max<int32_t>(list.runs[r].size, 0);
  }
  return default_twips(is_row);
}

// The current worksheet window takes precedence over `window`, so the result depends on which
// window is current at the call.
int32_t axis_reference_dpi(WindowRecord *window, int is_row) {
  const WindowRecord *w = current_sheet_window != nullptr ? current_sheet_window : window;
  return is_row ? w->port.zoomed_screen_resolution_y : w->port.zoomed_screen_resolution_x;
}

int32_t axis_device_size(WindowRecord *window, int32_t twips, int is_row) {
  const uint16_t flags = drawing_flags(window);
  // Tested first, so twips stay twips even when the as-printed flag is also set.
  if (flags & DRAW_PORT_TWIPS) return twips;
  if (flags & DRAW_AS_PRINTED) return scale_by_dpi(twips, axis_reference_dpi(window, is_row));
  const Port &port = window->port;
  return twips_to_pixels(is_row ? port.zoomed_resolution_y : port.zoomed_resolution_x, twips);
}

// Sums the sizes before `index` into `position` and returns the size at `index`. With runs of 300
// up to 2 and 200 up to 5, index 4 gives 3 * 300 + 1 * 200 = 1100 and returns 200. Index -1 starts
// at itself, so its position is 0.
int32_t axis_sum_sizes(WindowRecord *window, const SizeRun *list, int count, int index,
                       int32_t *position, int is_row) {
  (void)window;
  const SizeList runs{list, list != nullptr && count > 0 ? count : 0};
  int s = index == -1 ? -1 : 0;
  int64_t sum = 0;
  int r = 0;
  while (r < runs.count && runs.runs[r].last < s) r++;
  for (; r < runs.count && runs.runs[r].last < index; r++) {
    sum += int64_t{runs.runs[r].last - s + 1} * std::max<int32_t>(runs.runs[r].size, 0);
    s = runs.runs[r].last + 1;
  }
  // Indexes past the list have the default size, like the index itself.
  const int32_t size = axis_twips_of(runs, index, is_row);
  // What is left from `s` up to `index` lies in the same run as `index`, or past the list, so one
  // size fits all of it.
  sum += int64_t{index - s} * size;
  *position = clamp32(sum);
  return size;
}

int32_t sheetwin_col_extent(WindowRecord *window, int column, AxisExtent *extent) {
  return extent_of(window, column, extent, 0);
}

int32_t sheetwin_row_extent(WindowRecord *window, int row, AxisExtent *extent) {
  return extent_of(window, row, extent, 1);
}

int32_t col_next_pixel(WindowRecord *window, int column, AxisExtent *extent) {
  extent_of(window, column, extent, 0);
  return extent->last_pixel + 1;
}

int32_t row_next_pixel(WindowRecord *window, int row, AxisExtent *extent) {
  extent_of(window, row, extent, 1);
  return extent->last_pixel + 1;
}

int32_t sheetwin_col_width_px(WindowRecord *window, int column) {
  return axis_pixels_of_twips(window, axis_twips_of(axis_size_list(window, 0), column, 0), 0);
}

int32_t sheetwin_row_height_px(WindowRecord *window, int row) {
  return axis_pixels_of_twips(window, axis_twips_of(axis_size_list(window, 1), row, 1), 1);
}

// Both ends are inclusive. Each size is converted to device units before it is multiplied, so the
// total matches rows or columns rounded one by one, which can differ from converting a sum of
// twips.
int32_t axis_span_size(WindowRecord *window, int is_row, int first, int last) {
  if (first > last) return 0;
  const SizeList list = axis_size_list(window, is_row);
  int64_t sum = 0;
  int from = first;
  for (int r = 0; r < list.count && from <= last; r++) {
    // Runs that end before the span contribute nothing; the first one that reaches it is counted
    // from `from`, not from its own start.
    if (list.runs[r].last < from) continue;
    const int to = std::min<int>(list.runs[r].last, last);
    sum += int64_t{to - from + 1} *
           axis_device_size(window, std::max<int32_t>(list.runs[r].size, 0), is_row);
    from = to + 1;
  }
  if (from <= last)
    sum += int64_t{last - from + 1} * axis_device_size(window, default_twips(is_row), is_row);
  return clamp32(sum);
}
