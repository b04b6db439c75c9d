// Presses on a flat line chart of sheet cells, picked through the chart's
// own pick pass as the select manager runs it: a statistic line names its
// series, a marker its point, and a press on the line the point nearest
// the pointer.
#include <gtest/gtest.h>

#include <vector>

#include "vt/chart/axis.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/select_manager.h"
#include "vt/chart/selection_classes.h"
#include "vt/tests/point_chart_fixture.h"

namespace vt_test {
namespace {

constexpr int kLine2d = 3;
// Every few pixels: the pick rectangle reaches 6 pixels each way.
constexpr int kStep = 4;

class SeriesPick : public PointChartTest {
 protected:
  void chart_of(const std::vector<std::vector<std::string>> &rows) {
    make_chart(rows, kLine2d);
    // No grid lines: a press meets the series or the plot behind it.
    for (VtAxis *axis : {plot->GetXAxis(), plot->GetYAxis()}) {
      axis->SetMajorGridPen(VtPen::Null);
      axis->SetMinorGridPen(VtPen::Null);
    }
    chart->SetLayoutEditing(0);
    chart->ClearSelections();
  }
  // The tag code of what a press at `at` would pick for series 0; 0 for
  // anything else.
  int code_at(VtPoint2i at) {
    ChartItemId id;
    if (chart->GetItemAt(at, &id) != VT_OK || id.index[0] != 0) return 0;
    if (id.kind != VT_ITEM_SERIES && id.kind != VT_ITEM_POINT) return 0;
    return static_cast<VtChartItemSelection *>(chart->GetPickedSelection())->GetTagCode();
  }
  // Down the column x from the top, the first place a press picks
  // `code`; y -1 for none.
  VtPoint2i first_down(int x, int code) {
    for (int y = 0; y < chart->GetExtent().y; y += kStep)
      if (code_at(VtPoint2i(x, y)) == code) return VtPoint2i(x, y);
    return VtPoint2i(x, -1);
  }
  ChartItemId press(VtPoint2i at) {
    vt_ch_select_manager()->OnPress(chart.Get(), 0, at);
    ChartItemId id;
    EXPECT_EQ(chart->GetSelectedItem(&id), VT_OK);
    return id;
  }
  // The test's chart shows on no screen, so a change of its series lays
  // nothing out: it is laid out anew by hand.
  void relayout() { ASSERT_EQ(chart->Relayout(), VT_OK); }
  int selected_code() {
    return static_cast<VtChartItemSelection *>(chart->GetSelectionAt(0))->GetTagCode();
  }
};

// The series runs along 90 between its middle categories, far above its
// mean of 50: a press on the mean line there selects the series, under
// the statistic line's code, and a second press keeps the series.
TEST_F(SeriesPick, AStatisticLineSelectsItsSeries) {
  chart_of({{"10"}, {"90"}, {"90"}, {"10"}});
  series_of(0)->SetStatisticLines(4);
  relayout();
  const VtPoint2i at = first_down(chart->GetExtent().x / 2, VT_TAG_STATISTIC_LINE);
  ASSERT_GE(at.y, 0) << "no mean line down the middle";
  for (int pressed = 0; pressed < 2; pressed++) {
    const ChartItemId id = press(at);
    EXPECT_EQ(id.kind, VT_ITEM_SERIES) << pressed;
    EXPECT_EQ(id.index[0], 0);
    EXPECT_EQ(selected_code(), VT_TAG_STATISTIC_LINE);
  }
}

// With the line hidden only the markers are there to press: a first
// press selects the series, a second the point of the marker pressed.
TEST_F(SeriesPick, AMarkerSelectsItsPoint) {
  chart_of({{"50"}, {"50"}, {"50"}, {"50"}});
  VtMarker square;
  square.symbol = 1;
  ASSERT_EQ(series_of(0)->SetMarker(-1, square), VT_OK);
  relayout();
  const VtPoint2i line = first_down(chart->GetExtent().x / 2, VT_TAG_DATA_POINT);
  ASSERT_GE(line.y, 0) << "no line down the middle";
  series_of(0)->SetShowLine(0);
  relayout();
  // Runs of picks along the line's height, a marker each.
  std::vector<std::vector<int>> runs;
  int last = -kStep * 2;
  for (int x = 0; x < chart->GetExtent().x; x += kStep) {
    if (code_at(VtPoint2i(x, line.y)) != VT_TAG_DATA_POINT) continue;
    if (x - last > kStep) runs.emplace_back();
    runs.back().push_back(x);
    last = x;
  }
  ASSERT_EQ(runs.size(), 4u) << "a marker a point";
  const VtPoint2i third(runs[2][runs[2].size() / 2], line.y);
  EXPECT_EQ(press(third).kind, VT_ITEM_SERIES);
  const ChartItemId id = press(third);
  EXPECT_EQ(id.kind, VT_ITEM_POINT);
  EXPECT_EQ(id.index[0], 0);
  EXPECT_EQ(id.index[1], 2);
}

// A press on the line itself: the series, then the point whose place on
// the line is nearest the pointer.
TEST_F(SeriesPick, APressOnTheLineSelectsTheNearestPoint) {
  chart_of({{"50"}, {"50"}, {"50"}, {"50"}});
  VtMarker none;
  none.size = 0;
  ASSERT_EQ(series_of(0)->SetMarker(-1, none), VT_OK);  // the line alone
  relayout();
  const VtPoint2i line = first_down(chart->GetExtent().x / 2, VT_TAG_DATA_POINT);
  ASSERT_GE(line.y, 0) << "no line down the middle";
  // The line's ends are the first and last points' places.
  int left = -1, right = -1;
  for (int x = 0; x < chart->GetExtent().x; x += kStep) {
    if (code_at(VtPoint2i(x, line.y)) != VT_TAG_DATA_POINT) continue;
    if (left < 0) left = x;
    right = x;
  }
  ASSERT_GT(right - left, 100);
  const VtPoint2i nearThird(left + (right - left) * 2 / 3 + 10, line.y);
  EXPECT_EQ(press(nearThird).kind, VT_ITEM_SERIES);
  const ChartItemId id = press(nearThird);
  EXPECT_EQ(id.kind, VT_ITEM_POINT);
  EXPECT_EQ(id.index[1], 2);
}

}  // namespace
}  // namespace vt_test
