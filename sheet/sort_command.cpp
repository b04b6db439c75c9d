// The sort statement: the sort range and the keys are settings of the
// document, taken from the front worksheet window's selection; sub-command
// 0 sorts with them.
#include "sheet/sort_command.h"

#include <algorithm>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/current_cell.h"
#include "sheet/range_walk.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"
#include "sheet/window_helpers.h"

namespace {

constexpr int WORDS_PER_KEY = 2;

SheetBounds in_order(const SelectionItem &item) {
  SheetBounds r{item.first_row, item.last_row, item.first_column, item.last_column};
  if (r.first_row > r.last_row) std::swap(r.first_row, r.last_row);
  if (r.first_column > r.last_column) std::swap(r.first_column, r.last_column);
  return r;
}

bool whole_rows(const SheetBounds &r) {
  return r.first_column == 0 && r.last_column == SHEET_LAST_COLUMN;
}

void clear_keys(WorksheetDocument *d) {
  mem_free_and_null(&d->sort_keys);
  d->sort_key_count = 0;
}

// Adds one key per line of the selected range `r`; the list stays as it
// was when the range does not fit (error 1027 or 21).
bool add_keys(WorksheetDocument *d, const SheetBounds &r, int ascending) {
  const SheetBounds &sort = d->stored_ranges[SORT_RANGE_SLOT];
  const int count = d->sort_key_count;
  // Columns are keys unless whole rows are given first; once keys are
  // columns, further ones are too.
  const bool columns = (!whole_rows(r) && count == 0) || (count > 0 && d->sort_orientation == 1);
  const int first = columns ? r.first_column : r.first_row;
  const int last = columns ? r.last_column : r.last_row;
  const int low = columns ? sort.first_column : sort.first_row;
  const int high = columns ? sort.last_column : sort.last_row;
  const int span = last - first;
  if (sort.first_row == BOUNDS_UNSET || first < low || last > high || span > SORT_KEYS_MAX ||
      count + span >= SORT_KEYS_MAX) {
    report_error(ERR_SORT_KEYS);
    return false;
  }
  const size_t old_size = sizeof(int16_t) * WORDS_PER_KEY * count;
  const size_t new_size = sizeof(int16_t) * WORDS_PER_KEY * (count + span + 1);
  if (!mem_resize(&d->sort_keys, old_size, new_size)) return false;
  for (int line = first; line <= last; line++) {
    int16_t *key = d->sort_keys + WORDS_PER_KEY * (count + line - first);
    key[0] = static_cast<int16_t>(line - low);
    key[1] = static_cast<int16_t>(ascending);
  }
  d->sort_key_count = static_cast<int16_t>(count + span + 1);
  d->sort_orientation = columns ? 1 : 0;
  return true;
}

// Sub-commands 1 to 5 over the cell ranges of the selection, in list order.
int set_from_selection(WorksheetDocument *d, const SelectionItem *list, int sub) {
  const SelectionItem *item = list;
  while (item != nullptr && item->kind != SEL_ITEM_CELLS) item = item->next;
  if (sub == SORT_SET_RANGE) {
    if (item == nullptr) return 0;
    d->stored_ranges[SORT_RANGE_SLOT] = in_order(*item);
    item = item->next;
  }
  if (sub <= SORT_KEYS_DESCENDING) clear_keys(d);
  const int ascending = sub == SORT_KEYS_DESCENDING || sub == SORT_ADD_DESCENDING ? 0 : 1;
  for (; item != nullptr; item = item->next) {
    if (item->kind == SEL_ITEM_CELLS && !add_keys(d, in_order(*item), ascending)) return 0;
  }
  return 1;
}

// The range to sort: the sort range, or the first selected range when the
// sort range is one cell; whole columns end at the last used row, whole
// rows at the last used column.
bool range_to_sort(WorksheetDocument *d, const SelectionItem *list, SheetBounds *out) {
  SheetBounds r = d->stored_ranges[SORT_RANGE_SLOT];
  if (r.first_row == BOUNDS_UNSET) return false;
  if (r.first_row == r.last_row && r.first_column == r.last_column && list != nullptr &&
      list->kind == SEL_ITEM_CELLS)
    r = in_order(*list);
  sheet_used_range(1);
  if (r.first_row == 0 && r.last_row == SHEET_LAST_ROW) r.last_row = used_last_row;
  if (whole_rows(r)) r.last_column = used_last_col;
  *out = r;
  return true;
}

int run_sort(WorksheetDocument *d, const SelectionItem *list) {
  SheetBounds range{};
  if (!range_to_sort(d, list, &range)) {
    report_error(ERR_SORT_NOTHING);
    return 0;
  }
  const int count = d->sort_key_count;
  SortKey *keys = nullptr;
  if (count > 0) {
    keys = static_cast<SortKey *>(mem_alloc_raw(sizeof(SortKey) * count));
    if (keys == nullptr) return 0;
    for (int k = 0; k < count; k++)
      keys[k] = SortKey{d->sort_keys[WORDS_PER_KEY * k], d->sort_keys[WORDS_PER_KEY * k + 1]};
  }
  const int result = sort_range(range, keys, count, count > 0 ? d->sort_orientation : 1);
  mem_free_and_null(&keys);
  return result;
}

}  // namespace

int sort_command(const uint8_t *block) {
  SheetView *view = nullptr;
  CurrentCellGuard saved_cell;
  WorksheetDocument *d = front_sheet_make_current(&view);
  if (d == nullptr) return 0;
  const int sub = block[0];
  if (sub == SORT_ASK) {
    user_hooks.ask_sort(view);
    return 1;
  }
  doc_mark_changed(d, -1, true);
  const SelectionItem *list = &view->sel.head;
  if (sub == SORT_RUN) return run_sort(d, list);
  if (sub > SORT_ADD_DESCENDING) return 0;
  return set_from_selection(d, list, sub);
}
