// Where the axes of the 3D category painters stand against the plot box:
// off it by the base height or the wall width while the base and walls
// are kept (the frame box the axes run along is the box grown by them),
// on it once they are dropped; the horizontal bars give the base height
// to the category axis alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "vt/chart/axis.h"
#include "vt/plot/plot.h"
#include "vt/tests/painter_fixture.h"

namespace vt_test {
namespace {

constexpr float kBase = 300, kWall = 200;

// How far the point lies outside the box, along the one side it is out.
float distance_outside(const VtBox3f &box, const VtPoint3f &p) {
  const float below[3] = {box.min.x - p.x, box.min.y - p.y, box.min.z - p.z};
  const float above[3] = {p.x - box.max.x, p.y - box.max.y, p.z - box.max.z};
  float out = 0;
  for (int i = 0; i < 3; i++) out = std::max({out, below[i], above[i]});
  return out;
}

class AxisOffsetsTest : public PainterChartTest {};

TEST_F(AxisOffsetsTest, AxesStandOffByTheBaseOrTheWallWhileTheyAreKept) {
  make_chart(4, 2);
  const struct {
    int type;
    int projection;
    int extent;         // pixels each way
    float x, z, y, y2;  // the axes' distances from the plot box
  } cases[] = {
      {0, 0, 641, kBase, kBase, kWall, kWall},
      {0, 1, 641, kBase, kBase, kWall, kWall},
      {0, 2, 641, kBase, kBase, kWall, kWall},
      {10, 0, 641, kBase, kWall, kWall, kWall},
      {10, 1, 641, kBase, kWall, kWall, kWall},
      {10, 2, 641, kBase, kWall, kWall, kWall},
      {0, 0, 90, 0, 0, 0, 0},
      {10, 0, 90, 0, 0, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " projection " + std::to_string(c.projection) +
                 " extent " + std::to_string(c.extent));
    chart->SetExtent(VtPoint2i(c.extent, c.extent));
    chart->SetChartType(c.type);
    VtChartPlot *plot = chart->GetPlot();
    plot->SetBaseHeight(kBase);
    plot->SetWallWidth(kWall);
    plot->SetDisplayOption(c.projection);
    draw_now();
    const VtBox3f box = plot->GetPainter()->GetPlotBox();
    const float expected[4] = {c.x, c.z, c.y, c.y2};  // axis ids 1 to 4
    for (int id = 1; id <= 4; id++)
      EXPECT_NEAR(distance_outside(box, plot->GetAxis(id)->GetOrigin()), expected[id - 1], 0.5)
          << "axis " << id;
  }
}

}  // namespace
}  // namespace vt_test
