#include <gtest/gtest.h>

#include <string>

#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/graphics/pick_render_driver.h"
#include "vt/tests/vt_fixture.h"

namespace {

class ChartDrivers : public vt_test::VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    ASSERT_EQ(chart.CreateDrivers(), VT_OK);
  }

  VtChart chart;
};

TEST_F(ChartDrivers, NestedAttachesCountAndAnExtraDetachOnlyWarns) {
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
    VtChart probe;
    ASSERT_EQ(probe.CreateDrivers(), VT_OK);
    if (c.display) {
      ASSERT_EQ(probe.AttachDisplayDriver(), VT_OK);
    }
    if (c.text) {
      ASSERT_EQ(probe.AttachTextDriver(), VT_OK);
    }
    testing::internal::CaptureStdout();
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
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
  EXPECT_EQ(chart.GetPickDriver()->GetViewTransform(), chart.GetRenderDriver()->GetViewTransform());
  // Made again: the new pair shares its view too.
  ASSERT_EQ(chart.CreateDrivers(), VT_OK);
  EXPECT_EQ(chart.GetPickDriver()->GetViewTransform(), chart.GetRenderDriver()->GetViewTransform());
  chart.DetachDrivers();
}

TEST_F(ChartDrivers, ChartsCompareEqualWhateverTheirContents) {
  VtChart other;
  other.SetSeriesFirst(0);
  other.SetRotationEnabled(0);
  EXPECT_TRUE(chart.IsEqual(&other));
  EXPECT_EQ(chart.Compare(&other), 0);
  VtBackdrop backdrop;
  EXPECT_FALSE(chart.IsEqual(&backdrop));
  EXPECT_NE(chart.Compare(&backdrop), 0);
}

}  // namespace
