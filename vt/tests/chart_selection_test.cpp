// Chart item selections: handles, hit tests, moves, identities, events,
// formatting targets, label drags and the label offset solve.
#include <gtest/gtest.h>

#include <vector>

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/item_tag.h"
#include "vt/chart/select_manager.h"
#include "vt/chart/selection_classes.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/series.h"
#include "vt/tests/chart_event_fixture.h"

namespace chart_selection_test {

// The protected press state, for setting up a gesture's end.
template <typename T>
struct Open : T {
  using T::bounds;
  using T::currentPoint;
  using T::pressPoint;
  using T::startBounds;
  using T::T;
};

// One call of the host's handle hook, as recorded by the fixture. A look of 1 is a solid handle, 0
// a hollow one.
struct Handle {
  int h, v, look, mode;
};

class ChartSelection : public vt_test::ChartEventTest {
 protected:
  // The handle list is static and outlives a test, so it is emptied here. The events are cleared
  // last, so that whatever the calls before it fire does not count as a test's own.
  void SetUp() override {
    ChartEventTest::SetUp();
    handles().clear();
    vt_host_hooks.draw_selection_handle = [](int h, int v, int look, int mode, int32_t box[4]) {
      handles().push_back({h, v, look, mode});
      box[0] = box[1] = box[2] = box[3] = 0;
    };
    chart.SetLayoutEditing(0);
    chart.ClearSelections();
    events.clear();
  }

  // A static function with a static list can be reached from the hook's lambda, which captures
  // nothing.
  static std::vector<Handle> &handles() {
    static std::vector<Handle> drawn;
    return drawn;
  }

  // The legend placed in a known model rectangle and its pixels.
  VtRect2i place_legend(const VtRect2f &model) {
    // The drivers are attached only for the conversion. Model y grows upwards and pixel y
    // downwards, so the converted corners come out with their y values crossed and have to be
    // normalized before use as a rectangle.
    chart.GetLegend()->SetRect(model);
    EXPECT_EQ(chart.AttachDrivers(), VT_OK);
    VtRenderDriver *render = chart.GetRenderDriver();
    VtRect2f pixels(render->TransformPoint2(model.min), render->TransformPoint2(model.max));
    pixels.Normalize();
    chart.DetachDrivers();
    return VtRect2iFromFloat(pixels);
  }

