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

// Moves the selection list `from` into `to`, whose own list is freed.
void move_selection(SelectionItem *to, SelectionItem *from) {
  list_free_all(to);
  *to = *from;
  from->next = nullptr;
}

}  // namespace

void sheetwin_store_sheet_view(WindowRecord *window, int position) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  SheetViewState *entry = sheet_view_entry(tail, position);
  if (entry == nullptr) return;
  entry->view = tail->view;
  move_selection(&entry->selection, &tail->sel.head);
  entry->row_scroll = tail->layout.rows.scroll_index;
  entry->column_scroll = tail->layout.columns.scroll_index;
}

void sheetwin_load_sheet_view(WindowRecord *window, int position) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  SheetViewState *entry = sheet_view_entry(tail, position);
  if (entry == nullptr) return;
  tail->view = entry->view;
  move_selection(&tail->sel.head, &entry->selection);
  tail->sel.current = &tail->sel.head;
  tail->layout.rows.scroll_index =
      entry->row_scroll != SHEET_VIEW_SCROLL_FROM_VIEW ? entry->row_scroll : entry->view.first_row;
  tail->layout.columns.scroll_index = entry->column_scroll != SHEET_VIEW_SCROLL_FROM_VIEW
                                          ? entry->column_scroll
                                          : entry->view.first_column;
}

int sheetwin_alloc_sheet_views(WindowRecord *window, int count) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  if (tail == nullptr || document == nullptr || count < 1) return 0;
  auto *views = static_cast<SheetViewState *>(
      mem_alloc_zero(sizeof(SheetViewState) * static_cast<size_t>(count + 1)));
  if (views == nullptr) return 0;
  sheet_view_free_entries(tail);
  const int shown = sheet_position(document, document->current_sheet);
  for (int i = 0; i <= count; i++) {
    SheetViewState &entry = views[i];
    entry.view = tail->view;
    if (i < count && i < document->sheet_count) entry.view = document->sheets[i].view;
    if (i == shown) entry.view = tail->view;
    sheet_view_entry_single_cell(&entry);
    const bool current = i == shown;
    entry.row_scroll = current ? tail->layout.rows.scroll_index : SHEET_VIEW_SCROLL_FROM_VIEW;
    entry.column_scroll = current ? tail->layout.columns.scroll_index : SHEET_VIEW_SCROLL_FROM_VIEW;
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

int scroll_thumb_position(int length, int position, int first, int end) {
  if (position <= first) return 0;
  if (position >= end) return length;
  const int margin = length <= 6 ? 0 : 6;
  const int half = margin / 2;
  const int64_t track = length - margin;
  return half + static_cast<int>(((int64_t{position} - first) * track + track / 2) /
                                 (int64_t{end} - first));
}
