// A dashed wide line stroked into one merged outline: a zigzag of n
// segments 30 units long under a 20-unit pen of style 2 (dashes of 60,
// gaps of 20), so that dashes run round corners and their pieces merge.
// The growth from 2,500 to 10,000 segments is the merge's cost.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "vt/graphics/display_driver.h"
#include "vt/graphics/line_stroker.h"
#include "vt/graphics/pen.h"
#include "vt/lib/path.h"

namespace {

void BM_StrokeDashedOutline(benchmark::State &state) {
  const auto segments = static_cast<int>(state.range(0));
  VtPath2f line;
  line.Start(VtPathVertex(VtPoint2f(0, 0)), static_cast<uint32_t>(segments + 1));
  for (int i = 1; i <= segments; i++) {
    line.AddVertex(VtPathVertex(VtPoint2f(static_cast<float>(i) * 24, i % 2 == 0 ? 0 : 18)));
  }
  VtPen pen(2, VtColor::Black, 20);
  VtDisplayDriver driver;  // receives only a failure's status
  int64_t rings = 0;
  for (auto _ : state) {
    VtPath2f outline;
    VtLineStroker stroker(&driver);
    benchmark::DoNotOptimize(stroker.Stroke(line, pen, 0, outline, 0));
    rings = outline.CountSubPaths();
  }
  state.counters["rings"] = static_cast<double>(rings);
  state.SetComplexityN(segments);
}
BENCHMARK(BM_StrokeDashedOutline)
    ->Arg(2500)
    ->Arg(10000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
