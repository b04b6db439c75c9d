// The polar and radar methods on polar and radar axes: angle units, the
// closed smoothing of a polar ring, radar points at the centre, the radar
// ring opened at a gap and carried across the start angle, the filled
// radar that never opens, and what the elements draw on the recording
// driver.
#include "vt/plot/polar_method.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "vt/chart/polar_axis.h"
#include "vt/chart/radar_axis.h"
#include "vt/graphics/display_driver.h"
#include "vt/lib/polar.h"
#include "vt/lib/smooth.h"
#include "vt/plot/method_set.h"
#include "vt/plot/polar_element.h"
#include "vt/tests/bar_fixture.h"
#include "vt/tests/path_points.h"

namespace vt_test {
namespace {

constexpr int kPolar2d = 17;
constexpr int kRadar2d = 18;

// Gives one point list per sub-path and skips empty ones, so a path without vertices yields no
// runs at all. The radar tests rely on this when they compare whole lists: a stray extra run, or
// one run split in two, makes the comparison fail.
std::vector<std::vector<VtPoint2f>> runs_of(const VtPath2f &path) {
  std::vector<std::vector<VtPoint2f>> out;
  for (const VtPath2f *sub = &path; sub != nullptr; sub = sub->GetNextSubPath()) {
    if (sub->GetCount() > 0) out.push_back(points_of(*sub));
  }
  return out;
}

// Takes the angle in degrees and the radius as a point's x and y and turns them with the library's
// own conversion. Expected points built this way can be compared exactly with drawn ones. The
// conversion itself is checked against plain numbers in the test that names it.
VtPoint2f cartesian(float degrees, float radius) {
  VtPathVertex v;
  vt_polar_to_point2(VtPathVertex(VtPoint2f(degrees, radius)), &v);
  return v;
}

// The tests keep one order: fill the grid with chart_over or radar_over, set up the axes with
// circle_axes, then call layout() and read the elements. circle_axes needs the chart's data
// source, so it can't come first, and an element exists only after the layout.
class PolarMethodTest : public BarChartTest {
 protected:
  // An angle axis from the start angle 0 and a radial axis over
  // min..max in steps of 10, 100 twips a step, about the centre (0, 0).
  void circle_axes(bool radar, double min, double max, int clockwise = 0) {
    VtAxis *x = plot->GetXAxis();
    VtAxis *y = plot->GetYAxis();
    VtRef<VtAxisPainter> angle;
    VtRef<VtAxisPainter> radial;
    // The painters are built crosswise: the angle painter, installed on X, is given Y, and the
    // radial painter, installed on Y, is given X. Swapping the arguments would tie a painter to
    // its own axis.
    if (radar) {
      angle.Adopt(vt_new<VtRadarAxis>(y));
      radial.Adopt(vt_new<VtValueRadarAxis>(x));
    } else {
      angle.Adopt(vt_new<VtPolarAxis>(y));
      radial.Adopt(vt_new<VtValuePolarAxis>(x));
    }
    install(x, angle.Get(), 0, 360, 90);
    install(y, radial.Get(), min, max, 10);
    x->SetPolarStartAngle(0);
    // The plot's direction, as its painter gives the angle axis.
    x->SetPolarClockwise(clockwise);
    plot->SetClockwise(clockwise);
    const int points = chart->GetDataSource()->GetCellCount();
    // A radar spreads its categories evenly over the turn, so 8 points make a category 45 degrees
    // wide. On a polar chart the angle is itself the data, so one unit is one degree.
    x->SetUnitLength(radar ? 360.0f / static_cast<float>(points) : 1.0f);
    y->SetUnitLength(100);
  }
  void install(VtAxis *axis, VtAxisPainter *painter, double min, double max, double step) {
    install_axis(axis, painter, min, max, step, -1);
    axis->SetOffset(0);
    axis->SetLength(1000);
  }

