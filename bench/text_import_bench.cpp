// Text import: a tab-separated file of 32,767 rows x 20 fields (numbers,
// dates, times and texts in turn) read through the line reader into a new
// document; cells/s, the cell storage per cell and the process's peak
// memory. And a longer run of random and mutated lines through the reader
// and the import than the tests make, for the sanitizer build.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/workload_entry.h"
#include "docfile/import_services.h"
#include "docfile/open_state.h"
#include "foundation/pstring.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/text_import.h"
#include "shell/message_box.h"

namespace {

constexpr int kRows = 32767;
constexpr int kColumns = 20;

std::string scratch_path(const char *name) {
  return std::string("/tmp/vorla_import_") + std::to_string(getpid()) + "_" + name;
}

// The field of a column: a number, a date, a time or a text in turn.
void append_field(std::string *line, int row, int column) {
  char field[32];
  switch (column % 4) {
    case 0:
      std::snprintf(field, sizeof field, "%d.%02d", row * 7 + column, row % 100);
      break;
    case 1:
      std::snprintf(field, sizeof field, "%d/%d/%d", 1 + row % 12, 1 + row % 28, 1990 + row % 30);
      break;
    case 2:
      std::snprintf(field, sizeof field, "%d:%02d:%02d", row % 24, row % 60, column);
      break;
    default:
      std::snprintf(field, sizeof field, "item %d-%d", row, column);
      break;
  }
  line->append(field);
}

bool write_table(const std::string &path) {
  FILE *out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::string line;
  for (int row = 0; row < kRows; row++) {
    line.clear();
    for (int column = 0; column < kColumns; column++) {
      if (column > 0) line += '\t';
      append_field(&line, row, column);
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
  }
  return std::fclose(out) == 0;
}

int import_file(const std::string &path, const TextImportOptions *options) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!import_lines_begin(c_to_pstr(path.c_str(), name))) return 0;
  const int ok = import_text_cells(import_line_converted, options);
  import_lines_end();
  return ok;
}

void BM_ImportTextTable(benchmark::State &state) {
  const std::string path = scratch_path("table.txt");
  if (!write_table(path)) {
    state.SkipWithError("the table file could not be written");
    return;
  }
  double bytes_per_cell = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WorksheetDocument *document = workload_new_document("Imported");
    current_row = current_column = 0;
    state.ResumeTiming();
    if (document == nullptr || !import_file(path, nullptr)) {
      state.SkipWithError("the import failed");
      break;
    }
    state.PauseTiming();
    bytes_per_cell = static_cast<double>(cell_storage_bytes(document)) / (kRows * kColumns);
    doc_free(document, 1);
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["cells_per_s"] = benchmark::Counter(static_cast<double>(kRows) * kColumns,
                                                     benchmark::Counter::kIsIterationInvariantRate);
  state.counters["bytes_per_cell"] = bytes_per_cell;
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_ImportTextTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// Random bytes that matter to the reader and the fields (line ends of
// every kind, Ctrl-Z, quotes, separators, control bytes, long runs), then
// the same files with bytes flipped: every file is read and imported
// under each kind.
void BM_ImportRandomText(benchmark::State &state) {
  const std::string path = scratch_path("random.txt");
  std::mt19937 rng(2135);
  const char alphabet[] = {'1',  '2',  '.',  'e',    '$',    '%', '"', ',', ';', ' ',
                           '\t', '\r', '\n', '\x1a', '\x01', 'a', '-', ':', '/', '\xe9'};
  int64_t files = 0;
  notices_enabled = 0;  // the sheet's edge is met often: no notice each time
  for (auto _ : state) {
    WorksheetDocument *document = workload_new_document("Random");
    for (int round = 0; round < 200 && document != nullptr; round++) {
      std::string text;
      const size_t size = rng() % (round % 20 == 0 ? 40000 : 2000);
      for (size_t i = 0; i < size; i++) text += alphabet[rng() % sizeof alphabet];
      for (int flips = round % 3; flips > 0 && !text.empty(); flips--)
        text[rng() % text.size()] = static_cast<char>(rng());
      FILE *out = std::fopen(path.c_str(), "wb");
      if (out == nullptr) break;
      std::fwrite(text.data(), 1, text.size(), out);
      std::fclose(out);
      TextImportOptions options{};
      options.kind = static_cast<int16_t>(1 + round % 3);
      options.csv = static_cast<int16_t>(round % 2);
      current_row = static_cast<int16_t>(rng() % 32768);
      current_column = static_cast<int16_t>(rng() % 32768);
      import_file(path, &options);
      files++;
    }
    if (document != nullptr) doc_free(document, 1);
  }
  notices_enabled = 1;
  std::remove(path.c_str());
  state.counters["files"] = static_cast<double>(files);
}

BENCHMARK(BM_ImportRandomText)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
