// The cells under a pixel rectangle of the current worksheet window.
#include "sheetwin/pixels_to_cells.h"

#include <algorithm>

#include "sheet/reference.h"
#include "sheetwin/axis.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

// Turns two pixel corners into a cell range by converting each edge on its own, x to a column and
// y to a row, each with its fraction byte. Both outputs are cleared first, so the early return
// leaves nothing stale. The corners are not sorted, so the top left comes first.
void sheetwin_pixels_to_cell_ref(int32_t y1, int32_t x1, int32_t y2, int32_t x2, RangeRef *range,
                                 uint8_t bytes[4]) {
  *range = RangeRef{};
  std::fill(bytes, bytes + 4, uint8_t{0});
  WindowRecord *w = current_sheet_window;
  const WorksheetWindowTail *tail = w != nullptr ? sheetwin_tail(w) : nullptr;
  if (tail == nullptr) return;
  range->document = win_document(w);
  range->first_sheet = range->last_sheet = tail->shown_sheet;
  sheetwin_x_to_col(x1, &range->first_column, &bytes[0]);
  sheetwin_x_to_col(x2, &range->last_column, &bytes[1]);
  sheetwin_y_to_row(y1, &range->first_row, &bytes[2]);
  sheetwin_y_to_row(y2, &range->last_row, &bytes[3]);
}
