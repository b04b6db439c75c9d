// Formulas over a table of T rows, entered cell by cell as a user or a
// file reader without a bulk load does: 5,000 rows, each with a number,
// VLOOKUP(Ar,$N$1..$O$T,0) and SUM($N$1..$N$T)-Ar. A formula's cost should
// not grow with the size of the ranges it names: registering the formulas,
// changing every number, entering every formula again, rebuilding the
// dependencies, and recalculating,
// for T from 10 to 10,000.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/workload_entry.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "sheet/document.h"

namespace {

constexpr int kRows = 5000;
constexpr int kTableColumn = 13;  // N

// The number of row r (from 0): a key of the table.
std::string number_of(int r, int table, int shift) {
  return std::to_string(1 + (static_cast<long>(r + 1) * 7919 + shift) % table);
}

bool enter_table(WorksheetDocument *document, int table) {
  for (int r = 0; r < table; r++) {
    if (!workload_enter_cell(document, r, kTableColumn, std::to_string(r + 1).c_str()) ||
        !workload_enter_cell(document, r, kTableColumn + 1, std::to_string(3 * (r + 1)).c_str())) {
      return false;
    }
  }
  return true;
}

bool enter_formulas(WorksheetDocument *document, int table) {
  const std::string last = std::to_string(table);
  for (int r = 0; r < kRows; r++) {
    const std::string row = std::to_string(r + 1);
    const std::string lookup = "=VLOOKUP(A" + row + ",$N$1..$O$" + last + ",0)";
    const std::string sum = "=SUM($N$1..$N$" + last + ")-A" + row;
    if (!workload_enter_cell(document, r, 0, number_of(r, table, 0).c_str()) ||
        !workload_enter_cell(document, r, 1, lookup.c_str()) ||
        !workload_enter_cell(document, r, 2, sum.c_str())) {
      return false;
    }
  }
  return true;
}

void set_rate(benchmark::State &state, int64_t per_iteration) {
  state.counters["formulas_per_second"] = benchmark::Counter(
      static_cast<double>(per_iteration) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

// T = 10, 100, 1,000 and 10,000.
void table_sizes(benchmark::internal::Benchmark *b) {
  for (int table : {10, 100, 1000, 10000}) b->Arg(table);
  b->Unit(benchmark::kMillisecond);
}

// Entering the formulas (each registered as it comes) and the first
// recalculation.
void BM_RangeTableEntry(benchmark::State &state) {
  const int table = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    WorksheetDocument *document = workload_new_document("ranges");
    const bool made = document != nullptr && enter_table(document, table);
    state.ResumeTiming();
    const bool ok = made && enter_formulas(document, table);
    workload_recalc(document);
    state.PauseTiming();
    if (document != nullptr) doc_free(document, 1);
    if (!ok) state.SkipWithError("an entry failed");
    state.ResumeTiming();
  }
  set_rate(state, 2 * kRows);
}
BENCHMARK(BM_RangeTableEntry)->Apply(table_sizes);

// The table and the formulas entered and recalculated; null (the state
// told) when an entry failed.
WorksheetDocument *loaded(benchmark::State &state, int table) {
  WorksheetDocument *document = workload_new_document("ranges");
  if (document == nullptr || !enter_table(document, table) || !enter_formulas(document, table)) {
    if (document != nullptr) doc_free(document, 1);
    state.SkipWithError("an entry failed");
    return nullptr;
  }
  workload_recalc(document);
  return document;
}

// Every number of column A changed, one entry at a time, then one
// recalculation.
void BM_RangeTableEdit(benchmark::State &state) {
  const int table = static_cast<int>(state.range(0));
  WorksheetDocument *document = loaded(state, table);
  if (document == nullptr) return;
  int shift = 0;
  for (auto _ : state) {
    shift++;
    for (int r = 0; r < kRows; r++) {
      if (!workload_enter_cell(document, r, 0, number_of(r, table, shift).c_str())) {
        state.SkipWithError("an entry failed");
        break;
      }
    }
    workload_recalc(document);
  }
  set_rate(state, 2 * kRows);
  doc_free(document, 1);
}
BENCHMARK(BM_RangeTableEdit)->Apply(table_sizes);

// Every formula entered again over itself, one entry at a time: each gives
// its ranges back and registers them anew.
void BM_RangeTableReplace(benchmark::State &state) {
  const int table = static_cast<int>(state.range(0));
  WorksheetDocument *document = loaded(state, table);
  if (document == nullptr) return;
  for (auto _ : state) {
    if (!enter_formulas(document, table)) {
      state.SkipWithError("an entry failed");
      break;
    }
    workload_recalc(document);
  }
  set_rate(state, 2 * kRows);
  doc_free(document, 1);
}
BENCHMARK(BM_RangeTableReplace)->Apply(table_sizes);

// The dependencies rebuilt from the formulas and everything recalculated.
void BM_RangeTableRebuild(benchmark::State &state) {
  const int table = static_cast<int>(state.range(0));
  WorksheetDocument *document = loaded(state, table);
  if (document == nullptr) return;
  for (auto _ : state) {
    doc_deps_state(document) = DEPS_REBUILD;
    workload_recalc(document);
  }
  set_rate(state, 2 * kRows);
  doc_free(document, 1);
}
BENCHMARK(BM_RangeTableRebuild)->Apply(table_sizes);

}  // namespace
