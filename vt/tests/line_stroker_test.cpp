// The wide-line stroker: outlines it leaves in the caller's path, and the
// pieces it fills through a display driver on the recording device.
#include "vt/graphics/line_stroker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "graphics/port.h"
#include "testsupport/recording_device.h"
#include "vt/base/status.h"
#include "vt/graphics/arc.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/pen.h"
#include "vt/lib/path.h"
#include "vt/lib/polygon.h"
#include "vt/tests/path_points.h"
#include "vt/tests/vt_fixture.h"
#include "vt/window/window.h"

namespace {

using vt_test::Points;
using vt_test::points_of;

// Keeps what the stroker hands over before the display driver sends it
// to the device.
class PieceDriver : public VtDisplayDriver {
 public:
  // The path comes by non-const reference, so its points are copied before the base call could
  // change them.
  int DrawPolygon(VtPath2i &path, const VtBrush &brush, const VtPen &pen) override {
    polygons.push_back(points_of(path));
    return VtDisplayDriver::DrawPolygon(path, brush, pen);
  }
  // The segment's first point is the centre and its second holds the two radii.
  int DrawEllipse(const VtSegment2f &centreAndRadii, const VtBrush &brush,
                  const VtPen &pen) override {
    ellipses.push_back(centreAndRadii);
    return VtDisplayDriver::DrawEllipse(centreAndRadii, brush, pen);
  }

  // Both lists grow in drawing order across strokes, so a test that examines one stroke of several
  // clears them first.
  std::vector<Points> polygons;
  std::vector<VtSegment2f> ellipses;
};

// Cap 0 ends flat at the last vertex, 1 adds half discs, 2 runs on by half the width and 3 reaches
// as far as 0. Join 0 is a mitre, 1 round, 2 a bevel and 3 none.
VtPen pen_of(int style, float width, int cap, int join = 0) {
  VtPen pen(style, VtColor::Black, width);
  pen.cap = cap;
  pen.join = join;
  return pen;
}

// Needs at least one point, since points[0] is read unchecked. Each call starts a new sub-path, so
// two calls on one path give two separate lines.
void add_line(VtPath2f *path, const Points &points) {
  path->StartSubPath(VtPathVertex(points[0]), 4);
  for (size_t i = 1; i < points.size(); i++) path->AddVertex(VtPathVertex(points[i]));
}

// Sorted x extents of the pieces: where the dashes lie along a line on x.
std::vector<std::pair<float, float>> x_spans(const std::vector<Points> &pieces) {
  // A piece must not be empty, because its extremes are dereferenced. Sorting frees the result
  // from the order in which pieces were filled.
  std::vector<std::pair<float, float>> spans;
  for (const Points &piece : pieces) {
    auto [lo, hi] = std::minmax_element(piece.begin(), piece.end(),
                                        [](VtPoint2f a, VtPoint2f b) { return a.x < b.x; });
    spans.emplace_back(lo->x, hi->x);
  }
  std::sort(spans.begin(), spans.end());
  return spans;
}

void expect_spans(const std::vector<std::pair<float, float>> &got,
                  const std::vector<std::pair<float, float>> &want) {
  // A wrong count leaves this helper before either list is indexed past its end, but the calling
  // test carries on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i++) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-3) << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-3) << i;
  }
}

