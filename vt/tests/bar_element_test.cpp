// The bar elements on the recording driver: the face that carries the
// labels, labels and markers on a bar's ends, stack order, end points,
// handles and hit tests, wedge geometry and facets, clipping.
#include "vt/plot/bar_element.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "vt/base/status.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {
namespace {

// Builds single bar elements directly from boxes and checks their geometry, labels, markers, hit
// tests, clipping and shapes. The fixture lays out a one-value flat bar chart and takes its series
// as owner; the tests change that series' settings, and the elements take their labels, markers,
// sides and brush from it. Drawing goes through the shared driver into log.calls, which is cleared
// just before the step under test so that only its calls are counted. Bars from make2d and make3d
// stay alive in the kept array, while wedges are local objects.
class BarElementTest : public BarChartTest {
 protected:
  void SetUp() override {
    BarChartTest::SetUp();
    chart_over({{"10"}}, kBar2d);
    owner = series(0);
  }
  // A bar of series 0, point 0, kept to the end of the test.
  VtBar3dElement *make2d(const VtBox3f &box, int negative = 0, int values = 1, int horizontal = 0) {
    return keep(vt_new<VtBar2dElement>(chart->GetDataSource(), owner, 0, 0, 0, box, values,
                                       negative, horizontal));
  }
  VtBar3dElement *make3d(const VtBox3f &box, int negative, int baseFace, int horizontal) {
    return keep(vt_new<VtBar3dElement>(chart->GetDataSource(), owner, 0, 0, 0, box, 1, negative,
                                       baseFace, horizontal));
  }
  // Writing at index GetSize() appends. The returned pointer is borrowed: it stays valid while the
  // array holds the bar, and callers must not release it.
  VtBar3dElement *keep(VtBar3dElement *bar) {
    EXPECT_EQ(kept.SetAt(kept.GetSize(), bar), VT_OK);
    bar->Release();  // the array holds the only reference now
    return bar;
  }
  std::vector<float> text_heights() const {
    std::vector<float> out;
    for (const DeviceCallLog &c : log.calls) {
      // The first point of a text call's first ring is its position. Calls without text, such as
      // markers, are skipped, and drawing order is kept.
      if (!c.text.empty()) out.push_back(c.rings[0][0].y);
    }
    return out;
  }

