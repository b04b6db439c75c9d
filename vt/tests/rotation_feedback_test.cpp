// The rotation feedback on a recording render driver: the 3D paths it
// strokes (three arrows, then the wire frame), the pens, and the display
// driver's drawing mode around them.
#include "vt/plot/rotation_feedback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vt/chart/chart.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/path3f.h"
#include "vt/plot/plot.h"
#include "vt/plot/xlabel_painter.h"
#include "vt/tests/grid_fixture.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/section_fixture.h"
#include "vt/window/selection.h"

namespace vt_test {
namespace {

using Points3 = std::vector<VtPoint3f>;

// Keeps each stroked 3D path as its sub-paths, head first.
class PathLog3d : public VtRenderDriver {
 public:
  using VtRenderDriver::VtRenderDriver;
  int DrawPolyline3D(const VtPath3f &path, const VtPen &pen) override {
    std::vector<Points3> subs;
    for (const VtPath3f *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
      subs.emplace_back();
      for (int i = 0; i < sub->GetCount(); i++) subs.back().push_back(sub->GetPoint(i));
    }
    strokes.push_back(subs);
    pens.push_back(pen);
    return 1;
  }
  std::vector<std::vector<Points3>> strokes;
  std::vector<VtPen> pens;
};

// Notes each drawing mode it is set to.
class XorModeLog : public VtDisplayDriver {
 public:
  int SetXorMode(int on) override {
    modes.push_back(on);
    xorMode = on;
    return -1;
  }
  std::vector<int> modes;
};

// One arrow: the corner, the tip and the three head points.
struct FeedbackArrow {
  VtPoint3f corner, tip;
  Points3 head;
};

class RotationFeedbackTest : public SectionTest {
 protected:
  // The arrows of the first stroke by the component their shaft runs
  // along (0 x, 1 y, 2 z).
  FeedbackArrow arrow_along(int component) const {
    for (const Points3 &p : log3d.strokes.at(0)) {
      const VtPoint3f d = p.at(1) - p.at(0);
      const float along[3] = {d.x, d.y, d.z};
      int moved = 0;
      for (float v : along) moved += v != 0 ? 1 : 0;
      if (moved == 1 && along[component] != 0) return {p[0], p[1], {p[2], p[3], p[4]}};
    }
    ADD_FAILURE() << "no arrow along " << component;
    return {};
  }
  void draw(const VtBox3f &box, float angle, float rotation = 0) {
    log3d.strokes.clear();
    log3d.pens.clear();
    VtView3 view;
    view.SetRotation(rotation);
    log3d.GetViewTransform()->Assign(view);
    vt_draw_rotation_feedback(&display, &log3d, box, angle);
  }

