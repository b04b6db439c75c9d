// The polar and radar plot painters over a real data grid: their axis
// painters, the plot's polar settings copied into the axes, the radius
// scale folded to start at 0, the circular backdrop and selection
// outline, the changes that lay the chart out again, and the polar
// coordinate helpers.
#include "vt/plot/polar_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/polar_axis.h"
#include "vt/chart/scale_interval.h"
#include "vt/lib/polar.h"
#include "vt/tests/painter_fixture.h"

namespace vt_test {
namespace {

constexpr int kPolar = 17;
constexpr int kRadar = 18;

class PolarPainterTest : public PainterChartTest {
 protected:
  // The ellipses drawn with the wall brush (red and blue 240).
  std::vector<DeviceCallLog> wall_ellipses() const {
    // Colour and kind are tested together because a chart may draw other ellipses too. The wall
    // counts as found only with exactly the colour that paint_wall() sets, so the two must be
    // changed together, and paint_wall() has to run before the chart is drawn.
    std::vector<DeviceCallLog> found;
    for (const DeviceCallLog &call : log.calls) {
      const VtColor &c = call.brush.background;
      if (call.kind == "ellipse" && c.GetRed() == 240 && c.GetBlue() == 240 && c.GetGreen() == 0)
        found.push_back(call);
    }
    return found;
  }
  void paint_wall() { chart->GetPlot()->SetWallBrush(VtBrush::Solid(VtColor(240, 0, 240))); }
};

TEST_F(PolarPainterTest, EachTypeGetsItsPainterAndAxisPainters) {
  make_chart(4, 2);
  // Type; painter; angle and radius axis painters.
  const struct {
    int type;
    const char *name, *angle, *radius;
  } cases[] = {{kPolar, "VtPolar2dPlot", "VtPolarAxis", "VtValuePolarAxis"},
               {kRadar, "VtRadar2dPlot", "VtRadarAxis", "VtValueRadarAxis"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    chart->SetChartType(c.type);
    EXPECT_STREQ(painter()->GetClassName(), c.name);
    EXPECT_FALSE(painter()->Is3D());
    EXPECT_EQ(painter()->GetFullScale(), 0.0f);
    VtChartPlot *plot = chart->GetPlot();
    // The radar's painters are cast to the polar classes as well, which relies on the radar axis
    // classes deriving from the polar ones. The class names checked below tell the exact types
    // apart.
    auto *angle = static_cast<VtPolarAxis *>(plot->GetXAxis()->GetPainter());
    auto *radius = static_cast<VtValuePolarAxis *>(plot->GetYAxis()->GetPainter());
    ASSERT_NE(angle, nullptr);
    ASSERT_NE(radius, nullptr);
    EXPECT_STREQ(angle->GetClassName(), c.angle);
    EXPECT_STREQ(radius->GetClassName(), c.radius);
    // Each runs over the other axis.
    EXPECT_EQ(angle->GetRadialAxis(), plot->GetYAxis());
    EXPECT_EQ(radius->GetAngleAxis(), plot->GetXAxis());
    EXPECT_EQ(angle->GetInterval()->GetKind(), VT_INTERVAL_LINEAR);
    // The radius interval follows the Y axis's scale type.
    plot->SetAxisScaleType(VT_AXIS_Y, VT_SCALE_LOG);
    // The painter is fetched again through the axis rather than through radius, so the check also
    // holds if the scale change puts a new painter there.
    EXPECT_EQ(plot->GetYAxis()->GetPainter()->GetInterval()->GetKind(), VT_INTERVAL_LOG);
    // The plot outlives the loop pass, so the linear scale is put back before the next chart type
    // is set.
    plot->SetAxisScaleType(VT_AXIS_Y, VT_SCALE_LINEAR);
    EXPECT_EQ(plot->GetSecondYAxis()->GetPainter(), nullptr);
    EXPECT_EQ(plot->GetZAxis()->GetPainter(), nullptr);
  }
}

TEST_F(PolarPainterTest, PolarRadarAndBubbleAreXYPaintersThatScaleEquallyOrNot) {
  make_chart(4, 2);
  // Chart type; its painter; whether it scales equally with the plot's
  // option set.
  const struct {
    int type;
    const char *name;
    int equal;
  } cases[] = {{16, "VtXYPlot", 1},
               {kPolar, "VtPolar2dPlot", 0},
               {kRadar, "VtRadar2dPlot", 0},
               {19, "VtBubble2dPlot", 1}};
  VtChartPlot *plot = chart->GetPlot();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    draw(c.type);
    EXPECT_STREQ(painter()->GetClassName(), c.name);
    EXPECT_TRUE(painter()->IsKindOf(&VtXYPlot::classInfo));
    // With the option on, the XY and bubble painters answer 1 while polar and radar still answer
    // 0. With it off, all four answer 0, so the option matters to the first two alone.
    plot->SetScatterOption(1);
    EXPECT_EQ(painter()->UsesEqualScaling(plot), c.equal);
    plot->SetScatterOption(0);
    EXPECT_EQ(painter()->UsesEqualScaling(plot), 0);
    // Data map to points through the axes; z stays as given.
    const double x = 20;
    const double y = 30;
    // z starts at 7, a value the mapping has no cause to produce, so finding it afterwards shows
    // that DataToPoint left it alone. x and y must equal what the axes give when asked directly.
    VtPoint3f point(0, 0, 7);
    EXPECT_EQ(painter()->DataToPoint(plot, x, y, 0, &point), VT_OK);
    EXPECT_EQ(point.z, 7.0f);
    EXPECT_EQ(point.x, plot->GetXAxis()->PointToPosition(&x));
    EXPECT_EQ(point.y, plot->GetYAxis()->PointToPosition(&y));
  }
}

TEST_F(PolarPainterTest, ThePlotsPolarSettingsGoIntoTheAxes) {
  make_chart(4, 2);
  for (int type : {kPolar, kRadar}) {
    SCOPED_TRACE(type);
    chart->SetChartType(type);
    VtChartPlot *plot = chart->GetPlot();
    VtAxis *angle = plot->GetXAxis();
    VtAxis *radius = plot->GetYAxis();
    // The defaults: the start at the top, counter-clockwise, degrees, the
    // radius axis pointing up.
    plot->SetDefaults();
    // Resets what the previous pass left on the plot: without it the radar pass would begin with
    // the 45 degree start and the clockwise direction set for the polar one.
    draw(type);
    EXPECT_EQ(angle->GetPolarStartAngle(), 90.0f);
    EXPECT_EQ(angle->GetPolarClockwise(), 0);
    EXPECT_EQ(angle->GetPolarAngleUnits(), 0);
    EXPECT_EQ(radius->GetPolarAxisAngle(), 90.0f);
    plot->SetStartAngle(45);
    plot->SetClockwise(-1);
    plot->SetAngleUnits(2);
    plot->SetRadialAxisAngle(30);
    // The new settings are read from the axes after another draw, as setting them on the plot
    // isn't expected to reach the axes by itself. The direction arrives as the -1 it was set to,
    // not turned into 1.
    draw(type);
    EXPECT_EQ(angle->GetPolarStartAngle(), 45.0f);
    EXPECT_EQ(angle->GetPolarClockwise(), -1);
    EXPECT_EQ(angle->GetPolarAngleUnits(), 2);
    EXPECT_EQ(radius->GetPolarAxisAngle(), 30.0f);
    // The angle and radius axes cross nothing.
    EXPECT_EQ(angle->GetCrossAxis(), nullptr);
    EXPECT_EQ(radius->GetCrossAxis(), nullptr);
  }
}

TEST_F(PolarPainterTest, TheRadiusScaleIsFoldedToStartAtZero) {
  make_chart(4, 2);
  chart->SetChartType(kPolar);
  VtAxis *radius = chart->GetPlot()->GetYAxis();
  // Computed minimum and maximum; folded.
  const struct {
    // A negative minimum becomes 0 and the maximum becomes the larger of the two magnitudes: -5..3
    // folds to 0..5, -2..7 to 0..7, and -4..-1 to 0..4. A scale without negative values is left as
    // it is, so 1..4 still starts at 1.
    double min, max, foldedMin, foldedMax;
  } cases[] = {{-5, 3, 0, 5}, {-2, 7, 0, 7}, {-4, -1, 0, 4}, {1, 4, 1, 4}, {0, 6, 0, 6}};
  for (const auto &c : cases) {
    radius->SetComputedMinimum(c.min);
    radius->SetComputedMaximum(c.max);
    VtPolar2dPlot::FoldRadius(radius);
    EXPECT_EQ(radius->GetMinimum(), c.foldedMin) << c.min << ".." << c.max;
    EXPECT_EQ(radius->GetMaximum(), c.foldedMax) << c.min << ".." << c.max;
  }
  // A fixed scale stays as the user set it.
  radius->SetFixedScale(-1);
  radius->SetFixedMinimum(-3);
  radius->SetFixedMaximum(2);
  VtPolar2dPlot::FoldRadius(radius);
  EXPECT_EQ(radius->GetMinimum(), -3.0);
  // A null axis is accepted; the call has no result to check beyond returning.
  VtPolar2dPlot::FoldRadius(nullptr);
}

TEST_F(PolarPainterTest, TheBackdropIsACircleOfTheRadiusAxisLength) {
  make_chart(5, 2);
  for (int type : {kPolar, kRadar}) {
    SCOPED_TRACE(type);
    chart->SetChartType(type);
    paint_wall();
    draw(type);
    EXPECT_TRUE(std::any_of(driver.opened.begin(), driver.opened.end(),
                            [](const auto &o) { return o.first == VT_TAG_PLOT_INNER; }));
    const std::vector<DeviceCallLog> walls = wall_ellipses();
    ASSERT_EQ(walls.size(), 1u);
    // A logged ellipse keeps its centre as the first point of its ring and its two radii as the
    // second.
    const VtPoint2f centre = walls[0].rings[0][0];
    const VtPoint2f radii = walls[0].rings[0][1];
    const float r = chart->GetPlot()->GetYAxis()->GetLength();
    EXPECT_GT(r, 720.0f);
    // The log holds device coordinates while the axis length is in chart units. Projecting the
    // origin and a point r to the right of it gives the expected centre and radius on the device,
    // within one unit of rounding.
    const VtPoint2f origin = driver.ProjectPoint3(VtPoint3f(0, 0, 0));
    const VtPoint2f edge = driver.ProjectPoint3(VtPoint3f(r, 0, 0));
    EXPECT_NEAR(centre.x, origin.x, 1);
    EXPECT_NEAR(centre.y, origin.y, 1);
    EXPECT_NEAR(radii.x, std::abs(edge.x - origin.x), 1);
    // Equal radii in both directions show that the chart's shape doesn't stretch the circle into
    // an oval.
    EXPECT_NEAR(radii.x, radii.y, 1);
    // The circle comes before the series.
    const auto first = std::find_if(log.calls.begin(), log.calls.end(),
                                    [](const DeviceCallLog &c) { return c.kind == "ellipse"; });
    EXPECT_EQ(first->brush.background.GetRed(), 240);
    // Every clip pushed while drawing must be popped again, or it would go on cutting what is
    // drawn afterwards.
    EXPECT_EQ(log.count("clip"), log.count("pop"));
  }
}

TEST_F(PolarPainterTest, TheSeriesTurnAboutTheCirclesCentre) {
  make_chart(5, 2);
  for (int type : {kPolar, kRadar}) {
    SCOPED_TRACE(type);
    chart->SetChartType(type);
    paint_wall();
    draw(type);
    const std::vector<DeviceCallLog> walls = wall_ellipses();
    ASSERT_EQ(walls.size(), 1u);
    const VtPoint2f centre = walls[0].rings[0][0];
    // The horizontal radius is enough, as the backdrop test already holds the two radii equal.
    const float r = walls[0].rings[0][1].x;
    // Every shape the series and axes draw lies within the circle (ticks
    // and pens reach a little past it).
    int paths = 0;
    for (const DeviceCallLog &call : log.calls) {
      if (call.kind != "path") continue;
      paths++;
      for (const auto &ring : call.rings)
        for (const VtPoint2f &p : ring)
          EXPECT_LE(std::hypot(p.x - centre.x, p.y - centre.y), r + 100) << p.x << ", " << p.y;
    }
    // Without this the distance check would pass on a chart that drew no paths at all.
    EXPECT_GT(paths, 2);
  }
}

TEST_F(PolarPainterTest, TheAxesDrawTheirLabels) {
  make_chart(4, 2);
  // Type; a label each axis draws: a category or angle, and a radius.
  const struct {
    int type;
    const char *angle, *radius;
  } cases[] = {{kRadar, "C3", "20"}, {kPolar, "90", "20"}};
  for (const auto &c : cases) {
    draw(c.type);
    std::vector<std::string> texts;
    for (const DeviceCallLog &call : log.calls)
      if (!call.text.empty()) texts.push_back(call.text);
    // The whole string must match, so a label such as "120" doesn't stand in for "20".
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.angle), texts.end()) << c.type;
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.radius), texts.end()) << c.type;
  }
}