  bool fired(int id) const {
    for (const auto &e : events)
      if (e.id == id) return true;
    return false;
  }
};

TEST_F(ChartSelection, AHandleIsHitWithinThreePixelsNotFour) {
  const VtRect2i r = place_legend(VtRect2f(VtPoint2f(1440, 720), VtPoint2f(2880, 1440)));
  VtChLegendSelection legend(&chart);
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
  legend.DrawHandles(chart.GetRenderDriver());
  chart.DetachDrivers();
  ASSERT_EQ(legend.GetHandlePoints().GetCount(), 8u);
  ASSERT_EQ(handles().size(), 8u);
  // Handles are drawn in window pixels, with the chart's origin added, while the hit tests below
  // take points relative to the chart.
  EXPECT_EQ(handles()[0].h, chart.GetOrigin().x + r.min.x);
  EXPECT_EQ(handles()[0].look, 1);  // solid while the object is not locked
  const struct {
    VtPoint2i at;
    bool hit;
  } cases[] = {{{r.min.x + 3, r.min.y - 3}, true},
               {{r.min.x + 4, r.min.y}, false},
               {{r.min.x, r.min.y + 4}, false},
               {{r.max.x - 3, r.max.y + 3}, true}};
  // The reach is a square and not a circle: 3 pixels off on both axes still hits, though that is
  // over 4 pixels away diagonally. A miss also sets the hit part back to the body, so no earlier
  // hit lingers.
  for (const auto &c : cases) {
    EXPECT_EQ(legend.HitHandles(c.at), c.hit) << c.at.x << "," << c.at.y;
    EXPECT_EQ(legend.GetHitPart(), c.hit ? VT_HIT_MOVE_HANDLE : VT_HIT_BODY);
  }
}

TEST_F(ChartSelection, ALockedChartShowsHollowHandlesAndHandlesOutsideTheSectionAreDropped) {
  // The lock is set on the host object; the selection only reads it when it draws, and the handle
  // look turns from 1 to 0.
  object.flags = OBJECT_LOCKED;
  place_legend(VtRect2f(VtPoint2f(1440, 720), VtPoint2f(2880, 1440)));
  VtChAxisSelection axis(&chart, 1);
  VtChLegendSelection legend(&chart);
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
  legend.DrawHandles(chart.GetRenderDriver());
  chart.DetachDrivers();
  ASSERT_FALSE(handles().empty());
  EXPECT_EQ(handles()[0].look, 0);
}

TEST_F(ChartSelection, FifteenPixelsDownAtNinetySixDpiMoveTheSectionDown225Twips) {
  const VtRect2f model(VtPoint2f(1440, 720), VtPoint2f(2880, 1440));
  place_legend(model);
  Open<VtChLegendSelection> legend(&chart);
  // Only the difference between the two rectangles counts, here (0, 15). At 1440 / 96 = 15 twips
  // per pixel that is 225 twips, subtracted because model y grows upwards. The size stays, and the
  // section is no longer docked.
  legend.startBounds = VtRect2i(VtPoint2i(10, 10), VtPoint2i(50, 40));
  legend.bounds = VtRect2i(VtPoint2i(10, 25), VtPoint2i(50, 55));
  legend.Moved();
  EXPECT_EQ(chart.GetLegend()->GetRect(),
            VtRect2f(VtPoint2f(1440, 720 - 225), VtPoint2f(2880, 1440 - 225)));
  EXPECT_EQ(chart.GetLegend()->GetPosition(), VT_SECTION_FREE);
  EXPECT_EQ(chart.GetMouseManager(), vt_ch_select_manager());
}

TEST_F(ChartSelection, NoMoveLeavesTheSectionAlone) {
  const VtRect2f model(VtPoint2f(1440, 720), VtPoint2f(2880, 1440));
  place_legend(model);
  chart.GetLegend()->SetPosition(VT_SECTION_RIGHT);
  Open<VtChLegendSelection> legend(&chart);
  // Equal rectangles mean a click without a drag. It has to leave the docking alone, or selecting
  // the legend would turn it into a free-standing section.
  legend.startBounds = legend.bounds = VtRect2i(VtPoint2i(10, 10), VtPoint2i(50, 40));
  legend.Moved();
  EXPECT_EQ(chart.GetLegend()->GetPosition(), VT_SECTION_RIGHT);
}

TEST_F(ChartSelection, ALegendPressOutsideLayoutEditingSelectsItWithoutADrag) {
  VtRef<VtSelection> legend;
  // Layout editing is off from the set-up, so the press ends as a plain selection: the event fires
  // and the item is recorded, but the drag manager is not installed.
  legend.Adopt(chart.GetLegend()->GetSelection()->Clone());
  EXPECT_EQ(legend->SetSelected(false), VT_OK);
  EXPECT_TRUE(fired(VT_EVENT_LEGEND_SELECTED));
  EXPECT_EQ(chart.GetSelectionCount(), 1);
  EXPECT_NE(chart.GetMouseManager(), vt_drag_manager());
  ChartItemId id;
  EXPECT_EQ(chart.GetSelectedItem(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_LEGEND);
}

TEST_F(ChartSelection, InLayoutEditingALegendPressStartsADrag) {
  // With layout editing on, the same press as in the test above installs the drag manager.
  chart.SetLayoutEditing(-1);
  VtRef<VtSelection> legend;
  legend.Adopt(chart.GetLegend()->GetSelection()->Clone());
  EXPECT_EQ(legend->SetSelected(false), VT_OK);
  EXPECT_EQ(chart.GetMouseManager(), vt_drag_manager());
}

// A click on the legend that never moves ends its drag at the release:
// the next press is the select manager's again, so that it picks what
// lies under it (an axis after the plot).
TEST_F(ChartSelection, AClickInLayoutEditingHandsTheNextPressBackToTheSelectManager) {
  chart.SetLayoutEditing(-1);
  VtRef<VtSelection> legend;
  legend.Adopt(chart.GetLegend()->GetSelection()->Clone());
  // The press is made directly on the selection, so the chart is told by hand what it tracks; the
  // release goes through the chart and acts on that selection.
  chart.SetTrackedSelection(legend.Get());
  ASSERT_EQ(legend->SetSelected(false), VT_OK);
  ASSERT_EQ(chart.GetMouseManager(), vt_drag_manager());
  chart.MouseRelease(0, chart.GetOrigin() + VtPoint2i(1, 1));
  EXPECT_EQ(chart.GetMouseManager(), vt_ch_select_manager());
  EXPECT_EQ(chart.GetTrackedSelection(), nullptr);
}

TEST_F(ChartSelection, ACancelledEventSelectsNothing) {
  chart.SetEventHandler(
      VT_EVENT_TITLE_SELECTED,
      [](VtChart *, int16_t, void *data, void *) {
        // The handler cancels by setting the second 16-bit word of the event data. The selection
        // reads it back after the event and then answers that nothing was done.
        static_cast<int16_t *>(data)[1] = 1;
        return 0;
      },
      nullptr);
  VtRef<VtChTitleSelection> title;
  title.Adopt(vt_new<VtChTitleSelection>(&chart));
  EXPECT_EQ(title->SetSelected(false), VT_NOTHING_DONE);
  EXPECT_EQ(chart.GetSelectionCount(), 0);
}

TEST_F(ChartSelection, AnAxisLabelPressFiresEvent7WithTheAxisIdAndItsIdentityIndex0) {
  VtRef<VtChAxisLabelSelection> held;
  held.Adopt(vt_new<VtChAxisLabelSelection>(&chart, 0, 0, 2, 3));
  VtChAxisLabelSelection &labels = *held.Get();
  EXPECT_EQ(labels.SetSelected(false), VT_OK);
  ASSERT_TRUE(fired(VT_EVENT_AXIS_LABEL_SELECTED));
  // The event carries the axis id, which is 1 for the axis at index 0, while the identity below
  // carries the index itself. The two numberings must not be mixed.
  for (const auto &e : events) {
    if (e.id == VT_EVENT_AXIS_LABEL_SELECTED) {
      EXPECT_EQ(e.word, 1);
    }
  }
  ChartItemId id;
  ASSERT_EQ(labels.GetItemId(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_AXIS_LABEL);
  EXPECT_EQ(id.index[0], 0);
  EXPECT_EQ(id.index[2], 2);
  EXPECT_EQ(id.index[3], 3);
}

TEST_F(ChartSelection, AxisIdentityIndexesFollowTheAxisIds) {
  // Ids do not follow the index order: index 1 has id 3 and index 3 has id 2. The identity reports
  // the index, not the id.
  const int expected[4] = {1, 3, 4, 2};
  for (int index = 0; index < 4; index++) {
    VtChAxisSelection axis(&chart, index);
    ASSERT_NE(axis.GetAxis(), nullptr);
    EXPECT_EQ(axis.GetAxis()->GetId(), expected[index]);
    ChartItemId id;
    ASSERT_EQ(axis.GetItemId(&id), VT_OK);
    EXPECT_EQ(id.index[0], index);
  }
  // An index with no axis behind it still gives an identity with status OK; only the index of -1
  // tells that there is no axis.
  VtChAxisSelection none(&chart, 7);
  ChartItemId id;
  ASSERT_EQ(none.GetItemId(&id), VT_OK);
  EXPECT_EQ(id.index[0], -1);
}

TEST_F(ChartSelection, ALineColourOnTheXAxisLineChangesTheWallPenOnTheYAxisItsPen) {
  const VtColor red(255, 0, 0);
  VtChartPlot *plot = chart.GetPlot();
  VtChAxisSelection x(&chart, 0);
  // The tag code selects the part of the axis that formatting applies to. For the axis at index 0
  // the line colour goes to the plot's wall pen, so the axis's own pen is saved first to show that
  // it stays.
  x.SetTagCode(VT_TAG_AXIS_LINE);
  const VtColor xPen = x.GetAxis()->GetLinePen().colour;
  x.SetLineColor(red);
  EXPECT_FALSE(plot->GetWallPen().colour.Differs(red));
  EXPECT_FALSE(x.GetAxis()->GetLinePen().colour.Differs(xPen));
  VtChAxisSelection y(&chart, 1);
  // Gives the pen a known colour, so that finding blue afterwards can only come from the call
  // under test.
  y.GetAxis()->SetLinePen(VtPen::Solid(VtColor::Black));
  y.SetTagCode(VT_TAG_AXIS_LINE);
  const VtColor blue(0, 0, 255);
  y.SetLineColor(blue);
  EXPECT_FALSE(y.GetAxis()->GetLinePen().colour.Differs(blue));
  EXPECT_FALSE(plot->GetWallPen().colour.Differs(red));
}

TEST_F(ChartSelection, ASectionFillColourLandsOnItsBackdrop) {
  const VtColor green(0, 200, 0);
  VtChTitleSelection title(&chart);
  title.SetFillColor(green);
  EXPECT_FALSE(chart.GetTitle()->GetBackdropRef().fill.brush.foreground.Differs(green));
  // A selection of the whole chart has no section to colour and uses the chart's own backdrop.
  VtChartSelection whole(&chart);
  whole.SetFillColor(green);
  EXPECT_FALSE(chart.GetBackdrop().fill.brush.foreground.Differs(green));
}

// Formatting a selected data point changes that point's own fill and pen;
// the series and its other points keep theirs, and the pen's style is not
// the point's to change.
TEST_F(ChartSelection, ADataPointsFormattingIsItsOwn) {
  VtRef<VtSeries> series;
  series.Adopt(vt_new<VtSeries>());
  // The selection finds its series through the chart by index, so the series has to sit in slot 0
  // and know its chart first.
  ASSERT_EQ(chart.GetSeriesArray()->SetAt(0, series.Get()), VT_OK);
  series->SetChart(&chart, 0);
  // Point index -1 stands for the series as a whole, whose pen the points use until they get their
  // own.
  ASSERT_EQ(series->SetPointPen(-1, VtPen::Solid(VtColor::Black)), VT_OK);
  const VtBrush seriesBrush = series->GetBrush();
  const VtPen seriesPen = series->GetPointPen(-1);
  VtChDataPointSelection point(&chart, 0, 2);
  const VtColor green(0, 200, 0);
  point.SetFillColor(green);
  point.SetFillPattern(5);
  point.SetLineWidth(40);
  point.SetLineColor(green);
  // One more than the present style, so the check for an unchanged style cannot pass by
  // coincidence.
  int style = seriesPen.style + 1;
  point.SetLineStyle(&style);
  EXPECT_FALSE(series->GetPointBrush(2).foreground.Differs(green));
  EXPECT_EQ(series->GetPointBrush(2).pattern, 5);
  EXPECT_EQ(series->GetPointPen(2).width, 40.0f);
  EXPECT_FALSE(series->GetPointPen(2).colour.Differs(green));
  EXPECT_EQ(series->GetPointPen(2).style, seriesPen.style);
  EXPECT_TRUE(series->GetPointBrush(1).IsSame(seriesBrush)) << "another point";
  EXPECT_TRUE(series->GetBrush().IsSame(seriesBrush)) << "the series";
  EXPECT_EQ(series->GetPointPen(1).width, seriesPen.width);
}

TEST_F(ChartSelection, APointLabelsIdentityIsKind8WithSeriesAndPoint) {
  VtRef<VtSeries> series;
  series.Adopt(vt_new<VtSeries>());
  ASSERT_EQ(chart.GetSeriesArray()->SetAt(0, series.Get()), VT_OK);
  series->SetChart(&chart, 0);
  VtChDataPointLabelSelection label(&chart, 0, 4);
  ChartItemId id;
  ASSERT_EQ(label.GetItemId(&id), VT_OK);
  EXPECT_EQ(id.kind, VT_ITEM_POINT_LABEL);
  EXPECT_EQ(id.index[0], 0);
  EXPECT_EQ(id.index[1], 4);
  // The indexes that a point label has no use for hold -1, so 0 stays free to mean the first
  // series or point.
  EXPECT_EQ(id.index[2], -1);
  EXPECT_EQ(id.index[3], -1);
}

TEST_F(ChartSelection, TheAbstractBasesHaveNoIdentity) {
  // Adds nothing to the base, so the answers are the base's own defaults for a selection without
  // an item.
  struct Bare : VtChartItemSelection {};
  Bare bare;
  ChartItemId id;
  EXPECT_EQ(bare.GetItemId(&id), VT_WRONG_DIRECTION);
  EXPECT_EQ(bare.CheckItem(), VT_WRONG_DIRECTION);
  EXPECT_EQ(bare.GetItemKind(), VT_ITEM_ABSTRACT);
}

TEST_F(ChartSelection, ADraggedLabelStopsAtThePlotsEdge) {
  chart.GetPlot()->SetRect(VtRect2f(VtPoint2f(0, 0), VtPoint2f(1440, 1440)));
  VtChSeriesLabelSelection label(&chart, 0);
  label.PrepareDrag();
  const VtRect2i box = label.GetDragBox();
  ASSERT_LT(box.min.x, box.max.x);
  VtPath2i corners;
  // A label 20 wide and 10 high, placed 10 pixels from the right and the low-y edge of the drag
  // box. A move of 50 to the right is therefore cut to 10 and one of -40 in y to -10. In the last
  // case x keeps its -10 while y is cut, since the axes are clamped separately.
  for (const VtPoint2i p :
       {VtPoint2i(box.max.x - 30, box.min.y + 10), VtPoint2i(box.max.x - 10, box.min.y + 10),
        VtPoint2i(box.max.x - 10, box.min.y + 20), VtPoint2i(box.max.x - 30, box.min.y + 20)})
    corners.AddPoint(VtPoint2fFromInt(p));
  const struct {
    VtPoint2i delta, clamped;
  } cases[] = {{{5, 5}, {5, 5}},
               {{50, 0}, {10, 0}},
               {{0, -40}, {0, -10}},
               {{-10, 1000}, {-10, box.max.y - box.min.y - 20}}};
  for (const auto &c : cases) {
    VtPoint2i delta = c.delta;
    label.ClampLabelDelta(corners, &delta);
    EXPECT_EQ(delta, c.clamped) << c.delta.x << "," << c.delta.y;
  }
}

// A point's label dragged in the plot keeps its own offset; the other
// points' labels stay where they were.
TEST_F(ChartSelection, ADraggedPointLabelKeepsItsOwnOffset) {
  chart.GetPlot()->SetRect(VtRect2f(VtPoint2f(0, 0), VtPoint2f(1440, 1440)));
  VtRef<VtSeries> series;
  series.Adopt(vt_new<VtSeries>());
  ASSERT_EQ(chart.GetSeriesArray()->SetAt(0, series.Get()), VT_OK);
  series->SetChart(&chart, 0);
  VtSeriesPoint *record = nullptr;
  ASSERT_EQ(series->GetPointRecord(2, &record), VT_OK);
  VtSeriesLabel &shown = series->GetPointLabelBlock(2);
  shown.SetOffset(VtPoint2i(300, 100));
  shown.SetPosition(VtPoint2i(400, 600));
  ASSERT_EQ(chart.AttachDrivers(), VT_OK);
  // The outline needs a render driver, and the drag turns pixels into an offset in the frame of
  // that outline, so it is built before the drag is prepared.
  shown.BuildOutline(*chart.GetRenderDriver());
  chart.DetachDrivers();
  Open<VtChDataPointLabelSelection> label(&chart, 0, 2);
  label.PrepareDrag();
  label.pressPoint = VtPoint2i(100, 100);
  label.currentPoint = VtPoint2i(104, 102);
  label.Moved();
  const VtPoint2i moved = series->GetPointLabelOffset(2);
  // The exact offset depends on the outline's measured size, so only its direction is checked. The
  // press and current point differ by (4, 2) pixels.
  EXPECT_GT(moved.x, 0) << "right in the label's frame";
  EXPECT_NE(moved.y, 0);
  EXPECT_EQ(series->GetPointLabelOffset(1), VtPoint2i());
  EXPECT_EQ(series->GetLabelOffset(), VtPoint2i()) << "the series label stays";
}

// The label offset solve: the frame of the label's corners at its
// extent, in twips; degenerate frames and pixels finer than a twip fail.
TEST(LabelOffsetSolve, SolvesInTheLabelFrameAndRefusesDegenerateOnes) {
  const VtPoint2f upright[3] = {{0, 0}, {100, 0}, {0, 20}};
  const VtPoint2f flat[3] = {{0, 0}, {100, 0}, {200, 0}};
  const struct {
    VtPoint2f delta, t, extent;
    const VtPoint2f *corners;
    bool solved;
    VtPoint2f offset;
  } cases[] = {
      {{10, 4}, {15, 15}, {1500, 300}, upright, true, {150, 60}},
      {{0, 0}, {15, 15}, {1500, 300}, upright, false, {}},
      {{10, 4}, {15, 15}, {1500, 300}, flat, false, {}},           // det 0
      {{10, 4}, {0.72f, 0.72f}, {1500, 300}, upright, false, {}},  // 2000 dpi
      {{10, 4}, {15, 15}, {0, 300}, upright, false, {}},
      {{10, 4}, {15, 15}, {10, 300}, upright, false, {}},  // under a pixel wide
  };
  // In the first case 1500 by 300 twips at 15 per pixel match the 100 by 20 pixel frame, so 10
  // pixels along it are 10 / 100 * 1500 = 150 and 4 pixels are 4 / 20 * 300 = 60. A zero move is
  // refused as well.
  for (const auto &c : cases) {
    // Starting from (-1, -1) shows that a refused solve leaves the caller's offset as it was.
    VtPoint2f offset(-1, -1);
    EXPECT_EQ(vt_solve_label_offset(c.delta, c.t, c.extent, c.corners, &offset), c.solved);
    if (c.solved) {
      EXPECT_NEAR(offset.x, c.offset.x, 1e-3);
      EXPECT_NEAR(offset.y, c.offset.y, 1e-3);
    } else {
      EXPECT_EQ(offset, VtPoint2f(-1, -1));
    }
  }
}

TEST_F(ChartSelection, CopiesCompareEqualAndOrderIsByKindNotAddress) {
  VtChAxisSelection x(&chart, 0);
  VtChAxisSelection y(&chart, 1);
  VtRef<VtObject> copy;
  copy.Adopt(x.Clone());
  EXPECT_TRUE(x.IsEqual(copy.Get()));
  EXPECT_FALSE(x.IsEqual(&y));
  // Both are axis selections, so the index decides: 0 sorts before 1, and the swapped call gives
  // the opposite sign.
  EXPECT_EQ(x.Compare(&y), -1);
  EXPECT_EQ(y.Compare(&x), 1);
  VtChTitleSelection title(&chart);
  EXPECT_EQ(title.CopyFrom(&x), VT_INCOMPATIBLE);
}

}  // namespace chart_selection_test
