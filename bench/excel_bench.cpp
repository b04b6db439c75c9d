// Excel workbooks: opening a 32,000 x 40 BIFF8 workbook of numbers, dates,
// shared strings and 10 % formulas (written once by bench/make-excel-
// workload with python's xlwt and kept in the build tree), and saving a
// 16,000 x 50 sheet with 10 % formulas and 200 cell formats as BIFF5.
// Reports MB/s of file, cells/s and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_counters.h"
#include "bench/workload_entry.h"
#include "docfile/export.h"
#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "formula/keyword_index.h"
#include "foundation/errors.h"
#include "foundation/numtext.h"
#include "foundation/pstring.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "shell/foundation_hooks.h"
#include "shell/message_box_motif.h"

namespace {

constexpr int OPEN_ROWS = 32000;
constexpr int OPEN_COLUMNS = 40;
constexpr int SAVE_ROWS = 16000;
constexpr int SAVE_COLUMNS = 50;
constexpr int SAVE_FORMATS = 200;

long file_size(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// The workbook to open, made on the first run; empty when it cannot be.
std::string open_workbook() {
  const std::string path = VORLA_BENCH_CACHE_DIR "/excel-32000x40.xls";
  if (file_size(path) > 0) return path;
  const std::string made = path + ".part";
  const std::string command = "/usr/bin/python3 " VORLA_SOURCE_DIR "/bench/make-excel-workload '" +
                              made + "' " + std::to_string(OPEN_ROWS) + " " +
                              std::to_string(OPEN_COLUMNS);
  if (std::system(command.c_str()) != 0 || std::rename(made.c_str(), path.c_str()) != 0) return "";
  return path;
}

// The workbook is larger than the size that asks before reading: go on.
int go_on(const char *, const char *, int) { return 1; }

void BM_ExcelOpen(benchmark::State &state) {
  const std::string path = open_workbook();
  if (path.empty() || !workload_commands_loaded()) {
    state.SkipWithError("the workbook could not be made (python3-xlwt?)");
    return;
  }
  // As the program starts: the shell's hooks open compound documents, and
  // formulas come in as text with function names.
  shell_install_foundation_hooks();
  keyword_index_build();
  box_ops.message_box = go_on;
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(path.c_str(), name);
  for (auto _ : state) {
    OpenRequest request{.path = name};
    if (!open_document(&request) || current_document == nullptr) {
      state.SkipWithError(
          ("the open failed: error " + std::to_string(pending_error.pending_code)).c_str());
      break;
    }
    state.PauseTiming();
    workload_close_opened(current_document);
    state.ResumeTiming();
  }
  box_ops = native_box_ops;
  bench_report_file(state, file_size(path), static_cast<long>(OPEN_ROWS) * OPEN_COLUMNS);
}
BENCHMARK(BM_ExcelOpen)->Unit(benchmark::kMillisecond);

// Format word number `i` of 200 distinct ones: decimals, a number kind
// (fixed, currency, percent, scientific), parentheses, alignment.
uint16_t format_word(int i) {
  const int kind = 1 + (i / 10) % 4;
  const int parens = (i / 40) % 2 ? 0x0100 : 0;
  const int align = ((i / 80) % 3 + 1) << 12;
  return static_cast<uint16_t>((i % 10) | kind << 4 | parens | align);
}

// The sheet to save: numbers in 200 formats, and in every tenth column
// the cell to its left times 2.
WorksheetDocument *make_save_sheet() {
  WorksheetDocument *document = workload_new_document("excel-save");
  if (document == nullptr) return nullptr;
  entry_bulk_begin(document);
  bool ok = true;
  char text[32];
  for (int row = 0; row < SAVE_ROWS && ok; row++) {
    for (int column = 0; column < SAVE_COLUMNS && ok; column++) {
      if (column % 10 == 9) {
        std::snprintf(text, sizeof text, "=%s%d*2", workload_column_name(column - 1).c_str(),
                      row + 1);
        ok = workload_enter_cell(document, row, column, text) == 1;
      } else {
        CellImage image{};
        image.value.number = row * SAVE_COLUMNS + column + 0.5;
        image.format = format_word((row * SAVE_COLUMNS + column) % SAVE_FORMATS);
        ok = store_cell(document, 0, row, column, nullptr, &image, STORE_NUMBER, 0) == 1;
      }
    }
  }
  entry_bulk_end(document);
  workload_recalc(document);
  if (!ok) {
    doc_free(document, 1);
    return nullptr;
  }
  return document;
}

void BM_ExcelSaveBiff5(benchmark::State &state) {
  const std::string path = "/tmp/vorla_excel_bench_" + std::to_string(getpid()) + ".xls";
  shell_install_foundation_hooks();  // the compound writer
  WorksheetDocument *document = make_save_sheet();
  if (document == nullptr) {
    state.SkipWithError("the sheet could not be made");
    return;
  }
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(path.c_str(), name);
  for (auto _ : state) {
    current_document = document;
    if (export_excel(document, name) != 1) {
      state.SkipWithError(
          ("the save failed: error " + std::to_string(pending_error.pending_code)).c_str());
      break;
    }
  }
  bench_report_file(state, file_size(path), static_cast<long>(SAVE_ROWS) * SAVE_COLUMNS);
  doc_free(document, 1);
  std::remove(path.c_str());
}
BENCHMARK(BM_ExcelSaveBiff5)->Unit(benchmark::kMillisecond);

}  // namespace
