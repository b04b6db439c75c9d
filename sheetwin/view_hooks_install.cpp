/*
 * Fills the hook table through which code holding a SheetView reaches the window showing it. Most
 * slots unwrap the view's window and pass the call to a window function, while the hover cell and
 * the shown ranges are worked out here from the window's layout. Two slots go the other way and
 * find a view from a document or from the front window. The slots point here once
 * sheetwin_install_view_hooks has run, which also sets the autosave hook.
 */
#include "sheetwin/view_hooks_install.h"

#include "sheet/doc_autosave.h"
#include "sheet/sheet_view.h"
#include "sheet/view_hooks.h"
#include "sheetwin/autosave.h"
#include "sheetwin/axis.h"
#include "sheetwin/changed_marks.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/show_current_cell.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Row and column stand or fall together: with rows 10 to 30 shown, a hover row of 5 gives the
// first scrolling row and column, even if the hover column is in view.
void hover_cell(SheetView *view, int16_t *row, int16_t *column) {
  const WorksheetWindowTail *tail = sheetwin_tail(view->window);
  const SheetAxis &rows = tail->layout.rows, &columns = tail->layout.columns;
  const int16_t *hover = tail->events.hover_cell;
  const bool shown = hover[0] >= rows.scroll_index && hover[0] <= rows.last_full &&
                     hover[1] >= columns.scroll_index && hover[1] <= columns.last_full;
  *row = shown ? hover[0] : rows.scroll_index;
  *column = shown ? hover[1] : columns.scroll_index;
}

// Returns how many ranges were written, 0 for a window without a worksheet tail; the caller's
// array needs room for VIEW_PANES.
int shown_ranges(SheetView *view, SheetBounds ranges[VIEW_PANES]) {
  const WorksheetWindowTail *tail = sheetwin_tail(view->window);
  if (tail == nullptr) return 0;
  int count = 0;
  for (int p = PANE_SCROLLING; p <= PANE_CORNER; p++) {
    const SheetPane &pane = tail->layout.panes[p];
    // A negative first row or column marks a pane to leave out. The results are packed without
    // gaps, so an index in the output is not a pane number.
    if (pane.rows[0] < 0 || pane.columns[0] < 0) continue;
    ranges[count++] = SheetBounds{pane.rows[0], pane.rows[1], pane.columns[0], pane.columns[1]};
  }
  return count;
}

void range_extent(int32_t out[2], uint32_t rows, uint32_t columns, uint32_t fractions) {
  sheetwin_range_extent(out, rows, columns, fractions);
}

// The slots that take a view answer for the window showing it.
int move_pointer(SheetView *view, int code, int flags, int row1, int column1, int row2,
                 int column2) {
  return sheetwin_move_cell_pointer(view->window, code, flags, row1, column1, row2, column2);
}

void show_pointer_box(SheetView *view, int show) { pointer_box_show(view->window, show); }

void select_marked(SheetView *view, int sheet, const SheetBounds *range) {
  select_marked_cells(view->window, sheet, range);
}

void show_current_cell(SheetView *view, int take, ControlRecord *control) {
  sheetwin_show_current_cell(view->window, take, control);
}

bool entry_line_active(SheetView *view) { return sheetwin_entry_line_active(view->window); }

int32_t row_height_px(SheetView *view, int row) {
  return sheetwin_row_height_px(view->window, row);
}

int32_t column_width_px(SheetView *view, int column) {
  return sheetwin_col_width_px(view->window, column);
}

int switch_sheet(SheetView *view, int position, int redraw) {
  return sheetwin_switch_sheet(view->window, position, redraw);
}

// With several windows on the document, the first one found answers; null when none shows it.
SheetView *front_view_of(const WorksheetDocument *document) {
  WindowRecord *window = first_window_showing(document);
  return window != nullptr ? sheet_view_of_window(document, window) : nullptr;
}

SheetView *front_document_view() {
  const WindowRecord *window = find_window(WIN_SELECT_FRONT_DOCUMENT);
  return window != nullptr ? sheet_view_of_window(window->document, window) : nullptr;
}

Port *port_of(SheetView *view) {
  return view->window != nullptr ? win_port(view->window) : nullptr;
}

int doc_type_of(SheetView *view) { return view->window != nullptr ? view->window->doc_type : 0; }

}  // namespace

void sheetwin_install_view_hooks() {
  // The whole table is assigned at once, so a slot not named here would be reset to its default.
  // C++ wants the designated names in the order the struct declares them.
  view_hooks = {
      .move_pointer = move_pointer,
      .show_pointer_box = show_pointer_box,
      .select_marked_cells = select_marked,
      .show_current_cell = show_current_cell,
      .entry_line_active = entry_line_active,
      .hover_cell = hover_cell,
      .shown_ranges = shown_ranges,
      .row_height_px = row_height_px,
      .column_width_px = column_width_px,
      .range_extent = range_extent,
      .switch_sheet = switch_sheet,
      .front_view_of = front_view_of,
      .front_document_view = front_document_view,
      .port_of = port_of,
      .doc_type_of = doc_type_of,
  };
  doc_autosave_hooks = {.save_due = autosave_due_documents};
}
