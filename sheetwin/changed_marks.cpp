#include "sheetwin/changed_marks.h"

#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/repaint.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

constexpr int kFirstRangeCode = MOVE_TO | MOVE_NEW_RANGE | MOVE_RANGE_END | MOVE_POINTER;
// Runs of marked cells in one row: every other column at most.
constexpr int kMostRuns = (SHEET_LAST_COLUMN + 2) / 2;

// The rectangles of the marked cells, grown row by row as the sheet's
// repaint list merges them: a run that has the same columns as a rectangle
// reaching the row above extends it, any other run starts one. Kept apart
// from the repaint list, which folds a long list into row bands. The
// rectangles are made in the order of their first row, then first column.
struct MarkedAreas {
  SheetBounds *areas = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  // Indexes of the rectangles that reach the row above and this row, left
  // to right; `scan` walks the row above.
  int32_t *above = nullptr;
  int32_t *here = nullptr;
  int32_t above_count = 0;
  int32_t here_count = 0;
  int32_t scan = 0;
  bool failed = false;
};

bool areas_open(MarkedAreas *m) {
  m->above = static_cast<int32_t *>(mem_alloc_zero(sizeof(int32_t) * kMostRuns));
  m->here = static_cast<int32_t *>(mem_alloc_zero(sizeof(int32_t) * kMostRuns));
  m->failed = m->above == nullptr || m->here == nullptr;
  return !m->failed;
}

void areas_free(MarkedAreas *m) {
  mem_free_and_null(&m->areas);
  mem_free_and_null(&m->above);
  mem_free_and_null(&m->here);
}

void areas_next_row(MarkedAreas *m) {
  int32_t *swap = m->above;
  m->above = m->here;
  m->here = swap;
  m->above_count = m->here_count;
  m->here_count = 0;
  m->scan = 0;
}

// A new rectangle for the run; false (error 21 posted) when the list
// cannot grow.
bool areas_append(MarkedAreas *m, const SheetBounds &run) {
  if (m->count == m->capacity) {
    const int32_t grown = m->capacity < 64 ? 64 : m->capacity * 2;
    if (!mem_resize(&m->areas, sizeof(SheetBounds) * m->capacity, sizeof(SheetBounds) * grown))
      return false;
    m->capacity = grown;
  }
  m->areas[m->count] = run;
  m->here[m->here_count++] = m->count++;
  return true;
}

void areas_add_run(MarkedAreas *m, int row, int first, int last) {
  if (m->failed) return;
  while (m->scan < m->above_count && m->areas[m->above[m->scan]].first_column < first) m->scan++;
  if (m->scan < m->above_count) {
    SheetBounds &a = m->areas[m->above[m->scan]];
    if (a.first_column == first && a.last_column == last) {
      a.last_row = static_cast<int16_t>(row);
      m->here[m->here_count++] = m->above[m->scan++];
      return;
    }
  }
  const SheetBounds run{static_cast<int16_t>(row), static_cast<int16_t>(row),
                        static_cast<int16_t>(first), static_cast<int16_t>(last)};
  m->failed = !areas_append(m, run);
}

struct MarkWalk {
  WorksheetDocument *document;
  int sheet;
  MarkedAreas *areas;  // null: the marks are only cleared
};

// Clears the marks of the row's cells in the range's columns and repaints
// each run of cells that had the changed mark.
void clear_row(const MarkWalk &walk, RowVector *vector, int row, const SheetBounds &range) {
  const int first = vector->first > range.first_column ? vector->first : range.first_column;
  const int last = vector->last < range.last_column ? vector->last : range.last_column;
  int run_start = -1;
  for (int column = first; column <= last + 1; column++) {
    CellSlot *slot = column <= last ? row_slot(vector, column) : nullptr;
    const bool marked = slot != nullptr && (slot->marks & CELL_MARK_CHANGED);
    if (slot != nullptr)
      slot->marks &= static_cast<uint8_t>(~(CELL_MARK_CHANGED | CELL_MARK_VISIBLE));
    if (marked) {
      if (run_start < 0) run_start = column;
      continue;
    }
    if (run_start < 0) continue;
    sheet_invalidate_range(walk.document, walk.sheet, row, row, run_start, column - 1, CHANGE_CELLS,
                           INVALIDATE_CELL_CHANGE);
    if (walk.areas != nullptr) areas_add_run(walk.areas, row, run_start, column - 1);
    run_start = -1;
  }
}

void clear_rows(const MarkWalk &walk, const SheetRecord *record, const SheetBounds &range) {
  const int last_row = range.last_row < record->last_row ? range.last_row : record->last_row;
  for (int row = range.first_row; row <= last_row; row++) {
    if (RowVector *vector = record->rows[row]) clear_row(walk, vector, row, range);
    if (walk.areas != nullptr) areas_next_row(walk.areas);
  }
}

// The first rectangle starts a new range through the pointer move, which
// puts the pointer on it. The others are linked after it as a move adding
// a range without scrolling or moving the pointer would link them, and
// repainted as selected, without walking the list for each.
void select_areas(WindowRecord *window, WorksheetDocument *document, const MarkedAreas &m) {
  if (m.count == 0) return;
  const SheetBounds &first = m.areas[0];
  sheetwin_move_cell_pointer(window, kFirstRangeCode, MOVEF_KEEP_ENTRY, first.first_row,
                             first.first_column, first.last_row, first.last_column);
  SelectionItem *last = sheetwin_selection(window);
  if (last == nullptr) return;
  while (last->next != nullptr) last = last->next;
  for (int32_t i = 1; i < m.count; i++) {
    auto *item = static_cast<SelectionItem *>(mem_alloc_zero(sizeof(SelectionItem)));
    if (item == nullptr) break;
    const SheetBounds &a = m.areas[i];
    item->kind = SEL_ITEM_CELLS;
    item->first_row = a.first_row;
    item->last_row = a.last_row;
    item->first_column = a.first_column;
    item->last_column = a.last_column;
    last->next = item;
    last = item;
    sheetwin_invalidate_selection_range(document, a.first_row, a.last_row, a.first_column,
                                        a.last_column);
  }
  sheetwin_tail(window)->sel.current = last;
}

}  // namespace

void select_marked_cells(WindowRecord *window, int sheet, const SheetBounds *range) {
  WorksheetDocument *d = win_document(window);
  if (d == nullptr) return;
  if (sheet < 0) sheet = d->current_sheet;
  const SheetRecord *record = sheet_record_of(d, sheet);
  if (record == nullptr || record->rows == nullptr) return;
  if (range != nullptr) {
    clear_rows(MarkWalk{d, sheet, nullptr}, record, *range);
    return;
  }
  update_sheet_windows(0);
  // Held on, so that every run repaints.
  ScreenUpdatingOn updating;
  MarkedAreas areas;
  areas_open(&areas);
  clear_rows(MarkWalk{d, sheet, &areas}, record,
             SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN});
  select_areas(window, d, areas);
  areas_free(&areas);
}
