// The XY painter over a real data grid: value axes both ways with
// negative and logarithmic scales, data mapped to points, equal scaling
// of the plot box, and the plot area it fills.
#include "vt/plot/xy_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "vt/chart/axis.h"
#include "vt/chart/axis_painter.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/scale_interval.h"
#include "vt/chart/value_axis.h"
#include "vt/plot/pie_plot.h"
#include "vt/plot/point_painters.h"
#include "vt/tests/point_chart_fixture.h"

namespace vt_test {
namespace {

constexpr int kXYType = 16;

class XYPlotTest : public PointChartTest {
 protected:
  VtXYPlot *xy() const { return painter<VtXYPlot>(); }
  // A fixed scale of low..high on the axis.
  static void fix(VtAxis *axis, double low, double high) {
    axis->SetFixedScale(1);
    axis->SetFixedMinimum(low);
    axis->SetFixedMaximum(high);
  }
  VtBox3f box() const { return xy()->GetPlotBox(); }
};

TEST_F(XYPlotTest, BothAxesAreValueAxesWithNegativeValues) {
  make_chart({{"-5", "-20"}, {"10", "40"}, {"3", "7"}}, kXYType);
  ASSERT_STREQ(plot->GetPainter()->GetClassName(), "VtXYPlot");
  EXPECT_FALSE(xy()->Is3D());
  draw();
  for (VtAxis *axis : {plot->GetXAxis(), plot->GetYAxis()}) {
    ASSERT_NE(axis->GetPainter(), nullptr);
    EXPECT_TRUE(axis->GetPainter()->IsA(&VtXYAxis::classInfo));
    EXPECT_EQ(axis->GetIncludeZero(), 0);
  }
  EXPECT_EQ(plot->GetSecondYAxis()->GetPainter(), nullptr);
  // Each scale reaches its data's least value below zero.
  EXPECT_LE(plot->GetXAxis()->GetMinimum(), -5);
  EXPECT_GE(plot->GetXAxis()->GetMaximum(), 10);
  EXPECT_LE(plot->GetYAxis()->GetMinimum(), -20);
  EXPECT_GE(plot->GetYAxis()->GetMaximum(), 40);
  // Larger data lie further right and further up, on both sides of 0.
  VtPoint3f low(0, 0, 7);
  VtPoint3f high(0, 0, 7);
  ASSERT_EQ(xy()->DataToPoint(plot, -5, -20, 99, &low), VT_OK);
  ASSERT_EQ(xy()->DataToPoint(plot, 10, 40, 99, &high), VT_OK);
  EXPECT_LT(low.x, high.x);
  EXPECT_LT(low.y, high.y);
  EXPECT_FLOAT_EQ(low.z, 7) << "z is never touched";
  EXPECT_FLOAT_EQ(high.z, 7);
  EXPECT_EQ(log.count("clip"), log.count("pop"));
}

TEST_F(XYPlotTest, LogarithmicScalesSpaceDecadesEvenly) {
  make_chart({{"1", "10"}, {"10", "100"}, {"100", "1000"}}, kXYType);
  // Axis 1 is X, 3 is Y; each takes a logarithmic scale.
  for (int id : {1, 3}) plot->SetAxisScaleType(id, 1);
  draw();
  for (VtAxis *axis : {plot->GetXAxis(), plot->GetYAxis()}) {
    ASSERT_NE(axis->GetPainter(), nullptr);
    EXPECT_TRUE(axis->GetPainter()->GetInterval()->IsA(&VtLogInterval::classInfo));
  }
  VtPoint3f p[3];
  const double data[3][2] = {{1, 10}, {10, 100}, {100, 1000}};
  for (int i = 0; i < 3; i++)
    ASSERT_EQ(xy()->DataToPoint(plot, data[i][0], data[i][1], 0, &p[i]), 0);
  EXPECT_NEAR(p[1].x - p[0].x, p[2].x - p[1].x, 1.0);
  EXPECT_NEAR(p[1].y - p[0].y, p[2].y - p[1].y, 1.0);
  EXPECT_GT(p[1].y - p[0].y, 10);
}

TEST_F(XYPlotTest, PositionsStopAtTheLimit) {
  make_chart({{"0", "0"}, {"10", "10"}}, kXYType);
  draw();
  VtPoint3f far;
  ASSERT_EQ(xy()->DataToPoint(plot, 1e12, -1e12, 0, &far), VT_OK);
  EXPECT_FLOAT_EQ(far.x, 32000);
  EXPECT_FLOAT_EQ(far.y, -32000);
}

TEST_F(XYPlotTest, TheEqualScaledBoxTakesTheRangesProportions) {
  // X range, Y range, the unit box.
  const struct {
    double dx, dy;
    float x, y;
  } cases[] = {{10, 5, 1, 0.5f}, {100, 1, 1, 0.01f}, {2, 8, 0.25f, 1}, {3, 3, 1, 1}, {0, 0, 1, 1}};
  for (const auto &c : cases) {
    const VtBox3f unit = VtXYPlot::EqualScaledBox(c.dx, c.dy);
    EXPECT_FLOAT_EQ(unit.max.x, c.x) << c.dx << " by " << c.dy;
    EXPECT_FLOAT_EQ(unit.max.y, c.y) << c.dx << " by " << c.dy;
    EXPECT_FLOAT_EQ(unit.max.z, 1);
  }
}

TEST_F(XYPlotTest, EqualScalingNarrowsThePlotToTheData) {
  make_chart({{"0", "0"}, {"100", "1"}}, kXYType);
  fix(plot->GetXAxis(), 0, 100);
  fix(plot->GetYAxis(), 0, 50);
  draw();
  const VtBox3f free = box();
  EXPECT_EQ(xy()->UsesEqualScaling(plot), 0);
  // Setting the option lays the chart out again.
  plot->SetScatterOption(1);
  draw();
  EXPECT_NE(xy()->UsesEqualScaling(plot), 0);
  const VtBox3f equal = box();
  // One unit as long across as up, centred in the free box.
  EXPECT_NEAR((equal.max.x - equal.min.x) / (equal.max.y - equal.min.y), 2.0, 0.01);
  EXPECT_LE(equal.max.x - equal.min.x, free.max.x - free.min.x + 0.5f);
  EXPECT_LE(equal.max.y - equal.min.y, free.max.y - free.min.y + 0.5f);
  EXPECT_NEAR(equal.min.x + equal.max.x, free.min.x + free.max.x, 1);
  EXPECT_NEAR(equal.min.y + equal.max.y, free.min.y + free.max.y, 1);
  EXPECT_FLOAT_EQ(xy()->GetFrameBox().min.y, equal.min.y) << "the axes stand on the box";
}

TEST_F(XYPlotTest, OnlyWallsAndTheScatterOptionLayTheChartOutAgain) {
  make_chart({{"1", "2"}, {"3", "4"}}, kXYType);
  for (int code = 0; code <= 14; code++) EXPECT_EQ(xy()->TranslateChange(code), code == 2 ? 2 : 0);
}

TEST_F(XYPlotTest, ThePlotAreaIsFilledWithTheWallBrush) {
  make_chart({{"1", "2"}, {"3", "4"}}, kXYType);
  plot->SetWallBrush(VtBrush::Solid(VtColor(240, 0, 240)));
  draw();
  bool inner = false;
  for (const auto &opened : driver.opened) inner = inner || opened.first == VT_TAG_PLOT_INNER;
  EXPECT_TRUE(inner);
  bool filled = false;
  for (const DeviceCallLog &call : log.calls)
    filled = filled || (call.kind == "rect" && call.brush.background.GetRed() == 240 &&
                        call.brush.background.GetGreen() == 0);
  EXPECT_TRUE(filled);
}

TEST_F(XYPlotTest, TheSelectedPlotIsOutlinedAroundThePlotBox) {
  make_chart({{"-5", "-20"}, {"10", "40"}}, kXYType);
  draw();
  VtPath2i path;
  plot->AddInnerHandles(&driver, &path);
  ASSERT_GT(path.GetCount(), 3u);
  // The handles reach the corners of the plot box, whatever their order.
  const VtBox3f b = box();
  const VtPoint2f a = driver.ProjectPoint3(b.min);
  const VtPoint2f c = driver.ProjectPoint3(VtPoint3f(b.max.x, b.max.y, b.min.z));
  VtPoint2f low(1e9f, 1e9f);
  VtPoint2f high(-1e9f, -1e9f);
  for (uint32_t i = 0; i < path.GetCount(); i++) {
    const VtPoint2f p(static_cast<float>(path.GetPoint(i).x),
                      static_cast<float>(path.GetPoint(i).y));
    low = VtPoint2f(std::min(low.x, p.x), std::min(low.y, p.y));
    high = VtPoint2f(std::max(high.x, p.x), std::max(high.y, p.y));
  }
  EXPECT_NEAR(low.x, std::min(a.x, c.x), 1);
  EXPECT_NEAR(high.x, std::max(a.x, c.x), 1);
  EXPECT_NEAR(low.y, std::min(a.y, c.y), 1);
  EXPECT_NEAR(high.y, std::max(a.y, c.y), 1);
}

}  // namespace
}  // namespace vt_test

