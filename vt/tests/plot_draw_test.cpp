// The plot in a chart over a real data grid, through a recording render
// driver with fixed text metrics: what it draws when it cannot draw, and
// its layout sequence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/chart/chart.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/plot/stub_plot_painter.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/section_fixture.h"

namespace vt_test {
namespace {

std::string message_text(int id) {
  VtString text;
  text.LoadMessage(id, 0);
  return text.GetText();
}

// A chart over B2:D5 of the sheet: three series of three points.
class PlotDrawTest : public GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    for (int c = 2; c <= 4; c++) enter(1, c, "S" + std::to_string(c));
    for (int r = 2; r <= 4; r++) {
      enter(r, 1, "P" + std::to_string(r));
      for (int c = 2; c <= 4; c++) enter(r, c, std::to_string(r * 10 + c));
    }
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetSourceRange({1, 4, 1, 4, 0}, doc_);
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
    plot.Adopt(vt_new<VtChartPlot>());
    plot->SetRect(rect(1000, 1000, 5000, 3000));
  }
  void TearDown() override {
    plot.Reset();
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto &call : log.calls)
      if (!call.text.empty()) out.push_back(call.text);
    return out;
  }
  void paint(int chartType, bool canDraw) {
    VtStubPlotPainter *painter = VtStubPlotPainter::CreateForType(chartType);
    ASSERT_NE(painter, nullptr);
    painter->SetCanDraw(canDraw);
    ASSERT_EQ(plot->SetPainter(chart.Get(), painter), VT_OK);
    painter->Release();
  }

  FixedText text;
  ClipLog log{&text};
  PickingDriver driver{&text, &log};
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
  VtRef<VtChartPlot> plot;
};

TEST_F(PlotDrawTest, WithoutAPainterThePlotSaysSo) {
  plot->Draw(driver, chart.Get());
  const std::string expected = message_text(MSG_CHART_NO_PAINTER);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(texts(), (std::vector<std::string>{expected}));
}

TEST_F(PlotDrawTest, APainterThatCannotDrawShowsItsMessage) {
  paint(1, false);
  plot->Draw(driver, chart.Get());
  const std::string expected = message_text(MSG_CHART_NOT_DRAWABLE);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(texts(), (std::vector<std::string>{expected}));
}

TEST_F(PlotDrawTest, AHiddenPlotShowsNoMessage) {
  plot->SetShown(0);
  plot->Draw(driver, chart.Get());
  EXPECT_TRUE(texts().empty());
}

TEST_F(PlotDrawTest, APainterThatCanDrawDrawsTheSection) {
  paint(1, true);
  plot->Draw(driver, chart.Get());
  EXPECT_TRUE(texts().empty());
  ASSERT_FALSE(log.calls.empty()) << "the section's backdrop and clip";
}

TEST_F(PlotDrawTest, LayoutWithoutADataSourceIs2002) {
  VtRef<VtChart> bare;
  bare.Adopt(vt_new<VtChart>());
  VtRef<VtStubPlotPainter> painter;
  painter.Adopt(VtStubPlotPainter::CreateForType(1));
  EXPECT_EQ(painter->LayoutPlot(driver, rect(0, 0, 4000, 3000), plot.Get(), bare.Get()),
            VT_NO_PLOT_DATA);
}

}  // namespace
}  // namespace vt_test
