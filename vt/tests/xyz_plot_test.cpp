// The 3D scatter and XYZ painters over a real data grid: value axes, the
// box by the ratios or by the data's ranges, data mapped along each
// axis's direction, and the XYZ axes meeting at a crossing point kept
// inside the box.
#include "vt/plot/xyz_plot.h"

#include <gtest/gtest.h>

#include <string>

#include "vt/chart/axis.h"
#include "vt/chart/axis_painter.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/value_axis.h"
#include "vt/tests/point_chart_fixture.h"

namespace vt_test {
namespace {

// Numbers for SetChartType: the first test checks that 25 gives a VtScatter3dPlot painter and 26 a
// VtXYZ3dPlot.
constexpr int kScatterType3d = 25;
constexpr int kXYZType3d = 26;

// model_box and fitted_box go through scatter(), so a test needs the 3D scatter type in place
// before it calls them.
class XYZPlotTest : public PointChartTest {
 protected:
  // One point a row, as x, y and z. The columns span different ranges (1 to 9, 10 to 80, 5 to 45),
  // so values mapped along the wrong axis give different results.
  void points(int type) {
    make_chart({{"1", "10", "5"}, {"4", "80", "20"}, {"9", "35", "45"}}, type);
  }
  VtScatter3dPlot *scatter() const { return painter<VtScatter3dPlot>(); }
  static void fix(VtAxis *axis, double low, double high) {
    axis->SetFixedScale(1);
    axis->SetFixedMinimum(low);
    axis->SetFixedMaximum(high);
  }
  VtRect2f content() const { return VtRect2f(VtPoint2f(0, 0), VtPoint2f(8000, 6000)); }
  // The box in model units from the painter's set-up.
  VtBox3f model_box() {
    VtBox3f out;
    // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and this function
    // must return a box.
    EXPECT_EQ(scatter()->LayoutBox(driver, content(), chart.Get(), plot, 0, out, &out, 0), VT_OK);
    return out;
  }
  // The fitted box of the painter's fit of its set-up box, no insets.
  VtBox3f fitted_box() {
    const VtBox3f available = model_box();
    VtBox3f box;
    VtBox3f out;
    // The model box goes in last, as the space to fit; of the two boxes that come back, only the
    // first is used.
    scatter()->FitBox(driver, content(), plot, VtBox3f(), &box, &out, available);
    return box;
  }
};

TEST_F(XYZPlotTest, EachTypeGetsValueAxes) {
  points(kScatterType3d);
  // Type, class, the class of the X, Y and Z axes' painters, a second Y
  // axis painter.
  const struct {
    int type;
    const char *name;
    const VtClassInfo *axes;
    bool secondY;
  } cases[] = {{kScatterType3d, "VtScatter3dPlot", &VtValueAxis::classInfo, true},
               {kXYZType3d, "VtXYZ3dPlot", &VtXYZAxis::classInfo, false}};
  for (const auto &c : cases) {
    // The same chart changes type, so the second case also checks that the second Y axis has lost
    // the painter the scatter type gave it.
    chart->SetChartType(c.type);
    ASSERT_STREQ(plot->GetPainter()->GetClassName(), c.name);
    EXPECT_TRUE(plot->GetPainter()->Is3D());
    draw();
    for (VtAxis *axis : {plot->GetXAxis(), plot->GetYAxis(), plot->GetZAxis()}) {
      ASSERT_NE(axis->GetPainter(), nullptr) << c.type;
      EXPECT_TRUE(axis->GetPainter()->IsA(c.axes)) << c.type << " axis " << axis->GetId();
      EXPECT_NE(axis->IsValueScale(), 0);
    }
    EXPECT_EQ(plot->GetSecondYAxis()->GetPainter() != nullptr, c.secondY) << c.type;
    // Clips must balance: one left on the stack would go on cutting off later drawing.
    EXPECT_EQ(log.count("clip"), log.count("pop")) << c.type;
  }
}

TEST_F(XYZPlotTest, WithoutEqualScalingTheBoxKeepsTheRatios) {
  // Width ratio, depth ratio, data; the box.
  const struct {
    float width, depth;
    bool otherData;
    VtPoint3f size;
  } cases[] = {{1.75f, 1.75f, false, {1.75f, 1, 1.75f}},
               {1.75f, 1.75f, true, {1.75f, 1, 1.75f}},
               {1, 0.5f, false, {1, 1, 0.5f}}};
  for (const auto &c : cases) {
    if (c.otherData) {
      // X now spans 400 and Y only 1, yet the expected box is that of the first case: the data's
      // ranges must not affect it.
      make_chart({{"-100", "1", "0.5"}, {"300", "2", "7"}}, kScatterType3d);
    } else {
      points(kScatterType3d);
    }
    plot->SetWidthRatio(c.width);
    plot->SetDepthRatio(c.depth);
    draw();
    const VtBox3f box = model_box();
    // Direction 2 means that the Z axis runs along the box's z; otherwise X and Z trade places.
    // For the last case the depth of 0.5 is then looked for in box.max.x instead of box.max.z.
    const float z = plot->GetZAxis()->GetDirection() == 2 ? box.max.z : box.max.x;
    const float x = plot->GetZAxis()->GetDirection() == 2 ? box.max.x : box.max.z;
    EXPECT_FLOAT_EQ(x, c.size.x);
    EXPECT_FLOAT_EQ(box.max.y, c.size.y);
    EXPECT_FLOAT_EQ(z, c.size.z);
    // Each case builds a new chart and grid, so no ratio or scale carries over from the one
    // before.
    chart.Reset();
    grid.Reset();
  }
}

TEST_F(XYZPlotTest, EqualScalingGivesTheLargestRangeTheFullSide) {
  points(kScatterType3d);
  // The ranges are 10, 100 and 50. Divided by the largest, they give sides of 0.1, 1 and 0.5.
  fix(plot->GetXAxis(), 0, 10);
  fix(plot->GetYAxis(), 0, 100);
  fix(plot->GetZAxis(), 0, 50);
  plot->SetScatterOption(1);
  // Going to the other type and back puts a new painter in place after the scales and the scatter
  // option have been set.
  chart->SetChartType(kXYZType3d);
  chart->SetChartType(kScatterType3d);
  draw();
  ASSERT_NE(scatter()->UsesEqualScaling(plot), 0);
  // Confirms that the fixed Z scale survived both type changes; the 0.5 expected below rests on
  // it.
  ASSERT_DOUBLE_EQ(plot->GetZAxis()->GetMaximum(), 50);
  // 0.1 x 1 x 0.5, fitted whole into the rectangle.
  const VtBox3f box = fitted_box();
  const VtPoint3f size = box.max - box.min;
  // Guards the divisions below. Only proportions are compared, because the fit scales the box to
  // the rectangle.
  ASSERT_GT(size.y, 0);
  const bool zAlongZ = plot->GetZAxis()->GetDirection() == 2;
  EXPECT_NEAR((zAlongZ ? size.x : size.z) / size.y, 0.1, 0.01);
  EXPECT_NEAR((zAlongZ ? size.z : size.x) / size.y, 0.5, 0.01);
}

TEST_F(XYZPlotTest, DataGoIntoTheComponentOfEachAxissDirection) {
  points(kScatterType3d);
  for (const float rotation : {120.0f, 30.0f}) {
    // Directions are read again after each draw, so the check holds whichever way the axes run at
    // this rotation.
    chart->SetRotation(rotation);
    draw();
    // Starting at -1 keeps a component that DataToPoint left unwritten from passing as a position
    // of 0.
    VtPoint3f p(-1, -1, -1);
    ASSERT_EQ(scatter()->DataToPoint(plot, 4, 80, 20, &p), VT_OK);
    const double data[3] = {4, 80, 20};
    const VtAxis *axes[3] = {plot->GetXAxis(), plot->GetYAxis(), plot->GetZAxis()};
    for (int i = 0; i < 3; i++) {
      const int d = axes[i]->GetDirection();
      // The direction picks the component: 0 is x, 1 is y and 2 is z. With the Z axis in direction
      // 0, its value 20 must show up in p.x.
      EXPECT_FLOAT_EQ(d == 0   ? p.x
                      : d == 1 ? p.y
                               : p.z,
                      axes[i]->PointToPosition(&data[i]))
          << rotation << " axis " << i;
    }
  }
}

TEST_F(XYZPlotTest, XYZAxesMeetAtACrossingKeptInsideTheBox) {
  points(kXYZType3d);
  fix(plot->GetXAxis(), 0, 50);
  fix(plot->GetYAxis(), 0, 100);
  fix(plot->GetZAxis(), 0, 50);
  chart->SetChartType(kScatterType3d);
  chart->SetChartType(kXYZType3d);
  // Crossing values: beyond the X range, inside Y, below Z.
  const double crossesAt[3] = {1000, 20, -7};
  VtAxis *axes[3] = {plot->GetXAxis(), plot->GetYAxis(), plot->GetZAxis()};
  for (int i = 0; i < 3; i++) {
    axes[i]->SetCrossesSet(1);
    axes[i]->SetCrossesAt(crossesAt[i]);
  }
  draw();
  auto *xyz = painter<VtXYZ3dPlot>();
  const VtPoint3f crossing = xyz->GetCrossing();
  // The crossing values after clamping to the fixed scales: 1000 comes down to the X maximum 50,
  // 20 already lies within 0 to 100, and -7 comes up to the Z minimum 0.
  const double at[3] = {50, 20, 0};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(axes[i]->GetCrossAxis(), nullptr) << "no partner axis";
    const int d = axes[i]->GetDirection();
    // The crossing is a position in the box, not a data value, so the expected value goes through
    // the axis's own mapping before the two are compared.
    EXPECT_NEAR(d == 0   ? crossing.x
                : d == 1 ? crossing.y
                         : crossing.z,
                axes[i]->PointToPosition(&at[i]), 0.5)
        << i;
  }
  // A new axis set-up starts the crossing at the origin again.
  xyz->ConfigurePlot(plot);
  EXPECT_FLOAT_EQ(xyz->GetCrossing().x, 0);
  EXPECT_FLOAT_EQ(xyz->GetCrossing().y, 0);
}

TEST_F(XYZPlotTest, XYZKeepsNoRoomForWallsButDrawsTheBaseBelowTheBox) {
  points(kXYZType3d);
  plot->SetBaseHeight(360);
  plot->SetWallWidth(0);
  draw();
  auto *xyz = painter<VtXYZ3dPlot>();
  EXPECT_FALSE(xyz->HasWalls());
  const VtBox3f room = xyz->GetThicknessBox(plot);
  // The base height of 360 set above adds nothing to the room kept around the box.
  EXPECT_EQ(room.min.y, 0);
  EXPECT_EQ(room.max.z, 0);
  const VtBox3f box = xyz->GetPlotBox();
  const VtBox3f base = xyz->GetFrameBox();
  // The base hangs under the box: its top is the box's bottom and it reaches 360 further down.
  EXPECT_NEAR(base.min.y, box.min.y - 360, 0.5);
  EXPECT_NEAR(base.max.y, box.min.y, 0.5);
  EXPECT_NEAR(base.max.z, box.max.z, 0.5) << "walls without thickness";
}

TEST_F(XYZPlotTest, TheLegendKeyShowsThePointsMarker) {
  for (int type : {kScatterType3d, kXYZType3d}) {
    points(type);
    // Automatic markers, as the chart type statement gives these types.
    series_of(0)->SetPointFlag(-1);
    draw();
    // The count covers a single draw: with the legend shown, the total must be these markers plus
    // one, not the sum of both draws.
    const int plotted = log.count("marker");
    EXPECT_GT(plotted, 0) << type;
    chart->GetLegend()->SetShown(-1);
    draw();
    EXPECT_EQ(log.count("marker"), plotted + 1) << type << ": one key for the one series";
    chart->GetLegend()->SetShown(0);
  }
}

}  // namespace
}  // namespace vt_test
