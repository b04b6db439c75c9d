// The chart render driver on the screen device of a private Xvfb:
// - a 3D surface of 200 x 200 quads (51 x 51 values subdivided 4 x 4),
//   each shaded, tested for visibility and projected, against the same
//   quads drawn flat, already projected; the ratio is the 3D pipeline's
//   cost, five repeats in one run;
// - the depth sort of ribbons: one chain of outlines with 1,000 and 2,000
//   visible side faces, whose pairwise comparison should grow at most 4.5
//   times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/chart_bench_scene.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/path3f.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/render_driver.h"
#include "vt/lib/path.h"

namespace {

constexpr int kCells = 200;

// The render driver over the scene's display driver, in a turned view of
// the data cube of 1000 fitted into the pixmap.
void open_view(VtRenderDriver &render) {
  const VtPoint2f origin(0, 0);
  const VtPoint2f deviceOrigin(0, 1080);
  const VtPoint2f resolution(96, 96);
  render.SetView2D(origin, deviceOrigin, resolution);
  render.UpdateDeviceMapping(origin, deviceOrigin, resolution, 0);
  VtView3 view;
  view.Set(2, 30, 30, VtPoint3f(0.5f, 0.5f, 2.0f), 0);
  VtBox3f data(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 1000));
  VtBox3f outer = data;
  render.SetView3D(view, VtRect2f(VtPoint2f(0, 0), VtPoint2f(1900 * 15, 1060 * 15)), 0, nullptr,
                   data, outer);
}

float height_at(int i, int j) {
  return 500 +
         300 * std::sin(static_cast<float>(i) * 0.07f) * std::cos(static_cast<float>(j) * 0.05f);
}

void BM_RenderSurface(benchmark::State &state) {
  ChartBenchScene chart;
  if (!chart.Open(state)) return;
  VtRenderDriver render(&VtNullTextDriver::Instance, &chart.driver);
  open_view(render);
  const float step = 1000.0f / kCells;
  auto corner = [&](int i, int j) {
    return VtPoint3f(static_cast<float>(i) * step, height_at(i, j), static_cast<float>(j) * step);
  };
  // The flat drawing: every quad already projected.
  std::vector<VtPath2i> flat(kCells * kCells);
  for (int i = 0; i < kCells; i++)
    for (int j = 0; j < kCells; j++)
      for (VtPoint3f p : {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)})
        flat[size_t(i) * kCells + size_t(j)].AddPoint(render.ProjectPoint3(p));
  const VtBrush fill = VtBrush::Solid(VtColor(120, 160, 220));
  double renderSeconds = 0;
  double flatSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCells; i++)
      for (int j = 0; j < kCells; j++) {
        VtPath3f quad;
        quad.Start(corner(i, j), 4);
        quad.AddPoint(corner(i + 1, j));
        quad.AddPoint(corner(i + 1, j + 1));
        quad.AddPoint(corner(i, j + 1));
        render.DrawFace(quad, fill, VtPen::Null, 6);
      }
    renderSeconds += chart.SecondsSince(start);
    start = std::chrono::steady_clock::now();
    for (VtPath2i &quad : flat) chart.driver.DrawPolygon(quad, fill, VtPen::Null);
    flatSeconds += chart.SecondsSince(start);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["render_ms"] = 1000 * renderSeconds / n;
  state.counters["flat_ms"] = 1000 * flatSeconds / n;
  state.counters["ratio"] = flatSeconds > 0 ? renderSeconds / flatSeconds : 0;
}
BENCHMARK(BM_RenderSurface)->Repetitions(5)->Unit(benchmark::kMillisecond);

// Thin closed outlines side by side along a wave, as the dashes of a
// stroked line lie: each gives four side faces, two of them visible.
void add_outlines(VtPath2f &chain, int outlines) {
  for (int k = 0; k < outlines; k++) {
    const float x = static_cast<float>(k) * 900.0f / static_cast<float>(outlines);
    const float y = 300 + 200 * std::sin(static_cast<float>(k) * 0.3f);
    const float w = 800.0f / static_cast<float>(outlines);
    chain.StartSubPath(VtPathVertex(VtPoint2f(x, y)), 4);
    chain.AddVertex(VtPathVertex(VtPoint2f(x + w, y + 20)));
    chain.AddVertex(VtPathVertex(VtPoint2f(x + w, y + 40)));
    chain.AddVertex(VtPathVertex(VtPoint2f(x, y + 20)));
  }
}

void BM_RibbonSort(benchmark::State &state) {
  ChartBenchScene chart;
  if (!chart.Open(state)) return;
  VtRenderDriver render(&VtNullTextDriver::Instance, &chart.driver);
  open_view(render);
  const auto faces = static_cast<int>(state.range(0));
  VtPath2f chain;
  add_outlines(chain, faces / 2);
  const VtBrush fill = VtBrush::Solid(VtColor(200, 120, 80));
  for (auto _ : state) {
    benchmark::DoNotOptimize(render.DrawRibbons(chain, 100, fill, VtPen::Black, -1));
    XSync(chart.scene.display, False);
  }
  state.SetComplexityN(faces);
}
BENCHMARK(BM_RibbonSort)
    ->Arg(1000)
    ->Arg(2000)
    ->Complexity(benchmark::oNSquared)
    ->Unit(benchmark::kMillisecond);

}  // namespace
