// The X-labelled plot painters over a real data grid, through a
// recording render driver with fixed text metrics: which painter each
// chart type gets, the 3D box by the division counts, the fit with and
// without base and walls, what the backdrop draws, and that clips
// balance for every type.
#include "vt/plot/xlabel_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/display_driver.h"
#include "vt/plot/method_set.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/tests/painter_fixture.h"

namespace vt_test {
namespace {

class XLabelPainterTest : public PainterChartTest {
 protected:
  VtXLabeled3dPlot *painter3d() const {
    return static_cast<VtXLabeled3dPlot *>(
        vt_cast_check(chart->GetPlot()->GetPainter(), &VtXLabeled3dPlot::classInfo));
  }
  // The 3D box in model units, from the painter's own layout step.
  VtBox3f model_box() {
    VtBox3f out;
    VtChartPlot *plot = chart->GetPlot();
    EXPECT_EQ(painter3d()->LayoutBox(driver, plot->GetContentRect(driver), chart.Get(), plot, 0,
                                     out, &out, 0),
              VT_OK);
    return out;
  }
};

TEST_F(XLabelPainterTest, EachTypeOfTheFamilyGetsItsPainterClass) {
  make_chart(3, 2);
  const struct {
    int type;
    const char *name;
    bool is3d;
  } cases[] = {
      {0, "VtBar3dPlot", true},    {1, "VtBar2dPlot", false},      {2, "VtLine3dPlot", true},
      {3, "VtLine2dPlot", false},  {4, "VtArea3dPlot", true},      {5, "VtArea2dPlot", false},
      {6, "VtStep3dPlot", true},   {7, "VtStep2dPlot", false},     {8, "VtCombo3dPlot", true},
      {9, "VtCombo2dPlot", false}, {12, "VtZClustBar3dPlot", true}};
  for (const auto &c : cases) {
    chart->SetChartType(c.type);
    const VtChartPlotPainter *painter = chart->GetPlot()->GetPainter();
    ASSERT_NE(painter, nullptr) << c.type;
    EXPECT_STREQ(painter->GetClassName(), c.name);
    EXPECT_EQ(painter->Is3D(), c.is3d) << c.type;
    EXPECT_EQ(painter->Get3dBox() != nullptr, c.is3d) << c.type;
  }
  // The abstract classes make nothing; other types are not this family's.
  EXPECT_EQ(FindClassInfo("VtXLabeled2dPlot")->factory, nullptr);
  EXPECT_EQ(FindClassInfo("VtXLabeled3dPlot")->factory, nullptr);
  for (int type : {-1, 10, 11, 13, 16, 19, 23, 26, kVtChartTypeCount})
    EXPECT_EQ(VtXLabeled2dPlot::CreateForType(type), nullptr) << type;
}

TEST_F(XLabelPainterTest, TheLargerDivisionCountTakesTheFullRatio) {
  // Categories and series; the view's rotation (at 30 degrees the X axis
  // runs along z, so width and depth change components); the box's x and
  // z extents.
  const struct {
    int categories, series;
    float rotation, x, z;
  } cases[] = {{4, 4, 120, 1.75f, 1.75f},
               {1, 4, 120, 0.4375f, 1.75f},
               {4, 1, 120, 1.75f, 0.4375f},
               {1, 4, 30, 1.75f, 0.4375f}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.categories) + " x " + std::to_string(c.series) + " at " +
                 std::to_string(c.rotation));
    make_chart(c.categories, c.series);
    chart->SetRotation(c.rotation);
    draw(0);
    ASSERT_EQ(chart->GetPlot()->GetXAxis()->GetMajorDivisions(), c.categories);
    ASSERT_EQ(chart->GetPlot()->GetZAxis()->GetMajorDivisions(), c.series);
    const VtBox3f box = model_box();
    EXPECT_FLOAT_EQ(box.min.x, 0.0f);
    EXPECT_FLOAT_EQ(box.max.x, c.x);
    EXPECT_FLOAT_EQ(box.max.y, 1.0f);
    EXPECT_FLOAT_EQ(box.max.z, c.z);
    chart.Reset();
    grid.Reset();
  }
}

