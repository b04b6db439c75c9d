// The scroll bars of a worksheet window: the slider shows the part of the
// sheet's scroll extent in view, the thumb stands where the first
// scrolling row (column) lies between the scrolling pane's first one and
// the extent's end.
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheetwin/sheet_views.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "shell/window_scrollbars.h"

namespace {

// The scroll extent of the shown sheet: the document's own while that
// sheet is its current one (the sheet's record holds it only from the
// last switch), else the record's; 0 without one.
int shown_extent(WindowRecord *window, bool vertical) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  if (tail == nullptr || document == nullptr) return 0;
  if (tail->shown_sheet == document->current_sheet)
    return vertical ? document->scroll_last_row : document->scroll_last_column;
  const SheetRecord *sheet = sheet_record_of(document, tail->shown_sheet);
  if (sheet == nullptr) return 0;
  return vertical ? sheet->scroll_last_row : sheet->scroll_last_column;
}

// The sheet rule of the scroll bars: the rows (columns) shown over the
// shown sheet's scroll extent; a sheet without an extent leaves the bar.
double sheet_fraction(WindowRecord *window, bool vertical, bool *leave) {
  const int extent = shown_extent(window, vertical);
  if (extent <= 0) {
    *leave = true;
    return 0;
  }
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  const SheetAxis &axis = vertical ? tail->layout.rows : tail->layout.columns;
  const double f = static_cast<double>(axis.last_built - axis.scroll_index) / extent;
  return f < 0 ? 0.01 : f > 1 ? 1 : f;
}

// The first row (column) of the scrolling pane: the one after the titles.
int scrolling_first(const ViewState &view, const SheetBounds &area, bool vertical) {
  const int16_t *titles = vertical ? view.title_rows : view.title_columns;
  const uint16_t off = vertical ? VIEW_NO_TITLE_ROWS : VIEW_NO_TITLE_COLUMNS;
  const int first = vertical ? area.first_row : area.first_column;
  if ((view.view_flags & off) != 0 || titles[0] < 0) return first;
  return titles[1] + 1 > first ? titles[1] + 1 : first;
}

int thumb(WindowRecord *window, bool vertical) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  const int end = shown_extent(window, vertical);
  const SheetAxis &axis = vertical ? tail->layout.rows : tail->layout.columns;
  const int length = vertical ? window->wm.vscroll_max : window->wm.hscroll_max;
  return scroll_thumb_position(length, axis.scroll_index,
                               scrolling_first(tail->view, document->area, vertical), end);
}

}  // namespace

void sheetwin_update_scrollbars(WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || win_document(window) == nullptr) return;
  win_set_scroll_fraction(WINDOW_KIND_WORKSHEET, sheet_fraction);
  window->wm.scroll_flags |= SCROLL_V_STALE | SCROLL_H_STALE;
  win_compute_scroll_ranges(window);
  win_update_scrollbars(window, thumb(window, true), thumb(window, false));
}
