// The window's array of per-sheet views. Selections move between the
// window and the entries rather than being copied, so each list has one
// owner: the window for the shown sheet, the entry for the others.
#include "sheetwin/sheet_views.h"

#include <algorithm>

#include "foundation/memory.h"
#include "sheet/sheets.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/window_upkeep.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

constexpr int16_t kFromView = -1;

// The entry's own selection: one cell at the view's pointer.
void single_cell(SheetViewState *entry) {
  entry->selection = SelectionItem{};
  entry->selection.first_row = entry->selection.last_row = entry->view.pointer_row;
  entry->selection.first_column = entry->selection.last_column = entry->view.pointer_column;
  entry->selection.kind = SEL_ITEM_CELLS;
}

// Moves the selection list `from` into `to`, whose own list is freed.
void move_selection(SelectionItem *to, SelectionItem *from) {
  list_free_all(to);
  *to = *from;
  from->next = nullptr;
}

int spare_index(const WorksheetWindowTail *tail, int position) {
  return position < 0 ? tail->sheet_view_count - 1 : position;
}

}  // namespace

SheetViewState *sheetwin_sheet_view_at(WindowRecord *window, int position) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->sheet_views == nullptr) return nullptr;
  position = spare_index(tail, position);
  if (position < 0 || position >= tail->sheet_view_count) return nullptr;
  return &tail->sheet_views[position];
}

void sheetwin_store_sheet_view(WindowRecord *window, int position) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  SheetViewState *entry = sheetwin_sheet_view_at(window, position);
  if (entry == nullptr) return;
  entry->view = tail->view;
  move_selection(&entry->selection, &tail->sel.head);
  entry->row_scroll = tail->layout.rows.scroll_index;
  entry->column_scroll = tail->layout.columns.scroll_index;
}

void sheetwin_load_sheet_view(WindowRecord *window, int position) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  SheetViewState *entry = sheetwin_sheet_view_at(window, position);
  if (entry == nullptr) return;
  tail->view = entry->view;
  move_selection(&tail->sel.head, &entry->selection);
  tail->sel.current = &tail->sel.head;
  tail->layout.rows.scroll_index =
      entry->row_scroll != kFromView ? entry->row_scroll : entry->view.first_row;
  tail->layout.columns.scroll_index =
      entry->column_scroll != kFromView ? entry->column_scroll : entry->view.first_column;
}

int sheetwin_alloc_sheet_views(WindowRecord *window, int count) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  if (tail == nullptr || document == nullptr || count < 1) return 0;
  auto *views = static_cast<SheetViewState *>(
      mem_alloc_zero(sizeof(SheetViewState) * static_cast<size_t>(count + 1)));
  if (views == nullptr) return 0;
  sheetwin_free_sheet_views(window, tail->sheet_view_count);
  const int shown = sheet_position(document, document->current_sheet);
  for (int i = 0; i <= count; i++) {
    SheetViewState &entry = views[i];
    entry.view = tail->view;
    if (i < count && i < document->sheet_count) entry.view = document->sheets[i].view;
    if (i == shown) entry.view = tail->view;
    single_cell(&entry);
    const bool current = i == shown;
    entry.row_scroll = current ? tail->layout.rows.scroll_index : kFromView;
    entry.column_scroll = current ? tail->layout.columns.scroll_index : kFromView;
  }
  tail->sheet_views = views;
  tail->sheet_view_count = static_cast<int16_t>(count + 1);
  // The shown sheet's selection is the window's from the start: what the
  // menus and commands read before the first click is the cell pointer.
  if (shown >= 0 && shown <= count) {
    move_selection(&tail->sel.head, &views[shown].selection);
    tail->sel.current = &tail->sel.head;
  }
  return 1;
}

void sheetwin_free_sheet_views(WindowRecord *window, int) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || tail->sheet_views == nullptr) return;
  // Every entry the array holds: a count from elsewhere could be stale.
  for (int i = 0; i < tail->sheet_view_count; i++) list_free_all(&tail->sheet_views[i].selection);
  mem_free_and_null(&tail->sheet_views);
  tail->sheet_view_count = 0;
}

int sheetwin_views_grow(WindowRecord *window, int count) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || count <= tail->sheet_view_count) return 1;
  if (!mem_resize(&tail->sheet_views, sizeof(SheetViewState) * tail->sheet_view_count,
                  sizeof(SheetViewState) * static_cast<size_t>(count))) {
    return 0;
  }
  for (int i = tail->sheet_view_count; i < count; i++) {
    tail->sheet_views[i].view = tail->view;
    single_cell(&tail->sheet_views[i]);
    tail->sheet_views[i].row_scroll = tail->sheet_views[i].column_scroll = kFromView;
  }
  tail->sheet_view_count = static_cast<int16_t>(count);
  return 1;
}

void sheetwin_view_copy(WindowRecord *window, int from, int to) {
  SheetViewState *source = sheetwin_sheet_view_at(window, from);
  SheetViewState *target = sheetwin_sheet_view_at(window, to);
  if (source == nullptr || target == nullptr || source == target) return;
  list_free_all(&target->selection);
  *target = *source;
  source->selection.next = nullptr;
}

void sheetwin_view_init(WindowRecord *window, int position, const SheetRecord *record) {
  SheetViewState *entry = sheetwin_sheet_view_at(window, position);
  if (entry == nullptr) return;
  list_free_all(&entry->selection);
  entry->view = record->view;
  entry->view.pointer_row = entry->view.pointer_column = 0;
  single_cell(entry);
  entry->row_scroll = entry->column_scroll = kFromView;
}

int scroll_thumb_position(int length, int position, int first, int end) {
  if (position <= first) return 0;
  if (position >= end) return length;
  const int margin = length <= 6 ? 0 : 6;
  const int half = margin / 2;
  const int64_t track = length - margin;
  return half + static_cast<int>(((int64_t{position} - first) * track + track / 2) /
                                 (int64_t{end} - first));
}
