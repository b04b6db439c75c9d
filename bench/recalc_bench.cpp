// Recalculation: a long chain of dependents after its first cell changes,
// a grid of numbers with row and column sums after one number changes, and
// a full recalculation (dependency rebuild and every formula evaluated) of
// a document of 200,000 formula cells. Each reports, per iteration, the
// formula cells evaluated, the roots the evaluation passes walked and the
// items the dependency walk handled, and the cells evaluated per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/workload_entry.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/pstring.h"
#include "sheet/cell_entry.h"
#include "sheet/document.h"

namespace {

std::string column_name(int column) {
  char letters[8];
  int start = sizeof letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters[--start] = char('A' + (c - 1) % 26);
  return std::string(letters + start, sizeof letters - start);
}
std::string cell_name(int row, int column) { return column_name(column) + std::to_string(row + 1); }

int enter(WorksheetDocument *document, int row, int column, const std::string &typed) {
  return workload_enter_cell(document, row, column, typed.c_str());
}

// Runs the pending recalculation.
void recalc_all(WorksheetDocument *document) {
  doc_recalc_requested(document) = 1;
  recalculate(1);
}

// What the runs of a benchmark did, from the recalculation counters.
struct Work {
  uint64_t evaluated;
  uint64_t roots;  // roots walked by evaluation passes
  uint64_t items;  // items the dependency walk handled, in every pass
};

Work work_now() { return {recalc_cells_evaluated, recalc_roots_walked, walk_items_visited}; }

// Per iteration: cells evaluated, roots walked and walk items; and cells
// evaluated per second.
void report(benchmark::State &state, const Work &start) {
  const Work end = work_now();
  const double iterations = static_cast<double>(state.iterations());
  const double evaluated = static_cast<double>(end.evaluated - start.evaluated);
  state.counters["cells"] = evaluated / iterations;
  state.counters["roots"] = static_cast<double>(end.roots - start.roots) / iterations;
  state.counters["walk_items"] = static_cast<double>(end.items - start.items) / iterations;
  state.counters["cells_per_second"] = benchmark::Counter(evaluated, benchmark::Counter::kIsRate);
}

// Makes `document` the one open document; false (and the benchmark
// skipped) when it could not be built.
bool ready(benchmark::State &state, WorksheetDocument *document) {
  if (document == nullptr) {
    state.SkipWithError("no commands file or document");
    return false;
  }
  doc_list = document;
  return true;
}

// Each iteration enters a new number at (row, column) and recalculates.
void change_and_recalc(benchmark::State &state, WorksheetDocument *document, int row, int column) {
  if (!ready(state, document)) return;
  int value = 0;
  const Work start = work_now();
  for (auto _ : state) {
    enter(document, row, column, std::to_string(++value));
    recalc_all(document);
  }
  report(state, start);
}

// 100,000 cells, each the one before plus 1, down four columns of 25,000.
void BM_RecalcChain(benchmark::State &state) {
  constexpr int kRows = 25000;
  constexpr int kColumns = 4;
  static WorksheetDocument *document = [] {
    WorksheetDocument *d = workload_new_document("Chain");
    if (d == nullptr || !enter(d, 0, 0, "1")) return static_cast<WorksheetDocument *>(nullptr);
    for (int column = 0; column < kColumns; column++) {
      for (int row = column == 0 ? 1 : 0; row < kRows; row++) {
        const std::string previous =
            row == 0 ? cell_name(kRows - 1, column - 1) : cell_name(row - 1, column);
        if (!enter(d, row, column, "=" + previous + "+1"))
          return static_cast<WorksheetDocument *>(nullptr);
      }
    }
    recalc_all(d);
    return d;
  }();
  change_and_recalc(state, document, 0, 0);
}
BENCHMARK(BM_RecalcChain)->Unit(benchmark::kMillisecond);

// 1,000 x 100 numbers, a sum at the end of every row and below every
// column; one number changes, so one row sum and one column sum are
// evaluated.
void BM_RecalcGridSums(benchmark::State &state) {
  constexpr int kRows = 1000;
  constexpr int kColumns = 100;
  static WorksheetDocument *document = [] {
    WorksheetDocument *d = workload_new_document("Grid");
    if (d == nullptr) return d;
    for (int row = 0; row < kRows; row++) {
      for (int column = 0; column < kColumns; column++)
        enter(d, row, column, std::to_string(row + column));
      enter(d, row, kColumns,
            "=sum(" + cell_name(row, 0) + ".." + cell_name(row, kColumns - 1) + ")");
    }
    for (int column = 0; column < kColumns; column++) {
      enter(d, kRows, column,
            "=sum(" + cell_name(0, column) + ".." + cell_name(kRows - 1, column) + ")");
    }
    recalc_all(d);
    return d;
  }();
  change_and_recalc(state, document, 500, 50);
}
BENCHMARK(BM_RecalcGridSums)->Unit(benchmark::kMicrosecond);

// 200,000 formula cells (eight columns of 25,000 over a column of numbers),
// every one rebuilt and evaluated, as after reading the document.
void BM_RecalcFullDocument(benchmark::State &state) {
  constexpr int kRows = 25000;
  constexpr int kColumns = 8;
  static WorksheetDocument *document = [] {
    WorksheetDocument *d = workload_new_document("Full");
    if (d == nullptr) return d;
    for (int row = 0; row < kRows; row++) {
      enter(d, row, 0, std::to_string(row));
      for (int column = 1; column <= kColumns; column++) {
        std::string formula = "=";
        formula += cell_name(row, column - 1);
        enter(d, row, column, formula + "*2+1");
      }
    }
    recalc_all(d);
    return d;
  }();
  if (!ready(state, document)) return;
  const Work start = work_now();
  for (auto _ : state) {
    doc_deps_state(document) = DEPS_REBUILD;
    recalc_all(document);
  }
  report(state, start);
}
BENCHMARK(BM_RecalcFullDocument)->Unit(benchmark::kMillisecond);

}  // namespace
