// A flat step chart over a real data grid drawn whole by the stub
// painter through a recording render driver: the values become one
// filled outline of boxes standing on zero, a category each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/graphics/display_driver.h"
#include "vt/plot/series.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/section_fixture.h"

namespace vt_test {
namespace {

constexpr int kFlatStepChart = 7;

class StepChartDrawTest : public GridSheetTest {
 protected:
  void TearDown() override {
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

  FixedText text;
  ClipLog log{&text};
  PickingDriver driver{&text, &log};
  VtDisplayDriver display;
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
};

TEST_F(StepChartDrawTest, TheValuesAreOneOutlineOfBoxesOnZero) {
  enter(1, 2, "Sales");
  const char *months[] = {"Jan", "Feb", "Mar", "Apr"};
  const char *values[] = {"10", "20", "20", "40"};
  for (int r = 0; r < 4; r++) {
    enter(2 + r, 1, months[r]);
    enter(2 + r, 2, values[r]);
  }
  grid.Adopt(vt_new<VtDataGrid>());
  grid->SetSourceRange({1, 5, 1, 2, 0}, doc_);
  chart.Adopt(vt_new<VtChart>());
  ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
  chart->SetExtent(VtPoint2i(641, 481));
  chart->GetLegend()->SetShown(0);
  chart->SetChartType(kFlatStepChart);
  const VtBrush red = VtBrush::Solid(VtColor(255, 0, 0));
  static_cast<VtSeries *>(chart->GetSeriesArray()->GetAt(0))->SetBrush(red);
  log.calls.clear();
  ASSERT_EQ(chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds())), VT_OK);
  std::vector<DeviceCallLog> filled;
  for (const DeviceCallLog &c : log.calls) {
    if (c.brush.IsSame(red) && !c.rings.empty()) filled.push_back(c);
  }
  ASSERT_EQ(filled.size(), 1u);
  ASSERT_EQ(filled[0].rings.size(), 1u);
  const std::vector<VtPoint2f> &ring = filled[0].rings[0];
  // Tops at 10, 20 (shared by two boxes) and 40 over one flat bottom:
  // the outline steps up three times.
  std::vector<float> xs, ys;
  for (const VtPoint2f &p : ring) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  const float bottom = *std::min_element(ys.begin(), ys.end());
  const float top = *std::max_element(ys.begin(), ys.end());
  std::vector<float> levels;
  for (float y : ys) {
    if (y != bottom && std::find(levels.begin(), levels.end(), y) == levels.end())
      levels.push_back(y);
  }
  ASSERT_EQ(levels.size(), 3u);
  std::sort(levels.begin(), levels.end());
  EXPECT_NEAR(levels[1] - bottom, 2 * (levels[0] - bottom), 2);
  EXPECT_NEAR(top - bottom, 4 * (levels[0] - bottom), 3);
  // Four boxes side by side, each a category wide.
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  ASSERT_EQ(xs.size(), 5u);
  for (size_t i = 1; i < xs.size(); i++) EXPECT_NEAR(xs[i] - xs[i - 1], xs[1] - xs[0], 1) << i;
}

}  // namespace
}  // namespace vt_test
