// Rectangles and extents of ranges on the current worksheet window: the
// pixel rectangle of a range whose ends lie inside cells, its corners in
// twips, and the active area's rectangle.
#include "graphics/units.h"
#include "sheet/document.h"
#include "sheetwin/axis.h"
#include "sheetwin/axis_impl.h"
#include "sheetwin/entry_window.h"

namespace {

// The cast restores the sign, so 0xffff unpacks as -1, the heading index. Rows 0x00090002 mean
// first row 2 and last row 9.
int low(uint32_t packed) { return static_cast<int16_t>(packed & 0xffff); }
int high(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }
int fraction_byte(uint32_t fractions, int n) { return (fractions >> (8 * n)) & 0xff; }

int32_t to_twips(int32_t value, int is_row) {
  if (current_sheet_window == nullptr) return 0;
  const int32_t dpi = axis_reference_dpi(current_sheet_window, is_row);
  // Without a usable resolution the result is 0, the same as without a window.
  return dpi > 0 ? port_units_to_twips(dpi, value) : 0;
}

// The extent between two points, -1 from 32767 on.
int32_t extent(int32_t from, int32_t to) {
  const int64_t difference = int64_t{to} - from;
  // Both end points count, so 100 to 299 gives 200. The largest extent returned is 32767, from a
  // difference of 32766; the subtraction is 64-bit so distant points cannot overflow it.
  return difference >= 0x7fff ? -1 : static_cast<int32_t>(difference + 1);
}

}  // namespace

// Flags of 0 place all four edges by the scrolling part, even for cells that also appear in the
// frozen part. Edges scrolled out of view get pixels outside the visible span.
void sheetwin_range_rect(uint32_t rows, uint32_t columns, uint32_t fractions, int32_t out[4]) {
  out[0] = sheetwin_row_to_y(low(rows), fraction_byte(fractions, 0), 0);
  out[1] = sheetwin_col_to_x(low(columns), fraction_byte(fractions, 2), 0);
  out[2] = sheetwin_row_to_y(high(rows), fraction_byte(fractions, 1), 0);
  out[3] = sheetwin_col_to_x(high(columns), fraction_byte(fractions, 3), 0);
}

void sheetwin_cell_point_twips(int row, int column, int row_fraction, int column_fraction,
                               int32_t out[2]) {
  out[0] = to_twips(sheetwin_row_to_y(row, row_fraction, 0), 1);
  out[1] = to_twips(sheetwin_col_to_x(column, column_fraction, 0), 0);
}

int32_t *sheetwin_range_extent(int32_t out[2], uint32_t rows, uint32_t columns,
                               uint32_t fractions) {
  // The corners are converted to twips first and subtracted afterwards, so the extent agrees with
  // what sheetwin_cell_point_twips reports for the same cells.
  int32_t top_left[2], bottom_right[2];
  sheetwin_cell_point_twips(low(rows), low(columns), fraction_byte(fractions, 0),
                            fraction_byte(fractions, 2), top_left);
  sheetwin_cell_point_twips(high(rows), high(columns), fraction_byte(fractions, 1),
                            fraction_byte(fractions, 3), bottom_right);
  out[0] = extent(top_left[0], bottom_right[0]);
  out[1] = extent(top_left[1], bottom_right[1]);
  return out;
}

void sheetwin_active_area_rect(int32_t out[4]) {
  const WorksheetDocument *document = current_document;
  if (document == nullptr) {
    out[0] = out[1] = out[2] = out[3] = 0;
    return;
  }
  // The area comes from the current document but the pixels from the current worksheet window, so
  // both must belong together when this is called. The outer fractions take in the grid lines
  // around the area.
  const SheetBounds &a = document->area;
  out[0] = sheetwin_row_to_y(a.first_row, FRACTION_BEFORE, 0);
  out[1] = sheetwin_col_to_x(a.first_column, FRACTION_BEFORE, 0);
  out[2] = sheetwin_row_to_y(a.last_row, FRACTION_BEYOND, 0);
  out[3] = sheetwin_col_to_x(a.last_column, FRACTION_BEYOND, 0);
}
