// The three workloads of a large sheet (bench/workloads.h): entering every
// cell through cell entry plus one full recalculation, a full
// recalculation alone (with a dependency rebuild, or in the order of the
// last full sweep), an edit with the dependents index built anew or kept,
// and the memory a cell costs. Entry runs as one bulk load (argument 1) or cell
// by cell (argument 0, each formula registered as it is entered).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/workload_entry.h"
#include "bench/workloads.h"
#include "formula/dep_index.h"
#include "formula/dep_walk.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "sheet/document.h"

namespace {

struct EnterContext {
  WorksheetDocument *document;
  bool ok;
};

void enter_one(void *ctx, int row, int column, const char *text) {
  auto *enter = static_cast<EnterContext *>(ctx);
  if (!workload_enter_cell(enter->document, row, column, text)) enter->ok = false;
}

// Enters the workload into `document` and recalculates it once.
bool load(WorksheetDocument *document, WorkloadKind kind, bool bulk) {
  if (bulk) return workload_load(document, kind);
  EnterContext enter = {document, true};
  workload_generate(kind, enter_one, &enter);
  workload_recalc(document);
  return enter.ok;
}

// A new document holding the workload, entered as one load and
// recalculated; null, with the benchmark skipped, when that failed.
WorksheetDocument *loaded_document(benchmark::State &state, WorkloadKind kind) {
  WorksheetDocument *document = workload_new_document(workload_name(kind));
  if (document != nullptr && load(document, kind, true)) return document;
  if (document != nullptr) doc_free(document, 1);
  state.SkipWithError("no commands file or document");
  return nullptr;
}

void BM_WorkloadEntry(benchmark::State &state) {
  const auto kind = static_cast<WorkloadKind>(state.range(0));
  const bool bulk = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    WorksheetDocument *document = workload_new_document(workload_name(kind));
    if (document == nullptr) {
      state.SkipWithError("no commands file or document");
      return;
    }
    state.ResumeTiming();
    const bool ok = load(document, kind, bulk);
    state.PauseTiming();
    doc_free(document, 1);
    if (!ok) state.SkipWithError("an entry failed");
    state.ResumeTiming();
  }
  state.counters["cells_per_second"] = benchmark::Counter(
      static_cast<double>(workload_cell_count(kind)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorkloadEntry)
    ->ArgsProduct({{WORKLOAD_CHAIN, WORKLOAD_GRID, WORKLOAD_MIXED}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// Each iteration evaluates every formula: after a rebuild of the
// dependencies (second argument 1), or as a full recalculation of the
// unchanged document, which evaluates in the order of the last full sweep
// (0).
void BM_WorkloadFullRecalc(benchmark::State &state) {
  const auto kind = static_cast<WorkloadKind>(state.range(0));
  const bool rebuild = state.range(1) != 0;
  WorksheetDocument *document = loaded_document(state, kind);
  if (document == nullptr) return;
  // The first full recalculation takes the order the later ones replay.
  if (!rebuild) recalc_everything(document);
  const uint64_t evaluated = recalc_cells_evaluated;
  for (auto _ : state) {
    if (rebuild) {
      doc_deps_state(document) = DEPS_REBUILD;
      workload_recalc(document);
    } else {
      recalc_everything(document);
    }
  }
  state.counters["formulas_per_second"] = benchmark::Counter(
      static_cast<double>(recalc_cells_evaluated - evaluated), benchmark::Counter::kIsRate);
  doc_free(document, 1);
}
BENCHMARK(BM_WorkloadFullRecalc)
    ->ArgsProduct({{WORKLOAD_CHAIN, WORKLOAD_GRID, WORKLOAD_MIXED}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// Each iteration enters a formula reading the first input, beside the
// workload, and recalculates, as a user would: after the dependents index
// was dropped (second argument 1: the first change after opening builds it
// for every formula), or with the index kept (0: the formula leaves the
// index and is registered anew, which now and then compacts it).
void BM_WorkloadEdit(benchmark::State &state) {
  const auto kind = static_cast<WorkloadKind>(state.range(0));
  const bool rebuild = state.range(1) != 0;
  WorksheetDocument *document = loaded_document(state, kind);
  if (document == nullptr) return;
  constexpr int kBesideColumn = 200;
  bool ok = true;
  const uint64_t evaluated = recalc_cells_evaluated;
  for (auto _ : state) {
    if (rebuild) dep_index_drop_owned(document);
    ok = ok && workload_enter_cell(document, 0, kBesideColumn, "=A1*2");
    workload_recalc(document);
  }
  if (!ok) state.SkipWithError("an entry failed");
  state.counters["evaluated_per_edit"] = static_cast<double>(recalc_cells_evaluated - evaluated) /
                                         static_cast<double>(state.iterations());
  doc_free(document, 1);
}
BENCHMARK(BM_WorkloadEdit)
    ->ArgsProduct({{WORKLOAD_CHAIN, WORKLOAD_GRID, WORKLOAD_MIXED}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

// Each iteration changes the first input and recalculates, with the
// dependents index kept: what the sweep walks to evaluate the formulas
// depending on it.
void BM_WorkloadChange(benchmark::State &state) {
  const auto kind = static_cast<WorkloadKind>(state.range(0));
  WorksheetDocument *document = loaded_document(state, kind);
  if (document == nullptr) return;
  bool ok = true;
  int round = 0;
  const uint64_t evaluated = recalc_cells_evaluated;
  const uint64_t items = walk_items_visited;
  for (auto _ : state) {
    ok = ok && workload_enter_cell(document, 0, 0, ++round % 2 != 0 ? "2" : "1");
    workload_recalc(document);
  }
  if (!ok) state.SkipWithError("an entry failed");
  const auto per_change = [&state](uint64_t count) {
    return static_cast<double>(count) / static_cast<double>(state.iterations());
  };
  state.counters["evaluated_per_change"] = per_change(recalc_cells_evaluated - evaluated);
  state.counters["walk_items_per_change"] = per_change(walk_items_visited - items);
  doc_free(document, 1);
}
BENCHMARK(BM_WorkloadChange)
    ->Arg(WORKLOAD_CHAIN)
    ->Arg(WORKLOAD_GRID)
    ->Arg(WORKLOAD_MIXED)
    ->Unit(benchmark::kMicrosecond);

// The memory driver's figures for one run: peak resident bytes and bytes
// the allocator holds; false when it could not run.
bool run_driver(const std::string &args, double *peak, double *allocated) {
  FILE *out = popen((std::string(VORLA_WORKLOAD_MEMORY " ") + args).c_str(), "r");
  if (out == nullptr) return false;
  long peak_bytes = 0, allocated_bytes = 0, cells = 0;
  const bool read = std::fscanf(out, "%ld %ld %ld", &peak_bytes, &allocated_bytes, &cells) == 3;
  if (pclose(out) != 0 || !read) return false;
  *peak = static_cast<double>(peak_bytes);
  *allocated = static_cast<double>(allocated_bytes);
  return true;
}

// Bytes per cell: the peak resident memory of a process that enters the
// workload and recalculates it (bytes_per_cell_batch, as a batch run
// does), and of one that then changes an input and recalculates again
// (bytes_per_cell, the dependents index built too), less that of an empty
// run; and the bytes the allocator holds after the change.
void BM_WorkloadMemory(benchmark::State &state) {
  const auto kind = static_cast<WorkloadKind>(state.range(0));
  const std::string run = workload_name(kind) + std::string(state.range(1) != 0 ? "" : " single");
  double peak = 0, allocated = 0, batch_peak = 0, batch_allocated = 0, empty_peak = 0,
         empty_allocated = 0;
  for (auto _ : state) {
    if (!run_driver(run, &peak, &allocated) ||
        !run_driver(run + " unchanged", &batch_peak, &batch_allocated) ||
        !run_driver("empty", &empty_peak, &empty_allocated)) {
      state.SkipWithError("the memory driver failed");
      return;
    }
  }
  const double cells = static_cast<double>(workload_cell_count(kind));
  state.counters["bytes_per_cell"] = (peak - empty_peak) / cells;
  state.counters["bytes_per_cell_batch"] = (batch_peak - empty_peak) / cells;
  state.counters["allocated_per_cell"] = allocated / cells;
}
BENCHMARK(BM_WorkloadMemory)
    ->ArgsProduct({{WORKLOAD_CHAIN, WORKLOAD_GRID, WORKLOAD_MIXED}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
