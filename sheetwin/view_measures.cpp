/*
 * Converts a worksheet window's axis layout from pixels to twips, each axis by the zoomed
 * resolution of its own direction. An axis with limit 0 measures 0; otherwise both end pixels
 * count, so start 20 and end 119 span 100.
 */
#include "sheetwin/view_measures.h"

#include "graphics/port.h"
#include "graphics/units.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// The pixels an axis may use; none before it is laid out.
int32_t span(const SheetAxis &axis) { return axis.limit == 0 ? 0 : axis.end - axis.start + 1; }

}  // namespace

int sheetwin_view_measures(WindowRecord *window, int32_t out[4]) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  // The caller's four values stay untouched when there is no tail.
  if (tail == nullptr) return 0;
  const SheetAxis &columns = tail->layout.columns;
  const SheetAxis &rows = tail->layout.rows;
  const int32_t across = window->port.zoomed_resolution_x;
  const int32_t down = window->port.zoomed_resolution_y;
  out[0] = pixels_to_twips(across, span(columns));
  out[1] = pixels_to_twips(down, span(rows));
  out[2] = pixels_to_twips(across, columns.start);
  out[3] = pixels_to_twips(down, rows.start);
  return 1;
}