// Swaps a recording table and its own port into the global device state for each test and restores
// both afterwards. The driver and outline are new for each test but keep their contents between
// strokes within one.
class LineStrokerTest : public vt_test::VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    saved_table_ = device_tables[DEVICE_SCREEN];
    saved_port_ = current_port;
    recording_device_install(DEVICE_SCREEN);
    port_.resolution_x = port_.zoomed_resolution_x = 96;
    port_.resolution_y = port_.zoomed_resolution_y = 96;
    port_.zoom_percent = 100;
    current_port = &port_;
    driver.SetChart(&window_);
    // Drops anything recorded during setup, so the call counts start from zero.
    recorded_calls.clear();
  }
  void TearDown() override {
    // port_ dies with the fixture, so current_port must stop pointing at it first.
    current_port = saved_port_;
    device_tables[DEVICE_SCREEN] = saved_table_;
    // Selecting comes after the table is put back, so the selection is made with the restored
    // entry in place.
    dev_select(DEVICE_SCREEN);
    VtTest::TearDown();
  }

  // The device calls other than pen, fill and font selections.
  static size_t drawing_calls() {
    std::vector<int> slots = recorded_slots();
    std::erase_if(slots, [](int s) { return s == 4 || s == 5 || s == 10; });
    return slots.size();
  }
  // Polygons the device was asked to open (slot 34; its points follow).
  static size_t polygons_sent() {
    const std::vector<int> slots = recorded_slots();
    return static_cast<size_t>(std::count(slots.begin(), slots.end(), 34));
  }

  // The final 0 makes Stroke gather the shape in outline instead of filling it. The answer is -1
  // when done and 0 on failure. Nothing is cleared here, so a caller that strokes again clears
  // outline itself.
  int stroke_outline(const Points &line, const VtPen &pen, int closed = 0) {
    VtPath2f path;
    add_line(&path, line);
    VtLineStroker stroker(&driver);
    return stroker.Stroke(path, pen, closed, outline, 0);
  }
  // The final 1 makes Stroke fill each piece through the driver. The path argument is still
  // required, and the two checks hold every drawn stroke to leaving it empty.
  int stroke_drawn(const Points &line, const VtPen &pen, int closed = 0) {
    VtPath2f path;
    add_line(&path, line);
    VtPath2f scratch;
    VtLineStroker stroker(&driver);
    const int answer = stroker.Stroke(path, pen, closed, scratch, 1);
    EXPECT_EQ(scratch.GetCount(), 0u);
    EXPECT_EQ(scratch.GetNextSubPath(), nullptr);
    return answer;
  }

  PieceDriver driver;
  VtPath2f outline;

 private:
  DeviceOps saved_table_{};
  Port *saved_port_ = nullptr;
  Port port_{};
  VtWindow window_;
};

// Half of width 20 is 10, so the corners lie at y 10 and -10. The ring runs along the +y side in
// the line's direction and returns along the other.
TEST_F(LineStrokerTest, AFlatEndedLineIsOneQuadrilateral) {
  EXPECT_EQ(stroke_outline({{0, 0}, {100, 0}}, pen_of(1, 20, 0)), -1);
  EXPECT_EQ(outline.CountSubPaths(), 1u);
  EXPECT_EQ(points_of(outline), (Points{{0, 10}, {100, 10}, {100, -10}, {0, -10}}));
}

// Cap 2 adds the half width, giving -10 to 110. A round end reaches only 10 * cos(6 degrees) =
// 9.945 past the line, because no arc point falls on the axis.
TEST_F(LineStrokerTest, EndsSetTheLineLengthAndShape) {
  struct Case {
    int cap;
    float left, right;
    // Vertices per piece in filling order: start disc, body, end disc. A disc has 16, the 14 arc
    // points plus the two where it meets the body's corners.
    std::vector<size_t> drawnSizes;  // the pieces filled one by one
  } cases[] = {
      {0, 0, 100, {4}},
      {2, -10, 110, {4}},
      {3, 0, 100, {4}},
      // Half discs of the ends: 14 arc points 12 degrees apart, the
      // nearest to the axis 6 degrees off it.
      {1, -9.945f, 109.945f, {16, 4, 16}},
  };
  for (const Case &c : cases) {
    outline.Clear();
    EXPECT_EQ(stroke_outline({{0, 0}, {100, 0}}, pen_of(1, 20, c.cap)), -1);
    // The outline stays a single sub-path even with round ends, though the same line is filled as
    // three pieces.
    EXPECT_EQ(outline.CountSubPaths(), 1u) << c.cap;
    EXPECT_NEAR(outline.GetBounds().min.x, c.left, 0.001) << c.cap;
    EXPECT_NEAR(outline.GetBounds().max.x, c.right, 0.001) << c.cap;
    driver.polygons.clear();
    recorded_calls.clear();
    EXPECT_EQ(stroke_drawn({{0, 0}, {100, 0}}, pen_of(1, 20, c.cap)), -1);
    std::vector<size_t> sizes;
    for (const Points &piece : driver.polygons) sizes.push_back(piece.size());
    EXPECT_EQ(sizes, c.drawnSizes) << c.cap;
    EXPECT_EQ(polygons_sent(), c.drawnSizes.size()) << c.cap;
  }
}

