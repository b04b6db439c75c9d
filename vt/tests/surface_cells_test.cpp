// The surface cell engine on a recording render driver: band polygons and
// contour lines of single triangles against hand-computed crossings, the
// diagonal each cell is cut along, back faces and mesh lines of a solid
// surface. The level axis maps a value to the same position, so that the
// values and positions below read alike.
#include "vt/plot/surface_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vt/chart/axis_painter.h"
#include "vt/plot/surface_desc.h"
#include "vt/tests/render_fixture.h"

namespace vt_test {
namespace {

struct Fill {
  std::vector<VtPoint3f> points;
  VtBrush brush;
  int shade;
};
struct Line {
  VtPoint3f from, to;
  VtColor colour;
};

// Records the 3D fills and lines; a triangle faces the viewer when it
// faces up (the viewer is above), every lit face has shade 1000 and the
// plane shades are 100 times their index.
class CellDriver : public PickingDriver {
 public:
  using PickingDriver::PickingDriver;
  int FillFace(const VtPath3f &polygon, const VtBrush &brush, const VtPen &,
               int intensity) override {
    Fill fill{{}, brush, intensity};
    for (int i = 0; i < polygon.GetCount(); i++) fill.points.push_back(polygon.GetPoint(i));
    fills.push_back(fill);
    return 1;
  }
  int DrawLine3D(VtPoint3f a, VtPoint3f b, const VtPen &pen) override {
    lines.push_back({a, b, pen.colour});
    return 1;
  }
  int ShadeTriangle(VtPoint3f a, VtPoint3f b, VtPoint3f c, int, int reversed) override {
    if (reversed != 0) std::swap(a, c);
    const VtPoint3f u = c - b;
    const VtPoint3f v = a - b;
    return viewerSign * (u.z * v.x - u.x * v.z) > 0 ? 1 : -1;  // the y of u x v
  }
  int ShadePlane(VtPoint3f, VtPoint3f, VtPoint3f) override { return 1000; }
  int GetFaceIntensity(int index) override { return 100 * index; }

  std::vector<Fill> fills;
  std::vector<Line> lines;
  int viewerSign = 1;  // -1: the viewer is below
};

bool near(VtPoint3f p, VtPoint3f q) {
  return std::abs(p.x - q.x) < 1e-3f && std::abs(p.y - q.y) < 1e-3f && std::abs(p.z - q.z) < 1e-3f;
}

std::string text(const std::vector<VtPoint3f> &points) {
  std::string out;
  for (const VtPoint3f &p : points) {
    out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")";
  }
  return out;
}

void expect_points(const std::vector<VtPoint3f> &got, const std::vector<VtPoint3f> &want) {
  ASSERT_EQ(got.size(), want.size()) << text(got);
  for (size_t i = 0; i < want.size(); i++) EXPECT_TRUE(near(got[i], want[i])) << i << text(got);
}

class SurfaceCellsTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    // The own axis: 0..1000 in steps of 1, one twip a step.
    VtAxis &axis = desc.GetOwnAxis();
    VtRef<VtAxisPainter> painter;
    painter.Adopt(vt_new<VtAxisPainter>());
    VtRef<VtScaleInterval> interval;
    interval.Adopt(vt_new<VtScaleInterval>());
    interval->SetMinimum(0);
    interval->SetMaximum(1000);
    interval->SetStep(1);
    interval->SetDivisionCount(1000);
    painter->SetInterval(interval.Get());
    axis.SetPainter(painter.Get());
    axis.SetUnitLength(1);
    desc.ChooseLevelAxis(nullptr);
  }
  // Levels with their own colours: red, green, blue, ...
  void levels(const std::vector<double> &at) {
    const VtColor colours[] = {VtColor(255, 0, 0), VtColor(0, 255, 0), VtColor(0, 0, 255),
                               VtColor(9, 9, 9)};
    for (size_t i = 0; i < at.size(); i++) {
      VtCLineItem *item = vt_new<VtCLineItem>(colours[i % 4]);
      item->level = at[i];
      desc.GetLevels().SetAt(static_cast<int>(i), item);
      item->Release();
    }
    desc.BuildTables();
  }
  // The triangle A, B, C with its values, drawn in `mode`.
  int triangle(int mode, VtPoint3f a, VtPoint3f b, VtPoint3f c, float va, float vb, float vc) {
    cells.Init(&desc, mode, &driver, false, -1e6f, 1e6f, 0);
    cells.triangle[0] = a;
    cells.triangle[1] = b;
    cells.triangle[2] = c;
    cells.triangleValue[0] = va;
    cells.triangleValue[1] = vb;
    cells.triangleValue[2] = vc;
    return cells.DrawTriangle();
  }
  // The cell with corner heights h and values equal to them.
  void cell(int mode, const float (&h)[4], float ceiling, int flags1 = 0, int flags2 = 0) {
    cells.Init(&desc, mode, &driver, false, 0, ceiling, 0);
    const VtPoint3f at[4] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {10, 0, 10}};
    for (int i = 0; i < 4; i++) {
      cells.corner[i] = VtPoint3f(at[i].x, h[i], at[i].z);
      cells.value[i] = h[i];
    }
    cells.edgeFlags1 = flags1;
    cells.edgeFlags2 = flags2;
    cells.DrawCell();
  }

  FixedText fixedText;
  RenderLog log{&fixedText};
  CellDriver driver{&fixedText, &log};
  VtSurfaceDesc desc;
  VtSurfaceCellContext cells;
  // The worked triangle: values 0, 10 and 5 at A, B and C.
  const VtPoint3f A{0, 0, 0}, B{10, 0, 0}, C{0, 0, 10};
};

