// The step methods over a chart of sheet cells with axes laid out by
// hand: each point a box one category wide on its base, touching boxes
// joined into one outline, stacked steps standing on the ones below, and
// the outline filled on the recording driver.
#include "vt/plot/step_method.h"

#include <gtest/gtest.h>

#include "vt/plot/line_element.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {
namespace {

constexpr int kStep3d = 6;
constexpr int kStep2d = 7;

using Ring = std::vector<VtPoint2f>;

class StepMethodTest : public BarChartTest {
 protected:
  VtPolygon3dElement *step_of(int k) { return static_cast<VtPolygon3dElement *>(element_of(k)); }
  // The outlines in the order the boxes were made (new rings are chained
  // right behind the first).
  std::vector<Ring> outlines(int k) {
    std::vector<Ring> out;
    const VtPath2f &line = step_of(k)->GetLinePath();
    for (const VtPath2f *sub = &line; sub != nullptr; sub = sub->GetNextSubPath()) {
      Ring ring;
      for (uint32_t i = 0; i < sub->GetCount(); i++) ring.push_back(sub->GetVertex(i));
      if (!ring.empty()) out.push_back(ring);
    }
    if (out.size() > 1) std::rotate(out.begin() + 1, out.end() - 1, out.end());
    return out;
  }
  float y_of(double value) { return plot->GetYAxis()->PointToPosition(&value); }
  float left(int point) { return plot->GetXAxis()->ValueToPosition(point) - 50; }
  float right(int point) { return plot->GetXAxis()->ValueToPosition(point) + 50; }
  // A box's outline as the method builds it: top left, top right, bottom
  // right, bottom left.
  Ring box(int point, float top, float bottom) {
    return {{left(point), top}, {right(point), top}, {right(point), bottom}, {left(point), bottom}};
  }
};

TEST_F(StepMethodTest, EachIdMakesItsMethod) {
  struct Case {
    int type, id;
    const char *name;
  } cases[] = {{kStep3d, 9, "VtStep3dMethod"}, {kStep2d, 10, "VtStep2dMethod"}};
  for (const Case &c : cases) {
    ASSERT_NE(method_table_get(c.type), nullptr);
    EXPECT_EQ(method_table_get(c.type)->GetDefaultMethodId(), c.id);
    VtRef<VtChartMethod> m;
    ASSERT_TRUE(make_method(&m, c.type, c.id, c.name)) << c.id;
    EXPECT_EQ(m->GetMethodId(), c.id);
    EXPECT_EQ(m->variant, 0);
    EXPECT_EQ(m->columnCount, 1);
    EXPECT_FALSE(m->GetStackFlag1() || m->GetStackFlag2());
    EXPECT_TRUE(m->IsStackable() && m->SupportsSecondAxis());
  }
  EXPECT_EQ(step_method_create(8), nullptr);
}

TEST_F(StepMethodTest, ALoneStepIsABoxOnItsBase) {
  constexpr double kEnd = 1e9;
  struct Case {
    const char *what;
    int type;
    double minimum, maximum;
    std::string value;
    double top, bottom;  // a top of kEnd: the Y axis's end position
  } cases[] = {
      {"on zero", kStep2d, 0, 100, "30", 30, 0},
      {"3D on zero", kStep3d, 0, 100, "30", 30, 0},
      {"on the minimum above zero", kStep2d, 10, 50, "30", 30, 10},
      {"negative hangs from zero", kStep2d, -50, 50, "-20", 0, -20},
      {"below the minimum held to it", kStep2d, 10, 50, "5", 10, 10},
      {"above the end held to it", kStep2d, 0, 100, "150", kEnd, 0},
      {"all below zero stands on the maximum", kStep2d, -50, -10, "-30", -10, -30},
  };
  for (const Case &c : cases) {
    chart_over({{c.value}}, c.type);
    set_axis(plot->GetYAxis(), false, c.minimum, c.maximum, 10, 1, 0);
    layout();
    const std::vector<Ring> rings = outlines(0);
    ASSERT_EQ(rings.size(), 1u) << c.what;
    // A box as high as its base is 0.1 high.
    float top = c.top == c.bottom ? y_of(c.bottom) + 0.1f : y_of(c.top);
    if (c.top == kEnd) top = plot->GetYAxis()->GetEndPosition();
    EXPECT_EQ(rings[0], box(0, top, y_of(c.bottom))) << c.what;
    // The point itself stays where the value is, held to the axis.
    EXPECT_EQ(step_of(0)->GetPointPath().GetCount(), 1u) << c.what;
  }
}

TEST_F(StepMethodTest, ABoxAsHighAsItsBaseIsATenthHigh) {
  chart_over({{"0"}}, kStep2d);
  layout();
  const Ring ring = outlines(0)[0];
  EXPECT_FLOAT_EQ(ring[0].y - ring[3].y, 0.1f);
}

TEST_F(StepMethodTest, TouchingBoxesJoinIntoOneOutline) {
  chart_over({{"20"}, {"20"}, {"40"}}, kStep2d);
  layout();
  const std::vector<Ring> rings = outlines(0);
  ASSERT_EQ(rings.size(), 1u);
  const float zero = y_of(0), twenty = y_of(20), forty = y_of(40);
  // Equal neighbours share their corners; the taller third box steps up.
  const Ring want = {{left(0), twenty}, {right(0), twenty}, {right(1), twenty},
                     {left(2), forty},  {right(2), forty},  {right(2), zero},
                     {left(2), zero},   {right(0), zero},   {left(0), zero}};
  EXPECT_EQ(rings[0], want);
  // The next series of a stack stands on the tops.
  const VtPath2f &top = series(0)->GetStack()->GetTopOutline();
  EXPECT_EQ(top.GetVertex(0), VtPoint2f(left(0), twenty));
  EXPECT_EQ(top.GetVertex(top.GetCount() - 1), VtPoint2f(right(2), forty));
}

TEST_F(StepMethodTest, AReversedXAxisStillJoinsTheBoxes) {
  chart_over({{"20"}, {"30"}}, kStep2d);
  reverse_x();
  layout();
  const std::vector<Ring> rings = outlines(0);
  ASSERT_EQ(rings.size(), 1u);
  // Built from the last point, which now lies leftmost.
  EXPECT_GT(plot->GetXAxis()->ValueToPosition(0), plot->GetXAxis()->ValueToPosition(1));
  const float zero = y_of(0), twenty = y_of(20), thirty = y_of(30);
  const Ring want = {{left(1), thirty}, {right(1), thirty}, {right(1), twenty}, {right(0), twenty},
                     {right(0), zero},  {right(1), zero},   {left(1), zero}};
  EXPECT_EQ(rings[0], want);
}

TEST_F(StepMethodTest, StackedStepsStandOnTheStepsBelow) {
  // The upper series' boxes 10..20 and 30..35 do not touch: two outlines.
  chart_over({{"10", "10"}, {"30", "5"}}, kStep2d, true);
  layout();
  ASSERT_EQ(outlines(0).size(), 1u);
  const std::vector<Ring> rings = outlines(1);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0], box(0, y_of(20), y_of(10)));
  EXPECT_EQ(rings[1], box(1, y_of(35), y_of(30)));
  EXPECT_EQ(step_of(1)->IsStacked(), -1);
}