// The arc starts at -90 degrees and falls by 12 a step: point 1 is at -102, point 14 at -90 - 14 *
// 12 = -258, and point 15 at -270, which is (0, 10).
TEST_F(LineStrokerTest, TheStartDiscRunsClockwiseFromBelow) {
  stroke_drawn({{0, 0}, {100, 0}}, pen_of(1, 20, 1));
  const Points &disc = driver.polygons.front();
  EXPECT_EQ(disc.front(), VtPoint2f(0, -10));
  EXPECT_EQ(disc.back(), VtPoint2f(0, 10));
  EXPECT_NEAR(disc[1].x, 10 * std::cos(-102 * M_PI / 180), 1e-4);
  EXPECT_NEAR(disc[14].y, 10 * std::sin(-258 * M_PI / 180), 1e-4);
}

TEST_F(LineStrokerTest, MitresUpToTheLimitThenBevels) {
  // The angle left between the two lines, not the change of direction. A mitre there would reach
  // 10 / sin(10 degrees) = 57.6 from the corner, against 14.1 at a right angle.
  const float turn20 = 20 * static_cast<float>(M_PI) / 180;
  struct Case {
    const char *name;
    Points line;
    int join;
    bool mitre;  // the outer corner meets at a point
    bool bevel;  // a three-cornered bevel piece is filled
  } cases[] = {
      {"right angle", {{0, 0}, {100, 0}, {100, 100}}, 0, true, false},
      {"20 degrees",
       {{0, 0}, {100, 0}, {100 - 100 * std::cos(turn20), 100 * std::sin(turn20)}},
       0,
       false,
       true},
      {"turning back", {{0, 0}, {100, 0}, {50, 0}}, 0, false, true},
      {"bevel asked", {{0, 0}, {100, 0}, {100, 100}}, 2, false, true},
      {"no join", {{0, 0}, {100, 0}, {100, 100}}, 3, false, false},
  };
  for (const Case &c : cases) {
    outline.Clear();
    EXPECT_EQ(stroke_outline(c.line, pen_of(1, 20, 0, c.join)), -1) << c.name;
    // (110, -10) is the mitre tip of the right-angled line: 10 past the corner in x and 10 below
    // it, on the outside of the turn.
    EXPECT_EQ(outline.FindVertex(VtPoint2f(110, -10)) >= 0, c.mitre) << c.name;
    driver.polygons.clear();
    EXPECT_EQ(stroke_drawn(c.line, pen_of(1, 20, 0, c.join)), -1) << c.name;
    // Flat-ended bodies do not have three corners, as the mitred and unjoined cases confirm, so a
    // piece of three points can be taken for the bevel.
    const bool bevelled = std::any_of(driver.polygons.begin(), driver.polygons.end(),
                                      [](const Points &p) { return p.size() == 3; });
    EXPECT_EQ(bevelled, c.bevel) << c.name;
  }
}