TEST_F(PolarPainterTest, WithoutDataNoCircleIsDrawn) {
  make_chart(4, 2);
  // Taking the grid away leaves the chart without a data source. The painter then refuses in
  // CanDraw(), and a full DrawWith() must not leave even the wall circle behind.
  chart->SetDataGrid(nullptr);
  ASSERT_EQ(chart->GetDataSource(), nullptr);
  for (int type : {kPolar, kRadar}) {
    chart->SetChartType(type);
    paint_wall();
    EXPECT_FALSE(painter()->CanDraw(chart.Get()));
    log.calls.clear();
    chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds()));
    EXPECT_TRUE(wall_ellipses().empty()) << type;
  }
}

TEST_F(PolarPainterTest, TheSelectionOutlineIsTheCirclesExtremes) {
  make_chart(4, 2);
  draw(kPolar);
  const float r = chart->GetPlot()->GetYAxis()->GetLength();
  VtPath2i path;
  chart->GetPlot()->AddInnerHandles(&driver, &path);
  // The order is part of the contract: top, bottom, right, left, each at the radius axis's length
  // from the centre. The path holds whole numbers, hence the tolerance of 1.
  const VtPoint3f expected[4] = {{0, r, 0}, {0, -r, 0}, {r, 0, 0}, {-r, 0, 0}};
  ASSERT_EQ(path.GetCount(), 4u);
  for (uint32_t i = 0; i < 4; i++) {
    const VtPoint2f p = driver.ProjectPoint3(expected[i]);
    EXPECT_NEAR(path.GetPoint(i).x, p.x, 1) << i;
    EXPECT_NEAR(path.GetPoint(i).y, p.y, 1) << i;
  }
}

