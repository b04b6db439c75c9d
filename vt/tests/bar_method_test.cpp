// The bar methods over a chart of sheet cells with axes laid out by hand:
// bar widths and offsets, clamping, floating, Gantt, stacked and
// horizontal bars, the element each method makes, and the bars drawn
// through the plot painter on the recording driver.
#include "vt/plot/bar_method.h"

#include <gtest/gtest.h>

#include "vt/base/status.h"
#include "vt/plot/bar_element.h"
#include "vt/plot/plot_painter.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {
namespace {

using BarMethodTest = BarChartTest;

// The ids 27 to 31 answer with the same class names as 0 to 4, so the name alone does not tell a
// method apart. The id also decides the column count and whether the method stacks: id 1 is a
// VtBar2dMethod reading one column and stackable, id 28 the same class reading two columns and not
// stackable.
TEST_F(BarMethodTest, EachIdMakesItsMethod) {
  struct Case {
    int id;
    const char *name;
    int columns;
    bool secondAxis, stackable, clusterSlot, auxiliary;
  } cases[] = {
      {0, "VtBar3dMethod", 1, true, true, false, false},
      {1, "VtBar2dMethod", 1, true, true, true, false},
      {2, "VtBarHorz3dMethod", 1, false, true, true, false},
      {3, "VtBarHorz2dMethod", 1, false, true, true, false},
      {4, "VtBarZClust3dMethod", 1, true, true, true, false},
      {21, "VtGantt2dMethod", 2, false, false, true, false},
      {22, "VtGantt3dMethod", 2, false, false, true, false},
      {26, "VtDates2dMethod", 1, true, false, true, true},
      {27, "VtBar3dMethod", 2, true, false, false, false},
      {28, "VtBar2dMethod", 2, true, false, true, false},
      {29, "VtBarHorz3dMethod", 2, false, false, true, false},
      {30, "VtBarHorz2dMethod", 2, false, false, true, false},
      {31, "VtBarZClust3dMethod", 2, true, false, true, false},
  };
  for (const Case &c : cases) {
    VtRef<VtChartMethod> m;
    // Adopt takes over the reference that chart_method_create hands out, so each method is
    // released when `m` leaves the loop body.
    m.Adopt(method_table_get(0)->chart_method_create(c.id));
    ASSERT_NE(m.Get(), nullptr) << c.id;
    EXPECT_STREQ(m->GetClassName(), c.name) << c.id;
    EXPECT_EQ(m->GetMethodId(), c.id);
    EXPECT_EQ(m->columnCount, c.columns) << c.id;
    EXPECT_EQ(m->variant, 0) << c.id;
    EXPECT_EQ(m->SupportsSecondAxis(), c.secondAxis) << c.id;
    EXPECT_EQ(m->IsStackable(), c.stackable) << c.id;
    EXPECT_EQ(m->TakesClusterSlot(), c.clusterSlot) << c.id;
    EXPECT_EQ(m->IsAuxiliarySeries(), c.auxiliary) << c.id;
    // Both flags are expected for every id in the table, also for those whose IsStackable is
    // false.
    EXPECT_TRUE(m->GetStackFlag1() && m->GetStackFlag2()) << c.id;
  }
}

// Three bars with gap 1 and spacing 0 give a width of 100 / (1 + 3) = 25, and the first offset is
// 0.5 * 25 - 50 = -37.5. Two bars with spacing 1 leave a whole bar's width between them: 100 / 3
// wide, the second at 2 * 33.3 - 50 = 16.7.
TEST_F(BarMethodTest, ClusterWidthsAndOffsets) {
  // u = 100: width u / (g + n + (n - 1) o), offset (g / 2 + k (o + 1)) w - u / 2.
  struct Case {
    int series;
    float gap, spacing;
    bool reversed;
    float width, offset[3];
  } cases[] = {
      {1, 0, 0, false, 100, {-50}},  // one bar fills its category
      {1, 1, 0, false, 50, {-25}},
      {3, 1, 0, false, 25, {-37.5f, -12.5f, 12.5f}},
      {2, 0, 1, false, 100 / 3.0f, {-50, 50 / 3.0f}},
      {2, 0, -1, false, 100, {-50, -50}},            // -1 lays the bars over each other
      {3, 1, 0, true, 25, {12.5f, -12.5f, -37.5f}},  // mirrored
  };
  for (const Case &c : cases) {
    std::vector<std::string> row(c.series, "5");
    // One row with a cell per series makes a single category holding the whole cluster. Cells of a
    // wider earlier case may stay in the sheet, but the source range set by chart_over ends at
    // this case's columns.
    chart_over({row}, kBar2d);
    plot->SetClusterGap(c.gap);
    plot->SetBarSpacing(c.spacing);
    // This has to follow chart_over, which lays the axes out afresh. The unit length is put back
    // to 100 there, so only the order of the bars changes, not their width.
    if (c.reversed) reverse_x();
    for (int k = 0; k < c.series; k++) {
      // The layout is computed straight on the method, so no elements are made and layout() is not
      // needed.
      method(k)->ComputeBarLayout(driver, chart.Get(), plot, series(k));
      EXPECT_FLOAT_EQ(method(k)->GetBarWidth(), c.width) << c.series << " " << c.gap;
      EXPECT_FLOAT_EQ(method(k)->GetBarOffset(), c.offset[k]) << c.series << " " << k;
    }
    chart.Reset();
  }
}

// The second of two series gets the numbers of a bar that is alone in its category: 100 / (1 + 1)
// = 50 wide, starting at 0.5 * 50 - 50 = -25. Counted as a cluster of two, the bars would be 100 /
// 3 wide.
TEST_F(BarMethodTest, ARowOfThreeDBarsIsCentredOnItsCategory) {
  chart_over({{"5", "6"}}, kBar3d);
  plot->SetClusterGap(1);
  method(1)->ComputeBarLayout(driver, chart.Get(), plot, series(1));
  EXPECT_FLOAT_EQ(method(1)->GetBarWidth(), 50);
  EXPECT_FLOAT_EQ(method(1)->GetBarOffset(), -25);
}

// The value axis runs from 0 to 100 at 10 twips a unit, so 150 ends at 1000 instead of 1500. The
// bar for -20 shrinks to no height at 0 but is still marked negative: the sign comes from the
// value, not from the clamped box.
TEST_F(BarMethodTest, ValuesBeyondTheAxisAreClampedToIt) {
  chart_over({{"150"}, {"-20"}, {"40"}}, kBar2d);
  // The gap is set before layout(), which works out the widths. With gap 0 the bar of point 2 is
  // 100 wide around x = 200, from 150 to 250.
  plot->SetClusterGap(0);
  layout();
  const struct {
    int point;
    float low, high;
    int negative;
  } cases[] = {{0, 0, 1000, 0}, {1, 0, 0, -1}, {2, 0, 400, 0}};
  for (const auto &c : cases) {
    VtBar3dElement *bar = bar_of(0, c.point);
    ASSERT_NE(bar, nullptr) << c.point;
    EXPECT_FLOAT_EQ(bar->GetBox().min.y, c.low) << c.point;
    EXPECT_FLOAT_EQ(bar->GetBox().max.y, c.high) << c.point;
    EXPECT_EQ(bar->IsNegative(), c.negative) << c.point;
    EXPECT_FLOAT_EQ(bar->GetBox().min.x, 100.0f * c.point - 50) << "fills its category";
    EXPECT_FLOAT_EQ(bar->GetBox().max.x, 100.0f * c.point + 50);
  }
}

// An empty cell and a zero must stay apart: the empty one makes no element at all, while the zero
// makes an element whose box has no height.
TEST_F(BarMethodTest, ABlankCellDrawsNoBarAndZeroDrawsAFlatOne) {
  chart_over({{"30"}, {""}, {"0"}, {"20"}}, kBar2d);
  plot->SetClusterGap(0);
  layout();
  const struct {
    int point;
    bool drawn;
    float high;
  } cases[] = {{0, true, 300}, {1, false, 0}, {2, true, 0}, {3, true, 200}};
  for (const auto &c : cases) {
    VtBar3dElement *bar = bar_of(0, c.point);
    ASSERT_EQ(bar != nullptr, c.drawn) << c.point;
    if (bar != nullptr) {
      EXPECT_FLOAT_EQ(bar->GetBox().max.y, c.high) << c.point;
    }
  }
}

TEST_F(BarMethodTest, StackedBarsStandOnTheSeriesBelow) {
  chart_over({{"10", "20", "30"}, {"5", "", "7"}}, kBar2d, true);
  // IsStacked gives the place of the series in its stack, counted from 0 at the bottom, and not
  // just yes or no.
  for (int k = 0; k < 3; k++) ASSERT_EQ(series(k)->IsStacked(), k);
  plot->SetClusterGap(0);
  // The layout resets every series' stack before it draws the first one, then goes through the
  // series in list order, so the totals below a bar are known when its turn comes.
  layout();
  // Point 0: 0..10, 10..30, 30..60; point 1 has no second bar, and the
  // third stands on the first one's total.
  const struct {
    int series, point;
    float low, high;
  } cases[] = {{0, 0, 0, 100}, {1, 0, 100, 300}, {2, 0, 300, 600}, {0, 1, 0, 50}, {2, 1, 50, 120}};
  for (const auto &c : cases) {
    VtBar3dElement *bar = bar_of(c.series, c.point);
    ASSERT_NE(bar, nullptr) << c.series << " " << c.point;
    EXPECT_FLOAT_EQ(bar->GetBox().min.y, c.low) << c.series << " " << c.point;
    EXPECT_FLOAT_EQ(bar->GetBox().max.y, c.high) << c.series << " " << c.point;
  }
  EXPECT_EQ(bar_of(1, 1), nullptr) << "a missing value makes no bar";
  // The top of each stack draws it; the bars below belong to it.
  EXPECT_NE(bar_of(2, 0)->IsStackTop(), 0);
  EXPECT_EQ(bar_of(1, 0)->IsStackTop(), 0);
  EXPECT_EQ(bar_of(0, 0)->IsStackTop(), 0);
  VtPosition at = nullptr;
  // The bar directly below comes first in the list of adopted elements.
  EXPECT_EQ(bar_of(2, 0)->GetStackedElements().GetFirst(&at), bar_of(1, 0));
  // The series right below has no bar at point 1: nothing is adopted
  // there, and the first series' bar draws its own stack.
  EXPECT_EQ(bar_of(2, 1)->GetStackedElements().GetCount(), 0);
  EXPECT_NE(bar_of(0, 1)->IsStackTop(), 0);
  // A bar counts as stacked by its series' place in the stack, even where it found no bar below to
  // adopt.
  EXPECT_NE(bar_of(2, 1)->IsStacked(), 0);
  // The bars linked through the method's index of the bars below adopt
  // what the walk of the whole element list finds.
  for (VtBar3dElement *bar : bars()) {
    // The probe is a fresh element for the same series and point that is not in the chart's list.
    // It does its own search, so its result can be held against the links made during the layout.
    VtDataElement probe(chart->GetDataSource(), bar->GetSeries(), bar->GetPointIndex(), 0, 0);
    probe.LinkToStack(chart->GetSeriesList(), *chart->GetElementList());
    // (A bar adopted from below is marked stacked by its adopter.)
    if (bar->GetSeries()->IsStacked() > 0) {
      EXPECT_EQ(probe.IsStacked(), bar->IsStacked());
    }
    ASSERT_EQ(probe.GetStackedElements().GetCount(), bar->GetStackedElements().GetCount());
    VtPosition a = nullptr, b = nullptr;
    EXPECT_EQ(probe.GetStackedElements().GetFirst(&a), bar->GetStackedElements().GetFirst(&b));
  }
  // The stack's outline holds the top anchors of the last series.
  VtPath2f &outline = series(2)->GetStack()->GetTopOutline();
  // There is one vertex per point: x is the middle of the category, y the stack's total at 10
  // twips a unit, so 10 + 20 + 30 gives 600 and 5 + 7 gives 120.
  ASSERT_EQ(outline.GetCount(), 2u);
  EXPECT_EQ(VtPoint2f(outline.GetVertex(0)), VtPoint2f(0, 600));
  EXPECT_EQ(VtPoint2f(outline.GetVertex(1)), VtPoint2f(100, 120));
}

TEST_F(BarMethodTest, AFloatingBarNeedsBothCells) {
  chart_over({{"10", "30"}, {"20", ""}, {"40", "25"}}, kBar2d);
  // The style is set on the series, but the method in use does not follow until the chart type
  // changes. The 2D chart then answers with id 28, which reads both columns for this one series.
  series(0)->SetSeriesStyle(27);
  chart->SetChartType(kBar3d);  // the methods are made anew
  chart->SetChartType(kBar2d);
  // Changing the type gave the axes other painters, so the hand-made layout must be put back
  // before the boxes are read.
  lay_axes(false);
  ASSERT_EQ(series(0)->GetMethod()->GetMethodId(), 28);
  plot->SetClusterGap(0);
  layout();
  ASSERT_EQ(bars().size(), 2u) << "the second point has no second cell";
  EXPECT_FLOAT_EQ(bar_of(0, 0)->GetBox().min.y, 100);
  EXPECT_FLOAT_EQ(bar_of(0, 0)->GetBox().max.y, 300);
  EXPECT_FLOAT_EQ(bar_of(0, 2)->GetBox().min.y, 250) << "a pair high to low is one box";
  EXPECT_FLOAT_EQ(bar_of(0, 2)->GetBox().max.y, 400);
  EXPECT_EQ(bar_of(0, 0)->GetValueCount(), 2);
}

// The first column is the start and the second the duration, whose sign is dropped: 20 with -5
// runs from 200 to 250, just as 20 with 5 would.
TEST_F(BarMethodTest, GanttBarsRunForwardByTheirDuration) {
  chart_over({{"10", "5"}, {"20", "-5"}, {"30", ""}}, kGantt2d);
  // chart_over leaves the values running up y. This second call turns the axes, so starts and
  // durations are read along x and categories along y.
  lay_axes(true);
  plot->SetClusterGap(0);
  layout();
  ASSERT_EQ(bars().size(), 2u) << "a start without a duration makes no bar";
  const struct {
    int point;
    float low, high;
  } cases[] = {{0, 100, 150}, {1, 200, 250}};
  for (const auto &c : cases) {
    const VtBox3f &box = bar_of(0, c.point)->GetBox();
    EXPECT_FLOAT_EQ(box.min.x, c.low) << c.point;
    EXPECT_FLOAT_EQ(box.max.x, c.high) << c.point;
    EXPECT_FLOAT_EQ(box.min.y, 100.0f * c.point - 50) << "across the category";
    EXPECT_NE(bar_of(0, c.point)->IsHorizontal(), 0);
  }
}

// The first series holds 10 and -20, the second 30 and 5. The lowest value comes from one and the
// highest from the other, so both series have to widen the same range.
TEST_F(BarMethodTest, TheScalePassFeedsEachBarsEnds) {
  chart_over({{"10", "30"}, {"-20", "5"}}, kBar2d);
  VtRef<VtScaleInterval> interval;
  interval.Adopt(vt_new<VtScaleInterval>());
  // A new interval takes the place of the fixed 0 to 100, which would otherwise hide what the
  // series add.
  plot->GetYAxis()->GetPainter()->SetInterval(interval.Get());
  chart->GetSeriesList();
  for (int k = 0; k < 2; k++)
    ASSERT_EQ(series(k)->AddToAxisRanges(plot, chart->GetDataSource()), VT_OK);
  EXPECT_EQ(plot->GetYAxis()->GetMinimum(), -20);
  EXPECT_EQ(plot->GetYAxis()->GetMaximum(), 30);
}

TEST_F(BarMethodTest, HorizontalBarsLieAlongTheValueAxis) {
  chart_over({{"10"}, {"20"}}, kBarHorz2d);
  lay_axes(true);
  plot->SetClusterGap(0);
  layout();
  const VtBox3f &box = bar_of(0, 1)->GetBox();
  EXPECT_FLOAT_EQ(box.min.x, 0);
  EXPECT_FLOAT_EQ(box.max.x, 200);
  EXPECT_FLOAT_EQ(box.min.y, 50);
  EXPECT_FLOAT_EQ(box.max.y, 150);
  // The top point of a horizontal bar is the middle of its value end: x = 200, and y = 100 halfway
  // between 50 and 150.
  VtPoint2f top;
  ASSERT_TRUE(bar_of(0, 1)->GetTopPoint(1, &top));
  EXPECT_EQ(top, VtPoint2f(200, 100));
}

// The shape is read from the series when the element is made, so one method can return either
// class. Only four sides together with a taper of exactly 1 give a plain box; a taper of 0.5, or 0
// or 6 sides, gives a wedge.
TEST_F(BarMethodTest, ThreeDMethodsMakeBoxesOrWedgesByTheBarShape) {
  chart_over({{"10"}}, kBar3d);
  const VtBox3f box(VtPoint3f(0, 0, 0), VtPoint3f(100, 400, 50));
  const struct {
    int sides;
    float taper;
    bool wedge;
  } cases[] = {{4, 1, false}, {4, 0.5f, true}, {0, 1, true}, {6, 1, true}};
  for (const auto &c : cases) {
    series(0)->SetBarSides(c.sides);
    series(0)->SetBarTaper(c.taper);
    VtRef<VtDataElement> element;
    // This element is made directly from a given box and never enters the chart's list, so the
    // reference here has to release it.
    element.Adopt(
        method(0)->CreateElement(chart->GetDataSource(), series(0), 0, 0, 0, box, 0, 0, 0));
    ASSERT_NE(element.Get(), nullptr);
    EXPECT_EQ(dynamic_cast<VtWedge3dElement *>(element.Get()) != nullptr, c.wedge) << c.sides;
  }
}

TEST_F(BarMethodTest, ThePlotPainterDrawsTheBarsWithTheirFill) {
  chart_over({{"10", "20"}, {"30", "40"}}, kBar2d);
  const VtColor red(255, 0, 0), blue(0, 0, 255);
  series(0)->SetBrush(VtBrush::Solid(red));
  series(1)->SetBrush(VtBrush::Solid(blue));
  layout();
  // Whatever the layout recorded is dropped, so the counts below cover DrawElements alone.
  log.calls.clear();
  plot->GetPainter()->DrawElements(driver, rect(0, 0, 1000, 1000), plot, chart.Get());
  int redBars = 0, blueBars = 0;
  for (const DeviceCallLog &c : log.calls) {
    // Clip and pop records paint nothing and are left out of the fill counts.
    if (c.kind == "clip" || c.kind == "pop") continue;
    redBars += c.brush.IsSame(VtBrush::Solid(red)) ? 1 : 0;
    blueBars += c.brush.IsSame(VtBrush::Solid(blue)) ? 1 : 0;
  }
  // Two points per series and one filled call per bar make exactly two; a second call with the
  // same brush would break the count.
  EXPECT_EQ(redBars, 2);
  EXPECT_EQ(blueBars, 2);
  EXPECT_EQ(log.count("clip"), 4) << "each 2D bar clipped to the axes";
}

TEST_F(BarMethodTest, TheTwoDSymbolIsTheFilledRectangle) {
  chart_over({{"10"}}, kBar2d);
  const VtColor green(0, 128, 0);
  series(0)->SetBrush(VtBrush::Solid(green));
  method(0)->DrawSymbol(&log, series(0), rect(0, 0, 100, 50));
  // The size is asserted first because the lines below read the first call.
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].kind, "rect");
  EXPECT_TRUE(log.calls[0].brush.IsSame(VtBrush::Solid(green)));
  EXPECT_TRUE(log.calls[0].pen.IsSame(series(0)->GetPointPen(-1)));
}

}  // namespace
}  // namespace vt_test
