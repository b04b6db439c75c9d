#include "sheetwin/range_extent.h"

#include "script/args.h"
#include "sheet/document.h"

namespace {

// Twips per device unit at the sheet's natural size (72 units an inch).
constexpr int64_t TWIPS_PER_UNIT = 20;

// The size in twips of index `index` in a size list; 0 past the list.
int64_t size_of(const SizeRun *runs, int count, int index) {
  for (int i = 0; i < count; i++) {
    if (index <= runs[i].last) return runs[i].size;
  }
  return 0;
}

// The extent in device units of indices first..last, less the part of the
// first before its fraction and the part of the last after its fraction.
int32_t axis_extent(const SizeRun *runs, int count, int first, int last, int first_fraction,
                    int last_fraction) {
  int64_t twips = 0;
  int previous = -1;
  for (int i = 0; i < count && previous < last; i++) {
    const int from = previous + 1 > first ? previous + 1 : first;
    const int to = runs[i].last < last ? runs[i].last : last;
    if (to >= from) twips += static_cast<int64_t>(to - from + 1) * runs[i].size;
    previous = runs[i].last;
  }
  twips -= size_of(runs, count, first) * first_fraction / 255;
  twips -= size_of(runs, count, last) * (255 - last_fraction) / 255;
  const int64_t units = twips / TWIPS_PER_UNIT;
  return units > RANGE_EXTENT_MAX ? -1 : static_cast<int32_t>(units < 0 ? 0 : units);
}

}  // namespace

void sheetwin_range_extent(const AnchoredRange *range, int32_t *width, int32_t *height) {
  *width = *height = 0;
  const WorksheetDocument *document = current_document;
  if (document == nullptr) return;
  const SheetBounds &b = range->bounds;
  const uint8_t *f = range->fractions;
  *width = axis_extent(document->column_widths, document->column_width_count, b.first_column,
                       b.last_column, f[FRACTION_FIRST_COLUMN], f[FRACTION_LAST_COLUMN]);
  *height = axis_extent(document->row_heights, document->row_height_count, b.first_row, b.last_row,
                        f[FRACTION_FIRST_ROW], f[FRACTION_LAST_ROW]);
}