TEST_F(SurfaceCellsTest, TheWorkedTriangleCutsIntoThreeBandsAndTwoLines) {
  levels({3, 7, 100});
  EXPECT_EQ(triangle(VT_CELLS_BANDS_AND_LINES, A, B, C, 0, 10, 5), -1);
  // 7 on BC: from B (10) to C (5) three fifths of the way.
  const VtPoint3f ab3{3, 0, 0}, ab7{7, 0, 0}, bc7{4, 0, 6}, ca3{0, 0, 6};
  expect_points(
      [&] {
        std::vector<VtPoint3f> path;
        for (int i = 0; i < cells.GetBoundaryPath().GetCount(); i++)
          path.push_back(cells.GetBoundaryPath().GetPoint(i));
        return path;
      }(),
      {A, ab3, ab7, B, bc7, C, ca3});
  ASSERT_EQ(driver.fills.size(), 3u);
  expect_points(driver.fills[0].points, {A, ab3, ca3});
  expect_points(driver.fills[1].points, {ab3, ab7, bc7, C, ca3});
  expect_points(driver.fills[2].points, {ab7, B, bc7});
  EXPECT_FALSE(driver.fills[0].brush.background.Differs(VtColor(255, 0, 0)));
  EXPECT_FALSE(driver.fills[1].brush.background.Differs(VtColor(0, 255, 0)));
  EXPECT_FALSE(driver.fills[2].brush.background.Differs(VtColor(0, 0, 255)));
  // The plane at height 0 faces up, the viewer is above: shade 4.
  EXPECT_EQ(driver.fills[0].shade, 400);
  // The top level draws no line.
  ASSERT_EQ(driver.lines.size(), 2u);
  EXPECT_TRUE(near(driver.lines[0].from, ab3) && near(driver.lines[0].to, ca3));
  EXPECT_FALSE(driver.lines[0].colour.Differs(VtColor(255, 0, 0)));
  EXPECT_TRUE(near(driver.lines[1].from, ab7) && near(driver.lines[1].to, bc7));
}

TEST_F(SurfaceCellsTest, BandsAndLinesOfSingleTriangles) {
  // Values at A, B, C; the bands filled (by index) and their point
  // counts; the number of contour lines. Levels 3, 7, 100.
  const struct {
    float va, vb, vc;
    std::vector<int> bands, counts;
    size_t lines;
  } cases[] = {
      // All inside one band: that band fills the triangle, no line.
      {10, 20, 15, {2}, {3}, 0},
      {0, 1, 2, {0}, {3}, 0},
      // A on level 3 belongs to bands 0 and 1 and starts no crossing.
      {3, 5, 0, {0, 1}, {3, 3}, 1},
      // Every level crossed: the top one (100) still bounds bands, no line.
      {0, 200, 50, {0, 1, 2}, {3, 4, 4}, 2},
      // One value on a level at all three corners: both bands, no line.
      {7, 7, 7, {1, 2}, {3, 3}, 0},
  };
  levels({3, 7, 100});
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.va) + " " + std::to_string(c.vb) + " " + std::to_string(c.vc));
    driver.fills.clear();
    driver.lines.clear();
    triangle(VT_CELLS_BANDS_AND_LINES, A, B, C, c.va, c.vb, c.vc);
    const VtColor colours[] = {VtColor(255, 0, 0), VtColor(0, 255, 0), VtColor(0, 0, 255),
                               VtColor(9, 9, 9)};
    ASSERT_EQ(driver.fills.size(), c.bands.size());
    for (size_t i = 0; i < c.bands.size(); i++) {
      EXPECT_FALSE(driver.fills[i].brush.background.Differs(colours[c.bands[i]])) << i;
      EXPECT_EQ(driver.fills[i].points.size(), static_cast<size_t>(c.counts[i])) << i;
    }
    EXPECT_EQ(driver.lines.size(), c.lines);
  }
}

