// Native worksheet files: saving and opening a 32,000 x 60 sheet with a
// formula in every tenth column (as version 10 and version 3), and opening
// a file of 1.3 million values. Reports MB/s of file, cells/s and the
// process's peak memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/bench_counters.h"
#include "bench/workload_entry.h"
#include "docfile/docio.h"
#include "docfile/native_writer.h"
#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "foundation/pstring.h"
#include "sheet/cell_entry.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"

namespace {

// Builds a sheet in memory, ties it to a scratch file under /tmp and times either writing that
// file or opening it. make_sheet enters the cells and attach gives the document its path; this
// must come before write_native_document, whose call names neither document nor path. The save
// benchmark writes the same document again in each iteration. The open benchmarks save once, free
// the document and then open and close the file repeatedly. Making the sheet and removing the file
// stay outside the timed loops.
constexpr int SHEET_ROWS = 32000;
constexpr int SHEET_COLUMNS = 60;
// 21,667 x 60 gives 1,300,020 cells.
constexpr int VALUE_ROWS = 21667;  // x 60: 1.3 million values

// The process id in the name keeps two runs at the same time from writing to each other's files.
std::string scratch_path(const char *name) {
  return "/tmp/vorla_native_bench_" + std::to_string(getpid()) + "_" + name;
}

// `rows` x 60 cells: numbers, and with `formulas` every tenth column the
// cell to its left times 2.
WorksheetDocument *make_sheet(const char *name, int rows, bool formulas) {
  WorksheetDocument *document = workload_new_document(name);
  if (document == nullptr) return nullptr;
  entry_bulk_begin(document);
  bool ok = true;
  char text[32];
  for (int row = 0; row < rows && ok; row++) {
    for (int column = 0; column < SHEET_COLUMNS && ok; column++) {
      // Columns 9, 19 and so on to 59 hold formulas, six in a row of 60. Column 9 of row 0 refers
      // to column 8 with row number 1, since rows count from 0 here and from 1 in the formula
      // text.
      if (formulas && column % 10 == 9) {
        std::snprintf(text, sizeof text, "=%s%d*2", workload_column_name(column - 1).c_str(),
                      row + 1);
      } else {
        // Each number is the cell's position plus a quarter, so no two are equal: row 1, column 0
        // gives 60.25.
        std::snprintf(text, sizeof text, "%d.25", row * SHEET_COLUMNS + column);
      }
      // Only a result of 1 counts as entered; anything else ends both loops through ok.
      ok = workload_enter_cell(document, row, column, text) == 1;
    }
  }
  // The bulk entry is closed after a failed cell too, before the document is recalculated or
  // freed.
  entry_bulk_end(document);
  if (formulas) workload_recalc(document);
  if (!ok) {
    // A null result leaves the caller nothing to free.
    doc_free(document, 1);
    return nullptr;
  }
  return document;
}

bool attach(WorksheetDocument *document, const std::string &path) {
  LenString name[PSTR_MAX_LEN + 2];
  return doc_attach_file(c_to_pstr(path.c_str(), name), document, ATTACH_CREATE_REPORT,
                         ATTACH_MODE_PLAIN) != 0;
}

long file_size(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fclose(f);
  return size;
}

// Saves a sheet made once; the argument is the version.
void BM_NativeSave(benchmark::State &state) {
  const int version = static_cast<int>(state.range(0));
  const std::string path = scratch_path("save.vls");
  WorksheetDocument *document = make_sheet("save", SHEET_ROWS, true);
  if (document == nullptr || !attach(document, path)) {
    state.SkipWithError("the sheet could not be made");
    return;
  }
  for (auto _ : state) {
    if (write_native_document(nullptr, version) != 1) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  // The size must be read before the file is removed, as file_size gives 0 for a file it cannot
  // open.
  bench_report_file(state, file_size(path), static_cast<long>(SHEET_ROWS) * SHEET_COLUMNS);
  doc_free(document, 1);
  std::remove(path.c_str());
}
BENCHMARK(BM_NativeSave)->Arg(NATIVE_V10)->Arg(NATIVE_V3)->Unit(benchmark::kMillisecond);

// Opens a file saved once from a sheet of `rows` rows.
void open_bench(benchmark::State &state, const char *name, int rows, bool formulas) {
  const std::string path = scratch_path(name);
  WorksheetDocument *made = make_sheet(name, rows, formulas);
  const bool saved =
      made != nullptr && attach(made, path) && write_native_document(nullptr, 10) == 1;
  // Freed whether or not the save worked, so the timed opens start from the file and not from this
  // document.
  if (made != nullptr) doc_free(made, 1);
  if (!saved) {
    state.SkipWithError("the file could not be saved");
    return;
  }
  LenString pname[PSTR_MAX_LEN + 2];
  c_to_pstr(path.c_str(), pname);
  for (auto _ : state) {
    // The request points at pname, which is declared outside the loop and so outlives each
    // request.
    OpenRequest request{.path = pname};
    // The opened document comes back through the global current_document, so a null there counts
    // as a failure too.
    if (!open_document(&request) || current_document == nullptr) {
      state.SkipWithError("the open failed");
      break;
    }
    // Closing is needed before the next open but is not part of what is measured, so the timer
    // stops around it.
    state.PauseTiming();
    workload_close_opened(current_document);
    state.ResumeTiming();
  }
  bench_report_file(state, file_size(path), static_cast<long>(rows) * SHEET_COLUMNS);
  std::remove(path.c_str());
}

void BM_NativeOpen(benchmark::State &state) { open_bench(state, "open.vls", SHEET_ROWS, true); }
BENCHMARK(BM_NativeOpen)->Unit(benchmark::kMillisecond);

void BM_NativeOpenValues(benchmark::State &state) {
  open_bench(state, "values.vls", VALUE_ROWS, false);
}
BENCHMARK(BM_NativeOpenValues)->Unit(benchmark::kMillisecond);

}  // namespace
