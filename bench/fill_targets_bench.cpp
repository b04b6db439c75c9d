// Dealing a column of 32,768 numbers out: into one variable as a counted
// list (every item read twice: once to count, once to store) and, one
// column each, into a variable and a region of an array.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/workload_entry.h"
#include "formula/keyword_index.h"
#include "foundation/errors.h"
#include "script/run_script.h"
#include "sheet/document.h"

namespace {

constexpr int kRows = 32768;

void run_deal(benchmark::State &state, const char *line) {
  if (!workload_commands_loaded()) {
    state.SkipWithError("no commands file");
    return;
  }
  keyword_index_build();
  WorksheetDocument *doc = workload_new_document("DealBench");
  if (doc == nullptr) {
    state.SkipWithError("no document");
    return;
  }
  WorksheetDocument *saved = current_document;
  current_document = doc;
  current_sheet = doc->current_sheet;
  for (int r = 0; r < kRows; r++) {
    const std::string n = std::to_string(r % 1000);
    workload_enter_cell(doc, r, 0, n.c_str());
    workload_enter_cell(doc, r, 1, n.c_str());
  }
  for (auto _ : state) {
    pending_error = PendingError{};
    if (!run_script_text(line)) state.SkipWithError("the statement failed");
  }
  state.counters["items/s"] = benchmark::Counter(static_cast<double>(kRows) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
  current_document = saved;
  doc_free(doc, 1);
}

void BM_DealCountedColumn(benchmark::State &state) {
  run_deal(state, "DECLARE a; ARRAY DEAL a WITH A1..A32768");
}

void BM_DealColumnsToTwoTargets(benchmark::State &state) {
  run_deal(state, "DECLARE a, b[2]; ARRAY DEAL a, b[?] WITH A1..A32768, B1..B32768");
}

BENCHMARK(BM_DealCountedColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DealColumnsToTwoTargets)->Unit(benchmark::kMillisecond);

}  // namespace
