// Point labels of a bar chart on the recording driver: the plot's label
// pass gives the shown labels their texts, and a bar's label is laid out
// inside the axes' rectangle with its leader.
#include <gtest/gtest.h>

#include <string>

#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/plot/series_label.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {
namespace {

class PointLabelPass : public BarChartTest {
 protected:
  // The point's label text, or "(none)" without one.
  std::string label_of(int point) {
    const VtString *text = series(0)->GetPointLabelText(point);
    return text != nullptr && text->GetText() != nullptr ? text->GetText() : "(none)";
  }
  // The leader and other lines the last drawing logged.
  size_t lines() const { return log.of({"path", "line"}).size(); }
};

// Values 20 and -50 on an axis of 0..100: the percentage is of the
// axis's largest magnitude.
TEST_F(PointLabelPass, ShownLabelsTakeTheirContentsAndHiddenOnesNoRecord) {
  chart_over({{"20"}, {"-50"}}, kBar2d);
  label_pass(series(0));
  EXPECT_EQ(label_of(0), "(none)") << "a label not shown gets no point record";
  VtString percent;
  percent.LoadMessage(1626, 128);
  const std::string sign = percent.GetText() != nullptr ? percent.GetText() : "";
  const struct {
    int contents;
    std::string first, second;
  } cases[] = {
      {8, "P0", "P1"},
      {4, "S0", "S0"},
      {2, "20.00" + sign, "-50.00" + sign},
      {8 | 2, "P0\r\n20.00" + sign, "P1\r\n-50.00" + sign},
  };
  ASSERT_EQ(series(0)->SetPointLabelLocation(-1, 1), VT_OK);
  for (const auto &c : cases) {
    ASSERT_EQ(series(0)->SetPointLabelContents(-1, 0, c.contents), VT_OK);
    label_pass(series(0));
    EXPECT_EQ(label_of(0), c.first) << c.contents;
    EXPECT_EQ(label_of(1), c.second) << c.contents;
  }
}

// A label above the top of a full bar would stand past the axes'
// rectangle: it is moved down into it, and its leader drawn only when the
// series asks for one.
TEST_F(PointLabelPass, ALabelPastTheAxesIsMovedInsideWithItsLeader) {
  chart_over({{"100"}}, kBar2d);
  ASSERT_EQ(series(0)->SetPointLabelLocation(-1, 1), VT_OK);
  const VtPoint2f top = driver.MapPoint(VtPoint3f(0, 400, 0));
  for (int leader : {0, 1, 2}) {
    ASSERT_EQ(series(0)->SetPointLabelLeader(-1, leader), VT_OK);
    layout();
    VtDataElement *bar = element_of(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->BeginClip(driver, plot), VT_OK);
    bar->EndClip(driver, plot);
    log.calls.clear();
    bar->DrawLabel(driver, 0);
    const VtSeriesLabel &label = series(0)->GetPointLabelBlock(0);
    EXPECT_GT(label.GetClipShift().y, 0) << leader;
    const VtPath2i &outline = label.GetOutline();
    ASSERT_EQ(outline.GetCount(), 4u);
    for (uint32_t i = 0; i < 4; i++) EXPECT_GE(outline.GetPoint(i).y, top.y - 1) << leader;
    EXPECT_EQ(lines() > 0, leader != 0) << leader;
  }
}

// Labels drawn as the plot draws them, through its view: the axes'
// rectangle is mapped as the labels are, so a label well inside it stays
// where it is and the labels of a row of bars stand apart.
TEST_F(PointLabelPass, LabelsInsideTheAxesStayWhereTheyAre) {
  chart_over({{"50"}, {"50"}, {"50"}, {"50"}}, kBar2d);
  ASSERT_EQ(series(0)->SetPointLabelLocation(-1, 3), VT_OK);
  layout();
  float previous = 0;
  for (int k = 0; k < 4; k++) {
    VtDataElement *bar = bar_of(0, k);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->BeginClip(driver, plot), VT_OK);
    bar->EndClip(driver, plot);
    bar->DrawLabels(driver, bar->GetLabelPass(), 0);
    const VtSeriesLabel &label = series(0)->GetPointLabelBlock(k);
    // The first and last labels may reach past the sides; the others not.
    if (k == 1 || k == 2) {
      EXPECT_FLOAT_EQ(label.GetClipShift().x, 0) << k;
    }
    EXPECT_FLOAT_EQ(label.GetClipShift().y, 0) << k;
    ASSERT_EQ(label.GetOutline().GetCount(), 4u);
    const float left = label.GetOutline().GetPoint(0).x;
    if (k > 0) {
      EXPECT_GT(left, previous + 1) << k;
    }
    previous = left;
  }
}

}  // namespace
}  // namespace vt_test