TEST_F(SurfaceCellsTest, LevelsOutsideTheDataLeaveOneBand) {
  levels({500, 600});
  triangle(VT_CELLS_BANDS_AND_LINES, A, B, C, 0, 10, 5);
  ASSERT_EQ(driver.fills.size(), 1u);
  EXPECT_FALSE(driver.fills[0].brush.background.Differs(VtColor(255, 0, 0)));
  EXPECT_TRUE(driver.lines.empty());
  // Without levels nothing fills and nothing is traced.
  VtSurfaceDesc empty;
  driver.fills.clear();
  cells.Init(&empty, VT_CELLS_BANDS_AND_LINES, &driver, false, 0, 1, 0);
  EXPECT_EQ(cells.DrawTriangle(), -1);
  EXPECT_TRUE(driver.fills.empty());
  EXPECT_TRUE(driver.lines.empty());
}

TEST_F(SurfaceCellsTest, CrossesCountsAValueOnALevelAsAbove) {
  const struct {
    float a, b, x;
    bool crosses;
  } cases[] = {{0, 10, 0, true}, {0, 10, 10, false}, {10, 0, 10, false}, {10, 0, 0, true},
               {5, 5, 5, false}, {0, 10, 5, true},   {10, 0, 5, true},   {0, 10, -1, false}};
  for (const auto &c : cases) {
    EXPECT_EQ(VtSurfaceCellContext::Crosses(c.a, c.b, c.x), c.crosses) << c.a << " " << c.b;
  }
  EXPECT_TRUE(near(VtSurfaceCellContext::Interpolate(2, 2, 2, A, B), A));
  EXPECT_TRUE(near(VtSurfaceCellContext::Interpolate(0, 10, 2.5f, A, B), VtPoint3f(2.5f, 0, 0)));
}

TEST_F(SurfaceCellsTest, TheDiagonalFollowsTheHigherPairUnlessACornerIsClipped) {
  desc.SetElementFlags(VT_SURFACE_SOLID | VT_SURFACE_SIDES);  // back faces drawn too
  desc.SetContourFlags(0);
  desc.SetMeshIntervals(0, 0);
  // Corner heights; the ceiling; whether the cut runs from corner 1 to 2.
  const struct {
    float h[4];
    float ceiling;
    bool diagonal12;
  } cases[] = {
      {{5, 0, 0, 5}, 100, true},   // 0 and 3 higher: cut 1-2
      {{0, 5, 5, 0}, 100, false},  // 1 and 2 higher: cut 0-3
      {{5, 0, 0, 5}, 4, false},    // clipped: the other way
      {{0, 5, 5, 0}, 4, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.h[0]) + " ceiling " + std::to_string(c.ceiling));
    driver.fills.clear();
    cell(VT_CELLS_SOLID, c.h, c.ceiling);
    ASSERT_EQ(driver.fills.size(), 2u);
    // A 1-2 cut leaves corners 0 (x 0, z 0) and 3 (x 10, z 10) in
    // different triangles.
    auto has = [](const Fill &f, float x, float z) {
      for (const VtPoint3f &p : f.points) {
        if (p.x == x && p.z == z) return true;
      }
      return false;
    };
    const bool split03 = has(driver.fills[0], 0, 0) != has(driver.fills[0], 10, 10);
    EXPECT_EQ(split03, c.diagonal12);
    for (const Fill &f : driver.fills) {
      for (const VtPoint3f &p : f.points) EXPECT_LE(p.y, c.ceiling);
    }
  }
}