TEST_F(PolarPainterTest, PolarChangesLayTheChartOutAgain) {
  make_chart(3, 1);
  chart->SetChartType(kPolar);
  VtRef<VtChartPlotPainter> radar;
  // The radar painter stands alone and is never attached to a plot, so TranslateChange() has to
  // answer from the code it is given.
  radar.Adopt(vt_new<VtRadar2dPlot>());
  // Plot change code; the polar and the radar answer.
  const struct {
    // The radial axis angle is the one code on which the two part: polar answers 1, radar 0. Both
    // answer 2 for direction, start angle and angle units, and 0 for the rest.
    int code, polar, radar;
  } cases[] = {{VT_PLOT_VIEW_CHANGED, 0, 0},        {VT_PLOT_WALLS_CHANGED, 0, 0},
               {VT_PLOT_BAR_SPACING_CHANGED, 0, 0}, {VT_PLOT_CLOCKWISE_CHANGED, 2, 2},
               {VT_PLOT_START_ANGLE_CHANGED, 2, 2}, {VT_PLOT_RADIAL_ANGLE_CHANGED, 1, 0},
               {VT_PLOT_PIE_CHANGED, 0, 0},         {VT_PLOT_ANGLE_UNITS_CHANGED, 2, 2},
               {VT_PLOT_SURFACE_CHANGED, 0, 0}};
  for (const auto &c : cases) {
    EXPECT_EQ(painter()->TranslateChange(c.code), c.polar) << c.code;
    EXPECT_EQ(radar->TranslateChange(c.code), c.radar) << c.code;
  }
}

