// Chart functions called from formulas: a chart of 3 series by 4 points
// selected in a worksheet window, and seriesvisibility(1) +
// chartseriescount() compiled once and run n times (n = 10,000 and
// 100,000). Reports the calls per second, which stay the same at both
// sizes when the time grows linearly with the calls.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/sheet_window_bench.h"
#include "bench/workload_entry.h"
#include "charts/chart_functions.h"
#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "formula/compile.h"
#include "formula/function_table.h"
#include "formula/interpreter.h"
#include "formula/value_stack.h"
#include "sheetwin/worksheet_window.h"
#include "vt/lib/grid_range.h"

namespace {

// B2:E6: series names in C2:E2, point names in B3:B6, numbers below.
void chart_table(WorksheetDocument *document) {
  for (int c = 2; c <= 4; c++)
    workload_enter_cell(document, 1, c, ("S" + std::to_string(c)).c_str());
  for (int r = 2; r <= 5; r++) {
    workload_enter_cell(document, r, 1, ("P" + std::to_string(r)).c_str());
    for (int c = 2; c <= 4; c++)
      workload_enter_cell(document, r, c, std::to_string(r * 10 + c).c_str());
  }
}

void BM_ChartFunctionCalls(benchmark::State &state) {
  chart_glue_init();
  function_table_install(&chart_function_list);
  SheetBenchWindow bench{};
  if (!sheet_bench_document(&bench)) {
    state.SkipWithError("no display");
    return;
  }
  chart_table(bench.document);
  // Registered is enough: the functions read the window's lists, not its
  // pixels.
  const WindowRect rect{0, 0, 6000, 4500};
  bench.window = open_worksheet_window(bench.document, &rect, 0, SHEETWIN_DEFAULT_TYPE);
  if (bench.window == nullptr) {
    sheet_bench_close(&bench);
    state.SkipWithError("no window");
    return;
  }
  const GridRangeRecord range{1, 5, 1, 4, 0};
  const int16_t anchor[4] = {8, 20, 1, 6};
  const uint8_t fractions[4] = {0, 0, 0, 0};
  const int length = chart_glue_create(range, anchor, fractions) == -1
                         ? compile_formula_text("seriesvisibility(1)+chartseriescount()")
                         : 0;
  if (length <= 0) {
    sheet_bench_close(&bench);
    state.SkipWithError("no chart or no formula");
    return;
  }
  const std::vector<uint8_t> code(compile_code_start, compile_code_start + length);
  const auto calls = state.range(0);
  double last = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < calls; i++) {
      const uint32_t saved_sp = vstack_index(vm_sp);
      vm_pc = code.data();
      run_bytecode();
      ValueRecord *result = vstack_at(saved_sp + 1);
      last = result->number;
      *result = ValueRecord{};
      vm_sp = vstack_at(saved_sp);
    }
  }
  benchmark::DoNotOptimize(last);
  state.counters["result"] = last;
  state.SetItemsProcessed(state.iterations() * calls * 2);
  sheet_bench_close(&bench);
}
BENCHMARK(BM_ChartFunctionCalls)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
