/*
 * Checks how a chart makes, attaches and lends its drivers, and how it reads host state.
 * CreateDrivers comes first, in the fixture, and attaching then raises separate display and text
 * counts that decide which drivers the getters hand out. Misuse is reported by text on standard
 * output, so the tests capture that output and compare it whole. The last test swaps process-wide
 * hooks and a screen flag, and puts them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/hooks.h"
#include "sheet/repaint.h"
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/graphics/pick_render_driver.h"
#include "vt/tests/vt_fixture.h"

namespace {

class ChartDrivers : public vt_test::VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // drivers being there.
    ASSERT_EQ(chart.CreateDrivers(), VT_OK);
  }

  VtChart chart;
};

TEST_F(ChartDrivers, NestedAttachesCountAndAnExtraDetachOnlyWarns) {
  // Two attaches pay for two silent detaches. The third finds both counts at 0, prints a warning
  // for each driver and leaves the counts at 0 instead of taking them to -1.
  for (int i = 0; i < 2; i++) ASSERT_EQ(chart.AttachDrivers(), VT_OK);
  EXPECT_EQ(chart.GetDisplayAttachCount(), 2);
  EXPECT_EQ(chart.GetTextAttachCount(), 2);
  testing::internal::CaptureStdout();
  chart.DetachDrivers();
  chart.DetachDrivers();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  chart.DetachDrivers();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "chart display driver detached too many times"
            "chart text driver detached too many times");
  EXPECT_EQ(chart.GetDisplayAttachCount(), 0);
  EXPECT_EQ(chart.GetTextAttachCount(), 0);
  // Attaching again starts from 0.
  ASSERT_EQ(chart.AttachDisplayDriver(), VT_OK);
  EXPECT_EQ(chart.GetDisplayAttachCount(), 1);
}

TEST_F(ChartDrivers, DriversAreLentOnlyWhileAttached) {
  // The render driver needs both attachments: with the display alone, the display driver is lent
  // while text and render come back null, each with its message.
  const struct {
    bool display, text;
    bool gotDisplay, gotText, gotRender;
    const char *printed;
  } cases[] = {
      {false, false, false, false, false,
       "Display driver not attached to window"
       "Text driver not attached to window"
       "Render driver not attached to window"},
      {true, false, true, false, false,
       "Text driver not attached to window"
       "Render driver not attached to window"},
      {false, true, false, true, false,
       "Display driver not attached to window"
       "Render driver not attached to window"},
      {true, true, true, true, true, ""},
  };
  for (const auto &c : cases) {
    // A new chart for each row, so that attachments from one case don't carry over to the next.
    VtChart probe;
    ASSERT_EQ(probe.CreateDrivers(), VT_OK);
    if (c.display) {
      ASSERT_EQ(probe.AttachDisplayDriver(), VT_OK);
    }
    if (c.text) {
      ASSERT_EQ(probe.AttachTextDriver(), VT_OK);
    }
    testing::internal::CaptureStdout();
    // The getters print as they run, so they are called once each inside the capture and in the
    // order of the expected messages: display, text, render.
    const bool gotDisplay = probe.GetDisplayDriver() != nullptr;
    const bool gotText = probe.GetTextDriver() != nullptr;
    const bool gotRender = probe.GetRenderDriver() != nullptr;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(gotDisplay, c.gotDisplay);
    EXPECT_EQ(gotText, c.gotText);
    EXPECT_EQ(gotRender, c.gotRender);
    // The pick driver is lent without a check.
    EXPECT_NE(probe.GetPickDriver(), nullptr);
  }
}

TEST_F(ChartDrivers, ThePickDriverSharesTheRenderView) {
  // The render driver is lent only while attached, so the views can't be compared before this.
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
  EXPECT_EQ(chart.GetPickDriver()->GetViewTransform(), chart.GetRenderDriver()->GetViewTransform());
  // Made again: the new pair shares its view too.
  ASSERT_EQ(chart.CreateDrivers(), VT_OK);
  EXPECT_EQ(chart.GetPickDriver()->GetViewTransform(), chart.GetRenderDriver()->GetViewTransform());
  chart.DetachDrivers();
}

TEST_F(ChartDrivers, ChartsCompareEqualWhateverTheirContents) {
  VtChart other;
  // These settings make the two charts differ, which the comparison must ignore; only the other
  // type, the backdrop, compares unequal.
  other.SetSeriesFirst(0);
  other.SetRotationEnabled(0);
  EXPECT_TRUE(chart.IsEqual(&other));
  EXPECT_EQ(chart.Compare(&other), 0);
  VtBackdrop backdrop;
  EXPECT_FALSE(chart.IsEqual(&backdrop));
  EXPECT_NE(chart.Compare(&backdrop), 0);
}

TEST_F(ChartDrivers, ModelPointsReachTheWindowThroughTheRenderMapping) {
  VtChart bare;
  // With no drivers made there is no mapping, and the point comes back unchanged.
  EXPECT_EQ(bare.ModelToWindow(VtPoint2f(1440, 720)), VtPoint2f(1440, 720));
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
  // 96 pixels an inch, y down from the window's top at 960 pixels.
  chart.GetRenderDriver()->SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 960), VtPoint2f(96, 96));
  // With 1440 model units to the inch, x is 1 * 96 = 96, and y lies half an inch, 48 pixels, above
  // 960, at 912.
  const VtPoint2f p = chart.ModelToWindow(VtPoint2f(1440, 720));
  EXPECT_FLOAT_EQ(p.x, 96);
  EXPECT_FLOAT_EQ(p.y, 960 - 48);
  chart.DetachDrivers();
}

// The hook lambdas capture nothing, so the answers they give have to live at namespace scope.
bool interrupt_polled = false;
bool interrupt_waiting = false;

TEST_F(ChartDrivers, HostStateAsTheChartReadsIt) {
  // The hooks and the flag are shared by the whole process. The checks below are EXPECTs, which
  // don't leave the test, so a failed one still reaches the restoring lines at the end.
  const FoundationHooks saved = foundation_hooks;
  const int16_t updating = screen_updating[0];
  foundation_hooks.poll_interrupt = [] { return interrupt_polled; };
  foundation_hooks.interrupt_pending = [] { return interrupt_waiting; };
  // Either hook alone is enough to count as interrupted.
  const struct {
    bool polled, waiting, interrupted;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const auto &c : cases) {
    interrupt_polled = c.polled;
    interrupt_waiting = c.waiting;
    EXPECT_EQ(VtChart::IsInterrupted(), c.interrupted) << c.polled << c.waiting;
  }
  // The flag is an integer, and -1 counts as on just as 1 does.
  for (int16_t on : {0, 1, -1}) {
    screen_updating[0] = on;
    EXPECT_EQ(VtChart::IsScreenUpdating(), on != 0) << on;
  }
  screen_updating[0] = updating;
  foundation_hooks = saved;
}

}  // namespace