  VtSeries *owner = nullptr;
  VtArray kept;
};

const VtBox3f kTall(VtPoint3f(0, 0, 0), VtPoint3f(100, 400, 50));

TEST_F(BarElementTest, TheLabelFaceFollowsTheView) {
  // Under projection 1 the front carries the label whichever way the bar lies. Under projection 2
  // the larger angle decides: rotation 60 over elevation 30 gives the side, and elevation 60 over
  // rotation 30 gives the front of an upright bar but the top of a lying one.
  const struct {
    int projection;
    float rotation, elevation;
    int horizontal, face;
  } cases[] = {
      {1, 60, 60, 0, VT_BAR_FACE_FRONT}, {1, 60, 60, -1, VT_BAR_FACE_FRONT},
      {2, 30, 60, 0, VT_BAR_FACE_FRONT}, {2, 60, 30, 0, VT_BAR_FACE_SIDE},
      {2, 60, 30, -1, VT_BAR_FACE_SIDE}, {2, 30, 60, -1, VT_BAR_FACE_TOP},
  };
  for (const auto &c : cases) {
    VtViewTransform3 *view = driver.GetViewTransform();
    view->SetProjection(c.projection);
    view->SetRotation(c.rotation);
    view->SetElevationValue(c.elevation);
    VtBar3dElement *bar = make3d(kTall, 0, 0, c.horizontal);
    EXPECT_EQ(bar->GetLabelFace(driver), c.face) << c.projection << " " << c.horizontal;
    // A flat bar ignores the view and answers with the front in each case.
    EXPECT_EQ(make2d(kTall)->GetLabelFace(driver), VT_BAR_FACE_FRONT);
  }
}

TEST_F(BarElementTest, StackOrderTurnsWithTheDirection) {
  owner->SetStacked(2);
  const struct {
    // The series' order 2 changes sign once for a negative bar and once for a set base face, so
    // both together cancel out and give 2 again.
    int negative, baseFace, order;
  } cases[] = {{0, 0, 2}, {-1, 0, -2}, {0, -1, -2}, {-1, -1, 2}};
  for (const auto &c : cases) {
    EXPECT_EQ(make3d(kTall, c.negative, c.baseFace, 0)->GetStackOrder(), c.order)
        << c.negative << " " << c.baseFace;
  }
  EXPECT_EQ(make2d(kTall)->GetLabelPass(), 0);
  EXPECT_EQ(make3d(kTall, 0, 0, 0)->GetLabelPass(), -1);
}

TEST_F(BarElementTest, EndPointsAreTheCentresOfTheEnds) {
  // The corners are passed in swapped order to show that the constructor sorts them; otherwise
  // base and top would change places.
  const VtBox3f reversed(VtPoint3f(100, 400, 50), VtPoint3f(0, 0, 0));
  VtPoint2f base, top;
  VtBar3dElement *upright = make2d(reversed);
  EXPECT_EQ(upright->GetBox().min, VtPoint3f(0, 0, 0)) << "the box is normalised";
  ASSERT_TRUE(upright->GetBasePoint(0, &base));
  ASSERT_TRUE(upright->GetTopPoint(0, &top));
  EXPECT_EQ(base, VtPoint2f(50, 0));
  EXPECT_EQ(top, VtPoint2f(50, 400));
  // A lying bar runs along x, so its ends are at x 0 and 100, both halfway up the 400 height at y
  // 200.
  VtBar3dElement *lying = make2d(kTall, 0, 1, -1);
  ASSERT_TRUE(lying->GetBasePoint(0, &base));
  ASSERT_TRUE(lying->GetTopPoint(0, &top));
  EXPECT_EQ(base, VtPoint2f(0, 200));
  EXPECT_EQ(top, VtPoint2f(100, 200));
}

TEST_F(BarElementTest, HandlesAreHitWithinTheTolerance) {
  VtBar3dElement *bar = make2d(kTall);
  VtPath2i handles;
  bar->AddHandles(driver, 0, &handles);
  ASSERT_EQ(handles.GetCount(), 2u);
  // Handle 1 is the top end, taken at the middle of the box's depth: z 25 of 0 to 50.
  const VtPoint2f top = handles.GetPoint(1);
  EXPECT_EQ(top, driver.MapPoint(VtPoint3f(50, 400, 25)));
  const struct {
    int dx, dy;
    // The tolerance applies to each axis separately: (-3, 3) hits although it is more than 4 away
    // in a straight line, and an offset of 4 on either axis misses.
    bool hit;
  } cases[] = {{0, 0, true}, {3, 0, true}, {-3, 3, true}, {4, 0, false}, {3, -4, false}};
  for (const auto &c : cases) {
    // A miss has to leave the point index untouched, so it starts at -1, which no hit reports.
    int point = -1;
    const bool hit = bar->HitTest(driver, static_cast<int>(top.x) + c.dx,
                                  static_cast<int>(top.y) + c.dy, &point, 3);
    EXPECT_EQ(hit, c.hit) << c.dx << " " << c.dy;
    EXPECT_EQ(point, c.hit ? 0 : -1);
  }
}

TEST_F(BarElementTest, LabelsGoByTheirCodeAndANegativeBarTurnsThem) {
  // Above, inside the end, centre and inside the base of a bar 0..4000;
  // the same codes on a bar growing down from 0 to -4000.
  for (int negative : {0, -1}) {
    // Taller than two labels, so the inside places do not cross.
    const VtBox3f box = negative != 0 ? VtBox3f(VtPoint3f(0, -4000, 0), VtPoint3f(100, 0, 0))
                                      : VtBox3f(VtPoint3f(0, 0, 0), VtPoint3f(100, 4000, 0));
    std::vector<float> at;
    // The four codes run in order from beyond the bar's end to its base, so the recorded heights
    // must come out sorted.
    for (int code : {1, 2, 3, 4}) {
      owner->SetPointLabelLocation(-1, code);
      label_pass(owner);
      log.calls.clear();
      make2d(box, negative)->DrawLabel(driver, 0);
      const std::vector<float> drawn = text_heights();
      ASSERT_EQ(drawn.size(), 1u) << code;
      at.push_back(drawn[0]);
    }
    // Device y grows downward: above the top is the smallest.
    if (negative == 0) {
      EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << at[0] << " " << at[3];
    } else {
      // On a bar growing down the order is mirrored: code 1 is now below the end and has the
      // largest device y.
      EXPECT_TRUE(std::is_sorted(at.rbegin(), at.rend())) << at[0] << " " << at[3];
    }
  }
  // Code 0 turns the label off, and the series has no marker yet.
  owner->SetPointLabelLocation(-1, 0);
  log.calls.clear();
  make2d(kTall)->DrawLabel(driver, 0);
  EXPECT_TRUE(log.calls.empty()) << "no label, no marker: nothing";
}

TEST_F(BarElementTest, MarkersSitOnTheEndAndOnBothEndsOfAFloatingBar) {
  VtMarker marker;
  marker.symbol = 1;
  marker.size = 100;
  owner->SetMarker(-1, marker);
  // A bar of one value gets one marker and a floating bar of two values gets two. The first one
  // logged is at the top end in both cases.
  for (int values : {1, 2}) {
    log.calls.clear();
    make2d(kTall, 0, values)->DrawLabel(driver, 0);
    ASSERT_EQ(log.count("marker"), values);
    const VtPoint2f end = driver.MapPoint(VtPoint3f(50, 400, 0));
    EXPECT_NEAR(log.calls[0].rings[0][0].x, end.x, 1);
    EXPECT_NEAR(log.calls[0].rings[0][0].y, end.y, 1);
  }
}

TEST_F(BarElementTest, TwoDBarsClipToTheAxesThreeDBarsDoNot) {
  VtBar3dElement *bar = make2d(kTall);
  log.calls.clear();
  ASSERT_EQ(bar->BeginClip(driver, plot), VT_OK);
  // The device rectangle of the axes' plot rectangle in the plot's view,
  // whichever corner comes first.
  const VtPoint2f a = driver.MapPoint(VtPoint3f(0, 0, 0));
  const VtPoint2f b = driver.MapPoint(VtPoint3f(400, 400, 0));
  bar->EndClip(driver, plot);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].kind, "clip");
  // The mapping may flip an axis, so both rectangles are reduced to lowest and highest corners
  // before they are compared.
  const VtPoint2f lo(std::min(a.x, b.x), std::min(a.y, b.y));
  const VtPoint2f hi(std::max(a.x, b.x), std::max(a.y, b.y));
  const std::vector<VtPoint2f> &clip = log.calls[0].rings[0];
  EXPECT_EQ(VtPoint2f(std::min(clip[0].x, clip[1].x), std::min(clip[0].y, clip[1].y)), lo);
  EXPECT_EQ(VtPoint2f(std::max(clip[0].x, clip[1].x), std::max(clip[0].y, clip[1].y)), hi);
  EXPECT_EQ(log.calls[1].kind, "pop");
  // The same flat bar element is reused: whether it clips depends on the chart's painter, not on
  // the element's class. BeginClip still returns VT_OK when it sets no clip.
  chart->CreatePainter(0);  // a 3D bar chart
  lay_axes(false);
  log.calls.clear();
  ASSERT_EQ(bar->BeginClip(driver, plot), VT_OK);
  bar->EndClip(driver, plot);
  EXPECT_TRUE(log.calls.empty());
}

