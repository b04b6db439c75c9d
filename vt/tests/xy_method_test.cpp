// The scatter and 3D scatter methods over a chart of sheet cells with
// axes laid out by hand: points placed by value in data order, gaps that
// break the line, values fed to both axes, labels beside their markers,
// markers clipped one by one, drop lines, and the 3D points kept within
// the box.
#include "vt/plot/xy_method.h"

#include <gtest/gtest.h>

#include <tuple>

#include "vt/plot/xy_element.h"
#include "vt/plot/xyz_element.h"
#include "vt/plot/xyz_method.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {
namespace {

// Chart type codes given to chart_over and to method_table_get. Types 25 and 26 are both drawn by
// VtXYZ3dMethod, so the 3D fixture builds its charts with 26 alone.
constexpr int kScatter = 16;
constexpr int kScatter3d = 25;
constexpr int kXyz3d = 26;

// A value axis painter that notes every value fed to its scale.
class FeedLog : public VtAxisPainter {
 public:
  // Keeps only the pointer, so the vector has to be alive whenever AddValue runs.
  explicit FeedLog(std::vector<std::tuple<int, int, double>> *out) : fed(out) {}
  // Records the call and passes nothing on to the base painter, so the fed values cannot alter the
  // scale under test.
  void AddValue(int row, int column, double value) override {
    fed->emplace_back(row, column, value);
  }