TEST_F(XLabelPainterTest, OnlyTheValueAxesIncludeZero) {
  make_chart(4, 2);
  for (int type : {1, 0, 12}) {
    draw(type);
    VtChartPlot *plot = chart->GetPlot();
    EXPECT_EQ(plot->GetYAxis()->GetIncludeZero(), -1) << type;
    EXPECT_EQ(plot->GetSecondYAxis()->GetIncludeZero(), -1) << type;
    EXPECT_EQ(plot->GetXAxis()->GetIncludeZero(), 0) << type;
    EXPECT_EQ(plot->GetZAxis()->GetIncludeZero(), 0) << type;
    // Values from 10 up: the automatic scale still starts at zero.
    EXPECT_EQ(plot->GetYAxis()->GetMinimum(), 0.0) << type;
  }
}

TEST_F(XLabelPainterTest, AFlatPlotStandsItsAxesOnThePlotBox) {
  make_chart(4, 2);
  draw(1);
  const VtChartPlotPainter *painter = chart->GetPlot()->GetPainter();
  const VtBox3f box = painter->GetPlotBox();
  const VtBox3f frame = painter->GetFrameBox();
  EXPECT_FLOAT_EQ(frame.max.x, box.max.x) << "the second Y axis runs along the right edge";
  EXPECT_FLOAT_EQ(frame.min.y, box.min.y);
  EXPECT_GT(box.max.x - box.min.x, 1440.0f);
}

TEST_F(XLabelPainterTest, TheFrameIsTheBoxGrownByTheBaseAndWalls) {
  make_chart(4, 2);
  chart->SetChartType(0);
  VtChartPlot *plot = chart->GetPlot();
  plot->SetBaseHeight(300);
  plot->SetWallWidth(200);
  draw(0);
  VtXLabeled3dPlot *painter = painter3d();
  const VtBox3f box = painter->GetPlotBox();
  const VtBox3f frame = painter->GetFrameBox();
  // The frame is the base slab: from under the base up to the floor.
  EXPECT_NEAR(frame.min.y, box.min.y - 300, 0.5);
  EXPECT_NEAR(frame.max.y, box.min.y, 0.5);
  EXPECT_NEAR(frame.max.x, box.max.x + 200, 0.5);
  EXPECT_NEAR(frame.max.z, box.max.z + 200, 0.5);
  EXPECT_NEAR(frame.min.x, box.min.x, 0.5);
  const VtBox3f *box3d = painter->Get3dBox();
  EXPECT_NEAR(box3d->max.y, box.max.y, 0.5);
  EXPECT_NEAR(box3d->min.y, box.min.y - 300, 0.5);
  // An oblique view puts the side wall on the low x side.
  plot->SetDisplayOption(1);
  draw(0);
  const VtBox3f oblique = painter3d()->GetFrameBox();
  const VtBox3f obliqueBox = painter3d()->GetPlotBox();
  EXPECT_NEAR(oblique.min.x, obliqueBox.min.x - 200, 0.5);
  EXPECT_NEAR(oblique.max.x, obliqueBox.max.x, 0.5);
}

TEST_F(XLabelPainterTest, ATinyPlotIsFittedAgainWithoutBaseAndWalls) {
  make_chart(4, 2);
  draw(0);
  VtChartPlot *plot = chart->GetPlot();
  plot->SetBaseHeight(360);
  plot->SetWallWidth(360);
  VtXLabeled3dPlot *painter = painter3d();
  // rectangle side in twips; walls and base kept.
  const struct {
    float side;
    int kept;
  } cases[] = {{6000, -1}, {900, 0}};
  for (const auto &c : cases) {
    const VtRect2f content(VtPoint2f(0, 0), VtPoint2f(c.side, c.side));
    VtBox3f available;
    ASSERT_EQ(painter->LayoutBox(driver, content, chart.Get(), plot, 0, available, &available, 0),
              VT_OK);
    VtBox3f box;
    VtBox3f out;
    EXPECT_EQ(painter->FitBox(driver, content, plot, VtBox3f(), &box, &out, available), c.kept)
        << c.side;
    const VtBox3f frame = painter->GetFrameBox();
    const float grown = c.kept != 0 ? 360.0f : 0.0f;
    EXPECT_NEAR(frame.min.y, box.min.y - grown, 0.5) << c.side;
    EXPECT_NEAR(frame.max.z, box.max.z + grown, 0.5) << c.side;
    EXPECT_NEAR(out.max.x, box.max.x + grown, 0.5) << c.side;
  }
}

