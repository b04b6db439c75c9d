// The visible range a paint covers, axis by axis.
#include "sheetwin/paint_impl.h"
#include "sheetwin/paint_sheet_impl.h"
#include "sheetwin/worksheet_window.h"

bool paint_axis_span(const SheetAxis &axis, int from, int to, int16_t *scrolled, int is_row,
                     PaintSpan *span) {
  if (axis.entries == nullptr || axis.count <= 0) return false;
  int p = 0;
  int32_t low = axis.start;
  // The heading entry (-1) lies below every index but -1.
  while (p < axis.count && axis.entries[p].index < from) low = axis.entries[p++].last_pixel + 1;
  if (*scrolled) {
    if (p == axis.title_count) {
      // Take in the last title entry so the band before the scrolling part
      // is painted with the rest.
      if (p != 0 && axis.entries[p - 1].index != -1) {
        low = axis.entries[--p].first_pixel;
        *scrolled = 0;
      }
    } else if (p < axis.title_count) {
      *scrolled = 0;
    }
    if (paint_boundary_drawn(is_row)) *scrolled = 0;
  }
  int last = axis.count - 1;
  while (last >= p && axis.entries[last].index > to) last--;
  if (last < p) return false;
  int32_t high = axis.entries[last].last_pixel;
  if (high > axis.limit - 1) high = axis.limit - 1;
  *span = PaintSpan{p, last, low, high};
  return true;
}

void paint_set_positions(const PaintSpan &rows, const PaintSpan &columns) {
  PaintState &ps = paint_state;
  SheetLayout &layout = ps.tail->layout;
  ps.first_row = static_cast<int16_t>(rows.first);
  ps.last_row = static_cast<int16_t>(rows.last);
  ps.first_column = static_cast<int16_t>(columns.first);
  ps.last_column = static_cast<int16_t>(columns.last);
  ps.first_row_entry = &layout.rows.entries[rows.first];
  ps.first_column_entry = &layout.columns.entries[columns.first];
  ps.last_column_entry = &layout.columns.entries[columns.last];
  ps.row_entry = ps.first_row_entry;
}
