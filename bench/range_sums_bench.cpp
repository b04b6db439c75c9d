// Sums over distinct large ranges: 10,000 rows of 100 numbers and 100
// formulas =SUM($A$1..$CV$(10000-k)), k = 0..99, about 100 million cells
// summed in all. The first recalculation (dependency rebuild, walk and
// evaluation, as after opening), a later one (replayed in the order of the
// first), the same ranges averaged, and beside them the floor: a bare loop
// over the same slots of the sheet's storage, adding the numbers in the
// same order. Each reports the time a summed cell costs (ns_per_cell); the
// sums must equal the loop's.
// bench/distinct-range-sums-peers times the same sheet in LibreOffice.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/workload_entry.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/row_table.h"

namespace {

constexpr int kRows = 10000;
constexpr int kColumns = 100;
constexpr int kSums = 100;
constexpr int kSumColumn = kColumns + 1;  // CX

// The number of row r, column c: small integers, so that every sum is exact.
int number_at(int r, int c) { return static_cast<int>((r * 7919L + c * 104729L) % 1000); }

// The sheet with formulas =`function`($A$1..$CV$(10000-k)); null when it
// could not be made.
WorksheetDocument *make_sheet(const char *function) {
  WorksheetDocument *d = workload_new_document(function);
  if (d == nullptr || !sheet_reserve_rows(d, 0, kRows - 1)) return nullptr;
  for (int r = 0; r < kRows; r++)
    for (int c = 0; c < kColumns; c++)
      if (!workload_enter_cell(d, r, c, std::to_string(number_at(r, c)).c_str())) return nullptr;
  for (int k = 0; k < kSums; k++) {
    const std::string formula =
        std::string("=") + function + "($A$1..$CV$" + std::to_string(kRows - k) + ")";
    if (!workload_enter_cell(d, k, kSumColumn, formula.c_str())) return nullptr;
  }
  workload_recalc(d);
  return d;
}

// The sheet of sums, made once and made the document list.
WorksheetDocument *range_sheet() {
  static WorksheetDocument *document = make_sheet("SUM");
  if (document != nullptr) doc_list = document;
  return document;
}

// The same ranges averaged, on a sheet of its own.
WorksheetDocument *average_sheet() {
  static WorksheetDocument *document = make_sheet("AVERAGE");
  if (document != nullptr) doc_list = document;
  return document;
}

double cells_summed() {
  double cells = 0;
  for (int k = 0; k < kSums; k++) cells += static_cast<double>(kRows - k) * kColumns;
  return cells;
}

// The sum of the range of formula k, as a bare loop over its slots.
double slot_sum(const WorksheetDocument *document, int k) {
  const SheetRecord *record = sheet_record_of(document, 0);
  double sum = 0;
  for (int r = 0; r < kRows - k; r++) {
    const RowVector *vector = record->rows[r];
    const CellSlot *slot = row_slots(vector);
    for (int c = 0; c < kColumns; c++)
      if ((slot[c].state & CELL_KIND_MASK) == CELL_NUMBER) sum += slot[c].value.number;
  }
  return sum;
}

// Whether every formula holds the loop's sum (divided by its cells, for
// averages: every cell of the ranges is a number).
bool sums_agree(WorksheetDocument *document, bool averages = false) {
  for (int k = 0; k < kSums; k++) {
    const CellSlot *slot = cell_slot_find(document, 0, k, kSumColumn);
    const double cells = static_cast<double>(kRows - k) * kColumns;
    const double want = averages ? slot_sum(document, k) / cells : slot_sum(document, k);
    if (slot == nullptr || slot->value.number != want) return false;
  }
  return true;
}

void report(benchmark::State &state) {
  state.counters["ns_per_cell"] =
      benchmark::Counter(cells_summed() * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every formula registered again and evaluated, as after reading the file.
void BM_DistinctRangeSumsFirst(benchmark::State &state) {
  WorksheetDocument *document = range_sheet();
  if (document == nullptr) return state.SkipWithError("the sheet could not be made");
  for (auto _ : state) {
    doc_deps_state(document) = DEPS_REBUILD;
    workload_recalc(document);
  }
  if (!sums_agree(document)) state.SkipWithError("a sum differs from the loop's");
  report(state);
}
BENCHMARK(BM_DistinctRangeSumsFirst)->Unit(benchmark::kMillisecond);

// Every formula evaluated again, nothing having changed.
void BM_DistinctRangeSumsAgain(benchmark::State &state) {
  WorksheetDocument *document = range_sheet();
  if (document == nullptr) return state.SkipWithError("the sheet could not be made");
  for (auto _ : state) recalc_everything(document);
  if (!sums_agree(document)) state.SkipWithError("a sum differs from the loop's");
  report(state);
}
BENCHMARK(BM_DistinctRangeSumsAgain)->Unit(benchmark::kMillisecond);

// The same ranges averaged, evaluated again: counting beside the sum.
void BM_DistinctRangeAveragesAgain(benchmark::State &state) {
  WorksheetDocument *document = average_sheet();
  if (document == nullptr) return state.SkipWithError("the sheet could not be made");
  for (auto _ : state) recalc_everything(document);
  if (!sums_agree(document, true)) state.SkipWithError("an average differs from the loop's");
  report(state);
}
BENCHMARK(BM_DistinctRangeAveragesAgain)->Unit(benchmark::kMillisecond);

// The floor: the same cells added by a bare loop over their slots.
void BM_DistinctRangeSumsSlotLoop(benchmark::State &state) {
  WorksheetDocument *document = range_sheet();
  if (document == nullptr) return state.SkipWithError("the sheet could not be made");
  for (auto _ : state) {
    double total = 0;
    for (int k = 0; k < kSums; k++) total += slot_sum(document, k);
    benchmark::DoNotOptimize(total);
  }
  report(state);
}
BENCHMARK(BM_DistinctRangeSumsSlotLoop)->Unit(benchmark::kMillisecond);

}  // namespace
