// Printing a workbook of 50,000 numbers (2,000 rows by 25 columns, about
// 150 Letter pages) into a PostScript file: the time, the bytes and
// the time Ghostscript takes to interpret the file (nullpage). The anchor
// is ssconvert making a PDF of the same numbers from CSV, when it is
// installed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/sheet_window_bench.h"
#include "foundation/pstring.h"
#include "print/print_job_options.h"
#include "print/range_picture.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheetwin/page_setup.h"

namespace {

constexpr int kRows = 2000, kColumns = 25;
// A quarter inch on every side.
constexpr int32_t kMarginTwips = 360;

std::string bench_path(const char *name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

bool fill(WorksheetDocument *document) {
  CellImage number{};
  for (int row = 0; row < kRows; row++) {
    for (int column = 0; column < kColumns; column++) {
      number.value.number = row * 100.0 + column + 0.25;
      if (store_cell(document, 0, row, column, nullptr, &number, STORE_NUMBER, 0) != 1)
        return false;
    }
  }
  for (int32_t &margin : document->page_setups->margins) margin = kMarginTwips;
  return true;
}

// Seconds the shell command took, or a negative number when it failed.
double timed_command(const std::string &command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return status == 0 ? took.count() : -1.0;
}

void BM_PrintWorkbookToFile(benchmark::State &state) {
  SheetBenchWindow bench{};
  if (!sheet_bench_document(&bench) || !fill(bench.document)) {
    state.SkipWithError("no display, device or commands file");
    return;
  }
  const std::string output = bench_path("vorla_print_bench.ps");
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(output.c_str(), name);
  for (auto _ : state) {
    print_set_job_options(1, 0x7fff, name);
    benchmark::DoNotOptimize(print_document(bench.document, PRINT_KIND_AT_ONCE));
  }
  state.counters["bytes"] = double(std::filesystem::file_size(output));
  std::ifstream in(output);
  int pages = 0;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("%%Page: ", 0) == 0) pages++;
  state.counters["pages"] = pages;
  state.counters["gs_nullpage_s"] =
      timed_command("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage \"" + output + "\"");
  std::remove(output.c_str());
  print_set_job_options(1, 0x7fff, nullptr);
  sheet_bench_close(&bench);
}

// The anchor: ssconvert's PDF of the same numbers.
void BM_SsconvertPdfOfTheSameNumbers(benchmark::State &state) {
  if (std::system("command -v ssconvert >/dev/null 2>&1") != 0) {
    state.SkipWithError("ssconvert is not installed");
    return;
  }
  const std::string csv = bench_path("vorla_print_bench.csv");
  const std::string pdf = bench_path("vorla_print_bench.pdf");
  {
    std::ofstream out(csv);
    for (int row = 0; row < kRows; row++)
      for (int column = 0; column < kColumns; column++)
        out << row * 100.0 + column + 0.25 << (column + 1 < kColumns ? ',' : '\n');
  }
  double seconds = 0;
  for (auto _ : state) {
    seconds = timed_command("ssconvert -T Gnumeric_pdf:pdf_assistant \"" + csv + "\" \"" + pdf +
                            "\" >/dev/null 2>&1");
    if (seconds < 0) {
      state.SkipWithError("ssconvert failed");
      break;
    }
  }
  if (std::filesystem::exists(pdf))
    state.counters["bytes"] = double(std::filesystem::file_size(pdf));
  std::remove(csv.c_str());
  std::remove(pdf.c_str());
}

BENCHMARK(BM_PrintWorkbookToFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SsconvertPdfOfTheSameNumbers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
