// Row heights, column widths and manual page breaks of an Excel sheet:
// ROW, COLWIDTH and COLINFO records into the current sheet's size runs,
// the page-break records into its break pairs.
#include <algorithm>
#include <cstring>

#include "formats/excel/biff_cells.h"
#include "formats/excel/biff_records.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/size_runs.h"

namespace {

constexpr uint16_t HORIZONTAL_BREAKS = 0x001B;
constexpr uint16_t ROW_HIDDEN = 0x0020;
constexpr uint16_t COLINFO_HIDDEN = 0x0001;
constexpr int16_t NO_BREAK = -2;

// The first run of the list that ends at or after `index`.
int run_of(const SizeRun *runs, int count, int index) {
  const SizeRun *at = std::lower_bound(runs, runs + count, index,
                                       [](const SizeRun &r, int i) { return r.last < i; });
  return static_cast<int>(at - runs);
}

// Drops runs between `from` and `to` whose next run has the same size;
// the heading run (ending before 0) stays apart. The new count.
int merge_equal(SizeRun *runs, int count, int from, int to) {
  int k = std::max(from, 0);
  while (k < count - 1 && k < to) {
    if (runs[k].last >= 0 && runs[k].size == runs[k + 1].size) {
      std::memmove(runs + k, runs + k + 1, (count - k - 1) * sizeof(SizeRun));
      count--;
      to--;
    } else {
      k++;
    }
  }
  return count;
}

// Gives indexes first..last (0..0x7fff) of a size list `size` twips,
// splitting the runs they cut and joining equal neighbours, so that the
// list stays sorted and ends at 0x7fff whatever order the records come in.
int runs_set(SizeRun **list, int16_t *count, int first, int last, int32_t size, int columns) {
  if (*list == nullptr || *count <= 0 || (*list)[*count - 1].last != SHEET_LAST_ROW) {
    if (!size_runs_repair(list, count, columns)) return 0;
  }
  const int had = *count;
  if (had > INT16_MAX - 2) return 1;  // no room for more runs: the size is left out
  if (!mem_resize(list, had * sizeof(SizeRun), (had + 2) * sizeof(SizeRun))) return 0;
  SizeRun *runs = *list;
  const int i = run_of(runs, had, first);
  const int j = run_of(runs, had, last);
  const int starts = i == 0 ? INT16_MIN : runs[i - 1].last + 1;
  SizeRun middle[3];
  int m = 0;
  if (starts < first) middle[m++] = SizeRun{static_cast<int16_t>(first - 1), runs[i].size};
  middle[m++] = SizeRun{static_cast<int16_t>(last), size};
  if (runs[j].last > last) middle[m++] = runs[j];
  const int tail = had - (j + 1);
  std::memmove(runs + i + m, runs + j + 1, tail * sizeof(SizeRun));
  std::memcpy(runs + i, middle, m * sizeof(SizeRun));
  const int now = merge_equal(runs, i + m + tail, i - 1, i + m);
  mem_resize(list, (had + 2) * sizeof(SizeRun), now * sizeof(SizeRun));
  *count = static_cast<int16_t>(now);
  return 1;
}

int set_row_height(ExcelReader *r, int row, int32_t height) {
  WorksheetDocument *doc = r->document;
  return runs_set(&doc->row_heights, &doc->row_height_count, row, row, height, 0);
}

int set_column_widths(ExcelReader *r, unsigned first, unsigned last, int32_t width) {
  if (first > SHEET_LAST_COLUMN || first > last) return 1;  // nothing of the sheet
  WorksheetDocument *doc = r->document;
  last = std::min<unsigned>(last, SHEET_LAST_COLUMN);
  return runs_set(&doc->column_widths, &doc->column_width_count, static_cast<int>(first),
                  static_cast<int>(last), width, 1);
}

// Makes the break table `count` pairs long, new pairs without breaks.
int break_table_size(WorksheetDocument *doc, int count) {
  const int had = doc->manual_break_count;
  if (count == had) return 1;
  if (had == 0) mem_free_and_null(&doc->manual_breaks);
  if (!mem_resize(&doc->manual_breaks, had * sizeof(ManualBreak), count * sizeof(ManualBreak))) {
    return 0;
  }
  for (int i = had; i < count; i++) doc->manual_breaks[i] = ManualBreak{NO_BREAK, NO_BREAK};
  doc->manual_break_count = static_cast<int16_t>(count);
  return 1;
}

}  // namespace

int biff_store_size_run(ExcelReader *r, const uint8_t *record, int column_flag) {
  const int length = biff_body_length(r);
  if (column_flag) {
    if (length < 4) return 1;
    return set_column_widths(r, record[0], record[1], (le_get_u16(record + 2) & 0x7FFF) / 2);
  }
  if (length < 8) return 1;
  const uint16_t row = le_get_u16(record);
  if (!biff_row_kept(r, row)) return 1;
  const uint16_t options = length >= 14 ? le_get_u16(record + 12) : 0;
  return set_row_height(r, row, (options & ROW_HIDDEN) ? 0 : le_get_u16(record + 6) & 0x7FFF);
}

int biff_colinfo_record(ExcelReader *r) {
  const uint8_t *body = r->state.buffer;
  if (biff_body_length(r) < 10) return 1;
  const bool hidden = le_get_u16(body + 8) & COLINFO_HIDDEN;
  return set_column_widths(r, le_get_u16(body), le_get_u16(body + 2),
                           hidden ? 0 : le_get_u16(body + 4) / 2);
}

int biff_store_page_breaks(ExcelReader *r, uint16_t count, const uint8_t *list,
                           uint16_t record_type) {
  WorksheetDocument *doc = r->document;
  const int step = biff_is_biff8(r) ? 6 : 2;
  const int pairs = std::min<int>(count, INT16_MAX);
  const bool rows = record_type == HORIZONTAL_BREAKS;
  if (rows ? !break_table_size(doc, pairs)
           : pairs > doc->manual_break_count && !break_table_size(doc, pairs)) {
    return 0;
  }
  for (int i = 0; i < pairs; i++) {
    const unsigned position = le_get_u16(list + i * step);
    // A break past the sheet's last row or column is left out.
    const int16_t at = position >= 1 && position <= SHEET_LAST_ROW + 1u
                           ? static_cast<int16_t>(position - 1)
                           : NO_BREAK;
    ManualBreak &pair = doc->manual_breaks[i];
    if (rows) {
      pair = ManualBreak{at, NO_BREAK};
    } else {
      pair.column = at;
    }
  }
  return 1;
}