TEST_F(StepMethodTest, GapsCountAsZeroInAStackAndStayMissingAlone) {
  struct Case {
    const char *what;
    std::vector<std::vector<std::string>> rows;
    bool stacked;
    int missing;
  } cases[] = {
      {"lone", {{"20"}, {""}}, false, -1},
      {"stacked", {{"20", "30"}, {"", "30"}}, true, 0},
  };
  for (const Case &c : cases) {
    chart_over(c.rows, kStep2d, c.stacked);
    const int lone = c.stacked ? 1 : 3;  // the plot's series pass's flags
    for (int k = 0; k < chart->GetSeriesCount(); k++) series(k)->SetLayoutFlags(lone);
    layout();
    EXPECT_EQ(step_of(0)->GetMissingFlag(), c.missing) << c.what;
    EXPECT_EQ(step_of(0)->GetPointPath().GetVertex(1).TestFlag1(), c.missing) << c.what;
    // Either way the second box stands at the running total, 0.
    EXPECT_FLOAT_EQ(step_of(0)->GetPointPath().GetVertex(1).y, y_of(0)) << c.what;
  }
}

TEST_F(StepMethodTest, AFlatStepChartFillsEachOutline) {
  chart_over({{"10", "10"}, {"30", "5"}}, kStep2d, true);
  layout();
  VtPolygon3dElement *upper = step_of(1);
  log.calls.clear();
  ASSERT_EQ(upper->BeginClip(driver, plot), VT_OK);
  upper->Draw(driver, 0);
  upper->EndClip(driver, plot);
  const std::vector<DeviceCallLog> drawn = log.of({"path"});
  ASSERT_GE(drawn.size(), 1u);
  EXPECT_NE(drawn[0].closed, 0);
  EXPECT_FALSE(drawn[0].brush.IsEmpty());
  EXPECT_EQ(drawn[0].rings.size(), 2u);
}

}  // namespace
}  // namespace vt_test