TEST_F(LineStrokerTest, ARoundJoinIsAPieWedge) {
  stroke_drawn({{0, 0}, {100, 0}, {100, 100}}, pen_of(1, 20, 0, 1));
  // The two line bodies with the wedge between them, which is why the wedge is at index 1.
  ASSERT_EQ(driver.polygons.size(), 3u);
  const Points &wedge = driver.polygons[1];
  EXPECT_EQ(wedge.back(), VtPoint2f(100, 0));
  // The last point is the wedge's tip at the corner itself, so the loop stops short of it; the
  // others lie on the arc, half the width away.
  for (size_t i = 0; i + 1 < wedge.size(); i++) {
    EXPECT_NEAR(std::hypot(wedge[i].x - 100, wedge[i].y), 10, 1e-3) << i;
  }
}

// With width 20, style 2 repeats a dash of 60 and a gap of 20, so dashes start at 0, 80 and 160
// and the last is cut at the line's end, 200. Style 7 alternates dashes of 60 and 20 with gaps of
// 20; after 180 the next would start at 200, beyond 190.
TEST_F(LineStrokerTest, DashesFollowTheStyleRow) {
  struct Case {
    int style, cap;
    float length;
    std::vector<std::pair<float, float>> spans;  // of the filled dash bodies
    std::vector<float> dots;
  } cases[] = {
      {2, 0, 200, {{0, 60}, {80, 140}, {160, 200}}, {}},
      {4, 0, 150, {{0, 60}, {120, 150}}, {90}},  // 60 dash, 30 gap, dot, 30 gap
      {7, 0, 190, {{0, 60}, {80, 100}, {120, 180}}, {}},
  };
  for (const Case &c : cases) {
    driver.polygons.clear();
    driver.ellipses.clear();
    EXPECT_EQ(stroke_drawn({{0, 0}, {c.length, 0}}, pen_of(c.style, 20, c.cap)), -1);
    expect_spans(x_spans(driver.polygons), c.spans);
    std::vector<float> dots;
    // Dots reach the driver as ellipses, so they are missing from the polygon spans and are
    // compared by their centres.
    for (const VtSegment2f &e : driver.ellipses) dots.push_back(e.first.x);
    EXPECT_EQ(dots, c.dots) << c.style;
  }
}

// Half the width is 10, so centres are 40 apart: 0, 40 and 80 fit on the line, while 120 is past
// its end at 100.
TEST_F(LineStrokerTest, DotsAreDiscsEveryFourHalfWidths) {
  EXPECT_EQ(stroke_drawn({{0, 0}, {100, 0}}, pen_of(3, 20, 0)), -1);
  ASSERT_EQ(driver.ellipses.size(), 3u);
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(driver.ellipses[i].first, VtPoint2f(40.0f * static_cast<float>(i), 0));
    EXPECT_EQ(driver.ellipses[i].second, VtPoint2f(10, 10));
  }
  // One device call for each dot. This must be read before the outline stroke below, so that it
  // covers the drawn stroke alone.
  EXPECT_EQ(drawing_calls(), 3u);
  // In an outline a dot is a full circle of 30 vertices.
  EXPECT_EQ(stroke_outline({{0, 0}, {10, 0}}, pen_of(3, 20, 0)), -1);
  // The line is 10 long and the next dot would be at 40, so only the one at 0 is made; 30 vertices
  // are 12 degrees apart.
  EXPECT_EQ(outline.CountSubPaths(), 1u);
  EXPECT_EQ(outline.GetCount(), 30u);
}

TEST_F(LineStrokerTest, ShortDashesKeepRoundEnds) {
  // Style 6 with round ends: dashes of 1.0 and gaps of 40.
  EXPECT_EQ(stroke_drawn({{0, 0}, {100, 0}}, pen_of(6, 20, 1)), -1);
  std::vector<size_t> sizes;
  for (const Points &piece : driver.polygons) sizes.push_back(piece.size());
  // Three dashes, each filled as start disc, body and end disc, which puts the bodies at indices
  // 1, 4 and 7. They start 41 apart, at 0, 41 and 82.
  EXPECT_EQ(sizes, (std::vector<size_t>{16, 4, 16, 16, 4, 16, 16, 4, 16}));
  EXPECT_EQ(x_spans({driver.polygons[1], driver.polygons[4], driver.polygons[7]}),
            (std::vector<std::pair<float, float>>{{0, 1}, {41, 42}, {82, 83}}));
}

