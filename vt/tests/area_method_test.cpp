// The area methods: the base an area stands on, the ring of line and base
// freed of self-crossings, and the filled polygon on the recording
// driver.
#include "vt/plot/area_method.h"

#include <gtest/gtest.h>

#include "vt/lib/plane.h"
#include "vt/plot/area_outline.h"
#include "vt/plot/line_element.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {
namespace {

constexpr int kArea3d = 4;
constexpr int kArea2d = 5;

std::vector<VtPoint2f> ring_points(const VtPath2f &path) {
  std::vector<VtPoint2f> out;
  for (uint32_t i = 0; i < path.GetCount(); i++) out.push_back(path.GetVertex(i));
  return out;
}

// Pairs of segments of the closed ring that cross away from their ends.
int proper_crossings(const std::vector<VtPoint2f> &ring) {
  const size_t n = ring.size();
  int found = 0;
  for (size_t i = 0; i < n; i++) {
    for (size_t j = i + 2; j < n; j++) {
      if (i == 0 && j == n - 1) continue;
      const VtPoint2f a = ring[i], b = ring[(i + 1) % n], c = ring[j], d = ring[(j + 1) % n];
      VtPoint2f p;
      if (vt_intersect_lines(VtRect2f(a, b), VtRect2f(c, d), &p, 1) == 0) continue;
      if (p == a || p == b || p == c || p == d) continue;
      found++;
    }
  }
  return found;
}

VtPath2f *ring_of(const std::vector<VtPoint2f> &points, VtPath2f *path) {
  for (const VtPoint2f &p : points) path->AppendVertex(VtPathVertex(p));
  return path;
}

class AreaMethodTest : public BarChartTest {
 protected:
  VtPolygon3dElement *area_of(int k) { return static_cast<VtPolygon3dElement *>(element_of(k)); }
  VtArea3dMethod *area_method(int k) {
    return static_cast<VtArea3dMethod *>(series(k)->GetMethod());
  }
  float y_of(double value) { return plot->GetYAxis()->PointToPosition(&value); }
  float x_of(int point) { return plot->GetXAxis()->ValueToPosition(point); }
};

TEST_F(AreaMethodTest, EachIdMakesItsMethod) {
  struct Case {
    int type, id;
    const char *name;
    bool flag1;
  } cases[] = {{kArea3d, 7, "VtArea3dMethod", false}, {kArea2d, 8, "VtArea2dMethod", true}};
  for (const Case &c : cases) {
    VtRef<VtChartMethod> m;
    ASSERT_TRUE(make_method(&m, c.type, c.id, c.name)) << c.id;
    EXPECT_EQ(m->GetMethodId(), c.id);
    EXPECT_EQ(m->variant, -1);
    EXPECT_EQ(m->GetStackFlag1(), c.flag1);
    EXPECT_TRUE(m->GetStackFlag2() && m->IsStackable());
  }
}

TEST_F(AreaMethodTest, FirstAreaStandsOnZeroOrTheMinimumAboveIt) {
  struct Case {
    double minimum, maximum, base;
  } cases[] = {{10, 50, 10}, {-20, 50, 0}, {0, 100, 0}};
  for (const Case &c : cases) {
    chart_over({{"20"}, {"30"}}, kArea2d);
    set_axis(plot->GetYAxis(), false, c.minimum, c.maximum, 10, 1, 0);
    layout();
    const VtPath2f &base = area_method(0)->GetBasePath();
    ASSERT_EQ(base.GetCount(), 2u) << c.minimum;
    EXPECT_FLOAT_EQ(base.GetVertex(0).y, y_of(c.base)) << c.minimum;
    // Against the line: from the right back to the left.
    EXPECT_GT(base.GetVertex(0).x, base.GetVertex(1).x);
    // The ring is the line, then the base.
    const std::vector<VtPoint2f> ring = ring_points(area_of(0)->GetLinePath());
    ASSERT_EQ(ring.size(), 4u);
    EXPECT_EQ(ring[0], VtPoint2f(x_of(0), y_of(20)));
    EXPECT_EQ(ring[3].y, y_of(c.base));
  }
}

TEST_F(AreaMethodTest, MissingValuesNeverBreakAnArea) {
  chart_over({{"20"}, {""}, {"30"}}, kArea2d);
  series(0)->SetLayoutFlags(3);
  layout();
  VtPolygon3dElement *area = area_of(0);
  EXPECT_EQ(area->GetMissingFlag(), 0);
  EXPECT_EQ(area->GetLinePath().GetNextSubPath(), nullptr);
  EXPECT_EQ(area->GetPointPath().GetVertex(1).y, y_of(0));
}

TEST_F(AreaMethodTest, StackedAreaStandsOnTheLineBelow) {
  chart_over({{"10", "20"}, {"30", "5"}}, kArea2d, true);
  layout();
  const VtPath2f &base = area_method(1)->GetBasePath();
  EXPECT_EQ(ring_points(base), (std::vector<VtPoint2f>{{x_of(1), y_of(30)}, {x_of(0), y_of(10)}}));
  EXPECT_EQ(area_of(1)->GetStackedElements().GetCount(), 1);
}

TEST_F(AreaMethodTest, AreaDippingBelowTheOneUnderItIsOneRingWithoutCrossings) {
  // Totals 20 then -10 (held at the axis minimum 0) over a base at 10.
  chart_over({{"10", "10"}, {"10", "-20"}}, kArea2d, true);
  layout();
  const std::vector<VtPoint2f> ring = ring_points(area_of(1)->GetLinePath());
  EXPECT_EQ(proper_crossings(ring), 0);
  // Both lobes, meeting where the line crosses its base: the line, its
  // crossing with the axis minimum, the base and that point twice.
  const auto on_base_between = [&](VtPoint2f p) {
    return p.y == y_of(10) && p.x > x_of(0) && p.x < x_of(1);
  };
  EXPECT_EQ(std::count_if(ring.begin(), ring.end(), on_base_between), 2);
  EXPECT_EQ(ring.size(), 7u);
}

TEST_F(AreaMethodTest, UntangleTracesEveryLobeOfAZigzag) {
  // A line zigzagging across a flat base: a crossing in every segment.
  struct Case {
    int points;
    bool closed;
  } cases[] = {{4, false}, {5, true}, {200, false}};
  for (const Case &c : cases) {
    VtPath2f path;
    std::vector<VtPoint2f> line;
    for (int i = 0; i < c.points; i++) line.emplace_back(i * 100.0f, i % 2 == 0 ? 50.0f : -50.0f);
    line.emplace_back((c.points - 1) * 100.0f, 0.0f);
    line.emplace_back(0.0f, 0.0f);
    if (c.closed) line.push_back(line.front());
    ring_of(line, &path);
    ASSERT_EQ(area_outline_untangle(&path), VT_OK);
    const std::vector<VtPoint2f> ring = ring_points(path);
    EXPECT_EQ(proper_crossings(ring), 0) << c.points;
    // Every vertex of the line is kept, and each crossing twice.
    EXPECT_EQ(ring.size(), static_cast<size_t>(c.points + 2 + 2 * (c.points - 1))) << c.points;
  }
}

TEST_F(AreaMethodTest, RingWithoutCrossingsStaysAsItIs) {
  VtPath2f path;
  const std::vector<VtPoint2f> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  ring_of(square, &path);
  ASSERT_EQ(area_outline_untangle(&path), VT_OK);
  EXPECT_EQ(ring_points(path), square);
}

TEST_F(AreaMethodTest, FlatAreaFillsItsRing) {
  chart_over({{"20"}, {"30"}}, kArea2d);
  layout();
  log.calls.clear();
  VtPolygon3dElement *area = area_of(0);
  ASSERT_EQ(area->BeginClip(driver, plot), VT_OK);
  area->Draw(driver, 0);
  area->EndClip(driver, plot);
  const std::vector<DeviceCallLog> drawn = log.of({"path"});
  // The filled ring, then the outline of its wide pen's strokes.
  ASSERT_GE(drawn.size(), 1u);
  EXPECT_NE(drawn[0].closed, 0);
  EXPECT_FALSE(drawn[0].brush.IsEmpty());
  EXPECT_EQ(drawn[0].rings[0].size(), 4u);
}

// An unfilled flat area is its outline in the series' line pen; a pick
// strokes a thin outline with the feedback pen, a wide one with its own.
TEST_F(AreaMethodTest, APickStrokesAThinUnfilledOutlineWithTheFeedbackPen) {
  chart_over({{"20"}, {"30"}}, kArea2d);
  const VtColor red(255, 0, 0);
  const struct {
    int pickMode;
    float width;
    bool lined;  // the series' pen, else the feedback pen
  } cases[] = {{0, 0, true}, {0, 60, true}, {1, 0, false}, {1, 99, false}, {1, 100, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "pick " << c.pickMode << " width " << c.width);
    series(0)->SetLinePen(VtPen(1, red, c.width));
    VtRef<VtPolygon2dElement> outline;
    outline.Adopt(vt_new<VtPolygon2dElement>(chart->GetDataSource(), series(0), 0.0f, 0.0f, 0));
    for (const VtPoint2f p : {VtPoint2f(0, 0), VtPoint2f(100, 0), VtPoint2f(100, 100)})
      outline->GetLinePath().AddVertex(VtPathVertex(p));
    driver.pickMode = c.pickMode;
    log.calls.clear();
    outline->DrawSeriesShape(driver);
    driver.pickMode = 0;
    const std::vector<DeviceCallLog> drawn = log.of({"path"});
    ASSERT_FALSE(drawn.empty());
    const VtColor &want = c.lined ? red : VtPen::Black.colour;
    // A wide pen reaches the device as the filled outline of its stroke.
    for (const DeviceCallLog &call : drawn) {
      const VtColor &shown = call.pen.style != 0 ? call.pen.colour : call.brush.foreground;
      EXPECT_FALSE(shown.Differs(want));
    }
  }
}

}  // namespace
}  // namespace vt_test