  FixedText text;
  RenderLog device{&text};
  PathLog3d log3d{&text, &device};
  XorModeLog display;
};

TEST_F(RotationFeedbackTest, ArrowsAreCappedAndTheirHeadsAFifthDeep) {
  // box, then the shafts along x, y and z and their head depths.
  const struct {
    VtBox3f box;
    float dx, dy, dz, hx, hy, hz;
  } cases[] = {
      {VtBox3f(VtPoint3f(0, 0, 0), VtPoint3f(2000, 1000, 900)), 650, 650, 650, 130, 130, 130},
      {VtBox3f(VtPoint3f(0, 0, 0), VtPoint3f(2000, 1000, 40)), 650, 650, 40, 130, 130, 8},
      {VtBox3f(VtPoint3f(10, 20, 30), VtPoint3f(113, 72, 34)), 103, 52, 4, 20, 10, 0},
  };
  for (const auto &c : cases) {
    draw(c.box, 100);  // quadrant 2: from (x0, y0, z0), every arrow forwards
    const FeedbackArrow x = arrow_along(0);
    const FeedbackArrow y = arrow_along(1);
    const FeedbackArrow z = arrow_along(2);
    const VtPoint3f corner = c.box.min;
    for (const FeedbackArrow *a : {&x, &y, &z}) {
      EXPECT_FLOAT_EQ(a->corner.x, corner.x);
      EXPECT_FLOAT_EQ(a->corner.y, corner.y);
      EXPECT_FLOAT_EQ(a->corner.z, corner.z);
    }
    EXPECT_FLOAT_EQ(x.tip.x - corner.x, c.dx);
    EXPECT_FLOAT_EQ(y.tip.y - corner.y, c.dy);
    EXPECT_FLOAT_EQ(z.tip.z - corner.z, c.dz);
    // The head: back by its depth and 75 across each way, then the tip.
    EXPECT_FLOAT_EQ(x.tip.x - x.head[0].x, c.hx);
    EXPECT_FLOAT_EQ(x.head[0].y - x.tip.y, 75);
    EXPECT_FLOAT_EQ(x.head[1].y - x.tip.y, -75);
    EXPECT_FLOAT_EQ(y.tip.y - y.head[0].y, c.hy);
    EXPECT_FLOAT_EQ(z.tip.z - z.head[0].z, c.hz);
    EXPECT_FLOAT_EQ(z.head[2].z, z.tip.z);
    EXPECT_FLOAT_EQ(z.head[2].y, z.tip.y);
  }
}

TEST_F(RotationFeedbackTest, TheArrowAngleChoosesTheCornerAndTheDirections) {
  const VtBox3f box(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 1000));
  // angle; the corner's x and z; the x and z shafts' signs.
  const struct {
    float angle, x, z, sx, sz;
  } cases[] = {{0, 0, 1000, 1, -1},   {89.9f, 0, 1000, 1, -1},   {90, 0, 0, 1, 1},
               {180, 1000, 0, -1, 1}, {270, 1000, 1000, -1, -1}, {359.9f, 1000, 1000, -1, -1}};
  for (const auto &c : cases) {
    draw(box, c.angle);
    const FeedbackArrow x = arrow_along(0);
    const FeedbackArrow z = arrow_along(2);
    EXPECT_FLOAT_EQ(x.corner.x, c.x) << c.angle;
    EXPECT_FLOAT_EQ(x.corner.y, 0) << c.angle;
    EXPECT_FLOAT_EQ(x.corner.z, c.z) << c.angle;
    EXPECT_FLOAT_EQ(x.tip.x - x.corner.x, 650 * c.sx) << c.angle;
    EXPECT_FLOAT_EQ(z.tip.z - z.corner.z, 650 * c.sz) << c.angle;
  }
}

TEST_F(RotationFeedbackTest, TheYHeadTurnsToThePlaneFacingTheViewer) {
  const VtBox3f box(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 1000));
  // rotation; whether the head spreads along x (else along z).
  const struct {
    float rotation;
    bool alongX;
  } cases[] = {{0, true},   {44, true},  {45, false}, {134, false},
               {135, true}, {224, true}, {225, false}};
  for (const auto &c : cases) {
    draw(box, 100, c.rotation);
    const FeedbackArrow y = arrow_along(1);
    const VtPoint3f spread = y.head[0] - y.tip;
    EXPECT_FLOAT_EQ(c.alongX ? spread.x : spread.z, 75) << c.rotation;
    EXPECT_FLOAT_EQ(c.alongX ? spread.z : spread.x, 0) << c.rotation;
  }
}