// The plot's selection handles: in 3D six projected corners of the box
// from the base slab's bottom to the walls' top ('-' the low side, '+'
// the high side of x, y and z), the last two by the view; in 2D the Y
// axis's outline.
TEST_F(XLabelPainterTest, TheInnerHandlesAreCornersOfTheSlabAndWalls) {
  make_chart(4, 2);
  draw(0);
  VtChartPlot *plot = chart->GetPlot();
  plot->SetBaseHeight(300);
  plot->SetWallWidth(200);
  const struct {
    int option;
    const char *corners[6];
  } cases[] = {{0, {"---", "+--", "+++", "-++", "--+", "++-"}},
               {2, {"---", "+--", "+++", "-++", "--+", "++-"}},
               {1, {"---", "+--", "+++", "-++", "-+-", "+-+"}}};
  for (const auto &c : cases) {
    plot->SetDisplayOption(c.option);
    draw(0);
    VtPath2i path;
    plot->AddInnerHandles(&driver, &path);
    ASSERT_EQ(path.GetCount(), 6u) << c.option;
    const VtBox3f w = painter3d()->GetFrameBox();
    const float top = painter3d()->GetPlotBox().max.y;
    // The slab lies under the floor, the walls reach the box's top.
    ASSERT_LT(w.min.y, top);
    for (uint32_t i = 0; i < 6; i++) {
      const char *k = c.corners[i];
      const VtPoint3f corner(k[0] == '+' ? w.max.x : w.min.x, k[1] == '+' ? top : w.min.y,
                             k[2] == '+' ? w.max.z : w.min.z);
      const VtPoint2f want = driver.ProjectPoint3(corner);
      EXPECT_NEAR(path.GetPoint(i).x, want.x, 1) << c.option << " " << k;
      EXPECT_NEAR(path.GetPoint(i).y, want.y, 1) << c.option << " " << k;
    }
  }
  draw(1);
  VtPath2i flat;
  plot->AddInnerHandles(&driver, &flat);
  EXPECT_GT(flat.GetCount(), 0u);
}

TEST_F(XLabelPainterTest, TheBackdropIsThePlotsInnerArea) {
  make_chart(4, 2);
  // Colours no series takes: shading scales red and blue alike.
  VtBrush wall = VtBrush::Solid(VtColor(240, 0, 240));
  chart->SetChartType(1);
  chart->GetPlot()->SetWallBrush(wall);
  draw(1);
  VtChartPlot *plot = chart->GetPlot();
  const VtChartItemSelection *inner = nullptr;
  for (const auto &opened : driver.opened)
    if (opened.first == VT_TAG_PLOT_INNER) inner = opened.second;
  EXPECT_NE(inner, nullptr) << "the plot's inner area opens its tag";
  // The flat plot box filled with the wall brush.
  bool filled = false;
  for (const DeviceCallLog &call : log.calls)
    filled =
        filled || (call.kind == "rect" && call.brush.background.GetRed() == 240 &&
                   call.brush.background.GetBlue() == 240 && call.brush.background.GetGreen() == 0);
  EXPECT_TRUE(filled);
  // 3D: the base slab and the walls are drawn as faces of the walls' and
  // the base's brushes.
  plot->SetBaseBrush(VtBrush::Solid(VtColor(0, 240, 240)));
  draw(0);
  int wallFaces = 0;
  int baseFaces = 0;
  for (const DeviceCallLog &call : log.calls) {
    if (call.kind != "path") continue;
    const VtColor &c = call.brush.background;
    wallFaces += c.GetRed() > 0 && c.GetRed() == c.GetBlue() && c.GetGreen() == 0 ? 1 : 0;
    baseFaces += c.GetGreen() > 0 && c.GetGreen() == c.GetBlue() && c.GetRed() == 0 ? 1 : 0;
  }
  EXPECT_GT(wallFaces, 0);
  EXPECT_GT(baseFaces, 0);
}

// A 3D bar painter drawing as the surface chart's painter does.
class SurfaceLikePlot : public VtBar3dPlot {
 public:
  bool DrawsSurface() const override { return surface; }
  bool surface = false;
};