TEST_F(LineStrokerTest, ADashedLineIsOneMergedOutline) {
  EXPECT_EQ(stroke_outline({{0, 0}, {100, 0}, {100, 100}}, pen_of(2, 20, 0)), -1);
  // Sub-paths form a chain whose head is outline itself, so the walk starts there. Fewer than four
  // vertices would mean a sliver left over from merging.
  for (const VtPath2f *s = &outline; s != nullptr; s = s->GetNextSubPath()) {
    EXPECT_GE(s->GetCount(), 4u);
  }
  EXPECT_EQ(outline.CountSubPaths(), 3u);  // dashes 0-60, 80-100 round the corner, 40-100 up
}

// Width 0 is stroked as width 1, hence y 0.5 and -0.5. The dash and dot styles come out solid and
// the round cap asked for is ignored.
TEST_F(LineStrokerTest, AZeroWidthPenIsASolidHairline) {
  for (int style : {1, 2, 3, 8}) {
    outline.Clear();
    EXPECT_EQ(stroke_outline({{0, 0}, {100, 0}}, pen_of(style, 0, 1)), -1) << style;
    EXPECT_EQ(points_of(outline), (Points{{0, 0.5f}, {100, 0.5f}, {100, -0.5f}, {0, -0.5f}}))
        << style;
  }
}

TEST_F(LineStrokerTest, ARepeatedClosingVertexIsStrokedOnce) {
  const Points ring = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  Points repeated = ring;
  repeated.push_back(ring.front());
  EXPECT_EQ(stroke_outline(ring, pen_of(1, 20, 0), 1), -1);
  // points_of gives only the first sub-path, so the number of sub-paths is kept and compared as
  // well.
  Points plain = points_of(outline);
  const uint32_t rings = outline.CountSubPaths();
  outline.Clear();
  VtPath2f path;
  add_line(&path, repeated);
  // Stroking must not drop the repeated vertex from the caller's path, so its count is taken
  // beforehand. The path is built here, not in stroke_outline, to be still at hand afterwards.
  const uint32_t count = path.GetCount();
  VtLineStroker stroker(&driver);
  EXPECT_EQ(stroker.Stroke(path, pen_of(1, 20, 0), 1, outline, 0), -1);
  EXPECT_EQ(points_of(outline), plain);
  EXPECT_EQ(outline.CountSubPaths(), rings);
  EXPECT_EQ(path.GetCount(), count);
  // Filled piece by piece: four sides, each cut at its outer mitres.
  for (const Points &line : {ring, repeated}) {
    driver.polygons.clear();
    EXPECT_EQ(stroke_drawn(line, pen_of(1, 20, 0), 1), -1);
    ASSERT_EQ(driver.polygons.size(), 4u);
    // The bottom side: its outer edge at y -10 is lengthened by 10 at both ends to the mitre tips,
    // while the edge at y 10 keeps the side's own length.
    EXPECT_EQ(driver.polygons[0], (Points{{0, 10}, {100, 10}, {110, -10}, {-10, -10}}));
  }
}

// An invisible pen, a line without length or an unknown style counts as success, -1, and not as
// failure. The outline is never cleared in the loop, so it must stay empty through all the cases.
TEST_F(LineStrokerTest, NothingToStrokeAnswersDone) {
  VtPen empty = pen_of(1, 20, 0);
  empty.pattern = 0;
  struct Case {
    const char *name;
    Points line;
    VtPen pen;
  } cases[] = {
      {"pattern 0", {{0, 0}, {100, 0}}, empty},
      {"one vertex", {{5, 5}}, pen_of(1, 20, 0)},
      {"style 0", {{0, 0}, {100, 0}}, pen_of(0, 20, 0)},
      {"style 10", {{0, 0}, {100, 0}}, pen_of(10, 20, 0)},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(stroke_outline(c.line, c.pen), -1) << c.name;
    EXPECT_EQ(outline.GetCount(), 0u) << c.name;
    EXPECT_EQ(stroke_drawn(c.line, c.pen), -1) << c.name;
  }
  EXPECT_EQ(drawing_calls(), 0u);
  EXPECT_TRUE(driver.polygons.empty());
}

