// Sorting 32,000 rows of a text and a number column by a collated text key
// (400 distinct words, so ties are common) and then the number key; the
// cells are put back in their first order, untimed, before each sort.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>

#include "bench/workload_entry.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/sort_command.h"

namespace {

constexpr int kRows = 32000;
constexpr int kWords = 400;

void fill(WorksheetDocument *doc) {
  std::mt19937 rng(2718);
  char text[32];
  for (int r = 0; r < kRows; r++) {
    const unsigned word = rng() % kWords;
    std::snprintf(text, sizeof text, "%c%cword%u", 'a' + word % 26, 'A' + word / 26 % 26, word);
    workload_enter_cell(doc, r, 0, text);
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(rng() % 100000));
    workload_enter_cell(doc, r, 1, text);
  }
}

void BM_SortTextThenNumber(benchmark::State &state) {
  if (!workload_commands_loaded()) {
    state.SkipWithError("no commands file");
    return;
  }
  WorksheetDocument *doc = workload_new_document("SortBench");
  if (doc == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  WorksheetDocument *saved = current_document;
  current_document = doc;
  current_sheet = doc->current_sheet;
  const SheetBounds range{0, kRows - 1, 0, 1};
  const SortKey by_text_then_number[] = {{0, 1}, {1, 1}};
  const SortKey by_number_descending[] = {{1, 0}};
  fill(doc);
  for (auto _ : state) {
    state.PauseTiming();
    sort_range(range, by_number_descending, 1, 1);
    state.ResumeTiming();
    if (!sort_range(range, by_text_then_number, 2, 1)) state.SkipWithError("sort failed");
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * state.iterations(),
                                                benchmark::Counter::kIsRate);
  current_document = saved;
  doc_free(doc, 1);
}

BENCHMARK(BM_SortTextThenNumber)->Unit(benchmark::kMillisecond);

}  // namespace
