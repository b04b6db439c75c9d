// Turning a 3D plot with the mouse: the rotate manager's steps, limits,
// direction and accumulation, and the plot selection that starts it.
#include <gtest/gtest.h>

#include "vt/base/host_hooks.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/rotate_manager.h"
#include "vt/chart/select_manager.h"
#include "vt/chart/selection_classes.h"
#include "vt/tests/chart_event_fixture.h"

namespace chart_rotate_test {

// Opens the press state of the plot selection, so that a test can set up a gesture without sending
// mouse events.
struct PlotProbe : VtChPlotSelection {
  using VtChPlotSelection::bounds;
  using VtChPlotSelection::currentPoint;
  using VtChPlotSelection::pressPoint;
  using VtChPlotSelection::startBounds;
  using VtChPlotSelection::state;
  using VtChPlotSelection::VtChPlotSelection;
};

class ChartRotate : public vt_test::ChartEventTest {
 protected:
  // A plot selection pressed at (100, 100) over a plot of the size,
  // tracked by the chart, with the rotate manager begun on it.
  void begin(VtPoint2i size, int rotation, int elevation, int maximum, int invert) {
    plot.Adopt(vt_new<PlotProbe>(&chart));
    plot->startBounds = VtRect2i(VtPoint2i(0, 0), size);
    // Both points start equal, so the first move is measured from (100, 100).
    plot->pressPoint = plot->currentPoint = VtPoint2i(100, 100);
    chart.SetTrackedSelection(plot.Get());
    chart.SetMouseManager(manager());
    manager()->Begin(plot.Get(), rotation, 0, elevation, 0, maximum, invert);
  }
  void move_to(int x, int y) { manager()->OnMove(&chart, 0, VtPoint2i(x, y)); }
  static VtChRotateManager *manager() { return vt_ch_rotate_manager(); }

