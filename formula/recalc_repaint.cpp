// Cells that a recalculation changes in view are repainted: while a sweep
// runs the cells shown in the panes of the windows on its document carry
// the visible mark, storing a result marks those whose value changed, and
// clearing the marks repaints them.
#include "formula/recalc.h"
#include "formula/recalc_impl.h"
#include "sheet/cell_storage.h"
#include "sheet/row_table.h"
#include "sheet/sheet_view.h"
#include "sheet/view_hooks.h"

namespace {

// Calls `each` (view, pane range) for the four panes of every view of
// `document`; empty panes are left out.
template <typename Each>
void for_each_shown_pane(WorksheetDocument *document, Each each) {
  for (SheetView *v = document->views; v != nullptr; v = v->next) {
    SheetBounds ranges[VIEW_PANES];
    const int count = view_hooks.shown_ranges(v, ranges);
    for (int i = 0; i < count; i++) each(*v, ranges[i]);
  }
}

}  // namespace

void mark_visible_range(WorksheetDocument *document, int sheet, const SheetBounds &range) {
  const SheetRecord *record = sheet_record_of(document, sheet);
  if (record == nullptr || record->rows == nullptr) return;
  const int last_row = range.last_row < record->last_row ? range.last_row : record->last_row;
  for (int row = range.first_row; row <= last_row; row++) {
    RowVector *vector = record->rows[row];
    if (vector == nullptr) continue;
    const int first = vector->first > range.first_column ? vector->first : range.first_column;
    const int last = vector->last < range.last_column ? vector->last : range.last_column;
    for (int column = first; column <= last; column++)
      row_slot(vector, column)->marks |= CELL_MARK_VISIBLE;
  }
}

void recalc_mark_shown_cells(WorksheetDocument *document) {
  if (recalc_state.trace) return;
  for_each_shown_pane(document, [&](const SheetView &view, const SheetBounds &range) {
    mark_visible_range(document, view.shown_sheet, range);
  });
}

void recalc_repaint_changed(WorksheetDocument *document) {
  if (recalc_state.trace) return;
  for_each_shown_pane(document, [&](SheetView &view, const SheetBounds &range) {
    view_hooks.select_marked_cells(&view, view.shown_sheet, &range);
  });
}