// Failure is answered with 0, and the reason is left in the driver's status. Both a bad width and,
// for dashes, a coordinate that is not finite end this way.
TEST_F(LineStrokerTest, BadWidthsAndPointsFailWithStatus) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char *name;
    Points line;
    VtPen pen;
  } cases[] = {
      {"negative width", {{0, 0}, {100, 0}}, pen_of(1, -4, 0)},
      {"width not a number", {{0, 0}, {100, 0}}, pen_of(2, nan, 0)},
      {"dashes to infinity", {{0, 0}, {inf, 0}}, pen_of(2, 20, 0)},
      {"dashes from nowhere", {{nan, 0}, {100, 0}}, pen_of(2, 20, 0)},
  };
  for (const Case &c : cases) {
    // Reset for each case, or the status left by the previous one would satisfy the check.
    driver.SetStatus(0);
    EXPECT_EQ(stroke_outline(c.line, c.pen), 0) << c.name;
    EXPECT_EQ(driver.GetStatus(), VT_NO_MEMORY) << c.name;
  }
}

// The lines are 100 apart and each reaches only 10 to either side, so their outlines cannot merge
// into one.
TEST_F(LineStrokerTest, LaterSubPathsAreStrokedToo) {
  VtPath2f path;
  add_line(&path, {{0, 0}, {100, 0}});
  add_line(&path, {{0, 100}, {100, 100}});
  VtLineStroker stroker(&driver);
  EXPECT_EQ(stroker.Stroke(path, pen_of(1, 20, 0), 0, outline, 0), -1);
  EXPECT_EQ(outline.CountSubPaths(), 2u);
}

// A closed ring strokes into its outer outline and the hole inside it,
// which fill by the even-odd rule as the band alone.
TEST_F(LineStrokerTest, AClosedRingKeepsItsHole) {
  const Points ring = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  // The last two points sit outside the corners yet within every join tried: a bevel at (0, 0)
  // cuts along x + y = -10, and (-4, -4) sums to -8.
  const VtPoint2f band[] = {{0, 50}, {50, 0}, {100, 50}, {50, 100}, {-4, -4}, {104, 104}};
  // Two points in the hole, which spans 10 to 90, and two beyond the outer edge.
  const VtPoint2f off[] = {{50, 50}, {20, 20}, {-20, 50}, {50, 120}};
  for (int join : {0, 1, 2}) {
    outline.Clear();
    EXPECT_EQ(stroke_outline(ring, pen_of(1, 20, 0, join), 1), -1) << join;
    EXPECT_EQ(outline.CountSubPaths(), 2u) << join;
    for (VtPoint2f p : band)
      EXPECT_NE(IsInside(outline, p, 0), 0) << join << ": " << p.x << "," << p.y;
    for (VtPoint2f p : off)
      EXPECT_EQ(IsInside(outline, p, 0), 0) << join << ": " << p.x << "," << p.y;
  }
  outline.Clear();
  EXPECT_EQ(stroke_outline(ring, pen_of(1, 20, 0, 0), 1), -1);
  // The outer ring lies 10 outside the line and the hole 10 inside it. The two run in opposite
  // directions.
  EXPECT_EQ(points_of(outline), (Points{{-10, 110}, {110, 110}, {110, -10}, {-10, -10}}));
  ASSERT_NE(outline.GetNextSubPath(), nullptr);
  EXPECT_EQ(points_of(*outline.GetNextSubPath()), (Points{{90, 10}, {90, 90}, {10, 90}, {10, 10}}));
}

}  // namespace
