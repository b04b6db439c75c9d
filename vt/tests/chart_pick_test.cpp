// Picking a chart item: item tags around drawings, the pick pass of the
// chart, the winner, the series-first rule and the select manager.
#include <gtest/gtest.h>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/select_manager.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/pick_render_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/series.h"
#include "vt/tests/chart_event_fixture.h"

namespace chart_pick_test {

const VtPen kLinePen = VtPen::Solid(VtColor::Black);
const VtBrush kAreaBrush = VtBrush::Solid(VtColor::Black);

// The drivers are attached when a test starts, since pick() draws through them. Tests that call
// the select manager or CopySelectionAt detach them first and attach them again before they end.
class ChartPick : public vt_test::ChartEventTest {
 protected:
  void SetUp() override {
    ChartEventTest::SetUp();
    chart.SetLayoutEditing(0);
    chart.ClearSelections();
    events.clear();
    ASSERT_EQ(chart.AttachDrivers(), VT_OK);
    picker = &chart.GetPickDriver()->GetPickDriver();
  }
  void TearDown() override {
    chart.DetachDrivers();
    ChartEventTest::TearDown();
  }

  // A pick around the device point with the whole chart's tag open, as
  // the chart's pass does; `draw` draws inside it.
  template <typename Draw>
  VtSelection *pick(VtPoint2i at, Draw draw) {
    chart.SetPickedSelection(nullptr);
    const VtPoint2f p = VtPoint2fFromInt(at);
    // Reaches 6 pixels each way: around (100, 100) the rectangle runs from 94 to 106 on both axes.
    chart.GetPickDriver()->BeginPick(1, VtRect2f(p - VtPoint2f(6, 6), p + VtPoint2f(6, 6)));
    VtChItemTag whole(item(chart.GetChartSelection()), 0);
    vt_begin_item(*picker, vt_chart_tag_sink(), &whole);
    // Fills the device area under the whole chart's tag, so a point inside it that meets nothing
    // from draw() still yields the chart's selection.
    picker->DrawRect(VtRect2i(VtPoint2i(0, 0), VtPoint2i(299, 199)), kAreaBrush, VtPen::Null);
    draw();
    chart.GetPickDriver()->EndPick();
    vt_end_item(*picker, &whole);
    return chart.GetPickedSelection();
  }

  static VtChartItemSelection *item(VtSelection *s) {
    return static_cast<VtChartItemSelection *>(s);
  }

  // The local reference ends on return, so the pointer handed back relies on the count the series
  // array holds. It stays good while the series keeps its place there.
  VtSeries *add_series(int index) {
    VtRef<VtSeries> series;
    series.Adopt(vt_new<VtSeries>());
    EXPECT_EQ(chart.GetSeriesArray()->SetAt(index, series.Get()), VT_OK);
    series->SetChart(&chart, index);
    return series.Get();
  }

  // A press of a copy of the picked selection, as the select manager
  // makes one.
  int press_copy(VtSelection *picked) {
    VtRef<VtSelection> copy;
    copy.Adopt(static_cast<VtSelection *>(picked->Clone()));
    return copy->SetSelected(false);
  }

  bool fired(int id) const {
    for (const auto &e : events)
      if (e.id == id) return true;
    return false;
  }

