// A flat bar chart over a real data grid drawn whole by the stub painter
// through a recording render driver: each value a bar standing on the
// value axis's zero in its category, in the series' fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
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

}  // namespace
}  // namespace vt_test
