// A flat bar chart over a real data grid drawn whole by the stub painter
// through a recording render driver: each value a bar standing on the
// value axis's zero in its category, in the series' fill; a step chart
// of the grid one outline of such boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/select_manager.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/display_driver.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/section_fixture.h"

namespace vt_test {
namespace {

// Months in B3:B6, one series of 10..40 in C3:C6 (named in C2), or the
// values given.
class BarChartDrawTest : public GridSheetTest {
 protected:
  void chart_of(const std::vector<std::string> &values) {
    enter(1, 2, "Sales");
    const char *months[] = {"Jan", "Feb", "Mar", "Apr"};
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
  }
  void TearDown() override {
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

  // The device boxes of everything drawn in the fill, left to right (the
  // recording device keeps y upward).
  std::vector<VtRect2f> bars_in(const VtBrush &fill) {
    log.calls.clear();
    EXPECT_EQ(chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds())), VT_OK);
    std::vector<VtRect2f> out;
    for (const DeviceCallLog &c : log.calls) {
      if (!c.brush.IsSame(fill) || c.rings.empty() || c.rings[0].empty()) continue;
      VtRect2f box(c.rings[0][0], c.rings[0][0]);
      for (const VtPoint2f &p : c.rings[0]) {
        box.min = VtPoint2f(std::min(box.min.x, p.x), std::min(box.min.y, p.y));
        box.max = VtPoint2f(std::max(box.max.x, p.x), std::max(box.max.y, p.y));
      }
      out.push_back(box);
    }
    std::sort(out.begin(), out.end(),
              [](const VtRect2f &a, const VtRect2f &b) { return a.min.x < b.min.x; });
    return out;
  }

  FixedText text;
  ClipLog log{&text};
  PickingDriver driver{&text, &log};
  VtDisplayDriver display;
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
};

TEST_F(BarChartDrawTest, EachValueIsABarOfItsHeightInItsCategory) {
  chart_of({"10", "20", "30", "40"});
  const VtBrush red = VtBrush::Solid(VtColor(255, 0, 0));
  static_cast<VtSeries *>(chart->GetSeriesArray()->GetAt(0))->SetBrush(red);
  const std::vector<VtRect2f> bars = bars_in(red);
  ASSERT_EQ(bars.size(), 4u);
  const float unit = bars[0].Height();
  ASSERT_GT(unit, 10.0f);
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(bars[i].Height(), unit * static_cast<float>(i + 1), 2) << i;
    EXPECT_NEAR(bars[i].Width(), bars[0].Width(), 1) << i;
    EXPECT_NEAR(bars[i].min.y, bars[0].min.y, 1) << "all stand on one base";
    if (i > 0) {
      EXPECT_GT(bars[i].min.x, bars[i - 1].max.x) << "categories apart";
    }
  }
}

TEST_F(BarChartDrawTest, ANegativeValueHangsFromTheBase) {
  chart_of({"10", "-20", "30", "40"});
  const VtBrush red = VtBrush::Solid(VtColor(255, 0, 0));
  static_cast<VtSeries *>(chart->GetSeriesArray()->GetAt(0))->SetBrush(red);
  const std::vector<VtRect2f> bars = bars_in(red);
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_NEAR(bars[1].max.y, bars[0].min.y, 1) << "its top is the others' base";
  EXPECT_NEAR(bars[1].Height(), 2 * bars[0].Height(), 2);
}

// Picking the drawn bars: the first click selects the series, a second
// click on the same bar its point.
TEST_F(BarChartDrawTest, TheFirstClickOnABarSelectsTheSeriesTheSecondItsPoint) {
  chart_of({"10", "20", "30", "40"});
  chart->SetLayoutEditing(0);
  chart->ClearSelections();
  VtPoint2i at(-1, 200);
  for (int x = 0; x < 640 && at.x < 0; x += 8) {
    ChartItemId id;
    if (chart->GetItemAt(VtPoint2i(x, at.y), &id) == VT_OK && id.kind == VT_ITEM_SERIES) at.x = x;
  }
  ASSERT_GE(at.x, 0) << "no bar found along the row";
  vt_ch_select_manager()->OnPress(chart.Get(), 0, at);
  ChartItemId id;
  ASSERT_EQ(chart->GetSelectedItem(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_SERIES);
  EXPECT_EQ(id.index[0], 0);
  vt_ch_select_manager()->OnPress(chart.Get(), 0, at);
  ASSERT_EQ(chart->GetSelectedItem(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_POINT);
  EXPECT_EQ(id.index[0], 0);
  EXPECT_GE(id.index[1], 0);
  EXPECT_LT(id.index[1], 4);
}

// A step chart of the same grid: one filled outline of boxes on zero, a
// category each.
TEST_F(BarChartDrawTest, AStepChartIsOneOutlineOfBoxesOnZero) {
  chart_of({"10", "20", "20", "40"});
  chart->SetChartType(7);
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
