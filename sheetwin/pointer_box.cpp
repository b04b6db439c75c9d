// The cell-pointer box, drawn by inverting its frame, and the inverted
// drag feedback over the cell area.
#include <algorithm>

#include "graphics/device.h"
#include "graphics/hilite.h"
#include "graphics/port.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

bool inside(const int32_t box[4], const int32_t pane[4]) {
  return box[0] >= pane[0] && box[1] >= pane[1] && box[2] <= pane[2] && box[3] <= pane[3];
}

// The panes clamp the box of a cell out of view to nothing (its bottom
// above its top, or its right left of its left): there is no box to draw,
// and drawing its edges would cross the bars above the cells.
bool empty(const int32_t box[4]) { return box[0] > box[2] || box[1] > box[3]; }

// The box belongs on screen while selections are shown and a pointing
// range exists or the pointer lies in a cell range.
bool box_belongs(WindowRecord *window, const SheetSelection &sel) {
  if (screen_updating[1] == 0) return false;
  int16_t row = 0, column = 0;
  sheetwin_cell_pointer(window, &row, &column);
  for (const SelectionItem *i = &sel.head; i != nullptr; i = i->next) {
    if (i->kind == SEL_ITEM_POINTING) return true;
    if (i->kind == SEL_ITEM_CELLS && sel_item_holds(i, row, column)) return true;
  }
  return false;
}

}  // namespace

void pointer_box_toggle(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->layout.continuous == 0 || dev_ops == nullptr) return;
  const int32_t *box = tail->sel.pointer_box;
  if (empty(box)) return;
  const int32_t *pane = tail->layout.panes[PANE_SCROLLING].pixels;
  const bool clip = !inside(box, pane);
  if (clip) {
    dev_ops->push_clip();
    dev_ops->clip_rect(pane[0], pane[1], pane[2], pane[3]);
  }
  hilite_rect(box[0], box[1], box[2], box[3]);
  if (clip) dev_ops->pop_clip();
}

void pointer_box_show(WindowRecord *window, int show) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->sel.saved != 0) return;
  SheetSelection &sel = tail->sel;
  if (!show) {
    if (sel.pointer_box_drawn == 0) return;
    pointer_box_toggle(window);
    sel.pointer_box_drawn = 0;
    return;
  }
  if (sel.pointer_box_drawn != 0 || (tail->view.view_flags & VIEW_CELLS_HIDDEN) != 0) return;
  if (!box_belongs(window, sel)) return;
  pointer_box_toggle(window);
  sel.pointer_box_drawn = 1;
}

void sheetwin_invert_cell_area(WindowRecord *window, const int32_t rect[4]) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || screen_updating[0] == 0) return;
  const SheetLayout &layout = tail->layout;
  const Rect &view = window->port.view;
  const int32_t top = std::max(rect[0], layout.rows.start);
  const int32_t left = std::max(rect[1], layout.columns.start);
  const int32_t bottom = std::min(rect[2], view.bottom);
  const int32_t right = std::min(rect[3], view.right);
  if (top > bottom || left > right) return;
  hilite_rect_fill(top, left, bottom, right);
}
