// Evaluating texts as formulas: a full recalculation (dependency rebuild
// and every formula evaluated) of 10,000 cells that each compile and run
// a short text. Reports the cells evaluated per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/workload_entry.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "sheet/document.h"

namespace {

void BM_EvalTextFullRecalc(benchmark::State &state) {
  constexpr int kRows = 10000;
  static WorksheetDocument *document = [] {
    WorksheetDocument *d = workload_new_document("Eval");
    if (d == nullptr) return d;
    for (int row = 0; row < kRows; row++) {
      const std::string formula = "=eval(\"" + std::to_string(row) + "*2+1\")";
      if (!workload_enter_cell(d, row, 0, formula.c_str()))
        return static_cast<WorksheetDocument *>(nullptr);
    }
    workload_recalc(d);
    return d;
  }();
  if (document == nullptr) {
    state.SkipWithError("no commands file or document");
    return;
  }
  doc_list = document;
  const uint64_t start = recalc_cells_evaluated;
  for (auto _ : state) {
    doc_deps_state(document) = DEPS_REBUILD;
    workload_recalc(document);
  }
  state.counters["cells_per_second"] = benchmark::Counter(
      static_cast<double>(recalc_cells_evaluated - start), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EvalTextFullRecalc)->Unit(benchmark::kMillisecond);

}  // namespace
