// Testing for a page end and keeping the manual breaks in order.
#include "sheetwin/page_breaks.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "sheet/document.h"

namespace {

int16_t &half_of(ManualBreak &entry, bool rows) { return rows ? entry.row : entry.column; }

// Empty halves sort after every index.
int sort_key(int16_t value) { return value == BOUNDS_UNSET ? INT_MAX : value; }

void sort_half(ManualBreak *breaks, int count, bool rows) {
  std::vector<int16_t> values(static_cast<size_t>(count));
  for (int k = 0; k < count; k++) values[k] = half_of(breaks[k], rows);
  std::stable_sort(values.begin(), values.end(),
                   [](int16_t a, int16_t b) { return sort_key(a) < sort_key(b); });
  for (int k = 0; k < count; k++) half_of(breaks[k], rows) = values[k];
}

// The index before the first one after the titles.
int before_first_page(const ViewState &view, int is_row) {
  const uint16_t off = is_row ? VIEW_NO_TITLE_ROWS : VIEW_NO_TITLE_COLUMNS;
  const int16_t *titles = is_row ? view.title_rows : view.title_columns;
  if ((view.view_flags & off) != 0 || titles[0] < 0) return -1;
  return titles[1];
}

bool is_manual_break(const WorksheetDocument *document, int index, int is_row) {
  if (document->manual_breaks == nullptr) return false;
  for (int k = 0; k < document->manual_break_count; k++) {
    const ManualBreak &entry = document->manual_breaks[k];
    if ((is_row ? entry.row : entry.column) == index) return true;
  }
  return false;
}

}  // namespace

void manual_breaks_sort(ManualBreak *breaks, int count) {
  if (breaks == nullptr || count < 2) return;
  sort_half(breaks, count, true);
  sort_half(breaks, count, false);
}

bool is_page_break(const WorksheetDocument *document, int index, int is_row, int continuous) {
  if (document == nullptr) return false;
  if (index == (is_row ? document->forced_breaks[1] : document->forced_breaks[3])) return true;
  // A page window ends its pages by running out of room.
  if (!continuous) return is_manual_break(document, index, is_row);
  const BreakRun *runs = is_row ? document->row_breaks : document->column_breaks;
  const int count = is_row ? document->row_break_count : document->column_break_count;
  if (runs == nullptr) return false;
  int base = before_first_page(document->view, is_row);
  for (int r = 0; r < count; r++) {
    if (runs[r].last >= index) {
      // Nothing inside the titles ends a page.
      return index > base && runs[r].per_page > 0 && (index - base) % runs[r].per_page == 0;
    }
    base = runs[r].last;
  }
  return false;
}
