#include "formula/lookup_index.h"

#include <cmath>

#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "formula/vm_math.h"
#include "formula/walk_summary.h"
#include "foundation/memory.h"
#include "sheet/reference.h"

uint64_t lookup_index_halvings;

namespace {

// A number of the line and where it lies along it.
struct LineNumber {
  double number;
  int32_t along;
};

// The numbers of one searched line, in the order the scan meets them.
struct KeptLine {
  const WorksheetDocument *document;
  uint32_t generation;  // 0: never made
  int16_t sheet;
  bool vertical;
  bool ascending;  // every number at most the next, none a NaN
  int16_t across;  // the line's column (vertical) or row
  int16_t first, last;
  LineNumber *numbers;  // owned
  int32_t count;
};

// Lines shorter than this are scanned.
constexpr int kLineMin = 16;
constexpr int kKeptLines = 4;

KeptLine kept[kKeptLines];
int next_kept;

bool same_line(const KeptLine &k, const WorksheetDocument *document, int sheet, bool vertical,
               int across, int first, int last) {
  return k.generation == walk_summary_generation() && k.document == document && k.sheet == sheet &&
         k.vertical == vertical && k.across == across && k.first == first && k.last == last;
}

// Reads the line's numbers into a kept line; null when memory is short.
KeptLine *read_line(WorksheetDocument *document, int sheet, bool vertical, int across, int first,
                    int last) {
  KeptLine &k = kept[next_kept];
  next_kept = (next_kept + 1) % kKeptLines;
  mem_free_and_null(&k.numbers);
  k.generation = 0;
  k.numbers =
      static_cast<LineNumber *>(mem_alloc_zero_quiet(sizeof(LineNumber) * (last - first + 1)));
  if (k.numbers == nullptr) return nullptr;
  k.count = 0;
  k.ascending = true;
  for (int i = first; i <= last; i++) {
    ValueRecord cell = {};
    vm_push_cell_value(&cell, document, sheet, vertical ? i : across, vertical ? across : i);
    if (cell.tag == VAL_NUMBER) {
      if (std::isnan(cell.number) ||
          (k.count > 0 && !(k.numbers[k.count - 1].number <= cell.number))) {
        k.ascending = false;
      }
      k.numbers[k.count++] = LineNumber{cell.number, i};
    }
    vm_release_value(&cell);
  }
  k.document = document;
  k.generation = walk_summary_generation();
  k.sheet = static_cast<int16_t>(sheet);
  k.vertical = vertical;
  k.across = static_cast<int16_t>(across);
  k.first = static_cast<int16_t>(first);
  k.last = static_cast<int16_t>(last);
  return &k;
}

}  // namespace

bool lookup_index_number(const RangeRef *table, bool vertical, double wanted, int *along) {
  const int sheet = table->first_sheet;
  const int first = vertical ? table->first_row : table->first_column;
  const int last = vertical ? table->last_row : table->last_column;
  const int across = vertical ? table->first_column : table->first_row;
  // Cells the walk has not found finished may still change in this pass.
  if (last - first + 1 < kLineMin || !walk_summary_holds(table)) return false;
  KeptLine *line = nullptr;
  for (KeptLine &k : kept) {
    if (same_line(k, table->document, sheet, vertical, across, first, last)) line = &k;
  }
  if (line == nullptr) line = read_line(table->document, sheet, vertical, across, first, last);
  if (line == nullptr || !line->ascending) return false;
  // Numbers ascend, so those above the value come last: the match is the
  // one before the first of them.
  int32_t low = 0, high = line->count;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (real_compare_tolerant(line->numbers[middle].number, wanted) < 0) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  *along = low > 0 ? line->numbers[low - 1].along : -1;
  lookup_index_halvings++;
  return true;
}

void lookup_index_free() {
  for (KeptLine &k : kept) {
    mem_free_and_null(&k.numbers);
    k.generation = 0;
  }
}