  // Hides the base class's element_of to return the polyline type. The cast is unchecked, so it
  // holds only for charts whose elements are polylines; a null element stays null, and tests can
  // still assert on it.
  VtPolyline3dElement *element_of(int k) {
    return static_cast<VtPolyline3dElement *>(BarChartTest::element_of(k));
  }
  // PointToPosition wants the address of a double, which the by-value parameter supplies, so
  // callers can pass literals.
  float radius_of(double value) { return plot->GetYAxis()->PointToPosition(&value); }
  // Where category k of a radar with value v lies.
  VtPoint2f spoke(int k, double v) {
    return cartesian(plot->GetXAxis()->ValueToPosition(k), radius_of(v));
  }
  // A radar chart over one column of values ("" a gap).
  void radar_over(const std::vector<std::string> &values, int clockwise = 0, int style = -1) {
    // Each value becomes a row of its own with a single cell, so the index in values is the
    // category number that spoke() takes. A style of -1 leaves the series' own style alone; 7
    // selects the filled radar.
    std::vector<std::vector<std::string>> rows;
    for (const std::string &v : values) rows.push_back({v});
    chart_over(rows, kRadar2d);
    if (style != -1) series(0)->SetSeriesStyle(style);
    series(0)->SetLayoutFlags(2);  // gaps break the line
    circle_axes(true, 0, 100, clockwise);
  }
};

TEST_F(PolarMethodTest, EachIdMakesItsMethod) {
  struct Case {
    int type, id;
    const char *name;
    int columns, match;
  } cases[] = {{kPolar2d, 12, "VtPolar2dMethod", 2, 1},
               {kRadar2d, 13, "VtRadarLine2dMethod", 1, 2},
               {kRadar2d, 14, "VtRadarArea2dMethod", 1, 2}};
  for (const Case &c : cases) {
    VtRef<VtChartMethod> m;
    ASSERT_TRUE(make_method(&m, c.type, c.id, c.name)) << c.id;
    EXPECT_EQ(m->GetMethodId(), c.id);
    EXPECT_EQ(m->columnCount, c.columns);
    auto *polar = static_cast<VtPolar2dMethod *>(m.Get());
    // These match values, 1 for polar and 2 for radar, are the same numbers the smoothing tests
    // below pass to vt_smooth_path_into just before the closed flag. If one changes here, the
    // expected curves there have to follow.
    EXPECT_EQ(polar->GetSmoothingMatch(), c.match);
    EXPECT_TRUE(polar->IsClosedOutline() && m->HasXValues());
    EXPECT_FALSE(m->SupportsSecondAxis() || m->IsStackable());
    EXPECT_TRUE(m->GetStackFlag1() && m->GetStackFlag2());
  }
}

// Angles outside one turn need no wrapping first: 450 degrees lands where 90 does, at (0, 100),
// and -90 lands at (0, -100). The tolerance covers the float sine and cosine, which aren't exactly
// 0 at quarter turns.
TEST_F(PolarMethodTest, ConversionTurnsAngleAndRadiusAboutTheCentreKeepingFlags) {
  struct Case {
    float degrees, radius;
    VtPoint2f expected;
  } cases[] = {{0, 100, {100, 0}},  {90, 100, {0, 100}},  {180, 100, {-100, 0}},
               {270, 50, {0, -50}}, {450, 100, {0, 100}}, {-90, 100, {0, -100}}};
  for (const Case &c : cases) {
    VtPathVertex in(VtPoint2f(c.degrees, c.radius), 0);
    // One flag is set and the other left clear, so the checks below tell a true copy of the flags
    // from a conversion that sets or clears both.
    in.SetFlag1();
    VtPathVertex out;
    vt_polar_to_point2(in, &out);
    EXPECT_NEAR(out.x, c.expected.x, 1e-3) << c.degrees;
    EXPECT_NEAR(out.y, c.expected.y, 1e-3) << c.degrees;
    EXPECT_EQ(out.TestFlag0(), 0);
    EXPECT_NE(out.TestFlag1(), 0);
  }
}

// The same direction is written in several units: 180 degrees, 3.14159 radians and 200 gradians
// all point left. Units outside 0 to 2 put the point at angle 0 whatever the cell says, as the
// cases for 3 and -1 show.
TEST_F(PolarMethodTest, AngleUnitsPlaceThePoint) {
  struct Case {
    int units;
    const char *angle;
    float degrees;
  } cases[] = {{0, "180", 180},   {1, "3.14159", 180}, {2, "200", 180},
               {1, "1.5708", 90}, {3, "180", 0},       {-1, "90", 0}};
  for (const Case &c : cases) {
    chart_over({{c.angle, "50"}, {"0", "50"}}, kPolar2d);
    circle_axes(false, 0, 100);
    plot->SetAngleUnits(c.units);
    layout();
    VtPolyline3dElement *element = element_of(0);
    ASSERT_NE(element, nullptr) << c.units;
    const VtPoint2f at = element->GetPointPath().GetVertex(0);
    const VtPoint2f expected = cartesian(c.degrees, radius_of(50));
    // Half a twip is ample for the rounded radians: 1.5708 misses a quarter turn by about 0.000004
    // radians, which at a radius of 500 moves the point by about 0.002.
    EXPECT_NEAR(at.x, expected.x, 0.5) << c.units << " " << c.angle;
    EXPECT_NEAR(at.y, expected.y, 0.5) << c.units << " " << c.angle;
  }
}

// Angles 0 and 360 with the same radius are one place on the circle, so that ring must be smoothed
// as closed. With 300 as the last angle the ends lie apart and the curve stays open.
TEST_F(PolarMethodTest, PolarRingWhoseEndsMeetIsSmoothedClosed) {
  struct Case {
    const char *last;
    int closed;
  } cases[] = {{"360", -1}, {"300", 0}};
  for (const Case &c : cases) {
    chart_over({{"0", "50"}, {"90", "30"}, {"180", "50"}, {"270", "30"}, {c.last, "50"}}, kPolar2d);
    circle_axes(false, 0, 100);
    series(0)->SetSmoothing(2, 4);
    layout();
    // The same run smoothed in (angle, radius) space, then turned.
    VtPath2f run;
    for (double a : {0.0, 90.0, 180.0, 270.0, std::stod(c.last)}) {
      const double r = a == 90 || a == 270 ? 30 : 50;
      run.AppendVertex(VtPathVertex(VtPoint2f(a, radius_of(r))));
    }
    VtPath2f curve;
    // Smoothing comes before the turn to x and y. Done the other way round, the curve would be
    // fitted through the cartesian points and bend differently between them, and the exact
    // comparison below would fail.
    vt_smooth_path_into(run, &curve, 2, 4, 1, c.closed, -1);
    std::vector<VtPoint2f> expected;
    for (const VtPoint2f &p : points_of(curve)) expected.push_back(cartesian(p.x, p.y));
    EXPECT_EQ(points_of(element_of(0)->GetLinePath()), expected) << c.last;
  }
}

// With an axis minimum of 0, both "0" and "-10" collapse to the centre instead of passing through
// to the far side. The empty cell lands there too but carries flag 1, which is what tells a gap
// from a real value at the minimum.
TEST_F(PolarMethodTest, RadarValueAtOrBelowTheMinimumOrMissingSitsAtTheCentre) {
  radar_over({"50", "0", "-10", "", "50"});
  layout();
  const VtPath2f &points = element_of(0)->GetPointPath();
  struct Case {
    uint32_t vertex;
    bool centre, missing;
  } cases[] = {
      {0, false, false}, {1, true, false}, {2, true, false}, {3, true, true}, {4, false, false}};
  for (const Case &c : cases) {
    const VtPathVertex &v = points.GetVertex(c.vertex);
    EXPECT_EQ(v == VtPoint2f(0, 0), c.centre) << c.vertex;
    EXPECT_EQ(v.TestFlag1() != 0, c.missing) << c.vertex;
  }
  // The gap keeps its place in the point path, so vertex 4 is still category 4 and hasn't moved up
  // to index 3.
  EXPECT_EQ(points.GetVertex(4), spoke(4, 50));
}

TEST_F(PolarMethodTest, RadarLineOpensAtItsGapsAndRunsAcrossTheStart) {
  // With a gap at 5, the eight-category ring opens there and is drawn as one run: 6, 7, then 0 to
  // 4 across the start. Gaps at 2 and 5 leave two runs, 6, 7, 0, 1 and 3, 4. A gap at 0 or 7
  // already lies at the seam, so the run keeps plain category order.
  struct Case {
    std::set<int> gaps;
    int clockwise;
    std::vector<std::vector<int>> runs;
  } cases[] = {
      {{5}, 0, {{6, 7, 0, 1, 2, 3, 4}}},   {{5}, 1, {{6, 7, 0, 1, 2, 3, 4}}},
      {{0}, 0, {{1, 2, 3, 4, 5, 6, 7}}},   {{7}, 0, {{0, 1, 2, 3, 4, 5, 6}}},
      {{2, 5}, 0, {{6, 7, 0, 1}, {3, 4}}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> values;
    // Category k holds 10 + 10 * k, so the radii all differ, from 10 to 80. A vertex taken from
    // the wrong category then misses in radius as well as in angle.
    for (int k = 0; k < 8; k++)
      values.push_back(c.gaps.count(k) != 0 ? "" : std::to_string(10 + 10 * k));
    radar_over(values, c.clockwise);
    layout();
    VtPolyline3dElement *element = element_of(0);
    ASSERT_NE(element, nullptr);
    EXPECT_NE(element->GetMissingFlag(), 0);
    std::vector<std::vector<VtPoint2f>> expected;
    for (const std::vector<int> &run : c.runs) {
      expected.emplace_back();
      for (int k : run) expected.back().push_back(spoke(k, 10 + 10 * k));
    }
    std::vector<std::vector<VtPoint2f>> drawn = runs_of(element->GetLinePath());
    // The order of the runs among themselves isn't part of the check, so both lists are sorted by
    // their first point. The order of points inside a run does count, and the comparison is exact.
    const auto by_first = [](const auto &a, const auto &b) {
      return std::make_pair(a[0].x, a[0].y) < std::make_pair(b[0].x, b[0].y);
    };
    std::sort(drawn.begin(), drawn.end(), by_first);
    std::sort(expected.begin(), expected.end(), by_first);
    EXPECT_EQ(drawn, expected) << *c.gaps.begin() << " cw " << c.clockwise;
    // Vertex k of the points and markers is category k again.
    for (int k = 0; k < 8; k++) {
      // A gap's vertex sits at the centre rather than on its spoke, so it has no expected position
      // here.
      if (c.gaps.count(k) != 0) continue;
      EXPECT_EQ(VtPoint2f(element->GetPointPath().GetVertex(k)), spoke(k, 10 + 10 * k)) << k;
      EXPECT_EQ(VtPoint2f(element->GetMarkerPath().GetVertex(k)), spoke(k, 10 + 10 * k)) << k;
    }
  }
}

// The run across the start angle is smoothed unbroken: its angles go
// on past the full turn (or below 0 when clockwise).
TEST_F(PolarMethodTest, RadarRunAcrossTheStartIsSmoothedUnbroken) {
  for (int clockwise : {0, 1}) {
    radar_over({"10", "20", "30", "40", "50", "", "70", "80"}, clockwise);
    series(0)->SetSmoothing(2, 4);
    layout();
    VtPath2f run;
    const VtAxis *x = plot->GetXAxis();
    for (int k : {6, 7, 8, 9, 10, 11, 12}) {
      // Categories 8 to 12 are 0 to 4 taken a full turn further on. Without the added turn the
      // angle would jump back between category 7 and category 0, and the smoothing would swing the
      // curve round the whole circle to join them.
      const float turn = k < 8 ? 0.0f : clockwise != 0 ? -360.0f : 360.0f;
      run.AppendVertex(
          VtPathVertex(VtPoint2f(x->ValueToPosition(k % 8) + turn, radius_of(10 + 10 * (k % 8)))));
    }
    VtPath2f curve;
    vt_smooth_path_into(run, &curve, 2, 4, 2, 0, -1);
    Points expected;
    for (const VtPoint2f &p : points_of(curve)) expected.push_back(cartesian(p.x, p.y));
    EXPECT_EQ(runs_of(element_of(0)->GetLinePath()), (std::vector<Points>{expected})) << clockwise;
    // Seven points went in, so more than seven must come out. Otherwise the comparison above could
    // pass with a run that was never smoothed.
    EXPECT_GT(expected.size(), 7u);
  }
}

// A radar line is a closed ring without gaps and open at one; a filled
// radar takes a gap as the centre and stays closed.
TEST_F(PolarMethodTest, RadarShapeIsClosedUnlessALineHasGaps) {
  // Of four categories, the unbroken line draws 4 vertices, the line with a gap 3, and the area
  // with the same gap 4 again, since its gap becomes a vertex at the centre.
  struct Case {
    const char *second;
    int style;
    bool missing, closed, filled;
    size_t drawn;  // vertices of the drawn ring
  } cases[] = {{"20", -1, false, true, false, 4},
               {"", -1, true, false, false, 3},
               {"", 7, false, true, true, 4}};
  for (const Case &c : cases) {
    radar_over({"50", c.second, "50", "40"}, 0, c.style);
    series(0)->SetChartType(kRadar2d);
    ASSERT_EQ(series(0)->GetMethod()->GetMethodId(), c.style == 7 ? 14 : 13);
    // Thin pens: one drawing, no stroked outline.
    series(0)->SetLinePen(VtPen(1, VtColor::Black, 0));
    series(0)->SetPointPenDefault(VtPen(1, VtColor::Black, 0));
    layout();
    VtPolyline3dElement *element = element_of(0);
    EXPECT_EQ(element->GetMissingFlag() != 0, c.missing) << c.style;
    if (c.style == 7) {
      // The gap at the centre, inside the one ring.
      const Points ring = {spoke(0, 50), VtPoint2f(0, 0), spoke(2, 50), spoke(3, 40)};
      EXPECT_EQ(runs_of(element->GetLinePath()), (std::vector<Points>{ring}));
    }
    // Calls logged so far are dropped, so the single path asserted below is the element's own
    // drawing.
    log.calls.clear();
    element->Draw(driver, 0);
    const std::vector<DeviceCallLog> drawn = log.of({"path"});
    ASSERT_EQ(drawn.size(), 1u) << c.style;
    EXPECT_EQ(drawn[0].closed != 0, c.closed) << c.style;
    EXPECT_EQ(!drawn[0].brush.IsEmpty(), c.filled) << c.style;
    EXPECT_EQ(drawn[0].rings[0].size(), c.drawn) << c.style;
  }
}

TEST_F(PolarMethodTest, ElementsNeitherClipNorDropLinesToTheAxis) {
  struct Case {
    int type;
  } cases[] = {{kPolar2d}, {kRadar2d}};
  for (const Case &c : cases) {
    if (c.type == kPolar2d) {
      chart_over({{"0", "50"}, {"90", "30"}}, kPolar2d);
    } else {
      chart_over({{"50"}, {"30"}}, kRadar2d);
    }
    circle_axes(c.type == kRadar2d, 0, 100);
    series(0)->SetGuideLines1(1);
    series(0)->SetGuideLines2(0);
    layout();
    VtPolyline3dElement *element = element_of(0);
    log.calls.clear();
    // BeginClip must succeed without pushing a clip: the status is VT_OK, and the log checked
    // below holds no "clip" call.
    EXPECT_EQ(element->BeginClip(driver, plot), VT_OK);
    element->Draw(driver, 0);
    element->EndClip(driver, plot);
    EXPECT_TRUE(log.of({"clip"}).empty()) << c.type;

    // Drop lines run from the centre to each point: the last strokes
    // drawn, each a thin band whose short sides hold the ends, through
    // the plot's view as the axes draw.
    const VtPoint2f centre = driver.ProjectPoint3(VtPoint3f(0, 0, 0));
    const std::vector<DeviceCallLog> drawn = log.of({"path"});
    // Guards the subtraction below: with fewer than two paths the unsigned index would wrap round.
    ASSERT_GE(drawn.size(), 2u) << c.type;
    for (uint32_t i = 0; i < 2; i++) {
      const std::vector<VtPoint2f> &band = drawn[drawn.size() - 2 + i].rings[0];
      ASSERT_EQ(band.size(), 4u);
      // Corners 0 and 3 form the band's end at the centre, 1 and 2 its end at the point. Taking
      // their midpoints cancels the pen width and gives the line's two true ends.
      const VtPoint2f from((band[0].x + band[3].x) / 2, (band[0].y + band[3].y) / 2);
      const VtPoint2f to((band[1].x + band[2].x) / 2, (band[1].y + band[2].y) / 2);
      const VtPoint2f top =
          driver.ProjectPoint3(VtPoint3fFrom2f(element->GetPointPath().GetVertex(i)));
      EXPECT_NEAR(from.x, centre.x, 0.01) << c.type;
      EXPECT_NEAR(from.y, centre.y, 0.01) << c.type;
      EXPECT_NEAR(to.x, top.x, 0.01) << c.type;
      EXPECT_NEAR(to.y, top.y, 0.01) << c.type;
    }
  }
}

// The centre of the block's frame.
VtPoint2f centre_of(const VtTextBlock &block) {
  // The sums are halved as floats, so a frame from 0 to 5 has its centre at 2.5 and not at 2.
  const VtRect2i &frame = block.GetFrame();
  return VtPoint2f(static_cast<float>(frame.min.x + frame.max.x) / 2,
                   static_cast<float>(frame.min.y + frame.max.y) / 2);
}

TEST_F(PolarMethodTest, PointLabelSitsBesideItsPointByItsCode) {
  // Code 1 moves the label up, 2 down, 7 left, 8 right, and 3 centres it on the point. The shift
  // is the margin plus half the label's size: a label 200 wide with code 8 has its centre 30 + 100
  // = 130 to the right of the point.
  struct Case {
    int type, code;
    int dx, dy;  // directions of the shift
  } cases[] = {{kRadar2d, 1, 0, 1}, {kRadar2d, 2, 0, -1}, {kRadar2d, 7, -1, 0}, {kRadar2d, 8, 1, 0},
               {kRadar2d, 3, 0, 0}, {kPolar2d, 1, 0, 1},  {kPolar2d, 8, 1, 0}};
  for (const Case &c : cases) {
    if (c.type == kPolar2d) {
      chart_over({{"90", "50"}, {"180", "30"}}, kPolar2d);
    } else {
      chart_over({{"50"}, {"30"}}, kRadar2d);
    }
    circle_axes(c.type == kRadar2d, 0, 100);
    series(0)->SetPointLabelLocation(-1, c.code);
    series(0)->GetPointLabelBlock(0).SetMargin(30);  // the series' block, which points copy
    layout();
    VtPolyline3dElement *element = element_of(0);
    element->DrawLabel(driver, 0);
    // The last point's label, drawn in a block of its own.
    const VtTextBlock &block = series(0)->GetPointLabelBlock(1);
    const VtPoint2i size = block.GetOffset();
    // GetOffset() is read here as the label's width and height. A zero width would mean that
    // nothing was laid out in the block, and the positions below would prove nothing.
    ASSERT_GT(size.x, 0) << c.code;
    const VtPoint2f at = element->GetMarkerPath().GetVertex(1);
    const VtPoint2f centre = centre_of(block);
    EXPECT_NEAR(centre.x, at.x + static_cast<float>(c.dx) * (30 + size.x / 2.0f), 1) << c.code;
    EXPECT_NEAR(centre.y, at.y + static_cast<float>(c.dy) * (30 + size.y / 2.0f), 1) << c.code;
  }
}

TEST_F(PolarMethodTest, SeriesLabelStandsAboveItsVertex) {
  struct Case {
    // Code 7 picks the first vertex, 8 the last, and 3 the middle one, index 2 of 4. Codes 1 and 0
    // place no label, written here as vertex -1.
    int code, vertex;
  } cases[] = {{3, 2}, {7, 0}, {8, 3}, {1, -1}, {0, -1}};
  for (const Case &c : cases) {
    radar_over({"10", "20", "30", "40"});
    VtTextBlock &label = series(0)->GetSeriesLabel();
    VtRef<VtString> name;
    name.Adopt(vt_new<VtString>());
    name->SetText("Sales");
    label.SetText(name.Get());
    label.SetMargin(30);
    series(0)->SetLabelLocation(c.code);
    // A position far outside the chart serves as a marker: if the frame still starts there after
    // drawing, the label wasn't placed.
    label.SetPosition(VtPoint2i(-9999, -9999));
    layout();
    element_of(0)->DrawLabel(driver, 0);
    const VtRect2i &frame = label.GetFrame();
    if (c.vertex < 0) {
      EXPECT_EQ(frame.min, VtPoint2i(-9999, -9999)) << c.code;
      continue;
    }
    const VtPoint2f at = spoke(c.vertex, 10 + 10 * c.vertex);
    EXPECT_NEAR(centre_of(label).x, at.x, 1) << c.code;
    // y grows upwards, so min.y is the label's lower edge, and it stands one margin of 30 above
    // the vertex.
    EXPECT_NEAR(static_cast<float>(frame.min.y), at.y + 30, 1) << c.code;
  }
}

TEST_F(PolarMethodTest, RadarAreaKeyIsTheSquareBox) {
  radar_over({"10", "20"}, 0, 7);
  series(0)->SetChartType(kRadar2d);
  log.calls.clear();
  const VtRect2f key(VtPoint2f(0, 0), VtPoint2f(200, 100));
  ASSERT_EQ(series(0)->GetMethod()->DrawLegendSymbol(&log, series(0), key), VT_OK);
  VtRef<VtChartMethod> plain;
  // The plain base method draws the same key into a log of its own, and the area's key must match
  // it call by call in kind and outline. Brushes and pens aren't compared.
  plain.Adopt(vt_new<VtChartMethod>());
  RenderLog expected{&text};
  ASSERT_EQ(plain->DrawLegendSymbol(&expected, series(0), key), VT_OK);
  // Two empty logs would agree with each other, so something must have been drawn.
  ASSERT_FALSE(log.calls.empty());
  ASSERT_EQ(log.calls.size(), expected.calls.size());
  for (size_t i = 0; i < log.calls.size(); i++) {
    EXPECT_EQ(log.calls[i].kind, expected.calls[i].kind);
    EXPECT_EQ(log.calls[i].rings, expected.calls[i].rings);
  }
}

TEST_F(PolarMethodTest, WithoutADataSourceNothingIsFedOrDrawn) {
  for (int id : {12, 13, 14}) {
    chart_over({{"10", "20"}}, id == 12 ? kPolar2d : kRadar2d);
    VtRef<VtChartMethod> m;
    m.Adopt(method_table_get(kRadar2d)->chart_method_create(id));
    // A missing data source and a missing plot are both taken as nothing to do and answered with
    // VT_OK, not with an error.
    EXPECT_EQ(m->ComputeSeries(plot, series(0), nullptr, 0), VT_OK) << id;
    EXPECT_EQ(m->ComputeSeries(nullptr, series(0), chart->GetDataSource(), 0), VT_OK) << id;
    // A chart without a grid has no data source: no element.
    VtRef<VtChart> bare;
    bare.Adopt(vt_new<VtChart>());
    bare->CreatePainter(id == 12 ? kPolar2d : kRadar2d);
    ASSERT_EQ(bare->GetDataSource(), nullptr);
    m->LayoutSeries(&driver, bare->GetPlot(), bare.Get(), series(0), 0);
    EXPECT_EQ(bare->GetElementList()->GetCount(), 0) << id;
  }
}

// Drawn whole through the chart and its plot, as the sheet draws it:
// nothing fails, and the filled radar reaches the driver.
TEST_F(PolarMethodTest, ChartDrawsItsSeriesWhole) {
  for (int type : {kPolar2d, kRadar2d}) {
    chart_over({{"30", "50"}, {"120", "20"}, {"250", "40"}}, type);
    chart->SetExtent(VtPoint2i(641, 481));
    const VtBrush red = VtBrush::Solid(VtColor(255, 0, 0));
    series(0)->SetSeriesStyle(7);  // the radar's area, the polar's line
    series(0)->SetChartType(type);
    series(0)->SetBrush(red);
    log.calls.clear();
    VtDisplayDriver display;
    ASSERT_EQ(chart->DrawWith(&driver, &display, VtRect2iFromFloat(chart->GetBounds())), VT_OK)
        << type;
    const bool filled = std::any_of(log.calls.begin(), log.calls.end(),
                                    [&](const DeviceCallLog &c) { return c.brush.IsSame(red); });
    // The radar area fills with the series' brush.
    EXPECT_TRUE(filled || type != kRadar2d) << type;
  }
}

}  // namespace
}  // namespace vt_test