  VtPickDriver *picker = nullptr;
};

// The pick rectangle ends at x 106. A line at 100 or 106 meets it and picks the axis; one at 107
// misses, and the area drawn under the whole chart's tag wins.
TEST_F(ChartPick, ALineSixPixelsAwayPicksSevenDoesNot) {
  VtRef<VtChAxisSelection> axis;
  axis.Adopt(vt_new<VtChAxisSelection>(&chart, 0));
  for (const int away : {0, 6, 7}) {
    VtSelection *picked = pick(VtPoint2i(100, 100), [&] {
      VtChItemTag line(axis.Get(), VT_TAG_AXIS_LINE);
      VtItemScope scope(*picker, &line);
      picker->DrawLine(VtPoint2i(100 + away, 20), VtPoint2i(100 + away, 180), kLinePen);
    });
    EXPECT_EQ(picked,
              away <= 6 ? static_cast<VtSelection *>(axis.Get()) : chart.GetChartSelection())
        << away;
  }
  EXPECT_EQ(axis->GetTagCode(), VT_TAG_AXIS_LINE);
}

// The other axis's grid line drawn later along the axis line (the plot's
// edge) leaves the press to the axis; a later line nearer the point, or
// an area under it, still wins.
TEST_F(ChartPick, AnAxisLineKeepsThePickAgainstALaterLineNoNearer) {
  VtRef<VtChAxisSelection> axis;
  axis.Adopt(vt_new<VtChAxisSelection>(&chart, 0));
  VtRef<VtChPlotSelection> plot;
  plot.Adopt(vt_new<VtChPlotSelection>(&chart));
  struct Case {
    int code;     // the axis drawing's tag
    int laterAt;  // x of the plot's later line; 0 for an area instead
    bool axisWins;
  };
  // The axis drawing is at x 104, 4 pixels from the point. A later line at 104 is no nearer, so
  // the axis line and its ticks keep the pick; one at 102 is 2 pixels away and wins. The area
  // covers the point itself and wins too. The title has no such hold: there the later of two equal
  // lines wins.
  const Case cases[] = {{VT_TAG_AXIS_LINE, 104, true},
                        {VT_TAG_AXIS_TICKS, 104, true},
                        {VT_TAG_AXIS_LINE, 102, false},
                        {VT_TAG_AXIS_LINE, 0, false},
                        {VT_TAG_AXIS_TITLE, 104, false}};
  for (const Case &c : cases) {
    VtSelection *picked = pick(VtPoint2i(100, 100), [&] {
      {
        VtChItemTag line(axis.Get(), c.code);
        VtItemScope scope(*picker, &line);
        picker->DrawLine(VtPoint2i(104, 20), VtPoint2i(104, 180), kLinePen);
      }
      VtChItemTag later(plot.Get(), VT_TAG_PLOT_INNER);
      VtItemScope scope(*picker, &later);
      if (c.laterAt != 0) {
        picker->DrawLine(VtPoint2i(c.laterAt, 20), VtPoint2i(c.laterAt, 180), kLinePen);
      } else {
        picker->DrawRect(VtRect2i(VtPoint2i(90, 90), VtPoint2i(110, 110)), kAreaBrush, VtPen::Null);
      }
    });
    EXPECT_EQ(picked, c.axisWins ? static_cast<VtSelection *>(axis.Get()) : plot.Get())
        << c.code << " " << c.laterAt;
  }
}

// Closing an inner item must bring the outer tag back. The axis line at x 10 is far from the pick,
// and the area drawn after its scope ends belongs to the whole chart again.
TEST_F(ChartPick, TheWholeChartTagSurvivesAnInnerItem) {
  VtRef<VtChAxisSelection> axis;
  axis.Adopt(vt_new<VtChAxisSelection>(&chart, 0));
  VtSelection *picked = pick(VtPoint2i(100, 100), [&] {
    {
      VtChItemTag line(axis.Get(), VT_TAG_AXIS_LINE);
      VtItemScope scope(*picker, &line);
      picker->DrawLine(VtPoint2i(10, 10), VtPoint2i(10, 20), kLinePen);
    }
    picker->DrawRect(VtRect2i(VtPoint2i(90, 90), VtPoint2i(110, 110)), kAreaBrush, VtPen::Null);
  });
  EXPECT_EQ(picked, chart.GetChartSelection());
}

// The two areas are the same size and both cover the point, so order alone decides. Each tag names
// a point, yet the answer is the series' selection, since neither series was selected before.
TEST_F(ChartPick, TheLaterOfTwoOverlappingSeriesTheNearerOneIsPicked) {
  VtSeries *back = add_series(0);
  VtSeries *front = add_series(1);
  VtSelection *picked = pick(VtPoint2i(100, 100), [&] {
    for (VtSeries *series : {back, front}) {
      VtChPointTag tag;
      tag.tagCode = VT_TAG_DATA_POINT;
      tag.series = series;
      tag.pointIndex = 1;
      VtItemScope scope(*picker, &tag);
      picker->DrawRect(VtRect2i(VtPoint2i(80, 80), VtPoint2i(120, 120)), kAreaBrush, VtPen::Null);
    }
  });
  EXPECT_EQ(picked, front->GetSeriesSelection());
}

// A press on a series' legend key picks the series, not a point.
TEST_F(ChartPick, ALegendKeyPicksItsSeries) {
  VtSeries *series = add_series(0);
  series->SetDefaults();
  ASSERT_EQ(series->SetChartType(1), VT_OK);
  VtFont font("Helvetica", 10, 0, 0, VtColor::Black);
  VtPickRenderDriver &render = *chart.GetPickDriver();
  // The legend key is laid out in model units, but a pick is made in device pixels, so the key's
  // centre (150, 150) goes through the driver's transform first.
  const VtPoint2f key = render.TransformPoint2(VtPoint2f(150, 150));
  VtSelection *picked = pick(VtPoint2i(static_cast<int>(key.x), static_cast<int>(key.y)), [&] {
    series->DrawLegendEntry(render, &chart, VtRect2f(VtPoint2f(100, 200), VtPoint2f(200, 100)),
                            VtRect2f(VtPoint2f(250, 200), VtPoint2f(450, 100)), font);
  });
  EXPECT_EQ(picked, series->GetSeriesSelection());
}

// The same tag is resolved three times, and each answer depends on what the press before it
// selected. With nothing selected it gives the series; with the series selected it gives the
// series again, marked as a point hit, so that the press moves on to the point; with the point
// selected it gives the point's selection directly.
TEST_F(ChartPick, SeriesFirstThenThePoint) {
  VtSeries *series = add_series(0);
  VtChPointTag tag;
  tag.tagCode = VT_TAG_DATA_POINT;
  tag.series = series;
  tag.pointIndex = 2;
  VtChartItemSelection *picked = nullptr;
  ASSERT_EQ(vt_chart_tag_sink()->Resolve(&tag, &picked), 0);
  ASSERT_EQ(picked, series->GetSeriesSelection());
  EXPECT_EQ(picked->GetPointHit(), 0);
  EXPECT_EQ(press_copy(picked), VT_OK);
  EXPECT_TRUE(fired(VT_EVENT_SERIES_SELECTED));
  ChartItemId id;
  ASSERT_EQ(chart.GetSelectedItem(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_SERIES);

  ASSERT_EQ(vt_chart_tag_sink()->Resolve(&tag, &picked), 0);
  ASSERT_EQ(picked, series->GetSeriesSelection());
  EXPECT_EQ(picked->GetPointHit(), -1);
  // The press is made on a copy of the series' selection, yet it selects the point: index[0] below
  // is the series and index[1] the point of the tag.
  EXPECT_EQ(press_copy(picked), VT_OK);
  EXPECT_TRUE(fired(VT_EVENT_POINT_SELECTED));
  ASSERT_EQ(chart.GetSelectedItem(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_POINT);
  EXPECT_EQ(id.index[0], 0);
  EXPECT_EQ(id.index[1], 2);

  // The point now selected: a click names the point at once.
  ASSERT_EQ(vt_chart_tag_sink()->Resolve(&tag, &picked), 0);
  EXPECT_EQ(picked, series->GetPointSelection());
}

TEST_F(ChartPick, PointsFirstWhenTheChartDoesNotPickSeriesFirst) {
  chart.SetSeriesFirst(0);
  VtSeries *series = add_series(0);
  VtChPointTag tag;
  tag.series = series;
  tag.pointIndex = 3;
  VtChartItemSelection *picked = nullptr;
  vt_chart_tag_sink()->Resolve(&tag, &picked);
  EXPECT_EQ(picked, series->GetPointSelection());
  // Set on the tag, this asks for the series even though the chart puts points first.
  tag.seriesOnly = -1;
  vt_chart_tag_sink()->Resolve(&tag, &picked);
  EXPECT_EQ(picked, series->GetSeriesSelection());
}

TEST_F(ChartPick, APointTagWithoutItsIndexTakesTheNearestVertex) {
  VtSeries *series = add_series(0);
  chart.DetachDrivers();
  VtRef<VtSelection> copy;
  copy.Adopt(chart.CopySelectionAt(VtPoint2i(52, 10)));  // sets the pick point
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
  VtPath2f vertices;
  for (const VtPoint2f p : {VtPoint2f(0, 10), VtPoint2f(50, 10), VtPoint2f(54, 10)})
    vertices.AddVertex(VtPathVertex(p));
  VtChPointTag tag;
  tag.series = series;
  tag.vertices = &vertices;
  chart.SetSeriesFirst(0);
  VtChartItemSelection *picked = nullptr;
  vt_chart_tag_sink()->Resolve(&tag, &picked);
  EXPECT_EQ(tag.pointIndex, 1);  // 50 and 54 are equally near: the first
}

TEST_F(ChartPick, TheBackgroundPicksTheWholeChartAndASectionItself) {
  chart.DetachDrivers();
  vt_ch_select_manager()->OnPress(&chart, 0, VtPoint2i(2, 2));
  EXPECT_TRUE(fired(VT_EVENT_CHART_SELECTED));
  ChartItemId id;
  ASSERT_EQ(chart.GetSelectedItem(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_CHART);

  chart.GetLegend()->SetRect(VtRect2f(VtPoint2f(3000, 600), VtPoint2f(4200, 1800)));
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
  VtRenderDriver *render = chart.GetRenderDriver();
  const VtRect2f &model = chart.GetLegend()->GetRect();
  // The middle of the legend, (3600, 1200) in the model, is turned into device units while the
  // drivers are attached; the press follows once they are detached.
  const VtPoint2f middle = render->TransformPoint2(
      VtPoint2f((model.min.x + model.max.x) / 2, (model.min.y + model.max.y) / 2));
  chart.DetachDrivers();
  vt_ch_select_manager()->OnPress(&chart, 0, VtPoint2iFromFloat(middle));
  EXPECT_TRUE(fired(VT_EVENT_LEGEND_SELECTED));
  ASSERT_EQ(chart.GetSelectedItem(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_LEGEND);
  EXPECT_EQ(chart.GetSelectionCount(), 1);
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
}

// The legend is selected first so that there is something to lose. The point (900, 900) lies
// outside the chart, so even the chart's own area is not met.
TEST_F(ChartPick, APressOnNothingClearsTheSelections) {
  chart.DetachDrivers();
  ChartItemId legend;
  legend.kind = VT_ITEM_LEGEND;
  ASSERT_EQ(chart.SelectItem(legend), VT_OK);
  vt_ch_select_manager()->OnPress(&chart, 0, VtPoint2i(900, 900));
  EXPECT_EQ(chart.GetSelectionCount(), 0);
  EXPECT_EQ(chart.GetTrackedSelection(), nullptr);
  ChartItemId id;
  EXPECT_EQ(chart.GetItemAt(VtPoint2i(900, 900), &id), VT_NOT_FOUND);
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
}

TEST_F(ChartPick, ASelectedLegendIsRefusedTheTitleAdmitted) {
  ChartItemId item;
  item.kind = VT_ITEM_LEGEND;
  ASSERT_EQ(chart.SelectItem(item), VT_OK);
  VtRef<VtSelection> legend;
  legend.Adopt(vt_new<VtChLegendSelection>(&chart));
  VtRef<VtSelection> title;
  title.Adopt(vt_new<VtChTitleSelection>(&chart));
  EXPECT_FALSE(chart.CanAddSelection(legend.Get()));
  EXPECT_TRUE(chart.CanAddSelection(title.Get()));
  // The legend is already in the list, so selecting this second object for it adds nothing: the
  // count below is the first legend and the title.
  legend->Select(true);
  title->Select(true);
  EXPECT_EQ(chart.GetSelectionCount(), 2);
}

// A second selection of the same series or axis is refused, and one with another index is
// admitted. A point is admitted even when the same point is already selected.
TEST_F(ChartPick, SeriesAndAxesAreAdmittedOncePerItem) {
  add_series(0);
  add_series(1);
  const auto make = [&](int kind, int index) -> VtSelection * {
    if (kind == VT_ITEM_SERIES) return vt_new<VtChSeriesSelection>(&chart, index);
    if (kind == VT_ITEM_AXIS) return vt_new<VtChAxisSelection>(&chart, index);
    return vt_new<VtChDataPointSelection>(&chart, 0, index);
  };
  const struct {
    int kind, first, second;
    bool admitted;
  } cases[] = {
      {VT_ITEM_SERIES, 0, 1, true}, {VT_ITEM_SERIES, 0, 0, false}, {VT_ITEM_AXIS, 0, 1, true},
      {VT_ITEM_AXIS, 1, 1, false},  {VT_ITEM_POINT, 1, 1, true},
  };
  for (const auto &c : cases) {
    chart.ClearSelections();
    ChartItemId first;
    first.kind = c.kind;
    // A point's index[0] is its series, 0 as in make(), and index[1] is the point. A series or an
    // axis has its number in index[0].
    first.index[0] = c.kind == VT_ITEM_POINT ? 0 : c.first;
    first.index[1] = c.first;
    ASSERT_EQ(chart.SelectItem(first), VT_OK);
    VtRef<VtSelection> second;
    second.Adopt(make(c.kind, c.second));
    EXPECT_EQ(chart.CanAddSelection(second.Get()), c.admitted) << c.kind << " " << c.second;
  }
}

// Kinds 12 and -1 name no item and are answered with VT_NO_MEMORY, which here says nothing about
// memory. The legend selected before stays the one entry after the first refusal.
TEST_F(ChartPick, KindTwelveAnswers1100AndLeavesTheListAlone) {
  ChartItemId legend;
  legend.kind = VT_ITEM_LEGEND;
  ASSERT_EQ(chart.SelectItem(legend), VT_OK);
  ChartItemId bad;
  bad.kind = 12;
  EXPECT_EQ(chart.SelectItem(bad), VT_NO_MEMORY);
  EXPECT_EQ(chart.GetSelectionCount(), 1);
  bad.kind = -1;
  EXPECT_EQ(chart.SelectItem(bad), VT_NO_MEMORY);
}

// Switching layout editing on frees the plot and the legend from their fixed positions and leaves
// five selections; switching it off gives both a fixed position again and leaves the whole chart
// as the one selection.
TEST_F(ChartPick, LayoutEditingOffReturnsPlotAndLegendToTheirPlaces) {
  chart.SetLayoutEditing(-1);
  EXPECT_EQ(chart.GetPlot()->GetPosition(), VT_SECTION_FREE);
  EXPECT_EQ(chart.GetLegend()->GetPosition(), VT_SECTION_FREE);
  EXPECT_EQ(chart.GetSelectionCount(), 5);
  chart.GetLegend()->SetPosition(VT_SECTION_LEFT);
  chart.SetLayoutEditing(0);
  EXPECT_EQ(chart.GetPlot()->GetPosition(), 1);
  EXPECT_EQ(chart.GetLegend()->GetPosition(), 4);
  EXPECT_EQ(chart.GetSelectionCount(), 1);
  ChartItemId id;
  ASSERT_EQ(chart.GetSelectedItem(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_CHART);
}

// SetUp has cleared the selections, so both calls meet an empty list, and each has its own status
// for that.
TEST_F(ChartPick, NothingSelectedAnswers1102AndNoDefaultAction) {
  ChartItemId id;
  EXPECT_EQ(chart.GetSelectedItem(&id), VT_NOT_FOUND);
  EXPECT_EQ(chart.RunDefaultAction(), VT_WRONG_DIRECTION);
}

}  // namespace chart_pick_test
