// A chart printed as bench/chart-peers times it beside another program:
// every round enters the data block into a new document, charts it (one
// line, stacked bars, stacked areas or 3D bars), renders the chart onto
// one page of the PostScript device and writes the file. That device
// shares the screen device's metrics: the screen device starts once, on
// the benchmarks' private X server, outside the rounds. The last round's
// file stays in the temporary directory as vorla_chart_print.ps, for
// Ghostscript to check.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/chart_data_block.h"
#include "foundation/memory.h"
#include "graphics/port.h"
#include "print/ps_device.h"
#include "print/ps_document.h"
#include "print/ps_output.h"
#include "sheet/color_spec.h"
#include "shell/window_kinds.h"
#include "testsupport/x_session.h"
#include "vt/plot/series.h"

namespace {

// A Letter page in points; the chart, 540 x 405 pixels of a 96 dpi
// screen, is rendered pixel for point (7.5 x 5.6 inches) below and right
// of a half-inch margin.
constexpr int kPrintPageWidth = 612, kPrintPageHeight = 792, kPrintMargin = 36;
constexpr int kPrintChartWidth = 540, kPrintChartHeight = 405, kPrintChartDpi = 96;

struct ChartPrintKind {
  int type;
  bool stacked;
};
// By the benchmark's first argument: the chart types of a 2D line, 2D
// bars, 2D areas and 3D bars.
constexpr ChartPrintKind kChartPrintKinds[] = {{3, false}, {1, true}, {5, true}, {0, false}};

int chart_print_page(Port *, int32_t *page, void *user) {
  if (*page < 0) return 1;
  auto *chart = static_cast<VtChart *>(user);
  VtDisplayDriver display;
  display.SetChart(chart);
  const VtRect2i target(
      VtPoint2i(kPrintMargin, kPrintMargin),
      VtPoint2i(kPrintMargin + kPrintChartWidth, kPrintMargin + kPrintChartHeight));
  chart->RenderTo(&display, VtPoint2i(kPrintChartDpi, kPrintChartDpi), target, 0, 0);
  display.SetChart(nullptr);
  return 0;
}

// The chart on one page as a PostScript text; empty when it failed.
std::string chart_print_postscript(VtChart *chart) {
  Port port{};
  port.resolution_x = port.resolution_y = 72;
  port.zoomed_resolution_x = port.zoomed_resolution_y = 72;
  port.zoom_percent = 100;
  port.view = Rect{0, 0, kPrintPageHeight - 1, kPrintPageWidth - 1};
  port.window_kind = WINDOW_KIND_WORKSHEET;
  port.text_color = color_spec(0, 1);
  port.color_flag = 1;
  ps_device()->clip_depth = 0;
  ps_device()->written_depth = 0;
  PsRenderRequest request{};
  request.port = &port;
  request.page_fn = chart_print_page;
  request.user = chart;
  request.box = Rect{0, 0, kPrintPageHeight, kPrintPageWidth};
  request.first_page = request.last_page = 1;
  request.origin_y = kPrintPageHeight;
  int32_t length = 0;
  char *text = ps_render_document(&request, &length);
  std::string document =
      text != nullptr && length > 0 ? std::string(text, size_t(length)) : std::string();
  mem_free_and_null(&text);
  mem_free_and_null(&port.font_name);
  return document;
}

// Null, or why the round failed.
const char *chart_print_round(const ChartPrintKind &kind, int series, int points,
                              const std::string &path) {
  ChartOverBlock bench;
  const char *why = bench.make("ChartPrint", series, points);
  if (why != nullptr) return why;
  VtChart *chart = bench.chart.Get();
  if (kind.stacked) {
    VtArray *all = chart->GetSeriesArray();
    for (int k = 0; k < all->GetSize(); k++) static_cast<VtSeries *>(all->GetAt(k))->SetPosition(0);
  }
  chart->CreatePainter(kind.type);
  if (kind.stacked && chart->GetStackCount() != 1) return "the series did not stack";
  chart->SetExtent(VtPoint2i(kPrintChartWidth + 1, kPrintChartHeight + 1));
  const std::string document = chart_print_postscript(chart);
  if (document.empty()) return "no PostScript";
  FILE *out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return "the file could not be made";
  const bool written = std::fwrite(document.data(), 1, document.size(), out) == document.size();
  return std::fclose(out) == 0 && written ? nullptr : "the file could not be written";
}

// Arguments: the kind (0 line, 1 stacked bars, 2 stacked areas, 3 3D
// bars), the series and the points.
void BM_ChartPrintJob(benchmark::State &state) {
  const ChartPrintKind &kind = kChartPrintKinds[state.range(0)];
  const int series = static_cast<int>(state.range(1));
  const int points = static_cast<int>(state.range(2));
  const std::string path =
      (std::filesystem::temp_directory_path() / "vorla_chart_print.ps").string();
  if (event_display() == nullptr || !screen_device_start()) {
    state.SkipWithError("no X server");
    return;
  }
  // As printing's start-up hooks would.
  ps_install_device();
  for (auto _ : state) {
    const char *why = chart_print_round(kind, series, points, path);
    if (why != nullptr) {
      state.SkipWithError(why);
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * series * points);
}
// The full sets, then a tenth of their points. The line has 32,000 points:
// a sheet's column ends at 32,768 rows.
BENCHMARK(BM_ChartPrintJob)
    ->Args({0, 1, 32000})
    ->Args({1, 20, 1000})
    ->Args({2, 10, 10000})
    ->Args({3, 20, 50})
    ->Args({0, 1, 3200})
    ->Args({1, 20, 100})
    ->Args({2, 10, 1000})
    ->Args({3, 20, 5})
    ->Unit(benchmark::kMillisecond);

}  // namespace
