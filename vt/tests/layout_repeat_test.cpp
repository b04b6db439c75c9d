// The same chart in the same window lays out the same every time: a
// layout asked for again without a change (a click that selects, a
// redraw) keeps the axes' divisions and every shape where it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart_legend.h"
#include "vt/tests/painter_fixture.h"

namespace vt_test {
namespace {

class LayoutRepeatTest : public PainterChartTest {
 protected:
  // The axes' scales and divisions, then every drawing call with its
  // points, as text.
  std::vector<std::string> picture() const {
    std::vector<std::string> out;
    VtChartPlot *plot = chart->GetPlot();
    for (int id = 1; id <= 4; id++) {
      const VtAxis *axis = plot->GetAxis(id);
      if (axis == nullptr) continue;
      std::ostringstream line;
      line << "axis " << id << ": " << axis->GetMinimum() << ".." << axis->GetMaximum() << " in "
           << axis->GetMajorDivisions() << ", length " << axis->GetLength();
      out.push_back(line.str());
    }
    for (const DeviceCallLog &call : log.calls) {
      std::ostringstream line;
      line << call.kind << " " << call.text;
      for (const auto &ring : call.rings) {
        for (const VtPoint2f &p : ring) line << " " << p.x << "," << p.y;
      }
      out.push_back(line.str());
    }
    return out;
  }
};

// Values whose scale could take steps of 5 or of 10.
std::string mixed_values(int category, int series) {
  return std::to_string(7 + 11 * ((category * 3 + series * 5) % 7));
}

TEST_F(LayoutRepeatTest, ASecondIdenticalLayoutDrawsTheSame) {
  const auto values = mixed_values;
  for (int type = 0; type <= 26; type++) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    make_chart(6, 3, values);
    chart->GetLegend()->SetShown(-1);
    chart->SetChartType(type);
    draw_now();
    const std::vector<std::string> first = picture();
    for (int again = 0; again < 2; again++) {
      chart->ResetSectionLayout(0);
      draw_now();
      EXPECT_EQ(picture(), first) << "layout " << again + 2;
    }
  }
}

// Saved and read back, a chart lays out in its window as it did before:
// nothing its first layout meets is left over from the one before the
// save, and nothing the save leaves out moves it.
TEST_F(LayoutRepeatTest, AReopenedChartDrawsAsItDidBeforeTheSave) {
  for (int type = 0; type <= 26; type++) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    make_chart(6, 3, mixed_values);
    chart->GetLegend()->SetShown(-1);
    chart->SetChartType(type);
    draw_now();
    const std::vector<std::string> before = picture();
    int status = -1;
    const Bytes saved = store(chart.Get(), &status);
    ASSERT_EQ(status, VT_OK);
    VtObject *read = load(saved, &VtChart::classInfo, &status);
    ASSERT_EQ(status, VT_OK);
    ASSERT_NE(read, nullptr);
    chart.Adopt(static_cast<VtChart *>(read));
    chart->SetExtent(VtPoint2i(641, 481));
    draw_now();
    EXPECT_EQ(picture(), before);
  }
}

}  // namespace
}  // namespace vt_test
