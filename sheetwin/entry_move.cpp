// Moving the cell pointer after Return, Enter or Tab: within the current
// range of the selection row by row (Tab) or column by column (Return and
// Enter), on to the next range, or, with the move-after preferences and a
// single selected cell, within the whole active area, where a Return
// after a run of Tabs goes back to the run's first column.
#include <algorithm>

#include "foundation/product_record.h"
#include "sheet/document.h"
#include "sheet/repaint.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// A new single-cell selection at the target; the pointer moved within the
// selection.
constexpr int kNewCellCode =
    MOVE_CLEAR_CELLS | MOVE_CLEAR_OBJECTS | MOVE_POINTER | MOVE_NEW_RANGE | MOVE_TO;
constexpr int kPointerCode = MOVE_POINTER | MOVE_TO;

struct Cell {
  int row, column;
};

bool single_cell(const SelectionItem &item) {
  return item.first_row == item.last_row && item.first_column == item.last_column;
}

bool holds(const SheetBounds &r, Cell c) {
  return c.row >= r.first_row && c.row <= r.last_row && c.column >= r.first_column &&
         c.column <= r.last_column;
}

// The item kept to the active area, below and right of the fixed titles.
void clamp_in_place(SelectionItem *item, const SheetBounds &area, const ViewState &view) {
  const int least_row = sheetwin_first_after_titles(view, true);
  const int least_column = sheetwin_first_after_titles(view, false);
  const auto clamp = [](int16_t &value, int low, int high) {
    value = static_cast<int16_t>(std::clamp<int>(value, std::min(low, high), high));
  };
  const int first_row = std::max<int>(area.first_row, least_row);
  const int first_column = std::max<int>(area.first_column, least_column);
  clamp(item->first_row, first_row, area.last_row);
  clamp(item->last_row, first_row, area.last_row);
  clamp(item->first_column, first_column, area.last_column);
  clamp(item->last_column, first_column, area.last_column);
}

// One step within the wrap range.
Cell step(Cell c, const SheetBounds &r, bool tab, bool back) {
  const int by = back ? -1 : 1;
  if (tab) {
    c.column += by;
    if (c.column > r.last_column || c.column < r.first_column) {
      c.column = back ? r.last_column : r.first_column;
      c.row += by;
    }
  } else {
    c.row += by;
    if (c.row > r.last_row || c.row < r.first_row) {
      c.row = back ? r.last_row : r.first_row;
      c.column += by;
    }
  }
  return c;
}

// The next cell-range item after `from` (wrapping to the head), or the previous
// one backwards; `from` itself when it is the only one.
SelectionItem *next_range(SelectionItem *head, SelectionItem *from, bool back) {
  SelectionItem *found = from;
  if (!back) {
    for (SelectionItem *i = from->next; i != nullptr; i = i->next)
      if (i->kind == SEL_ITEM_CELLS) return i;
    for (SelectionItem *i = head; i != from; i = i->next)
      if (i->kind == SEL_ITEM_CELLS) return i;
    return found;
  }
  // The last cell range before `from`, else the last one after it.
  SelectionItem *before = nullptr, *after = nullptr;
  bool past = false;
  for (SelectionItem *i = head; i != nullptr; i = i->next) {
    if (i == from) {
      past = true;
      continue;
    }
    if (i->kind != SEL_ITEM_CELLS) continue;
    (past ? after : before) = i;
  }
  if (before != nullptr) return before;
  return after != nullptr ? after : found;
}

// Tab and Return through the whole area: a Return after a run of Tabs
// goes to the run's first column in the next row, as a row is typed in
// other spreadsheets. Any other move ends the run.
Cell follow_tab_run(SheetEntryPart *entry, Cell from, Cell at, bool tab) {
  const bool in_run = entry->tab_run != 0 && entry->tab_run_at[0] == from.row &&
                      entry->tab_run_at[1] == from.column;
  entry->tab_run = 0;
  if (tab) {
    if (!in_run) entry->tab_run_first_column = static_cast<int16_t>(from.column);
    entry->tab_run = 1;
    entry->tab_run_at[0] = static_cast<int16_t>(at.row);
    entry->tab_run_at[1] = static_cast<int16_t>(at.column);
    return at;
  }
  return in_run ? Cell{from.row + 1, entry->tab_run_first_column} : at;
}

SheetBounds bounds_of(const SelectionItem &item) {
  return SheetBounds{item.first_row, item.last_row, item.first_column, item.last_column};
}

}  // namespace

int sheetwin_first_after_titles(const ViewState &view, bool rows) {
  const uint16_t off = rows ? VIEW_NO_TITLE_ROWS : VIEW_NO_TITLE_COLUMNS;
  const int16_t *titles = rows ? view.title_rows : view.title_columns;
  const bool fixed = (view.view_flags & off) == 0 && titles[0] != BOUNDS_UNSET;
  return fixed ? titles[1] + 1 : 0;
}

void entry_move_after(WindowRecord *window, int key, int modifiers, int from_keyboard) {
  if (window->controls.focus_text != nullptr || from_keyboard == 0) return;
  SelectionItem *item = sel_list_current(window, 1);
  if (item == nullptr || item->kind != SEL_ITEM_CELLS) return;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  const bool tab = key == ENTRY_KEY_TAB;
  const bool back = (modifiers & ENTRY_MOD_SHIFT) != 0;
  const int16_t *options = product_record.entry_options;
  const bool moves = key == ENTRY_KEY_ENTER ? options[1] != 0 : options[0] != 0;
  const bool whole_area = moves && single_cell(*item) && tail->sel.head.next == nullptr;
  int code = kNewCellCode;
  SheetBounds wrap = document->area;
  if (!whole_area) {
    clamp_in_place(item, document->area, tail->view);
    wrap = bounds_of(*item);
    code = kPointerCode;
  }
  const Cell from{tail->view.pointer_row, tail->view.pointer_column};
  Cell at = step(from, wrap, tab, back);
  if (whole_area && !back) at = follow_tab_run(&tail->entry, from, at, tab);
  if (!holds(wrap, at)) {
    if (whole_area) {
      at = back ? Cell{wrap.last_row, wrap.last_column} : Cell{wrap.first_row, wrap.first_column};
    } else {
      SelectionItem *next = next_range(&tail->sel.head, item, back);
      at = back ? Cell{next->last_row, next->last_column}
                : Cell{next->first_row, next->first_column};
      tail->sel.current = next;
    }
  }
  sheetwin_move_cell_pointer(window, code, MOVEF_KEEP_ENTRY, at.row, at.column, at.row, at.column);
  update_sheet_windows(0);
}