  VtRef<PlotProbe> plot;
};

TEST_F(ChartRotate, WithoutALimitAWholePlotWidthIsAWholeTurnNotWrapped) {
  begin(VtPoint2i(200, 100), 30, 20, -1, 0);
  EXPECT_EQ(manager()->GetSpan(), 360);
  // The drag covers all 200 pixels of the plot's width, so it adds the full span: 30 + 360 = 390.
  move_to(300, 100);
  EXPECT_EQ(manager()->GetRotation(), 390);
  EXPECT_EQ(manager()->GetElevation(), 20);
}

TEST_F(ChartRotate, AQuadrantLimitKeepsTheRotationIn0To89) {
  begin(VtPoint2i(200, 100), 30, 20, 89, 0);
  EXPECT_EQ(manager()->GetSpan(), 90);
  // With 90 degrees over 200 pixels, 100 pixels add 45 and give 75. The later moves go far past
  // both ends and stop at 89 and 0.
  const struct { int x, rotation; } moves[] = {{200, 75}, {900, 89}, {-900, 0}};
  for (const auto &m : moves) {
    move_to(m.x, 100);
    EXPECT_EQ(manager()->GetRotation(), m.rotation) << m.x;
  }
}

TEST_F(ChartRotate, InvertedDraggingRightLowersTheRotation) {
  begin(VtPoint2i(200, 100), 30, 20, 89, -1);
  // 20 pixels at 90 degrees per 200 are 9 degrees, subtracted because invert is set: 30 - 9 = 21.
  move_to(120, 100);
  EXPECT_EQ(manager()->GetRotation(), 21);
}

TEST_F(ChartRotate, ElevationStaysIn0To90) {
  begin(VtPoint2i(200, 100), 0, 0, -1, 0);
  // 100 pixels down a plot 100 high raise the elevation by 90; the moves after that check the stop
  // at either end within the same drag.
  const struct { int y, elevation; } moves[] = {{200, 90}, {900, 90}, {100, 0}, {-500, 0}};
  for (const auto &m : moves) {
    move_to(100, m.y);
    EXPECT_EQ(manager()->GetElevation(), m.elevation) << m.y;
  }
}

TEST_F(ChartRotate, SlowDragsAccumulateAgainstTheLastChange) {
  begin(VtPoint2i(720, 100), 10, 20, -1, 0);
  // 720 pixels for 360 degrees make half a degree per pixel. One pixel gives no whole degree, so
  // the current point stays at 100 and the second move counts two pixels. If the point advanced on
  // each move, a slow drag would lose its fractions.
  move_to(101, 100);
  EXPECT_EQ(manager()->GetRotation(), 10);
  EXPECT_EQ(plot->currentPoint, VtPoint2i(100, 100));
  move_to(102, 100);
  EXPECT_EQ(manager()->GetRotation(), 11);
  EXPECT_EQ(plot->currentPoint, VtPoint2i(102, 100));
}

TEST_F(ChartRotate, APlotOfNoSizeTurnsNoStep) {
  begin(VtPoint2i(0, 0), 10, 20, -1, 0);
  move_to(500, 500);
  EXPECT_EQ(manager()->GetRotation(), 10);
  EXPECT_EQ(manager()->GetElevation(), 20);
}

TEST_F(ChartRotate, ReleaseHandsBackToTheSelectManager) {
  begin(VtPoint2i(200, 100), 10, 20, -1, 0);
  manager()->OnRelease(&chart, 0, VtPoint2i(100, 100));
  EXPECT_EQ(chart.GetTrackedSelection(), nullptr);
  EXPECT_EQ(chart.GetMouseManager(), vt_ch_select_manager());
}

TEST_F(ChartRotate, AnAlternatePressOnThePlotStartsTheTurnWithTheTypesLimit) {
  // Type 0 with option 0 has the full turn; either type 10 or option 1 is enough to bring the
  // quadrant limit.
  const struct { int type, option, span; } cases[] = {{0, 0, 360}, {10, 0, 90}, {0, 1, 90}};
  for (const auto &c : cases) {
    chart.SetChartType(c.type);
    chart.SetPlotDisplayOption(c.option);
    chart.ClearSelections();
    VtRef<PlotProbe> probe;
    probe.Adopt(vt_new<PlotProbe>(&chart));
    probe->state = VT_PRESS_ALTERNATE;
    probe->startBounds = VtRect2i(VtPoint2i(0, 0), VtPoint2i(200, 100));
    EXPECT_EQ(probe->SetSelected(false), VT_OK);
    EXPECT_EQ(chart.GetMouseManager(), manager()) << c.type;
    EXPECT_EQ(manager()->GetSpan(), c.span) << c.type << " " << c.option;
    // The cases share one rotate manager, so the select manager goes back in to make the next case
    // prove its own switch.
    chart.SetMouseManager(vt_ch_select_manager());
  }
  chart.SetRotationEnabled(0);
  VtRef<PlotProbe> probe;
  probe.Adopt(vt_new<PlotProbe>(&chart));
  probe->state = VT_PRESS_ALTERNATE;
  EXPECT_EQ(probe->SetSelected(false), VT_OK);
  EXPECT_EQ(chart.GetMouseManager(), vt_ch_select_manager());
}

// The turn ends with the view the chart then holds handed to the host's
// recorder (the fixture restores the hooks).
TEST_F(ChartRotate, TheViewAppliedIsHandedToTheRecorder) {
  // Static storage lets the lambda write here without a capture. The values outlive the test,
  // hence the reset to -1.
  static double recorded[2];
  recorded[0] = recorded[1] = -1;
  vt_host_hooks.chart_glue_record_view = [](double rotation, double elevation) {
    recorded[0] = rotation;
    recorded[1] = elevation;
  };
  chart.SetChartType(0);
  VtRef<PlotProbe> probe;
  probe.Adopt(vt_new<PlotProbe>(&chart));
  probe->ApplyRotation(45.9F, 0, 120);
  EXPECT_DOUBLE_EQ(recorded[0], chart.GetRotation());
  EXPECT_DOUBLE_EQ(recorded[1], chart.GetElevation());
}

}  // namespace chart_rotate_test
