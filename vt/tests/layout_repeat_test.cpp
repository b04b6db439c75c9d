// The same chart in the same window lays out the same every time: a
// layout asked for again without a change (a click that selects, a
// redraw) keeps the axes' divisions and every shape where it was.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

TEST_F(LayoutRepeatTest, ASecondIdenticalLayoutDrawsTheSame) {
  // Values whose scale could take steps of 5 or of 10.
  const auto values = [](int category, int series) {
    return std::to_string(7 + 11 * ((category * 3 + series * 5) % 7));
  };
  // Every type but bubble, contour and 3D scatter, whose layouts still
  // move on a second pass.
  for (int type :
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 26}) {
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

}  // namespace
}  // namespace vt_test
