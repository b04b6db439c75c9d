// The layout of a worksheet window by parts: the header sizes, the row
// and column axes with their frozen parts, the panes and the scaled
// mapping, as the flags ask.
#include "sheetwin/layout.h"

#include <algorithm>

#include "graphics/port.h"
#include "sheet/document.h"
#include "sheetwin/axis.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout_impl.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// What differs between the two directions.
struct Direction {
  int is_row;
  uint16_t scroll, anchor, frozen;  // layout flags
  uint16_t no_titles;               // view flag
  AxisSizeFn size;
};

const Direction kRows{1,
                      LAYOUT_ROWS,
                      LAYOUT_ROWS_ANCHOR,
                      LAYOUT_ROWS_FROZEN,
                      VIEW_NO_TITLE_ROWS,
                      sheetwin_row_height_px};
const Direction kColumns{0,
                         LAYOUT_COLS,
                         LAYOUT_COLS_ANCHOR,
                         LAYOUT_COLS_FROZEN,
                         VIEW_NO_TITLE_COLUMNS,
                         sheetwin_col_width_px};

// The heading and the title entries; the first scrollable index.
void build_frozen(WindowRecord *window, WorksheetWindowTail *tail, const Direction &d,
                  SheetAxis *axis, int16_t *first_scrollable) {
  const WorksheetDocument *document = win_document(window);
  const ViewState &view = tail->view;
  axis->count = axis->title_count = 0;
  if ((view.view_flags & VIEW_HEADINGS_OFF) == 0)
    axis_build(window, axis, -1, -1, d.size, d.is_row, 0);
  *first_scrollable = d.is_row ? document->area.first_row : document->area.first_column;
  const int16_t *titles = d.is_row ? view.title_rows : view.title_columns;
  if ((view.view_flags & d.no_titles) == 0 && titles[0] != BOUNDS_UNSET) {
    *first_scrollable = static_cast<int16_t>(std::min(titles[1] + 1, 0x7fff));
    axis_build(window, axis, titles[0], titles[1], d.size, d.is_row, 0);
  }
  axis->title_count = axis->count;
}

void lay_out_axis(WindowRecord *window, WorksheetWindowTail *tail, const Direction &d, int flags) {
  SheetLayout &layout = tail->layout;
  SheetAxis *axis = d.is_row ? &layout.rows : &layout.columns;
  int16_t *first_scrollable =
      d.is_row ? &layout.first_scrollable_row : &layout.first_scrollable_column;
  if (flags & d.frozen) {
    // The frozen part changes nothing of what the scrolling part showed:
    // an anchor still goes by its last full index.
    const int16_t last_full = axis->last_full;
    build_frozen(window, tail, d, axis, first_scrollable);
    axis->last_full = last_full;
  }
  if (flags & d.anchor) axis_anchor_last(window, axis, d.size, *first_scrollable);
  if ((flags & (d.scroll | d.anchor | d.frozen)) == 0) return;
  const WorksheetDocument *document = win_document(window);
  axis->count = axis->title_count;
  if (axis->scroll_index < *first_scrollable) axis->scroll_index = *first_scrollable;
  const int last = d.is_row ? document->area.last_row : document->area.last_column;
  axis_build(window, axis, axis->scroll_index, last, d.size, d.is_row, 1);
  axis_keep_entries(axis);
}

}  // namespace

void sheetwin_layout(WindowRecord *window, int flags) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || win_document(window) == nullptr) return;
  sheetwin_make_current(window);
  // A port never opened has no resolution to lay out by.
  const Port &port = window->port;
  if (port.zoomed_resolution_x <= 0 || port.zoomed_resolution_y <= 0 ||
      port.zoomed_screen_resolution_x <= 0 || port.zoomed_screen_resolution_y <= 0)
    return;
  if ((flags & (LAYOUT_ROWS_FROZEN | LAYOUT_COLS_FROZEN)) && !layout_header_sizes(window)) return;
  lay_out_axis(window, tail, kRows, flags);
  lay_out_axis(window, tail, kColumns, flags);
  layout_panes(window);
  if (flags & LAYOUT_OBJECTS) layout_objects(window);
  pointer_update(0, 0);
}
