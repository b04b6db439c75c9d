#include "sheetwin/titles.h"

#include "sheet/document.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Moves the cell pointer to the first scrolling cell, keeping the entry.
constexpr int MOVE_TO_FIRST_SCROLLING = 0xe10b;
constexpr int MOVE_KEEP_ENTRY = 0x4000;

struct AxisTitles {
  int16_t *titles;        // first and last title index of the window
  int16_t *first_scroll;  // the first scrolling index
  int16_t *scroll_index;  // the same in the laid-out axis
  uint16_t none_bit;      // view flag: no titles on this axis
  int16_t area_first;
  int16_t area_last;
};

// The scrolling part starts at `index`, in the view and in the laid-out
// axis, whose next layout writes the view's first row (column) from it.
void scroll_from(const AxisTitles &axis, int index) {
  *axis.first_scroll = static_cast<int16_t>(index);
  *axis.scroll_index = static_cast<int16_t>(index);
}

void apply_axis(uint16_t *view_flags, const AxisTitles &axis, int32_t packed) {
  int16_t first = static_cast<int16_t>(packed & 0xffff);
  int16_t last = static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16);
  if (first == BOUNDS_UNSET) *view_flags |= axis.none_bit;
  if (first == axis.area_last) first--;
  if (last == axis.area_last) last--;
  if (*view_flags & axis.none_bit) {
    // The former titles scroll again, shown from the area's start with
    // what stood above or left of them.
    if (axis.titles[0] >= axis.area_first) scroll_from(axis, axis.area_first);
  } else if (last >= *axis.first_scroll) {
    scroll_from(axis, last + 1);
  }
  axis.titles[0] = first;
  axis.titles[1] = last;
}

}  // namespace

void sheetwin_set_titles(WindowRecord *window, int32_t rows, int32_t columns, int move) {
  WorksheetWindowTail *tail = window != nullptr ? sheetwin_tail(window) : nullptr;
  const WorksheetDocument *document = window != nullptr ? win_document(window) : nullptr;
  if (tail == nullptr || document == nullptr) return;
  ViewState &view = tail->view;
  const SheetBounds &area = document->area;
  apply_axis(&view.view_flags,
             {view.title_rows, &view.first_row, &tail->layout.rows.scroll_index, VIEW_NO_TITLE_ROWS,
              area.first_row, area.last_row},
             rows);
  apply_axis(&view.view_flags,
             {view.title_columns, &view.first_column, &tail->layout.columns.scroll_index,
              VIEW_NO_TITLE_COLUMNS, area.first_column, area.last_column},
             columns);
  if (move)
    sheetwin_move_cell_pointer(window, MOVE_TO_FIRST_SCROLLING, MOVE_KEEP_ENTRY, view.first_row,
                               view.first_column, view.first_row, view.first_column);
}
