// Flattening curves into device calls: a large circle as an arc polyline,
// spline segments of ten pieces, and markers of every kind, each drawn
// into a device table that only counts its points.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "graphics/arc_polyline.h"
#include "graphics/device.h"
#include "graphics/marker.h"
#include "graphics/port.h"
#include "graphics/spline.h"

namespace {

int64_t points_seen = 0;

// Swaps in a table whose pen moves and lines only count, and a port at
// screen resolution, for the life of one benchmark.
class CountingDevice {
 public:
  CountingDevice() : saved_ops_(dev_ops), saved_port_(current_port) {
    table_.move_pen = [](int32_t, int32_t) {
      points_seen++;
      return 1;
    };
    table_.line_to = [](int32_t, int32_t) {
      points_seen++;
      return 1;
    };
    table_.set_pen = [](ColorSpec, ColorSpec, int32_t) { return 1; };
    table_.rect = [](int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) { return 1; };
    table_.oval = [](int32_t, int32_t, int32_t, int32_t, int16_t, int16_t) { return 1; };
    port_.resolution_x = port_.resolution_y = 96;
    dev_ops = &table_;
    current_port = &port_;
    points_seen = 0;
  }
  ~CountingDevice() {
    dev_ops = saved_ops_;
    current_port = saved_port_;
  }
  CountingDevice(const CountingDevice &) = delete;
  CountingDevice &operator=(const CountingDevice &) = delete;

 private:
  DeviceOps table_{};
  Port port_{};
  DeviceOps *saved_ops_;
  Port *saved_port_;
};

void BM_ArcPolylineCircle(benchmark::State &state) {
  CountingDevice device;
  const auto size = static_cast<int32_t>(state.range(0));
  for (auto _ : state) draw_arc_polyline(0, 0, size, size, 0, 3600, 0);
  state.counters["points"] =
      benchmark::Counter(static_cast<double>(points_seen), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ArcPolylineCircle)->Arg(100)->Arg(100000);

// A thousand segments of a zigzag, ten pieces each.
void BM_SplineSegments(benchmark::State &state) {
  CountingDevice device;
  for (auto _ : state) {
    for (int k = 0; k < 3; k++) spline_push_point(0, k * 200);
    for (int32_t k = 3; k < 1003; k++) spline_draw_segment(10, (k & 1) * 500, k * 200);
  }
  state.counters["points"] =
      benchmark::Counter(static_cast<double>(points_seen), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SplineSegments);

void BM_MarkersOfEveryKind(benchmark::State &state) {
  CountingDevice device;
  for (auto _ : state) {
    for (uint32_t kind = 1; kind <= MARKER_KIND_COUNT; kind++)
      draw_marker((kind << MARKER_KIND_SHIFT) | 0xff0000, 20, 160, 500, 500);
  }
}
BENCHMARK(BM_MarkersOfEveryKind);

}  // namespace
