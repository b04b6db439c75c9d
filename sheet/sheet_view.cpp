/*
 * Links views into their document's list and keeps an array of per-sheet entries in a view. An
 * entry carries a selection list whose head lies inside it, so copying an entry hands the further
 * items over and clears the source's link; two entries must not share them. The last entry is the
 * spare, reached with a negative position. Unlinking a view also clears the current and front view
 * pointers that name it.
 */
#include "sheet/sheet_view.h"

#include "foundation/memory.h"
#include "sheet/current_window.h"

void sheet_view_link(SheetView *view, WorksheetDocument *document) {
  view->document = document;
  view->next = document->views;
  document->views = view;
}

void sheet_view_unlink(SheetView *view) {
  // The view is going: neither the current nor the front one may be left
  // pointing at it.
  if (current_view == view) current_view = nullptr;
  if (front_view == view) front_view = nullptr;
  if (view->document == nullptr) return;
  // Walks the links rather than the views, so taking out the first view changes document->views
  // itself without a special case.
  for (SheetView **link = &view->document->views; *link != nullptr; link = &(*link)->next) {
    if (*link != view) continue;
    *link = view->next;
    break;
  }
  view->document = nullptr;
  view->next = nullptr;
}

void sheet_views_forget_document(WorksheetDocument *document) {
  while (SheetView *view = document->views) {
    // The head advances before the view is cleared, since clearing `next` first would lose the
    // rest of the list.
    document->views = view->next;
    view->document = nullptr;
    view->next = nullptr;
  }
}

SheetView *sheet_view_of_window(const WorksheetDocument *document, const WindowRecord *window) {
  if (document == nullptr || window == nullptr) return nullptr;
  for (SheetView *v = document->views; v != nullptr; v = v->next) {
    if (v->window == window) return v;
  }
  return nullptr;
}

SheetViewState *sheet_view_entry(SheetView *view, int position) {
  if (view == nullptr || view->sheet_views == nullptr) return nullptr;
  if (position < 0) position = view->sheet_view_count - 1;
  // With 4 entries, -1 became 3 above; with none it became -1 and is refused here.
  if (position < 0 || position >= view->sheet_view_count) return nullptr;
  return &view->sheet_views[position];
}

void sheet_view_entry_single_cell(SheetViewState *entry) {
  // The link to further items is wiped too, so callers free or hand on the list beforehand.
  entry->selection = SelectionItem{};
  entry->selection.first_row = entry->selection.last_row = entry->view.pointer_row;
  entry->selection.first_column = entry->selection.last_column = entry->view.pointer_column;
  entry->selection.kind = SEL_ITEM_CELLS;
}

int sheet_view_grow(SheetView *view, int count) {
  if (view == nullptr || count <= view->sheet_view_count) return 1;
  if (!mem_resize(&view->sheet_views, sizeof(SheetViewState) * view->sheet_view_count,
                  sizeof(SheetViewState) * static_cast<size_t>(count))) {
    return 0;
  }
  for (int i = view->sheet_view_count; i < count; i++) {
    SheetViewState &entry = view->sheet_views[i];
    entry.view = view->view;
    sheet_view_entry_single_cell(&entry);
    entry.row_scroll = entry.column_scroll = SHEET_VIEW_SCROLL_FROM_VIEW;
  }
  view->sheet_view_count = static_cast<int16_t>(count);
  return 1;
}

void sheet_view_copy_entry(SheetView *view, int from, int to) {
  SheetViewState *source = sheet_view_entry(view, from);
  SheetViewState *target = sheet_view_entry(view, to);
  if (source == nullptr || target == nullptr || source == target) return;
  // Further items the target still owns go first; the assignment below overwrites the link to
  // them.
  list_free_all(&target->selection);
  *target = *source;
  source->selection.next = nullptr;
}

void sheet_view_init_entry(SheetView *view, int position, const SheetRecord *record) {
  SheetViewState *entry = sheet_view_entry(view, position);
  if (entry == nullptr) return;
  list_free_all(&entry->selection);
  entry->view = record->view;
  entry->view.pointer_row = entry->view.pointer_column = 0;
  sheet_view_entry_single_cell(entry);
  entry->row_scroll = entry->column_scroll = SHEET_VIEW_SCROLL_FROM_VIEW;
}

void sheet_view_free_entries(SheetView *view) {
  if (view == nullptr || view->sheet_views == nullptr) return;
  // Every entry the array holds: a count from elsewhere could be stale.
  for (int i = 0; i < view->sheet_view_count; i++) list_free_all(&view->sheet_views[i].selection);
  mem_free_and_null(&view->sheet_views);
  view->sheet_view_count = 0;
}
