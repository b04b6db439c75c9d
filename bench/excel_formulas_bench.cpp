// Formula-heavy Excel workbooks as gnumeric writes them, opened through
// the open path (decoding, compiling, one recalculation): 200,000 cells
// with 50,000 formulas (sums, products, IF, ROUND), and 200,000 formulas
// of lookups and sums. bench/make-excel-formulas writes each once into the
// build tree (needs ssconvert); bench/excel-formula-peers times the same
// files beside ssconvert and beside the same sheets read from CSV.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_counters.h"
#include "bench/bench_open.h"
#include "bench/workload_entry.h"
#include "formula/keyword_index.h"

namespace {

struct FormulaBook {
  const char *kind;  // as bench/make-excel-formulas takes it
  long cells;
};

const FormulaBook kBooks[] = {
    {"mixed", 200000},
    {"lookups", 200000},
};

long file_size(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// The workbook, made on the first run; empty when it cannot be.
std::string formula_workbook(const FormulaBook &book) {
  const std::string path = std::string(VORLA_BENCH_CACHE_DIR "/excel-formulas-") + book.kind;
  if (file_size(path + ".xls") > 0) return path + ".xls";
  const std::string command = VORLA_SOURCE_DIR "/bench/make-excel-formulas " +
                              std::string(book.kind) + " '" + path + ".part.xls'";
  if (std::system(command.c_str()) != 0 ||
      std::rename((path + ".part.xls").c_str(), (path + ".xls").c_str()) != 0 ||
      std::rename((path + ".part.csv").c_str(), (path + ".csv").c_str()) != 0)
    return "";
  return path + ".xls";
}

void BM_ExcelFormulasOpen(benchmark::State &state) {
  const FormulaBook &book = kBooks[state.range(0)];
  state.SetLabel(book.kind);
  const std::string path = formula_workbook(book);
  if (path.empty() || !workload_commands_loaded()) {
    state.SkipWithError("the workbook could not be made (ssconvert?)");
    return;
  }
  keyword_index_build();  // as the program starts
  bench_time_opens(state, path);
  bench_report_file(state, file_size(path), book.cells);
}
BENCHMARK(BM_ExcelFormulasOpen)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