// The base slab and walls of a surface chart follow its base contour
// flag and whether its plot shows the axes; other charts always draw
// both.
TEST_F(XLabelPainterTest, ASurfaceDrawsItsBaseWithTheContourAndWallsWithTheAxes) {
  const struct {
    bool surface;
    int elementFlags, axesShown;
    bool base, walls;
  } cases[] = {{false, 0x0F, -1, true, true}, {false, 0x00, 0, true, true},
               {true, 0x0F, -1, true, true},  {true, 0x0B, -1, false, true},
               {true, 0x0F, 0, true, false},  {true, 0x00, 0, false, false}};
  for (const auto &c : cases) {
    // A new chart: its first drawing lays it out with the painter.
    make_chart(4, 2);
    chart->SetChartType(0);
    VtChartPlot *plot = chart->GetPlot();
    plot->SetWallBrush(VtBrush::Solid(VtColor(240, 0, 240)));
    plot->SetBaseBrush(VtBrush::Solid(VtColor(0, 240, 240)));
    VtRef<SurfaceLikePlot> painter;
    painter.Adopt(vt_new<SurfaceLikePlot>());
    painter->surface = c.surface;
    plot->SetPainter(chart.Get(), painter.Get());
    plot->GetSurfaceDesc().SetElementFlags(c.elementFlags);
    plot->SetSurfaceAxesShown(c.axesShown);
    log.calls.clear();
    ASSERT_EQ(chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds())), VT_OK);
    int wallFaces = 0, baseFaces = 0;
    for (const DeviceCallLog &call : log.calls) {
      if (call.kind != "path") continue;
      const VtColor &k = call.brush.background;
      wallFaces += k.GetRed() > 0 && k.GetRed() == k.GetBlue() && k.GetGreen() == 0 ? 1 : 0;
      baseFaces += k.GetGreen() > 0 && k.GetGreen() == k.GetBlue() && k.GetRed() == 0 ? 1 : 0;
    }
    EXPECT_EQ(baseFaces > 0, c.base) << c.surface << " " << c.elementFlags << " " << c.axesShown;
    EXPECT_EQ(wallFaces > 0, c.walls) << c.surface << " " << c.elementFlags << " " << c.axesShown;
  }
}

TEST_F(XLabelPainterTest, EveryTypeBalancesItsClips) {
  make_chart(4, 3);
  for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
    draw(type);
    EXPECT_GT(log.calls.size(), 10u) << type;
    EXPECT_EQ(log.count("clip"), log.count("pop")) << type;
  }
}

// Every 3D type draws its value axis's numbers and its categories'
// names as texts, as the flat types do: the texts stand in the chart's
// element list and must not be lost in its sorted drawing.
TEST_F(XLabelPainterTest, ThreeDimensionalTypesDrawTheirAxisTexts) {
  make_chart(3, 2);
  for (int type : {0, 2, 4, 6, 8, 12}) {
    draw(type);
    const std::vector<std::string> texts = log.texts();
    for (const char *want : {"0", "20", "40", "C1", "C3"}) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << type << " " << want;
    }
  }
}

// Wall faces (the wall brush's magenta) and series faces (the automatic
// red and green, in the foreground colour) in a recorded drawing.
bool is_wall_face(const DeviceCallLog &call) {
  const VtColor &k = call.brush.background;
  return call.kind == "path" && k.GetRed() > 0 && k.GetRed() == k.GetBlue() && k.GetGreen() == 0;
}
bool is_series_face(const DeviceCallLog &call) {
  const VtColor &f = call.brush.foreground;
  return call.kind == "path" && f.GetBlue() == 0 && f.GetRed() + f.GetGreen() > 0;
}

// After the series a 3D plot draws its value axes again, the second Y
// axis and then the Y axis, so that no bar covers their numbers; the
// walls behind the series are not drawn again over them.
TEST_F(XLabelPainterTest, TheValueAxesAreDrawnAgainOverTheSeries) {
  const struct {
    int type;
    float rotation, elevation;
  } cases[] = {{0, 30, 30}, {0, 0, 0},   {0, 89, 80}, {2, 30, 30},
               {4, 60, 10}, {8, 30, 30}, {12, 30, 30}};
  make_chart(3, 2);
  for (const auto &c : cases) {
    chart->SetChartType(c.type);
    chart->SetRotation(c.rotation);
    chart->SetElevation(c.elevation);
    chart->GetPlot()->SetWallBrush(VtBrush::Solid(VtColor(240, 0, 240)));
    draw_now();
    const auto last = std::find_if(log.calls.rbegin(), log.calls.rend(), is_series_face);
    ASSERT_NE(last, log.calls.rend()) << c.type;
    const std::vector<DeviceCallLog> after(last.base(), log.calls.end());
    std::vector<std::string> numbers;
    for (const DeviceCallLog &call : after) {
      if (!call.text.empty() && call.text[0] >= '0' && call.text[0] <= '9')
        numbers.push_back(call.text);
    }
    // 0 up to the top of the scale, once for each value axis (the
    // z-clustered depth axis may show a number before them).
    const auto first = std::find(numbers.begin(), numbers.end(), "0");
    ASSERT_NE(first, numbers.end()) << c.type << " " << c.rotation;
    const auto second = std::find(first + 1, numbers.end(), "0");
    ASSERT_NE(second, numbers.end()) << c.type << " " << c.rotation;
    EXPECT_TRUE(std::equal(first, second, second, numbers.end())) << c.type << " " << c.rotation;
    EXPECT_GT(second - first, 2) << c.type << " " << c.rotation;
    EXPECT_EQ(std::count_if(after.begin(), after.end(), is_wall_face), 0)
        << c.type << " " << c.rotation;
  }
}

