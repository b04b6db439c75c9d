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
  // The texts the first point's label drew, one line each.
  std::string drawn_label() {
    VtDataElement *element = element_of(0);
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
      // An XY series is named and valued by its own (the X) column, as
      // every method's value text is the cell of the series' column.
      {kScatter, 0, "S0|"},
      {kScatter, 1, "4|"},
      {kScatter, 4 | 8, "S0|P0|"},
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

}  // namespace
}  // namespace vt_test
