// A document of 500 charts over one table, saved and opened as version 3
// (each chart an old chart record, converted on the way out and in) and
// as version 10 (the chart library's archive), side by side, and the same
// document without its charts as version 10. Reports the time of a save
// or an open, the file's size, and the peak resident memory while the
// benchmark ran (the high-water mark is reset at its start, after freed
// heap is handed back) with its rise over the start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/bench_counters.h"
#include "bench/bench_open.h"
#include "bench/workload_entry.h"
#include "charts/chart_glue.h"
#include "charts/chart_object.h"
#include "docfile/docio.h"
#include "docfile/native_writer.h"
#include "foundation/pstring.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "vt/chart/chart.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/method_set.h"

namespace {

constexpr int kCharts = 500;
constexpr int kTableRows = 6, kTableColumns = 4;

std::string scratch_path(int version) {
  return "/tmp/vorla_old_charts_bench_" + std::to_string(getpid()) + "_v" +
         std::to_string(version) + ".vls";
}

void report(benchmark::State &state, const std::string &path, long start_kb) {
  std::error_code unknown;
  const auto size = std::filesystem::file_size(path, unknown);
  state.counters["file_kB"] = unknown ? 0.0 : static_cast<double>(size) / 1024.0;
  const long peak_kb = bench_status_kb("VmHWM");
  state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
  state.counters["rise_MB"] = static_cast<double>(peak_kb - start_kb) / 1024.0;
}

// A table with series names in row 1 and point names in column A, and
// `charts` charts of it, each on cells of its own.
WorksheetDocument *make_charts(const char *name, int charts) {
  WorksheetDocument *document = workload_new_document(name);
  if (document == nullptr) return nullptr;
  for (int c = 1; c < kTableColumns; c++)
    workload_enter_cell(document, 0, c, ("S" + std::to_string(c)).c_str());
  for (int r = 1; r < kTableRows; r++) {
    workload_enter_cell(document, r, 0, ("P" + std::to_string(r)).c_str());
    for (int c = 1; c < kTableColumns; c++)
      workload_enter_cell(document, r, c, std::to_string(r * 10 + c).c_str());
  }
  const GridRangeRecord range{0, kTableRows - 1, 0, kTableColumns - 1,
                              static_cast<int16_t>(document->current_sheet)};
  for (int i = 0; i < charts; i++) {
    DrawObject *object = nullptr;
    VtChart *chart = nullptr;
    VtDataGrid *grid = chart_glue_new_object(document, &object, &chart);
    if (grid == nullptr) {
      doc_free(document, 1);
      return nullptr;
    }
    object->first_row = static_cast<int16_t>(8 + (i / 10) * 12);
    object->last_row = static_cast<int16_t>(object->first_row + 10);
    object->first_column = static_cast<int16_t>((i % 10) * 6);
    object->last_column = static_cast<int16_t>(object->first_column + 5);
    grid->SetSourceRange(range, document);
    chart->AttachDataGrid(grid);
    grid->Release();
    chart->SetChartType(i % kVtChartTypeCount);
  }
  return document;
}

bool attach(WorksheetDocument *document, const std::string &path) {
  LenString name[PSTR_MAX_LEN + 2];
  return doc_attach_file(c_to_pstr(path.c_str(), name), document, ATTACH_CREATE_REPORT,
                         ATTACH_MODE_PLAIN) != 0;
}

// The arguments are the version and the number of charts.
void BM_ChartsSave(benchmark::State &state) {
  chart_glue_init();
  const long start_kb = bench_reset_peak();
  const int version = static_cast<int>(state.range(0));
  const std::string path = scratch_path(version);
  WorksheetDocument *document = make_charts("charts", static_cast<int>(state.range(1)));
  if (document == nullptr || !attach(document, path)) {
    state.SkipWithError("the charts could not be made");
    return;
  }
  for (auto _ : state) {
    if (write_native_document(nullptr, version) != 1) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  report(state, path, start_kb);
  doc_free(document, 1);
  std::remove(path.c_str());
}
BENCHMARK(BM_ChartsSave)
    ->Args({NATIVE_V3, kCharts})
    ->Args({NATIVE_V10, kCharts})
    ->Args({NATIVE_V10, 0})
    ->Unit(benchmark::kMillisecond);

void BM_ChartsOpen(benchmark::State &state) {
  chart_glue_init();
  const long start_kb = bench_reset_peak();
  const int version = static_cast<int>(state.range(0));
  const std::string path = scratch_path(version);
  WorksheetDocument *made = make_charts("charts", static_cast<int>(state.range(1)));
  const bool saved =
      made != nullptr && attach(made, path) && write_native_document(nullptr, version) == 1;
  if (made != nullptr) doc_free(made, 1);
  if (!saved) {
    state.SkipWithError("the file could not be saved");
    return;
  }
  bench_time_opens(state, path);
  report(state, path, start_kb);
  std::remove(path.c_str());
}
BENCHMARK(BM_ChartsOpen)
    ->Args({NATIVE_V3, kCharts})
    ->Args({NATIVE_V10, kCharts})
    ->Args({NATIVE_V10, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