// The overlay draws a wall again only where its outer side turns to the
// viewer: then it stands between the viewer and the series.
TEST_F(XLabelPainterTest, OnlyAWallInFrontOfTheSeriesIsDrawnAgain) {
  make_chart(3, 2);
  chart->SetChartType(0);
  VtChartPlot *plot = chart->GetPlot();
  plot->SetWallBrush(VtBrush::Solid(VtColor(240, 0, 240)));
  draw_now();
  const struct {
    float rotation;
    int faces;
  } cases[] = {{30, 0}, {89, 0}, {100, 2}, {120, 3}, {210, 6}, {300, 3}};
  for (const auto &c : cases) {
    // The view turned past the quadrant the chart keeps in its view.
    plot->GetView().SetRotation(c.rotation);
    VtBox3f box = *painter()->Get3dBox();
    VtBox3f outer;
    driver.SetView3D(plot->GetView(), plot->GetContentRect(driver), 1.0f, nullptr, box, outer);
    log.calls.clear();
    plot->DrawOverlay(driver, plot->GetContentRect(driver));
    EXPECT_EQ(std::count_if(log.calls.begin(), log.calls.end(), is_wall_face), c.faces)
        << c.rotation;
    EXPECT_EQ(log.count("clip"), log.count("pop")) << c.rotation;
  }
}

// The numbers drawn left of the plot box and right of it, in order, and
// the right end of the rightmost (ten units a character).
struct SideNumbers {
  std::vector<std::string> left, right;
  float rightEnd = 0;
};
SideNumbers side_numbers(const RenderLog &log, float boxLeft, float boxRight) {
  SideNumbers out;
  for (const DeviceCallLog &call : log.of({"text", "textf", "box"})) {
    if (call.text.empty() || call.text[0] < '0' || call.text[0] > '9') continue;
    const float x = call.rings[0][0].x;
    if (x < boxLeft) out.left.push_back(call.text);
    if (x > boxRight) out.right.push_back(call.text);
    out.rightEnd = std::max(out.rightEnd, x + 10.0f * static_cast<float>(call.text.size()));
  }
  return out;
}

// Every flat X-labelled chart shows the second Y axis along the right
// edge of its plot box, inside the chart: linked to the Y axis, it
// repeats the Y axis's numbers; a series on the second axis gives it a
// scale of its own.
TEST_F(XLabelPainterTest, EveryFlatChartMirrorsItsValueAxisOnTheRight) {
  make_chart(3, 2, [](int category, int series) {
    return std::to_string((category + 1) * (series == 0 ? 10 : 1000));
  });
  const std::vector<std::string> large = {"0", "500", "1000", "1500", "2000", "2500", "3000"};
  const std::vector<std::string> small = {"0", "5", "10", "15", "20", "25", "30"};
  for (int type : {1, 3, 5, 7, 9}) {
    for (bool second : {false, true}) {
      chart->SetChartType(type);
      static_cast<VtSeries *>(chart->GetSeriesArray()->GetAt(1))->SetSecondAxis(second ? 1 : 0);
      draw_now();
      const VtBox3f box = painter()->GetPlotBox();
      const SideNumbers numbers =
          side_numbers(log, driver.ProjectPoint3(box.min).x, driver.ProjectPoint3(box.max).x);
      EXPECT_EQ(numbers.left, second ? small : large) << type << " " << second;
      EXPECT_EQ(numbers.right, large) << type << " " << second;
      EXPECT_LE(numbers.rightEnd, chart->GetBounds().max.x) << type << " " << second;
    }
  }
}

}  // namespace
}  // namespace vt_test