 private:
  std::vector<std::tuple<int, int, double>> *fed;
};

// The tests share one order of calls: scatter_over builds the chart, the test changes series
// settings, layout_first makes the elements, and only then are elements read or drawn. Settings
// made after layout_first would need another layout to be sure of showing.
class XYMethodTest : public BarChartTest {
 protected:
  // One XY series over (x, y) rows; X 0..10 at 100 twips a unit, Y
  // 0..100 at 10 twips a unit.
  void scatter_over(const std::vector<std::vector<std::string>> &rows, int flags = 3) {
    // The chart comes first because the axes and series touched below belong to it. With the
    // default flags of 3 an empty cell breaks the line; the tests pass 1 to have it count as 0.
    chart_over(rows, kScatter);
    set_axis(plot->GetXAxis(), false, 0, 10, 1, 0, 0);
    for (int k = 0; k < chart->GetSeriesCount(); k++) series(k)->SetLayoutFlags(flags);
  }
  // The cast is unchecked, so this suits only charts built by scatter_over. A null element stays
  // null, which is why callers assert on it.
  VtXY2dElement *scatter() { return static_cast<VtXY2dElement *>(element_of(0)); }
  std::vector<VtDataElement *> elements() {
    std::vector<VtDataElement *> out;
    VtPosition at = nullptr;
    const VtBtree *list = chart->GetElementList();
    // The list can hold objects of other classes, so each is tested with IsA before the cast.
    for (VtObject *o = list->GetFirst(&at); o != nullptr; o = list->GetNext(&at)) {
      if (o->IsA(&VtDataElement::classInfo)) out.push_back(static_cast<VtDataElement *>(o));
    }
    return out;
  }
  // The first series alone, as the plot lays out a series that takes
  // the next columns.
  void layout_first() {
    // Elements left by an earlier layout are dropped first; otherwise element_of(0) and the
    // element counts could pick up stale ones.
    chart->GetElementList()->RemoveAll();
    series(0)->Draw(driver, plot, chart.Get());
    label_pass(series(0));
  }
  // Expected positions are asked of the axis itself, so the tests check which value is placed on
  // which axis and not the arithmetic of the scale.
  float x_of(double value) { return plot->GetXAxis()->PointToPosition(&value); }
  float y_of(double value) { return plot->GetYAxis()->PointToPosition(&value); }
  // Reads only the vertices of the path it is given and does not follow GetNextSubPath; use
  // sub_paths to see whether a line is broken.
  static std::vector<VtPoint2f> points(const VtPath2f &path) {
    std::vector<VtPoint2f> out;
    for (uint32_t i = 0; i < path.GetCount(); i++) out.push_back(path.GetVertex(i));
    return out;
  }
  static VtRect2f bounds_of(const std::vector<VtPoint2f> &ring) {
    // Starts from the first vertex, not from zero, so the origin is not drawn into the box. The
    // ring must not be empty.
    VtRect2f box(ring[0], ring[0]);
    for (const VtPoint2f &p : ring) {
      box.min = VtPoint2f(std::min(box.min.x, p.x), std::min(box.min.y, p.y));
      box.max = VtPoint2f(std::max(box.max.x, p.x), std::max(box.max.y, p.y));
    }
    return box;
  }
  static int sub_paths(const VtPath2f &path) {
    int n = 0;
    for (const VtPath2f *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
      // An empty sub path is not counted as a piece, so a break that leaves nothing behind it does
      // not raise the number.
      n += sub->GetCount() > 0 ? 1 : 0;
    }
    return n;
  }
};

TEST_F(XYMethodTest, EachIdMakesItsMethod) {
  struct Case {
    // The id asked for and the id reported can differ: the 3D types have default id 34, yet the
    // method made for it answers -1.
    int type, id, made;
    const char *name;
    int columns;
    bool xValues;
  } cases[] = {{kScatter, 11, 11, "VtXYMethod", 2, true},
               {kScatter3d, 34, -1, "VtXYZ3dMethod", 3, false},
               {kXyz3d, 34, -1, "VtXYZ3dMethod", 3, false}};
  for (const Case &c : cases) {
    ASSERT_NE(method_table_get(c.type), nullptr);
    EXPECT_EQ(method_table_get(c.type)->GetDefaultMethodId(), c.id);
    VtRef<VtChartMethod> m;
    ASSERT_TRUE(make_method(&m, c.type, c.id, c.name)) << c.id;
    EXPECT_EQ(m->GetMethodId(), c.made);
    EXPECT_EQ(m->columnCount, c.columns);
    EXPECT_EQ(m->HasXValues(), c.xValues);
    EXPECT_FALSE(m->IsStackable() || m->SupportsSecondAxis());
  }
  VtXYMethod xy;
  EXPECT_EQ(xy.GetSmoothingMatch(), 1);
  EXPECT_TRUE(xy.GetStackFlag1() && xy.GetStackFlag2());
}

TEST_F(XYMethodTest, PointsSitAtTheirValuesInDataOrder) {
  // The X values are deliberately out of order: a method that sorted by X would give 1, 2, 3 and
  // fail, where data order gives 3, 1, 2.
  scatter_over({{"3", "10"}, {"1", "20"}, {"2", "30"}});
  layout_first();
  VtXY2dElement *line = scatter();
  ASSERT_NE(line, nullptr);
  const std::vector<VtPoint2f> want = {
      {x_of(3), y_of(10)}, {x_of(1), y_of(20)}, {x_of(2), y_of(30)}};
  EXPECT_EQ(points(line->GetPointPath()), want);
  // The line runs back in x, in one piece.
  EXPECT_EQ(points(line->GetLinePath()), want);
  EXPECT_EQ(elements().size(), 1u);
}

TEST_F(XYMethodTest, AnEmptyCellBreaksTheLineWhileTheSeriesBreaksAtGaps) {
  struct Case {
    const char *what;
    std::vector<std::vector<std::string>> rows;
    int flags;
    // One number serves two checks: missing is the expected flag of the whole element and also
    // that of the middle vertex, -1 when the gap counts and 0 when it doesn't.
    int pieces, missing;
    VtPoint2f middle;  // in axis values
  } cases[] = {
      {"empty X", {{"1", "10"}, {"", "20"}, {"3", "30"}}, 3, 2, -1, {0, 20}},
      {"empty Y", {{"1", "10"}, {"2", ""}, {"3", "30"}}, 3, 2, -1, {2, 0}},
      {"gaps off: 0", {{"1", "10"}, {"", "20"}, {"3", "30"}}, 1, 1, 0, {0, 20}},
  };
  for (const Case &c : cases) {
    scatter_over(c.rows, c.flags);
    layout_first();
    VtXY2dElement *line = scatter();
    ASSERT_NE(line, nullptr) << c.what;
    EXPECT_EQ(sub_paths(line->GetLinePath()), c.pieces) << c.what;
    EXPECT_EQ(line->GetMissingFlag(), c.missing) << c.what;
    // The point path keeps a vertex for the gap, so index 1 is still the second row. Its absent
    // coordinate is taken as 0: an empty X beside Y 20 sits at (0, 20), even where the line is
    // broken.
    const VtPathVertex &v = line->GetPointPath().GetVertex(1);
    EXPECT_EQ(v.TestFlag1(), c.missing) << c.what;
    EXPECT_EQ(VtPoint2f(v), VtPoint2f(x_of(c.middle.x), y_of(c.middle.y))) << c.what;
  }
}

TEST_F(XYMethodTest, TheValuePassFeedsBothAxesWithPointsThatAreWhole) {
  using Fed = std::vector<std::tuple<int, int, double>>;  // (point, column, value)
  struct Case {
    const char *what;
    int flags;
    Fed x, y;
  } cases[] = {
      {"gaps break: the point is left out", 3, {{0, 0, 1}, {1, 0, 2}}, {{0, 1, 10}, {1, 1, 20}}},
      {"gaps count as 0",
       1,
       {{0, 0, 1}, {1, 0, 2}, {2, 0, 0}},
       {{0, 1, 10}, {1, 1, 20}, {2, 1, 90}}},
  };
  for (const Case &c : cases) {
    // The third row has a Y but no X. With flags 3 its 90 must not reach the Y axis either, or the
    // scale would stretch for a point that is not plotted; with flags 1 the X is fed as 0 and the
    // 90 goes along.
    scatter_over({{"1", "10"}, {"2", "20"}, {"", "90"}}, c.flags);
    Fed fed[2];
    VtAxis *axes[2] = {plot->GetXAxis(), plot->GetYAxis()};
    for (int k = 0; k < 2; k++) {
      VtRef<FeedLog> painter;
      painter.Adopt(vt_new<FeedLog>(&fed[k]));
      // The interval is taken from the painter still in place, so this has to come before
      // SetPainter replaces it.
      painter->SetInterval(axes[k]->GetPainter()->GetInterval());
      axes[k]->SetPainter(painter.Get());
    }
    ASSERT_EQ(series(0)->GetMethod()->ComputeSeries(plot, series(0), chart->GetDataSource(), 0),
              VT_OK);
    EXPECT_EQ(fed[0], c.x) << c.what;
    EXPECT_EQ(fed[1], c.y) << c.what;
  }
}

TEST_F(XYMethodTest, ASeriesOnTheSecondAxisIsDrawnAgainstTheYAxis) {
  scatter_over({{"1", "10"}});
  // The second axis has a range ten times as wide, so that placing the value 10 by it would not
  // agree with y_of(10).
  set_axis(plot->GetSecondYAxis(), false, 0, 1000, 100, 1, 0);
  series(0)->SetSecondAxis(1);
  layout_first();
  EXPECT_EQ(VtPoint2f(scatter()->GetPointPath().GetVertex(0)), VtPoint2f(x_of(1), y_of(10)));
}

TEST_F(XYMethodTest, TheLineIsNotHeldWithinTheValueAxis) {
  // The second Y of 150 lies past the axis maximum of 100. A line held to the axis would end at
  // y_of(100).
  scatter_over({{"1", "10"}, {"2", "150"}});
  layout_first();
  EXPECT_FLOAT_EQ(scatter()->GetLinePath().GetVertex(1).y, y_of(150));
}

TEST_F(XYMethodTest, ALabelSitsBesideItsMarkerByItsCode) {
  struct Case {
    // Codes 1 and 2 shift the label toward greater and lesser Y, 7 and 8 toward lesser and greater
    // X, and 3 leaves it centred on the point.
    int code;
    int dx, dy;  // directions of the shift
  } cases[] = {{1, 0, 1}, {2, 0, -1}, {7, -1, 0}, {8, 1, 0}, {3, 0, 0}};
  for (const Case &c : cases) {
    scatter_over({{"4", "20"}});
    series(0)->SetPointLabelLocation(-1, c.code);
    series(0)->GetPointLabelBlock(0).SetMargin(30);  // the series' block, which points copy
    layout_first();
    VtXY2dElement *line = scatter();
    // Drawing the label is what fills in the point's own block, so the block is fetched only
    // afterwards.
    line->DrawLabel(driver, 0);
    const VtTextBlock &block = series(0)->GetPointLabelBlock(0);  // the point's own now
    const VtPoint2i size = block.GetOffset();
    // With a size of zero the centre checks below would say little about the placing of real text.
    ASSERT_GT(size.x, 0) << c.code;
    const VtPoint2i corner = block.GetFrame().min;
    const float cx = static_cast<float>(corner.x) + static_cast<float>(size.x) / 2;
    const float cy = static_cast<float>(corner.y) + static_cast<float>(size.y) / 2;
    // The label's centre lies the margin plus half its size from the point: a block 80 wide under
    // code 8 is centred 30 + 40 = 70 to the right. The tolerance of 1 allows for the frame's
    // whole-number corner.
    const float wantX = x_of(4) + static_cast<float>(c.dx) * (30 + size.x / 2.0f);
    const float wantY = y_of(20) + static_cast<float>(c.dy) * (30 + size.y / 2.0f);
    EXPECT_NEAR(cx, wantX, 1) << c.code;
    EXPECT_NEAR(cy, wantY, 1) << c.code;
  }
}

TEST_F(XYMethodTest, EachMarkerIsCutAtThePlotEdge) {
  scatter_over({{"1", "10"}, {"", "20"}, {"3", "30"}});
  VtMarker marker;
  marker.size = 100;
  marker.symbol = 1;
  series(0)->SetMarker(-1, marker);
  layout_first();
  VtXY2dElement *line = scatter();
  // Cleared after the layout, so that the log holds only what DrawMarkers sends.
  log.calls.clear();
  line->DrawMarkers(driver);
  std::vector<std::string> kinds;
  for (const DeviceCallLog &call : log.calls) kinds.push_back(call.kind);
  // The missing point draws no marker.
  const std::vector<std::string> want = {"clip", "marker", "pop", "clip", "marker", "pop"};
  EXPECT_EQ(kinds, want);
}

TEST_F(XYMethodTest, DropLinesRunFromTheMarkersToTheAxes) {
  scatter_over({{"2", "30"}});
  series(0)->SetGuideLines1(1);
  series(0)->SetGuideLines2(1);
  // With the series line off, the two drop lines are the only paths expected in the log.
  series(0)->SetShowLine(0);
  layout_first();
  log.calls.clear();
  scatter()->DrawSeriesShape(driver);
  // Each a thin stroke outline: from the X axis's base line up to the
  // point, and from the value axis across to it.
  const std::vector<DeviceCallLog> lines = log.of({"path"});
  ASSERT_EQ(lines.size(), 2u);
  const VtPoint2f at = driver.MapPoint(VtPoint3f(x_of(2), y_of(30), 0));
  const VtPoint2f foot = driver.MapPoint(VtPoint3f(x_of(2), y_of(0), 0));
  const VtPoint2f side = driver.MapPoint(VtPoint3f(plot->GetXAxis()->GetOffset(), y_of(30), 0));
  const VtRect2f up = bounds_of(lines[0].rings[0]);
  const VtRect2f across = bounds_of(lines[1].rings[0]);
  // A stroke outline has width, so its middle is compared with the point across the line, while
  // its ends get a looser tolerance of 15. The min and max calls make the check independent of
  // which way the device's Y runs.
  EXPECT_NEAR((up.min.x + up.max.x) / 2, at.x, 1);
  EXPECT_NEAR(std::min(up.min.y, up.max.y), std::min(foot.y, at.y), 15);
  EXPECT_NEAR(std::max(up.min.y, up.max.y), std::max(foot.y, at.y), 15);
  EXPECT_NEAR((across.min.y + across.max.y) / 2, at.y, 1);
  EXPECT_NEAR(across.min.x, std::min(side.x, at.x), 15);
  EXPECT_NEAR(across.max.x, std::max(side.x, at.x), 15);
}

// 3D scatter: X 0..10, Y 0..100 and Z 0..10 by hand.
class XYZMethodTest : public XYMethodTest {
 protected:
  void cloud_over(const std::vector<std::vector<std::string>> &rows) {
    // The Y axis is not set here and keeps the scale that chart_over gives it; X and Z are
    // replaced so that the box has known bounds.
    chart_over(rows, kXyz3d);
    set_axis(plot->GetXAxis(), false, 0, 10, 1, 0, 0);
    set_axis(plot->GetZAxis(), false, 0, 10, 1, 2, 0);
    for (int k = 0; k < chart->GetSeriesCount(); k++) series(k)->SetLayoutFlags(3);
  }
  std::vector<VtMarker3dElement *> markers() {
    std::vector<VtMarker3dElement *> out;
    // Unchecked cast: it relies on each data element of a chart from cloud_over being a 3D marker.
    for (VtDataElement *e : elements()) out.push_back(static_cast<VtMarker3dElement *>(e));
    return out;
  }
};

TEST_F(XYZMethodTest, APointOnTheBoundDrawsOneJustOutsideDoesNot) {
  // Rows 0, 1 and 6 lie on a bound of at least one axis and stay. Rows 2, 3 and 4 pass a bound on
  // X, Y and Z in turn, by as little as 0.001, and row 5 has no X.
  cloud_over({{"0", "50", "5"},
              {"10", "100", "10"},
              {"10.001", "50", "5"},
              {"5", "-0.001", "5"},
              {"5", "50", "10.5"},
              {"", "50", "5"},
              {"5", "50", "0"}});
  layout_first();
  const std::vector<VtMarker3dElement *> made = markers();
  std::vector<int> kept;
  for (VtMarker3dElement *m : made) kept.push_back(m->GetPointIndex());
  // Sorted because the order of the elements in the list is not part of what is tested.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<int>{0, 1, 6}));
  for (VtMarker3dElement *m : made) {
    // Point 1 stands at the maximum of all three axes, so its position shows that a value on the
    // bound is kept without being moved inward.
    if (m->GetPointIndex() != 1) continue;
    EXPECT_EQ(m->GetPosition(),
              VtPoint3f(x_of(10), y_of(100), plot->GetZAxis()->ValueToPosition(10)));
    EXPECT_EQ(m->GetSeriesDepth(), 0.0f);
  }
}

TEST_F(XYZMethodTest, AMarkerStandsOnADropLineFromTheCrossing) {
  cloud_over({{"5", "50", "5"}});
  VtMarker marker;
  marker.size = 100;
  marker.symbol = 1;
  series(0)->SetMarker(-1, marker);
  series(0)->SetGuideLines1(1);
  // Only the first kind of guide line is on, so exactly one line is expected before the marker.
  series(0)->SetGuideLines2(0);
  layout_first();
  ASSERT_EQ(markers().size(), 1u);
  VtMarker3dElement *m = markers()[0];
  // Held in a variable because PointToPosition takes the value by address.
  const double cross = plot->GetYAxis()->GetCrossesAt();
  EXPECT_EQ(m->GetFloorPosition(), plot->GetYAxis()->PointToPosition(&cross));
  log.calls.clear();
  m->DrawShape(driver);
  std::vector<std::string> kinds;
  for (const DeviceCallLog &call : log.calls) kinds.push_back(call.kind);
  // The drop line, then the marker.
  EXPECT_EQ(kinds, (std::vector<std::string>{"line", "marker"}));
  // Its one handle is its place.
  VtPath2i handles;
  m->AddHandles(driver, -1, &handles);
  ASSERT_EQ(handles.GetCount(), 1u);
  const VtPoint2f at = driver.MapPoint(m->GetPosition());
  // Preset to -1, so that the 0 found afterwards must have been written by HitTest.
  int point = -1;
  // With a tolerance of 3, a place 3 units to the side still hits and one 5 units away misses.
  EXPECT_TRUE(m->HitTest(driver, static_cast<int>(at.x) + 3, static_cast<int>(at.y), &point, 3));
  EXPECT_EQ(point, 0);
  EXPECT_FALSE(m->HitTest(driver, static_cast<int>(at.x) + 5, static_cast<int>(at.y), &point, 3));
}

TEST_F(XYZMethodTest, TheLegendKeyIsTheMarkerHeldToALegendsSize) {
  cloud_over({{"5", "50", "5"}});
  VtMarker marker;
  // Size and pen width are both made larger than the 200 high key area, so that the limit has
  // something to cut down.
  marker.size = 500;
  marker.pen.width = 300;
  series(0)->SetMarker(-1, marker);
  log.calls.clear();
  VtXYZ3dMethod method;
  ASSERT_EQ(
      method.DrawLegendSymbol(&log, series(0), VtRect2f(VtPoint2f(0, 0), VtPoint2f(400, 200))),
      VT_OK);
  ASSERT_EQ(log.of({"marker"}).size(), 1u);
  // The marker goes to the middle of the 400 by 200 area, at (200, 100).
  EXPECT_EQ(log.of({"marker"})[0].rings[0][0], VtPoint2f(200, 100));
  float pair[2] = {};
  VtPoint2f text;
  method.PlaceLabel(&log, series(0), pair, &text);
  // The key's room is square: both sides are 200, not the marker's 500, unless the text is taller
  // than that.
  EXPECT_FLOAT_EQ(pair[1], std::max(200.0f, text.y));
  EXPECT_FLOAT_EQ(pair[0], std::max(200.0f, text.y));
}

}  // namespace
}  // namespace vt_test