TEST_F(BarElementTest, WedgesTakeTheirAxisAndCrossSectionFromTheBox) {
  const VtBox3f box(VtPoint3f(0, 0, 0), VtPoint3f(100, 400, 50));
  const struct {
    int sides, negative, horizontal, oblique;
    int axis;
    VtPoint3f base;
    float rx, ry, height, start;
  } cases[] = {
      {6, 0, 0, 0, 1, {50, 0, 25}, 50, 25, 400, 30},
      {6, -1, 0, 0, 4, {50, 400, 25}, 50, 25, 400, 30},
      {7, 0, -1, -1, 0, {0, 200, 25}, 25, 200, 100, 25},
      {7, -1, -1, -1, 3, {100, 200, 25}, 25, 200, 100, 25},
      {0, 0, -1, 0, 5, {50, 200, 50}, 50, 200, 50, 0},
      {0, -1, -1, 0, 2, {50, 200, 0}, 50, 200, 50, 0},
      {4, 0, 0, 0, 1, {50, 0, 25}, 70.7f, 35.35f, 400, 45},  // a square covers the box
  };
  for (const auto &c : cases) {
    owner->SetBarSides(c.sides);
    // The taper must not shrink this cross-section: the expected radii are the full half-widths.
    owner->SetBarTaper(0.5f);
    VtWedge3dElement wedge(chart->GetDataSource(), owner, 0, 0, 0, box, 1, c.negative, 0,
                           c.horizontal, c.oblique);
    EXPECT_EQ(wedge.GetAxisCode(), c.axis) << c.sides << " " << c.negative;
    EXPECT_EQ(wedge.GetBaseCentre(), c.base) << c.axis;
    EXPECT_FLOAT_EQ(wedge.GetCrossSection().second.x, c.rx) << c.axis;
    EXPECT_FLOAT_EQ(wedge.GetCrossSection().second.y, c.ry) << c.axis;
    EXPECT_FLOAT_EQ(wedge.GetHeight(), c.height) << c.axis;
    EXPECT_FLOAT_EQ(wedge.GetCrossSection().start, c.start) << c.axis;
    EXPECT_FLOAT_EQ(wedge.GetCrossSection().sweep, 360) << c.axis;
  }
}

