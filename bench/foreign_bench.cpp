// The foreign formats: a sheet of 50,000 cells (numbers, texts and
// formulas in turn) written as WK1, SYLK, DIF, CSV and HTML, and each file
// read back through the open path; cells/s and the process's peak memory.
// bench/foreign-peers times the batch entry beside ssconvert on the same
// kinds of files. SYLK files of 2,000 to 8,000 picture or font records
// show that their lists are read in linear time (the fitted complexity).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/workload_entry.h"
#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "docfile/save_document.h"
#include "formats/lotus/lotus_prompt.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "sheet/document.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 10;

std::string scratch_path(const char *name) {
  return std::string("/tmp/vorla_foreign_") + std::to_string(getpid()) + "." + name;
}

// Column 0 numbers, then texts, numbers and formulas over them in turn.
std::string typed_cell(int row, int column) {
  char text[64];
  switch (column % 3) {
    case 0:
      std::snprintf(text, sizeof text, "%d.%02d", row * 3 + column, row % 100);
      break;
    case 1:
      std::snprintf(text, sizeof text, "item %d-%d", row, column);
      break;
    default:
      std::snprintf(text, sizeof text, "=A%d*2+%d", row + 1, column);
      break;
  }
  return text;
}

// Drops the document with its windows.
void free_document(WorksheetDocument *document) {
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;) {
    WindowRecord *next = next_window_of_kind(w);
    if (win_document(w) == document) worksheet_window_forget(w);
    w = next;
  }
  doc_free(document, 1);
}

// The sheet, with a worksheet window: the page export writes a window's
// document.
WorksheetDocument *sheet_of_50000_cells() {
  WorksheetDocument *document = workload_new_document("Foreign");
  for (int row = 0; row < kRows && document != nullptr; row++) {
    for (int column = 0; column < kColumns; column++) {
      if (!workload_enter_cell(document, row, column, typed_cell(row, column).c_str())) {
        free_document(document);
        return nullptr;
      }
    }
  }
  if (document == nullptr) return nullptr;
  workload_recalc(document);
  if (open_worksheet_window(document, nullptr, 0, 0) == nullptr) {
    free_document(document);
    return nullptr;
  }
  return document;
}

struct ForeignKind {
  const char *name;
  int save_type;    // as SAVE AS gives it
  int import_kind;  // as the open dialog's choice: a page is read as tables
};

const ForeignKind kKinds[] = {
    {"wk1", SAVE_TYPE_LOTUS_1, 0},
    {"slk", SAVE_TYPE_SYLK, 0},
    {"dif", SAVE_TYPE_DIF, 0},
    {"csv", SAVE_TYPE_CSV, 0},
    {"html", SAVE_TYPE_HTML, IMPORT_KIND_HTML},
};

// The document as `kind`, through its worksheet window as SAVE AS writes.
int write_kind(WorksheetDocument *document, const ForeignKind &kind, const LenString *path) {
  return export_by_type(first_window_showing(document), path, kind.save_type);
}

void report(benchmark::State &state) {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["cells_per_s"] = benchmark::Counter(static_cast<double>(kRows) * kColumns,
                                                     benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

int answer_stop_asking(const char *, double *answer) {
  *answer = LOTUS_ANSWER_STOP_ASKING;
  return 1;
}

void BM_ForeignWrite(benchmark::State &state) {
  const ForeignKind &kind = kKinds[state.range(0)];
  state.SetLabel(kind.name);
  WorksheetDocument *document = sheet_of_50000_cells();
  if (document == nullptr) {
    state.SkipWithError("the sheet could not be entered");
    return;
  }
  const std::string path = scratch_path(kind.name);
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(path.c_str(), name);
  lotus_prompt_runner = answer_stop_asking;
  for (auto _ : state) {
    pending_error = PendingError{};
    if (!write_kind(document, kind, name)) {
      state.SkipWithError("this format cannot be written yet");
      break;
    }
  }
  report(state);
  std::remove(path.c_str());
  free_document(document);
}

// Times opening the file through the open path, once an iteration; the
// document each open makes is freed outside the timing.
void time_opens(benchmark::State &state, const LenString *name, int import_kind,
                const char *failure) {
  for (auto _ : state) {
    pending_error = PendingError{};
    OpenRequest request{.path = name, .import_kind = import_kind};
    if (!open_document(&request) || current_document == nullptr) {
      state.SkipWithError(failure);
      break;
    }
    state.PauseTiming();
    free_document(current_document);
    current_document = nullptr;
    state.ResumeTiming();
  }
}

void BM_ForeignRead(benchmark::State &state) {
  const ForeignKind &kind = kKinds[state.range(0)];
  state.SetLabel(kind.name);
  const std::string path = scratch_path(kind.name);
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(path.c_str(), name);
  WorksheetDocument *source = sheet_of_50000_cells();
  const int written = source != nullptr && write_kind(source, kind, name);
  if (source != nullptr) free_document(source);
  if (!written) {
    state.SkipWithError("this format cannot be written yet");
    return;
  }
  lotus_prompt_runner = answer_stop_asking;
  time_opens(state, name, kind.import_kind, "this format cannot be read yet");
  report(state);
  std::remove(path.c_str());
}

// A SYLK file of `records` P;P (number format) or P;F (font) records.
std::string sylk_of_p_records(int records, bool fonts) {
  std::string text = "ID;PBENCH\n";
  char line[64];
  for (int i = 0; i < records; i++) {
    if (fonts)
      std::snprintf(line, sizeof line, "P;FFont%d;M%d;SB\n", i, 200 + 20 * (i % 10));
    else
      std::snprintf(line, sizeof line, "P;P0.%0*d\n", 1 + i % 8, 0);
    text += line;
  }
  return text + "C;Y1;X1;K1\nE\n";
}

void read_p_records(benchmark::State &state, bool fonts) {
  const int records = static_cast<int>(state.range(0));
  const std::string path = scratch_path(fonts ? "fonts.slk" : "pictures.slk");
  FILE *file = std::fopen(path.c_str(), "wb");
  const std::string text = sylk_of_p_records(records, fonts);
  const bool written =
      file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file != nullptr) std::fclose(file);
  if (!written) {
    state.SkipWithError("the file could not be written");
    return;
  }
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(path.c_str(), name);
  time_opens(state, name, 0, "the file could not be read");
  state.SetComplexityN(records);
  state.counters["records_per_s"] =
      benchmark::Counter(records, benchmark::Counter::kIsIterationInvariantRate);
  std::remove(path.c_str());
}

void BM_SylkPictureRecords(benchmark::State &state) { read_p_records(state, false); }
void BM_SylkFontRecords(benchmark::State &state) { read_p_records(state, true); }

BENCHMARK(BM_ForeignWrite)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ForeignRead)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

// 2,000, 4,000 and 8,000 records: the fitted complexity shows the growth.
void p_record_counts(benchmark::internal::Benchmark *b) {
  b->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_SylkPictureRecords)->Apply(p_record_counts);
BENCHMARK(BM_SylkFontRecords)->Apply(p_record_counts);

}  // namespace
