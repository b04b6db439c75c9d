// Computing both page-break run lists of a document's current sheet: the
// current worksheet window is measured as the printer would measure it
// for the time of the computation.
#include <algorithm>
#include <cmath>

#include "graphics/device.h"
#include "graphics/port.h"
#include "print/page_layout.h"
#include "print/range_picture.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/print_hooks.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/page_breaks.h"
#include "sheetwin/repaint.h"
#include "shell/window_registry.h"

namespace {

// The window's resolutions, put back after the computation.
struct SavedResolutions {
  int32_t x, y, zoomed_x, zoomed_y;
};

// Reads the port's zoom, so the page setup's zoom must already be set. Adding 50 before dividing
// rounds to the nearest unit: 203 at 90 percent gives 18320 / 100 = 183.
SavedResolutions use_printer(Port &port, const PrintConfig &config) {
  const SavedResolutions saved{port.resolution_x, port.resolution_y, port.zoomed_resolution_x,
                               port.zoomed_resolution_y};
  const int32_t h = print_resolution(&config, 0);
  const int32_t v = print_resolution(&config, 1);
  port.zoomed_resolution_x = (port.zoom_percent * h + 50) / 100;
  port.zoomed_resolution_y = (port.zoom_percent * v + 50) / 100;
  port.resolution_x = h;
  port.resolution_y = v;
  return saved;
}

// The zoomed values were saved under the page setup's zoom, so the caller still has to set the
// view's zoom afterwards.
void restore(Port &port, const SavedResolutions &saved) {
  port.resolution_x = saved.x;
  port.resolution_y = saved.y;
  port.zoomed_resolution_x = saved.zoomed_x;
  port.zoomed_resolution_y = saved.zoomed_y;
}

void set_port(Port *port) {
  if (dev_ops != nullptr && dev_ops->set_port != nullptr) dev_ops->set_port(port);
}

// Titles in rows 0 to 2 give 3; titles that are switched off or unset give 0.
int first_after_titles(const ViewState &view, int is_row) {
  const uint16_t off = is_row ? VIEW_NO_TITLE_ROWS : VIEW_NO_TITLE_COLUMNS;
  const int16_t *titles = is_row ? view.title_rows : view.title_columns;
  if ((view.view_flags & off) != 0 || titles[0] < 0) return 0;
  return titles[1] + 1;
}

// Only indexes in both the active area and the print area are paged. If the two do not meet,
// `last` lies below `first` and the run count becomes 0.
void compute_axis(WorksheetDocument *d, int is_row, double scale) {
  const SheetBounds &area = d->area;
  const SheetBounds &print = d->print_area;
  const int first = is_row ? std::max(area.first_row, print.first_row)
                           : std::max(area.first_column, print.first_column);
  const int last = is_row ? std::min(area.last_row, print.last_row)
                          : std::min(area.last_column, print.last_column);
  // The scale applies to the page body only; the grid allowance is passed on as stored.
  const int32_t body = static_cast<int32_t>(
      std::lround((is_row ? d->page_body_height : d->page_body_width) * scale));
  if (is_row) {
    compute_axis_breaks(d, &d->row_break_count, &d->row_breaks, d->row_heights, d->row_height_count,
                        d->page_grid_height, body, first, last, first_after_titles(d->view, 1), 1);
  } else {
    compute_axis_breaks(d, &d->column_break_count, &d->column_breaks, d->column_widths,
                        d->column_width_count, d->page_grid_width, body, first, last,
                        first_after_titles(d->view, 0), 0);
  }
}

}  // namespace

// Does nothing unless the current worksheet window shows this document, since the sizes are
// measured in that window. Its port is altered on the way and put back before the end.
void sheet_compute_page_breaks(WorksheetDocument *document) {
  WindowRecord *window = current_sheet_window;
  if (document == nullptr || window == nullptr || win_document(window) != document) return;
  Port *saved_port = current_port;
  const int16_t view_zoom = window->port.zoom_percent;
  const PageSetup *setup = document->page_setups;
  // A missing setup or a zoom of 0 or less counts as 100 percent.
  const int setup_zoom = setup != nullptr && setup->zoom > 0 ? setup->zoom : 100;
  device_set_port(window);
  port_set_zoom(setup_zoom);

  // compute_axis_breaks walks the breaks with a cursor that only moves forward, so an unsorted
  // list would make it miss some.
  manual_breaks_sort(document->manual_breaks, document->manual_break_count);
  print_hooks.print_document(document, PRINT_KIND_PAGINATE);
  const SavedResolutions saved = use_printer(window->port, document->print_config);
  // With a setup zoom of 50 and a view zoom of 100 the scale is 0.5, and a body of 9000 is paged
  // as 4500. The test of the view zoom also keeps the division from a zero divisor.
  const double scale = page_setup_is_default(setup) || document->view.zoom <= 0
                           ? 1.0
                           : static_cast<double>(setup_zoom) / document->view.zoom;
  compute_axis(document, 1, scale);
  compute_axis(document, 0, scale);
  // Follows both axes, when the document holds the new runs and counts.
  doc_save_sheet_settings(document, sheet_position(document, document->current_sheet));

  // Resolutions go back before the view's zoom is set and the sheet is invalidated, so the repaint
  // is not requested under printer measures.
  restore(window->port, saved);
  device_set_port(window);
  port_set_zoom(view_zoom);
  sheet_invalidate_range(document, -1, 0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN, CHANGE_PAGE_BREAKS,
                         0);
  // The caller's port returns last, because the steps above work on the window's own port.
  set_port(saved_port);
}
