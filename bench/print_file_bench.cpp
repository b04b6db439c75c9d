// Printing a workbook of 50,000 numbers (2,000 rows by 25 columns, about
// 150 Letter pages) into a PostScript file: the time, the bytes and
// the time Ghostscript takes to interpret the file (nullpage). The anchors
// are ssconvert and LibreOffice making a PDF of the same numbers from
// CSV, when they are installed; each runs three times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/chart_data_block.h"
#include "bench/sheet_window_bench.h"
#include "foundation/pstring.h"
#include "print/range_picture.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/print_job_options.h"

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

// The pages of the first printout of the run: a later one, after a chart
// document was made and freed (argument 1), must have as many.
int first_printout_pages = -1;
// However the run is ordered (a chart benchmark may come first), the rows
// take at least this many pages: a page holds fewer than 100 of them.
constexpr int kFewestPages = kRows / 100;

void BM_PrintWorkbookToFile(benchmark::State &state) {
  if (state.range(0) == 1) {
    ChartOverBlock before;
    if (const char *why = before.make("Before", 2, 20)) {
      state.SkipWithError(why);
      return;
    }
  }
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
  if (first_printout_pages < 0) first_printout_pages = pages;
  if (pages != first_printout_pages || pages < kFewestPages)
    state.SkipWithError("the page count depends on what ran before");
  state.counters["gs_nullpage_s"] =
      timed_command("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage \"" + output + "\"");
  std::remove(output.c_str());
  print_set_job_options(1, 0x7fff, nullptr);
  sheet_bench_close(&bench);
}

// An anchor: another program's PDF of the same numbers, from CSV. The
// command is given the CSV file and the directory the PDF goes to.
void anchor_pdf(benchmark::State &state, const char *tool,
                std::string (*command)(const std::string &csv, const std::string &dir)) {
  if (std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) != 0) {
    state.SkipWithError((std::string(tool) + " is not installed").c_str());
    return;
  }
  const std::string dir = bench_path("vorla_print_anchor");
  std::filesystem::create_directories(dir);
  const std::string csv = dir + "/numbers.csv";
  {
    std::ofstream out(csv);
    for (int row = 0; row < kRows; row++)
      for (int column = 0; column < kColumns; column++)
        out << row * 100.0 + column + 0.25 << (column + 1 < kColumns ? ',' : '\n');
  }
  for (auto _ : state) {
    if (timed_command(command(csv, dir) + " >/dev/null 2>&1") < 0) {
      state.SkipWithError((std::string(tool) + " failed").c_str());
      break;
    }
  }
  const std::string pdf = dir + "/numbers.pdf";
  if (std::filesystem::exists(pdf))
    state.counters["bytes"] = double(std::filesystem::file_size(pdf));
  std::filesystem::remove_all(dir);
}

void BM_SsconvertPdfOfTheSameNumbers(benchmark::State &state) {
  anchor_pdf(state, "ssconvert", [](const std::string &csv, const std::string &dir) {
    return "ssconvert -T Gnumeric_pdf:pdf_assistant \"" + csv + "\" \"" + dir + "/numbers.pdf\"";
  });
}

// LibreOffice, when it is installed: its own profile under the directory,
// so that a running office is not disturbed.
void BM_SofficePdfOfTheSameNumbers(benchmark::State &state) {
  anchor_pdf(state, "soffice", [](const std::string &csv, const std::string &dir) {
    return "soffice --headless -env:UserInstallation=file://" + dir +
           "/profile --convert-to pdf --outdir \"" + dir + "\" \"" + csv + "\"";
  });
}

BENCHMARK(BM_PrintWorkbookToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SsconvertPdfOfTheSameNumbers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SofficePdfOfTheSameNumbers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
