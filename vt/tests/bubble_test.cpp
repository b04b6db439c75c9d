// The bubble method, element and plot painter over a chart of sheet cells
// with axes laid out by hand: radii against the largest size, the scale
// pass, drawing order, handles, and the painter's pad on the scales.
#include <gtest/gtest.h>

#include <cmath>

#include "vt/base/status.h"
#include "vt/plot/bubble_element.h"
#include "vt/plot/bubble_method.h"
#include "vt/plot/bubble_plot.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {
namespace {

constexpr int kBubble2d = 19;

class BubbleTest : public BarChartTest {
 protected:
  // Rows of (X, Y, size) as one bubble series; X and Y axes 0..10, 100
  // twips a unit and 400 long.
  void bubbles_over(const std::vector<std::vector<std::string>> &rows) {
    chart_over(rows, kBubble2d);
    set_axis(plot->GetXAxis(), false, 0, 10, 1, 0, 0);
    set_axis(plot->GetYAxis(), false, 0, 10, 1, 1, 0);
  }
  // The scale pass, then the layout, of the first series alone.
  void run() {
    chart->GetElementList()->RemoveAll();
    plot->SetBubbleScale(0);
    ASSERT_EQ(series(0)->AddToAxisRanges(plot, chart->GetDataSource()), VT_OK);
    series(0)->Draw(driver, plot, chart.Get());
  }
  std::vector<VtBubble2dElement *> elements() {
    std::vector<VtBubble2dElement *> out;
    for (VtBar3dElement *e : bars()) out.push_back(reinterpret_cast<VtBubble2dElement *>(e));
    return out;
  }
};

TEST_F(BubbleTest, RadiusFollowsTheLargestSize) {
  struct Case {
    double size, scale;
    int sizeByWidth;
    float radius;
  } cases[] = {
      {8, 8, 1, 40},                 // the largest size: the shorter axis times the ratio
      {2, 8, 1, 10},                 // by width: a quarter size, a quarter radius
      {2, 8, 0, 20},                 // by area: a quarter size, half the radius
      {-8, 8, 1, 40},                // a negative size as its absolute value
      {0, 8, 1, 0},   {5, 0, 1, 0},  // no size above 0: no radius, no division by 0
      {5, 0, 0, 0},
  };
  for (const Case &c : cases) {
    const float r = bubble_radius(c.size, c.scale, 400, 0.1f, c.sizeByWidth);
    EXPECT_FLOAT_EQ(r, c.radius) << c.size << " " << c.scale << " " << c.sizeByWidth;
  }
}

TEST_F(BubbleTest, MethodAnswers) {
  VtRef<VtChartMethod> m;
  m.Adopt(method_table_get(kBubble2d)->chart_method_create(15));
  ASSERT_NE(m.Get(), nullptr);
  EXPECT_STREQ(m->GetClassName(), "VtBubble2dMethod");
  EXPECT_EQ(m->GetMethodId(), 15);
  EXPECT_EQ(m->columnCount, 3);
  EXPECT_TRUE(m->HasXValues());
  EXPECT_FALSE(m->SupportsSecondAxis());
}

TEST_F(BubbleTest, LayoutPlacesAndSizesEachPoint) {
  bubbles_over({{"1", "2", "4"}, {"5", "5", "-16"}, {"", "3", "9"}, {"8", "9", "1"}});
  run();
  EXPECT_FLOAT_EQ(plot->GetBubbleScale(), 16);
  // The scale pass fed X from 1 and Y from 2: 100 twips a unit from there.
  EXPECT_DOUBLE_EQ(plot->GetXAxis()->GetMinimum(), 1);
  EXPECT_DOUBLE_EQ(plot->GetYAxis()->GetMinimum(), 2);
  // The missing X cell draws nothing; larger bubbles come first.
  const auto list = elements();
  ASSERT_EQ(list.size(), 3u);
  struct Expect {
    int point;
    float x, y, r;
  } expected[] = {{1, 400, 300, 40}, {0, 0, 0, 10}, {3, 700, 700, 2.5f}};
  for (size_t k = 0; k < 3; k++) {
    const VtSegment2f &b = list[k]->GetBubble();
    EXPECT_EQ(list[k]->GetPointIndex(), expected[k].point);
    EXPECT_FLOAT_EQ(b.first.x, expected[k].x) << k;
    EXPECT_FLOAT_EQ(b.first.y, expected[k].y) << k;
    EXPECT_FLOAT_EQ(b.second.x, expected[k].r) << k;
    EXPECT_FLOAT_EQ(b.second.y, expected[k].r) << k;
  }
}

TEST_F(BubbleTest, AllZeroSizesDrawBubblesOfNoSize) {
  bubbles_over({{"1", "2", "0"}, {"3", "4", "0"}});
  run();
  EXPECT_EQ(plot->GetBubbleScale(), 0);
  const auto list = elements();
  ASSERT_EQ(list.size(), 2u);
  for (VtBubble2dElement *e : list) {
    EXPECT_EQ(e->GetBubble().second.x, 0) << e->GetPointIndex();
    EXPECT_FALSE(std::isnan(e->GetBubble().second.y));
  }
}

TEST_F(BubbleTest, EqualBubblesKeepTheirOrderAndDraw) {
  bubbles_over({{"1", "1", "3"}, {"2", "2", "3"}, {"3", "3", "3"}});
  run();
  const auto list = elements();
  ASSERT_EQ(list.size(), 3u);
  for (int k = 0; k < 3; k++) EXPECT_EQ(list[k]->GetPointIndex(), k);
  for (VtBubble2dElement *e : list) {
    const size_t before = log.calls.size();
    e->DrawShape(driver);
    EXPECT_GT(log.calls.size(), before) << e->GetPointIndex();
  }
}

TEST_F(BubbleTest, HandlesAreTheFourExtremes) {
  bubbles_over({{"5", "5", "2"}});
  run();
  const auto list = elements();
  ASSERT_EQ(list.size(), 1u);
  VtPath2i handles;
  list[0]->AddHandles(driver, 0, &handles);
  ASSERT_EQ(handles.GetCount(), 4u);
  const VtPoint2f top = handles.GetPoint(0);
  const VtPoint2f bottom = handles.GetPoint(1);
  const VtPoint2f right = handles.GetPoint(2);
  const VtPoint2f left = handles.GetPoint(3);
  EXPECT_NE(top.y, bottom.y);
  EXPECT_EQ(top.x, bottom.x);
  EXPECT_NE(left.x, right.x);
  EXPECT_EQ(left.y, right.y);
  int point = -1;
  EXPECT_TRUE(list[0]->HitTest(driver, static_cast<int>(right.x) + 3, static_cast<int>(right.y),
                               &point, 3));
  EXPECT_EQ(point, 0);
  EXPECT_FALSE(list[0]->HitTest(driver, static_cast<int>(right.x) + 4, static_cast<int>(right.y),
                                &point, 3));
}

TEST_F(BubbleTest, PadOfTheLargestBubble) {
  struct Case {
    float width, height, ratio, pad;
  } cases[] = {
      {4000, 2000, 0.1f, 200},
      {4000, 2000, 0.7f, 1000},  // above 0.5 counts as 0.5
      {4000, 2000, -1, 0},       // below 0 as 0
      {0, 2000, 0.1f, 0},
  };
  for (const Case &c : cases) {
    const VtBox3f box(VtPoint3f(0, 0, 0), VtPoint3f(c.width, c.height, 0));
    EXPECT_FLOAT_EQ(VtBubble2dPlot::GetPad(box, c.ratio), c.pad) << c.ratio;
  }
}

TEST_F(BubbleTest, PainterWidensUnfixedScales) {
  bubbles_over({{"1", "2", "4"}});
  ASSERT_STREQ(chart->GetPlot()->GetPainter()->GetClassName(), "VtBubble2dPlot");
  struct Case {
    bool fixed;
    float high, low;
    double minimum, maximum;
  } cases[] = {
      {false, 2000, 0, -1.5, 11.5},  // p = 200: d = 10 x 200 / 2000 + 0.5
      {true, 2000, 0, 0, 10},        // a fixed scale stays
      {false, 500, 500, 0, 10},      // a box of no width has no room to share
  };
  for (const Case &c : cases) {
    set_axis(plot->GetXAxis(), false, 0, 10, 1, 0, 0);
    VtAxis *x = plot->GetXAxis();
    x->SetFixedMinimum(0);
    x->SetFixedMaximum(10);
    x->SetFixedScale(c.fixed ? -1 : 0);
    VtBubble2dPlot::WidenAxis(x, 200, c.high, c.low, 10, 0);
    EXPECT_DOUBLE_EQ(x->GetMinimum(), c.minimum) << c.fixed << " " << c.high;
    EXPECT_DOUBLE_EQ(x->GetMaximum(), c.maximum) << c.fixed << " " << c.high;
  }
}

TEST_F(BubbleTest, PainterAnswers) {
  VtRef<VtBubble2dPlot> painter;
  painter.Adopt(vt_new<VtBubble2dPlot>());
  ASSERT_NE(painter.Get(), nullptr);
  // An XY painter: its fit and equal scaling are the XY chart's.
  EXPECT_TRUE(painter->IsKindOf(&VtXYPlot::classInfo));
  EXPECT_FALSE(painter->Is3D());
  struct Case {
    int code, answer;
  } cases[] = {{10, 2}, {11, 2}, {2, 0}, {0, 0}, {12, 0}};
  for (const Case &c : cases) EXPECT_EQ(painter->TranslateChange(c.code), c.answer) << c.code;
  // The scale pass starts from an empty bubble scale.
  bubbles_over({{"1", "2", "4"}, {"3", "4", "-6"}});
  plot->SetBubbleScale(50);
  chart->GetPlot()->GetPainter()->PrepareData(chart.Get(), plot, chart->GetDataSource(),
                                              chart->GetSeriesArray());
  EXPECT_FLOAT_EQ(plot->GetBubbleScale(), 6);
}

}  // namespace
}  // namespace vt_test