TEST_F(BarElementTest, RoundBarsGetThirtyToOneHundredTwentyFacets) {
  const struct {
    int sides;
    float radius;
    int facets;
  } cases[] = {{0, 50, 30},    {1, 50, 30},  {0, 300, 36}, {0, 1500, 120},
               {1, 5000, 120}, {6, 5000, 6}, {2, 50, 2}};
  for (const auto &c : cases) {
    owner->SetBarSides(c.sides);
    owner->SetBarTaper(1);
    // Width and depth are both twice the radius, so the cross-section is a true circle.
    const VtBox3f box(VtPoint3f(0, 0, 0), VtPoint3f(2 * c.radius, 100, 2 * c.radius));
    VtWedge3dElement wedge(chart->GetDataSource(), owner, 0, 0, 0, box, 1, 0, 0, 0, 0);
    EXPECT_EQ(wedge.GetFacetCount(), c.facets) << c.sides << " " << c.radius;
  }
}

TEST_F(BarElementTest, AThreeDBarIsAShadedBoxAndAWedgeAPrism) {
  const VtColor red(255, 0, 0);
  owner->SetBrush(VtBrush::Solid(red));
  VtView3 view;
  view.Set(2, 30, 20, VtPoint3f(0.5f, 0.5f, 2.0f), 0);
  VtBox3f data(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 1000));
  VtBox3f outer = data;
  // The perspective set here stays on the driver for both shapes, so their face counts can be
  // compared.
  driver.SetView3D(view, VtRect2f(VtPoint2f(0, 0), VtPoint2f(5760, 5760)), 0, nullptr, data, outer);
  log.calls.clear();
  make3d(kTall, 0, 0, 0)->DrawShape(driver);
  const int faces = static_cast<int>(log.calls.size());
  EXPECT_GE(faces, 3) << "a box shows three faces";
  for (const DeviceCallLog &c : log.calls) EXPECT_NE(c.brush.pattern, 0) << c.kind;
  // The cylinder uses the same box and brush as the bar above, leaving the number of sides as the
  // reason for its extra faces.
  owner->SetBarSides(0);
  owner->SetBarTaper(1);
  log.calls.clear();
  VtWedge3dElement cylinder(chart->GetDataSource(), owner, 0, 0, 0, kTall, 1, 0, 0, 0, 0);
  cylinder.DrawShape(driver);
  EXPECT_GT(static_cast<int>(log.calls.size()), faces) << "a round bar has more faces";
}

}  // namespace
}  // namespace vt_test