namespace vt_test {
namespace {

TEST_F(PointChartTest, EdgeDataOfEveryPointTypeDrawsSafely) {
  // Data: one point of three series, every value missing.
  const std::vector<std::vector<std::vector<std::string>>> tables = {{{"5", "7", "9"}},
                                                                     {{"", "", ""}, {"", "", ""}}};
  for (const int type : {13, 14, 15, 16, 25, 26}) {
    for (size_t t = 0; t < tables.size(); t++) {
      SCOPED_TRACE(std::to_string(type) + " table " + std::to_string(t));
      make_chart(tables[t], type);
      draw();
      EXPECT_TRUE(plot->GetPainter()->CanDraw(chart.Get()));
      EXPECT_EQ(log.count("clip"), log.count("pop"));
      if (auto *pies = painter<VtPie2dPlot>()) {
        // One pie of three slices; missing values give pies of none.
        EXPECT_EQ(pies->GetPieCount(), static_cast<int>(tables[t].size()));
        EXPECT_EQ(pies->GetPieSet().GetPie(0)->GetSlices().GetCount(), t == 0 ? 3u : 0u);
      } else {
        EXPECT_FALSE(texts().empty()) << "the axes' labels";
      }
      chart.Reset();
      grid.Reset();
    }
  }
  // A chart without data or series cannot be drawn.
  chart.Adopt(vt_new<VtChart>());
  for (const int type : {13, 14, 15, 16, 25, 26}) {
    VtRef<VtChartPlotPainter> made;
    made.Adopt(vt_point_painter_create(type));
    ASSERT_TRUE(made) << type;
    EXPECT_FALSE(made->CanDraw(chart.Get())) << type;
  }
}

}  // namespace
}  // namespace vt_test