TEST_F(PolarPainterTest, OddDataDrawsAndBalancesItsClips) {
  // Categories, series, cell text.
  const struct {
    const char *name;
    int categories, series;
    CellText cell;
  } cases[] = {
      {"one category", 1, 2, tens},
      {"negative values", 4, 2, [](int r, int s) { return std::to_string(-5 * (r + 1) + 3 * s); }},
      {"empty cells", 3, 2, [](int, int) { return std::string(); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    make_chart(c.categories, c.series, c.cell);
    for (int type : {kPolar, kRadar}) {
      draw(type);
      EXPECT_EQ(log.count("clip"), log.count("pop")) << type;
      EXPECT_GE(chart->GetPlot()->GetYAxis()->GetMinimum(), 0.0) << type;
    }
  }
}

TEST_F(PolarPainterTest, HiddenAxesLeaveTheCircle) {
  make_chart(4, 2);
  for (int type : {kPolar, kRadar}) {
    chart->SetChartType(type);
    paint_wall();
    VtChartPlot *plot = chart->GetPlot();
    // Hiding both axes removes their labels but not the backdrop: one wall ellipse must remain,
    // and no text call may appear.
    plot->GetXAxis()->SetHidden(-1);
    plot->GetYAxis()->SetHidden(-1);
    draw(type);
    EXPECT_EQ(wall_ellipses().size(), 1u) << type;
    for (const DeviceCallLog &call : log.calls) EXPECT_NE(call.kind, "text") << type;
  }
}

// The result lies from 0 up to but not including 360: -30 becomes 330, 725 loses two turns and
// becomes 5, and 360 itself becomes 0. The angle is changed in place and its own address returned.
TEST(PolarCoordinates, AnglesWrapIntoOneTurn) {
  const struct {
    float in, out;
  } cases[] = {{-30, 330}, {720, 0}, {360, 0}, {0, 0}, {359.5f, 359.5f}, {-720, 0}, {725, 5}};
  for (const auto &c : cases) {
    float angle = c.in;
    EXPECT_EQ(vt_wrap_angle(&angle), &angle);
    EXPECT_FLOAT_EQ(angle, c.out) << c.in;
  }
}

TEST(PolarCoordinates, ThePointFormKeepsZ) {
  // Angle, radius; x and y.
  const struct {
    float angle, radius, x, y;
  } cases[] = {{0, 10, 10, 0}, {90, 10, 0, 10}, {180, 4, -4, 0}, {-90, 3, 0, -3}, {45, 0, 0, 0}};
  for (const auto &c : cases) {
    VtPoint3f p(c.angle, c.radius, 7);
    // Source and target are the same point here, so the conversion must read both angle and radius
    // before it writes x. Writing x first would spoil the angle that y still needs.
    EXPECT_EQ(vt_polar_to_point3(p, &p), &p);
    EXPECT_NEAR(p.x, c.x, 1e-4) << c.angle;
    EXPECT_NEAR(p.y, c.y, 1e-4) << c.angle;
    EXPECT_EQ(p.z, 7.0f) << c.angle;
  }
}

}  // namespace
}  // namespace vt_test
