// Erasing the front worksheet window's selection: every cell reads as
// empty but keeps its content in its slot (a paste after a cut moves it,
// undo brings it back), the selected objects count as deleted. The
// operation record's commit removes both for good.
#include "sheet/chart_hooks.h"
#include "sheet/clear_cells.h"
#include "sheet/clear_impl.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/formula_hooks.h"
#include "sheet/object_window_hooks.h"
#include "sheet/oprec.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheet/view_hooks.h"

namespace {

// The element kind a chart reports when one of its elements is selected.
constexpr int CHART_ELEMENT_SELECTED = 4;

// Every item is a chart with an element selected inside it.
bool only_charts_with_elements(const SelectionItem *list) {
  if (list == nullptr || list->kind == SEL_ITEM_EMPTY) return false;
  for (const SelectionItem *item = list; item != nullptr; item = item->next) {
    const auto *object = static_cast<const DrawObject *>(item->object);
    if (item->kind != SEL_ITEM_OBJECT || object == nullptr || object->type != OBJECT_CHART)
      return false;
    if (chart_hooks.selected_item_kind(static_cast<const VtChart *>(object->data)) !=
        CHART_ELEMENT_SELECTED)
      return false;
  }
  return true;
}

// The other windows of the document are brought up to date, and every
// window of it shows its cell pointer without the objects just deleted.
void refresh_document_windows(WorksheetDocument *document, WindowRecord *front) {
  bool others = false;
  for (const SheetView *v = document->views; v != nullptr; v = v->next) {
    if (v->window != front) others = true;
  }
  if (others) update_sheet_windows(1);
  for (SheetView *v = document->views; v != nullptr; v = v->next) {
    const int16_t row = v->view.pointer_row;
    const int16_t column = v->view.pointer_column;
    view_hooks.move_pointer(v, MOVE_CLEAR_OBJECTS | MOVE_NO_SCROLL, MOVEF_KEEP_ENTRY, row, column,
                            row, column);
    if (v->window != front) view_hooks.show_pointer_box(v, 1);
  }
}

// The erased selection becomes the record's saved selection; its objects
// count as deleted until the record is committed or undone.
void keep_erased_selection(SelectionItem *copy) {
  list_free_all(&operation_record.saved_selection);
  operation_record.saved_selection = *copy;
  for (SelectionItem *item = copy; item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_OBJECT && item->kind != SEL_ITEM_CONTROL_TEXT) continue;
    auto *object = static_cast<DrawObject *>(item->object);
    if (object != nullptr && !(object->flags & OBJECT_LOCKED)) object->type |= OBJECT_DELETED;
  }
}

}  // namespace

int sheet_erase_step() {
  CellSlot *slot = range_iter.slot;
  if (slot->state == 0) return 1;
  WorksheetDocument *document = range_iter.range.document;
  const int sheet = range_iter.sheet;
  const int row = range_iter.row;
  const int column = range_iter.column;
  formula_hooks->unregister_cell_at(document, &range_iter.cell, sheet, row, column);
  if (formula_hooks->change_needs_recalc(document, slot->link_flags, slot->dep_link, sheet, row,
                                         column))
    formula_hooks->mark_dirty(document, slot, sheet, row, column);
  clear_notify_addins(document, slot->state, range_iter.cell.formula, sheet, row, column);
  slot->state |= CELL_ERASED;
  return 1;
}

int sheet_clear_selection() {
  walk_saw_marks = 0;
  SheetView *view = sheet_front_view();
  if (view == nullptr) return 0;
  WindowRecord *front = view->window;
  WorksheetDocument *document = view->document;
  sheet_set_current(front, view);
  const int result = sel_for_each_range_saved(sheet_erase_step, nullptr, SEL_WALK_CHECK_PROTECTION,
                                              INVALIDATE_CELL_CHANGE, CLEAR_NOTIFY_ERASED);
  if (result == 0) return 0;
  if (walk_saw_marks != 0) sel_for_each_range_saved(nullptr, nullptr, 0, CLEAR_REPAINT_MARKS, 0);
  // A chart with an element selected gives the element up instead.
  if (only_charts_with_elements(&view->sel.head)) {
    chart_hooks.clear_selected_item();
    return 0;
  }
  object_window_hooks.invalidate_selected(1);
  // A copy cut short by memory still names what it holds.
  SelectionItem copy{};
  sel_list_copy(&view->sel.head, &copy);
  refresh_document_windows(document, front);
  sheet_set_current(front, view);
  keep_erased_selection(&copy);
  doc_mark_changed(document, -1, true);
  object_window_hooks.rebuild_items(document);
  return result;
}
