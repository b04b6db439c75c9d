// Chart labels turned by 45 degrees on the screen device, which has no
// transformed text: each label is rendered into a bitmap, turned by three
// shears and drawn back, through the display driver's DrawTextInBox. The
// same 500 labels drawn horizontally (DrawTextF) are the yardstick. Each
// round redraws all labels into a pixmap on a private Xvfb, timed to the
// server's answer; the counters give the 95th percentile of the rounds of
// either kind and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/chart_bench_scene.h"
#include "graphics/device.h"
#include "vt/graphics/font.h"
#include "vt/graphics/rotated_text.h"
#include "vt/lib/path.h"

namespace {

constexpr int kLabels = 500;
constexpr int kColumns = 25;
constexpr float kLabelHeight = 14;

struct Label {
  char text[32];
  VtPoint2f anchor;
  float width;
};

double p95(std::vector<double> seconds) {
  if (seconds.empty()) return 0;
  std::sort(seconds.begin(), seconds.end());
  return seconds[(seconds.size() * 95 + 99) / 100 - 1];
}

void BM_ChartLabelsAt45Degrees(benchmark::State &state) {
  ChartBenchScene chart;
  if (!chart.Open(state)) return;
  VtDisplayDriver &driver = chart.driver;
  VtFont font("Helvetica", 10.0f, 0, 0, VtColor::Black);
  driver.SetFont(font);
  std::vector<Label> labels(kLabels);
  for (int i = 0; i < kLabels; i++) {
    Label &label = labels[i];
    std::snprintf(label.text, sizeof label.text, "Quarter %d", i * 37);
    label.anchor = VtPoint2f(static_cast<float>(40 + (i % kColumns) * 75),
                             static_cast<float>(80 + (i / kColumns) * 50));
    label.width = driver.MeasureText(label.text, 0, 0);
  }
  VtPath2i box;
  std::vector<double> turned, flat;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (const Label &label : labels) {
      vt_turned_text_box(&box, label.anchor, 45, label.width, kLabelHeight);
      driver.DrawTextInBox(label.text, 0, box);
    }
    turned.push_back(chart.SecondsSince(start));

    start = std::chrono::steady_clock::now();
    for (const Label &label : labels) driver.DrawTextF(label.text, label.anchor, 0, 0);
    flat.push_back(chart.SecondsSince(start));
  }
  state.counters["turned_p95_ms"] = 1000 * p95(turned);
  state.counters["flat_p95_ms"] = 1000 * p95(flat);
  state.counters["ratio"] = p95(flat) > 0 ? p95(turned) / p95(flat) : 0;
  state.counters["shears"] = dev_ops->can_transform_text == nullptr ? 1 : 0;
}

BENCHMARK(BM_ChartLabelsAt45Degrees)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
