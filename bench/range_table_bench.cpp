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

// A change of the loaded sheet, made in one iteration (`round` from 1);
// false when an entry failed.
using TableChange = bool (*)(WorksheetDocument *document, int table, int round);

// Times `change` then a recalculation, on the table and its formulas
// entered and recalculated once beforehand.
void run_changes(benchmark::State &state, TableChange change) {
  const int table = static_cast<int>(state.range(0));
  WorksheetDocument *document = workload_new_document("ranges");
  bool ok = document != nullptr && enter_table(document, table) && enter_formulas(document, table);
  if (ok) workload_recalc(document);
  int round = 0;
  for (auto _ : state) {
    if (!ok) break;
    ok = change(document, table, ++round);
    workload_recalc(document);
  }
  if (!ok) state.SkipWithError("an entry failed");
  set_rate(state, 2 * kRows);
  if (document != nullptr) doc_free(document, 1);
}

// Every number of column A changed, one entry at a time.
bool change_numbers(WorksheetDocument *document, int table, int round) {
  for (int r = 0; r < kRows; r++) {
    if (!workload_enter_cell(document, r, 0, number_of(r, table, round).c_str())) return false;
  }
  return true;
}

// Every formula entered again over itself, one entry at a time: each gives
// its ranges back and registers them anew.
bool enter_again(WorksheetDocument *document, int table, int) {
  return enter_formulas(document, table);
}

// The dependencies rebuilt from the formulas.
bool rebuild(WorksheetDocument *document, int, int) {
  doc_deps_state(document) = DEPS_REBUILD;
  return true;
}

void BM_RangeTableEdit(benchmark::State &state) { run_changes(state, change_numbers); }
BENCHMARK(BM_RangeTableEdit)->Apply(table_sizes);
void BM_RangeTableReplace(benchmark::State &state) { run_changes(state, enter_again); }
BENCHMARK(BM_RangeTableReplace)->Apply(table_sizes);
void BM_RangeTableRebuild(benchmark::State &state) { run_changes(state, rebuild); }
BENCHMARK(BM_RangeTableRebuild)->Apply(table_sizes);

}  // namespace
