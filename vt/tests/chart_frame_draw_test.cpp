// A flat two-series bar chart over a real data grid drawn whole through a
// recording driver: what shows right of the plot and in the legend.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/graphics/display_driver.h"
#include "vt/plot/plot.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/section_fixture.h"

namespace vt_test {
namespace {

// North and South in C2:D2, Q1..Q3 in B3:B5, values in C3:D5.
class ChartFrameDrawTest : public GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    enter(1, 2, "North");
    enter(1, 3, "South");
    const char *rows[3][3] = {{"Q1", "10", "25"}, {"Q2", "20", "15"}, {"Q3", "30", "35"}};
    for (int r = 0; r < 3; r++)
      for (int c = 0; c < 3; c++) enter(2 + r, 1 + c, rows[r][c]);
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetSourceRange({1, 4, 1, 3, 0}, doc_);
  }
  void TearDown() override {
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }
  // A new chart of the grid that measures its text as the option says,
  // drawn whole.
  std::vector<DeviceCallLog> draw_measuring(int option) {
    chart.Adopt(vt_new<VtChart>());
    EXPECT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
    chart->SetExtent(VtPoint2i(641, 481));
    chart->SetLabelTextOption(option);
    log.calls.clear();
    EXPECT_EQ(chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds())), VT_OK);
    return log.calls;
  }

  FixedText text;
  ClipLog log{&text};
  PickingDriver driver{&text, &log};
  VtDisplayDriver display;
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
};

// The axis labels lie within the plot's section (the first clip), the
// legend's names right of it within the chart, whichever way the chart
// measures its text.
TEST_F(ChartFrameDrawTest, NamesAndLabelsDrawWithinTheirSections) {
  for (int option : {0, 1}) {
    const std::vector<DeviceCallLog> calls = draw_measuring(option);
    ASSERT_FALSE(calls.empty());
    ASSERT_EQ(calls[0].kind, "clip");
    const VtRect2f plot(calls[0].rings[0][0], calls[0].rings[0][1]);
    std::vector<std::string> texts;
    for (const DeviceCallLog &c : calls) {
      if (c.kind != "text") continue;
      texts.push_back(c.text);
      const VtPoint2f at = c.rings[0][0];
      const float width = text.MeasureText(c.text.c_str(), 0, 0);
      const bool name = c.text == "North" || c.text == "South";
      const float left = name ? plot.max.x : plot.min.x;
      const float right = name ? chart->GetBounds().max.x : plot.max.x;
      EXPECT_GE(at.x, left) << c.text << " option " << option;
      EXPECT_LE(at.x + width, right) << c.text << " option " << option;
    }
    for (const char *name : {"North", "South", "Q1", "35"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), name), texts.end())
          << name << " option " << option;
  }
}

// The value labels and the axis title take the chart's text measure.
TEST_F(ChartFrameDrawTest, AxisLabelsMeasureAsTheChartDoes) {
  for (int option : {0, 1, 2}) {
    draw_measuring(option);
    VtAxis *y = chart->GetPlot()->GetYAxis();
    ASSERT_NE(y->GetScaleLabel(0), nullptr);
    EXPECT_EQ(y->GetScaleLabel(0)->GetMeasureOption(), option);
    EXPECT_EQ(y->GetTitle().GetMeasureOption(), option);
  }
}

}  // namespace
}  // namespace vt_test