TEST_F(RotationFeedbackTest, AGreyArrowPenThenTheWireFrameInExclusiveOr) {
  const VtBox3f box(VtPoint3f(1, 2, 3), VtPoint3f(11, 12, 13));
  display.modes.clear();
  draw(box, 45);
  ASSERT_EQ(log3d.strokes.size(), 2u);
  EXPECT_EQ(log3d.strokes[0].size(), 3u);
  const VtPen &grey = log3d.pens[0];
  EXPECT_EQ(grey.colour.GetRed(), 128);
  EXPECT_EQ(grey.colour.GetGreen(), 128);
  EXPECT_EQ(grey.colour.GetBlue(), 128);
  EXPECT_FLOAT_EQ(grey.width, 650);
  EXPECT_FALSE(log3d.pens[1].Differs(VtSelection::GetHandlePen()));
  // The bottom and top rectangles as one line, then three vertical edges.
  const std::vector<Points3> &frame = log3d.strokes[1];
  ASSERT_EQ(frame.size(), 4u);
  ASSERT_EQ(frame[0].size(), 10u);
  EXPECT_FLOAT_EQ(frame[0][2].x, 11);
  EXPECT_FLOAT_EQ(frame[0][2].z, 13);
  EXPECT_FLOAT_EQ(frame[0][5].y, 12);
  for (size_t i = 1; i < 4; i++) {
    ASSERT_EQ(frame[i].size(), 2u);
    EXPECT_FLOAT_EQ(frame[i][0].y, 2);
    EXPECT_FLOAT_EQ(frame[i][1].y, 12);
  }
  // Exclusive-or while drawing, the mode found restored after.
  EXPECT_EQ(display.modes, (std::vector<int>{2, 0}));
}

// A 3D bar chart over B2:D4 turning under the mouse.
class ChartTurnTest : public GridSheetTest {
 protected:
  void SetUp() override {
    GridSheetTest::SetUp();
    for (int r = 1; r <= 3; r++)
      for (int c = 1; c <= 3; c++) enter(r, c, std::to_string(r * 10 + c));
    grid.Adopt(vt_new<VtDataGrid>());
    grid->SetSourceRange({1, 3, 1, 3, 0}, doc_);
    chart.Adopt(vt_new<VtChart>());
    ASSERT_EQ(chart->AttachDataGrid(grid.Get()), VT_OK);
    chart->SetExtent(VtPoint2i(641, 481));
  }
  void TearDown() override {
    chart.Reset();
    grid.Reset();
    GridSheetTest::TearDown();
  }
  void lay_out(int type) {
    chart->SetChartType(type);
    ASSERT_EQ(chart->DrawWith(&log3d, &display, VtRect2iFromFloat(chart->GetBounds())), VT_OK);
    log3d.strokes.clear();
  }

  FixedText text;
  RenderLog device{&text};
  PathLog3d log3d{&text, &device};
  XorModeLog display;
  VtRef<VtDataGrid> grid;
  VtRef<VtChart> chart;
};

TEST_F(ChartTurnTest, TheBoxFollowsTheDragAndDrawingItAgainErasesIt) {
  lay_out(0);
  VtChartPlot *plot = chart->GetPlot();
  VtChartPlotPainter *painter = plot->GetPainter();
  painter->DrawRotationFeedback(plot, &display, &log3d, 75, 20, 90);
  EXPECT_FLOAT_EQ(plot->GetView().GetRotation(), 75);
  EXPECT_FLOAT_EQ(plot->GetView().GetElevation(), 20);
  ASSERT_EQ(log3d.strokes.size(), 2u);
  const std::vector<Points3> drawn = log3d.strokes[1];
  painter->EraseRotationFeedback(plot, &display, &log3d, 90);
  ASSERT_EQ(log3d.strokes.size(), 4u);
  EXPECT_EQ(log3d.strokes[3].size(), drawn.size());
  EXPECT_FLOAT_EQ(log3d.strokes[3][0][6].x, drawn[0][6].x) << "the same frame again";
  // The release gives the chart the view.
  painter->SetViewAngles(chart.Get(), 75, 20);
  EXPECT_FLOAT_EQ(chart->GetRotation(), 75);
  EXPECT_FLOAT_EQ(chart->GetElevation(), 20);
  // A flat chart shows no feedback.
  lay_out(1);
  chart->GetPlot()->GetPainter()->DrawRotationFeedback(chart->GetPlot(), &display, &log3d, 75, 20,
                                                       90);
  EXPECT_TRUE(log3d.strokes.empty());
}

}  // namespace
}  // namespace vt_test
