// Point labels of bars, lines and XY points on the recording driver:
// whatever the method, the label drawn shows what the series' label
// contents ask for, the series name by default.
#include <gtest/gtest.h>

#include <string>

#include "vt/base/status.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {
namespace {

constexpr int kLine2d = 3;
constexpr int kScatter = 16;

class PointLabelContents : public BarChartTest {
 protected:
  // The texts the first point's label of series k drew, one line each.
  std::string drawn_label(int k = 0) {
    VtDataElement *element = element_of(k);
    if (element == nullptr) return "(no element)";
    if (element->BeginClip(driver, plot) != VT_OK) return "(no clip)";
    log.calls.clear();
    element->DrawLabels(driver, element->GetLabelPass(), 0);
    element->EndClip(driver, plot);
    std::string out;
    for (const DeviceCallLog &call : log.of({"text", "textf"})) out += call.text + "|";
    return out;
  }
};

TEST_F(PointLabelContents, EveryMethodDrawsTheContentsItsSeriesAsks) {
  const struct {
    int type;
    int contents;  // 0: the series default left alone
    std::string want;
  } cases[] = {
      {kBar2d, 0, "S0|"},
      {kBar2d, 1, "20|"},
      {kBar2d, 8 | 1, "P0|20|"},
      {kLine2d, 0, "S0|"},
      {kLine2d, 1, "20|"},
      {kLine2d, 4 | 1, "S0|20|"},
      // An XY series shows its Y value and is named by its Y column, as
      // its user reads the table: its own column holds the X values.
      {kScatter, 0, "S1|"},
      {kScatter, 1, "20|"},
      {kScatter, 4 | 8, "S1|P0|"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " contents " << c.contents);
    // An XY series takes its X values from the column before its own.
    if (c.type == kScatter) {
      chart_over({{"4", "20"}}, c.type);
      set_axis(plot->GetXAxis(), false, 0, 10, 1, 0, 0);
    } else {
      chart_over({{"20"}}, c.type);
    }
    ASSERT_EQ(series(0)->SetPointLabelLocation(-1, 1), VT_OK);
    if (c.contents != 0) {
      ASSERT_EQ(series(0)->SetPointLabelContents(-1, 0, c.contents), VT_OK);
    }
    layout();
    EXPECT_EQ(drawn_label(), c.want);
  }
}

// Two XY series side by side: the second takes its value and its name
// from its own Y column, not from the first series' columns.
TEST_F(PointLabelContents, ASecondXYSeriesShowsItsOwnYColumn) {
  chart_over({{"4", "20", "5", "30"}}, kScatter);
  set_axis(plot->GetXAxis(), false, 0, 10, 1, 0, 0);
  ASSERT_EQ(chart->GetSeriesList().GetSize(), 2);
  VtSeries *second = series(1);
  ASSERT_EQ(second->GetIndex(), 2);
  ASSERT_EQ(second->SetPointLabelLocation(-1, 1), VT_OK);
  ASSERT_EQ(second->SetPointLabelContents(-1, 0, 4 | 1), VT_OK);
  layout();
  EXPECT_EQ(drawn_label(1), "S3|30|");
}

}  // namespace
}  // namespace vt_test