TEST_F(SurfaceCellsTest, BackFacesOfASolidSurfaceShowOnlyWithSidesAndSolid) {
  desc.SetContourFlags(0);
  desc.SetMeshIntervals(0, 0);
  const float flat[4] = {1, 1, 1, 1};
  // Element flags; the triangles filled. Both triangles of a flat cell
  // face up, away from a viewer below.
  driver.viewerSign = -1;
  const struct {
    int elements;
    size_t fills;
  } cases[] = {{VT_SURFACE_SOLID, 0}, {VT_SURFACE_SOLID | VT_SURFACE_SIDES, 2}};
  for (const auto &c : cases) {
    desc.SetElementFlags(c.elements);
    driver.fills.clear();
    cell(VT_CELLS_SOLID, flat, 100);
    EXPECT_EQ(driver.fills.size(), c.fills) << c.elements;
    // A back face shown is lit as seen: the plane shade of the reversed
    // triangle.
    for (const Fill &f : driver.fills) EXPECT_EQ(f.shade, 1000);
  }
}

TEST_F(SurfaceCellsTest, MeshLinesFollowTheIntervalsAndTheLastLines) {
  desc.SetElementFlags(VT_SURFACE_SOLID | VT_SURFACE_SIDES);
  desc.SetContourFlags(0);
  const float flat[4] = {1, 1, 1, 1};
  // Mesh intervals, edge flags of both directions, the lines drawn as
  // corner pairs.
  const struct {
    int interval1, interval2, flags1, flags2;
    std::vector<std::pair<int, int>> lines;
  } cases[] = {
      {1, 1, 0, 1, {{0, 1}, {0, 2}}},             // grid lines drawn
      {1, 1, 2, 2, {}},                           // interpolated ones not
      {2, 2, 2, 2, {{0, 1}, {0, 2}}},             // interval 2 draws them
      {0, 0, 1, 1, {}},                           // 0 leaves the outline
      {0, 0, 0x12, 0x12, {{2, 3}, {1, 3}}},       // the last lines close it
      {1, 0, 0x11, 0, {{0, 1}, {0, 2}, {2, 3}}},  // the first line is outline
  };
  const VtPoint3f at[4] = {{0, 1, 0}, {0, 1, 10}, {10, 1, 0}, {10, 1, 10}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.interval1) + " " + std::to_string(c.flags1) + " / " +
                 std::to_string(c.interval2) + " " + std::to_string(c.flags2));
    desc.SetMeshIntervals(c.interval1, c.interval2);
    driver.lines.clear();
    cell(VT_CELLS_SOLID, flat, 100, c.flags1, c.flags2);
    ASSERT_EQ(driver.lines.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); i++) {
      const Line &l = driver.lines[i];
      const VtPoint3f p = at[c.lines[i].first];
      const VtPoint3f q = at[c.lines[i].second];
      EXPECT_TRUE((near(l.from, p) && near(l.to, q)) || (near(l.from, q) && near(l.to, p))) << i;
    }
  }
}

TEST_F(SurfaceCellsTest, FlatModesDrawInThePlaneAndContourFlagsReplaceASolidFill) {
  levels({3, 7, 100});
  const float h[4] = {0, 5, 5, 10};
  // Modes 1 to 3 put every corner at the plane height: the fills lie in
  // it, whatever the heights.
  cell(VT_CELLS_BANDS, h, 100);
  ASSERT_FALSE(driver.fills.empty());
  for (const Fill &f : driver.fills) {
    for (const VtPoint3f &p : f.points) EXPECT_EQ(p.y, 0);
  }
  EXPECT_TRUE(driver.lines.empty());
  // Mode 4 without a solid surface: the contour flags choose bands and
  // lines on the surface itself.
  const struct {
    int contours;
    bool fills, lines;
  } cases[] = {{VT_CONTOUR_BANDS, true, false},
               {VT_CONTOUR_LINES, false, true},
               {VT_CONTOUR_BANDS | VT_CONTOUR_LINES, true, true}};
  desc.SetElementFlags(0);
  desc.SetMeshIntervals(0, 0);
  for (const auto &c : cases) {
    desc.SetContourFlags(static_cast<uint16_t>(c.contours));
    driver.fills.clear();
    driver.lines.clear();
    cell(VT_CELLS_SOLID, h, 100, 2, 2);  // interpolated edges: no mesh lines
    EXPECT_EQ(!driver.fills.empty(), c.fills) << c.contours;
    EXPECT_EQ(!driver.lines.empty(), c.lines) << c.contours;
    bool raised = false;
    for (const Fill &f : driver.fills) {
      for (const VtPoint3f &p : f.points) raised = raised || p.y > 0;
    }
    EXPECT_EQ(raised, c.fills) << c.contours;
  }
}

}  // namespace
}  // namespace vt_test
