// The frequency count: the numbers of the sheet's data range counted into
// the bins of its bins range (one column of ascending upper limits), the
// counts written in the column right of the bins with one overflow cell
// below them.
#include <cstdint>

#include "data/messages.h"
#include "formula/vm_math.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/analysis_impl.h"
#include "script/args.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/range_walk.h"
#include "sheet/reference_text.h"
#include "sheet/repaint.h"

namespace {

constexpr uint16_t COUNT_CHANGE_FLAGS = 0x180;

// The work of one count; the walk steps reach it through `count_work`.
struct FrequencyWork {
  SheetBounds bins;
  int bin_count;
  int ascending;     // limits read so far: limits[0 .. ascending-1] ascend
  int expected_row;  // the row the next bins cell must be in
  double *limits;    // bin_count + 1, zero-filled: empty cells after the bins read 0
  double *counts;    // bin_count + 1, the last the overflow
};

FrequencyWork *count_work = nullptr;

// Posts 1014 naming the cell the walk stands on.
void post_bad_bin() {
  LenString ref[REF_TEXT_SIZE];
  cell_ref_text(ref, REF_TEXT_NO_SHEET, range_iter.row, range_iter.column, 0,
                REF_TEXT_DOCUMENT_STYLE);
  LenString text[PSTR_MAX_LEN + 2];
  format_pstr(text, msg_cstr(ERR_FREQ_BAD_BIN), ref);
  report_error_text(text, ERR_FREQ_BAD_BIN);
}

// Accepts a bins cell that holds a number, follows the one above without
// a gap and is greater than it.
int read_limit_step() {
  FrequencyWork &w = *count_work;
  const CellImage &cell = range_iter.cell;
  const int index = range_iter.row - w.bins.first_row;
  const bool number = cell_kind(cell.state) == CELL_NUMBER && !(cell.state & CELL_ERASED);
  if (!number || range_iter.row != w.expected_row ||
      (index > 0 && !(cell.value.number > w.limits[index - 1]))) {
    post_bad_bin();
    return 0;
  }
  w.limits[index] = cell.value.number;
  w.ascending = index + 1;
  w.expected_row++;
  return 1;
}

// The first bin whose limit is not below v under the tolerant comparison,
// as a scan from the first bin finds it: a binary search over the read
// limits, which ascend, then the zero limits of the empty cells after them.
int bin_of(const FrequencyWork &w, double v) {
  int low = 0, high = w.ascending;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (real_compare_tolerant(w.limits[middle], v) <= 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  if (low < w.ascending) return low;
  if (w.ascending < w.bin_count && real_compare_tolerant(0.0, v) <= 0) return w.ascending;
  return w.bin_count;
}

int count_step() {
  FrequencyWork &w = *count_work;
  w.counts[bin_of(w, range_iter.cell.value.number)] += 1;
  return 1;
}

RangeRef on_current_sheet(WorksheetDocument *d, const SheetBounds &b) {
  return RangeRef{b.first_row, b.last_row,       b.first_column,  b.last_column,
                  d,           d->current_sheet, d->current_sheet};
}

// Replaces each result cell by its count; the cell keeps its number
// format, style and protection.
void store_counts(WorksheetDocument *d, const FrequencyWork &w, int column) {
  for (int i = 0; i <= w.bin_count; i++) {
    const int row = w.bins.first_row + i;
    cell_lookup(d, d->current_sheet, row, column);
    CellImage image = cell_lookup_state.image;
    cell_clear(d, d->current_sheet, row, column);
    image.value.number = w.counts[i];
    if (!store_cell(d, d->current_sheet, row, column, nullptr, &image, STORE_NUMBER, 0)) return;
  }
}

bool overlap(const SheetBounds &a, const SheetBounds &b) {
  return a.first_row <= b.last_row && b.first_row <= a.last_row &&
         a.first_column <= b.last_column && b.first_column <= a.last_column;
}

// The error that refuses the sheet's frequency ranges, or 0 with
// `results` the cells the counts go to. Counts written into the data
// would destroy what they count.
int count_ranges_error(const WorksheetDocument *d, SheetBounds *results) {
  const SheetBounds &data = d->frequency_ranges[FREQUENCY_DATA];
  const SheetBounds &bins = d->frequency_ranges[FREQUENCY_BINS];
  if (data.first_row == BOUNDS_UNSET) return ERR_FREQ_NO_DATA;
  if (bins.first_row == BOUNDS_UNSET) return ERR_FREQ_NO_BINS;
  if (bins.last_column >= SHEET_LAST_COLUMN || bins.last_row >= SHEET_LAST_ROW)
    return ERR_FREQ_BINS_AT_EDGE;
  const int16_t column = static_cast<int16_t>(bins.last_column + 1);
  *results = SheetBounds{bins.first_row, static_cast<int16_t>(bins.last_row + 1), column, column};
  return overlap(*results, data) ? ERR_COPY_OVERLAP : 0;
}

// 1 when both ranges are set and the result column and its cells may be
// written.
int check_count_ranges(WorksheetDocument *d) {
  SheetBounds results{};
  if (const int error = count_ranges_error(d, &results)) {
    report_error(error);
    return 0;
  }
  range_iter.range = on_current_sheet(d, results);
  return range_check_unprotected(0);
}

void count_frequencies(WorksheetDocument *d) {
  if (!check_count_ranges(d)) return;
  FrequencyWork w{};
  w.bins = d->frequency_ranges[FREQUENCY_BINS];
  w.bin_count = w.bins.last_row - w.bins.first_row + 1;
  w.expected_row = w.bins.first_row;
  const size_t bytes = sizeof(double) * (w.bin_count + 1);
  w.limits = static_cast<double *>(mem_alloc_zero(bytes));
  w.counts = static_cast<double *>(mem_alloc_zero(bytes));
  count_work = &w;
  // Empty cells are no cells: a gap shows as the next cell's row.
  if (w.limits != nullptr && w.counts != nullptr &&
      range_walk_saved(on_current_sheet(d, w.bins), WALK_NON_EMPTY, read_limit_step, nullptr) &&
      range_walk_saved(on_current_sheet(d, d->frequency_ranges[FREQUENCY_DATA]), WALK_NUMBERS,
                       count_step, nullptr)) {
    const int column = w.bins.last_column + 1;
    const AnalysisRange counts{w.bins.first_row,
                               static_cast<int16_t>(w.bins.last_row + 1),
                               static_cast<int16_t>(column),
                               static_cast<int16_t>(column),
                               0,
                               d};
    arange_keep_for_undo(&counts, 1);
    store_counts(d, w, column);
    sheet_invalidate_range(d, d->current_sheet, w.bins.first_row, w.bins.last_row + 1, column,
                           column, COUNT_CHANGE_FLAGS, INVALIDATE_CELL_CHANGE);
  }
  count_work = nullptr;
  mem_free_and_null(&w.limits);
  mem_free_and_null(&w.counts);
}

}  // namespace

bool analysis_frequency_counts(const WorksheetDocument *d, SheetBounds *counts) {
  return count_ranges_error(d, counts) == 0;
}

void analysis_frequency(int mode) {
  WorksheetDocument *d = current_document;
  if (mode == 0) {
    count_frequencies(d);
    return;
  }
  const SheetBounds *range = sel_next_range();
  if (range != nullptr) d->frequency_ranges[mode == 1 ? FREQUENCY_DATA : FREQUENCY_BINS] = *range;
}
