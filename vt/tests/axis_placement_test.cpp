// Axis placements: the view classes, the edges the rotating placements
// choose by quadrant, the margins each placement grows, the polar and
// XYZ special cases.
#include "vt/chart/axis_placement.h"

#include <gtest/gtest.h>

#include <memory>

namespace vt_test {
namespace {

// Boxes whose coordinates all differ, so that each names its source.
struct Boxes {
  VtBox3f spare;
  VtBox3f frame{{-1, -2, -3}, {21, 22, 23}};
  VtBox3f cube{{1, 2, 3}, {11, 12, 13}};
  VtBox3f margins{{100, 200, 300}, {400, 500, 600}};
};

template <typename T, typename... More>
std::unique_ptr<T> make(Boxes &b, More... more) {
  return std::make_unique<T>(&b.spare, &b.frame, &b.cube, &b.margins, more...);
}

TEST(AxisPlacementTest, TheViewGivesQuadrantAndClasses) {
  const struct {
    float rotation, elevation;
    int quadrant, rotationClass, elevationClass;
  } cases[] = {{30, 30, 0, 0, 0},  {95, 30, 1, -1, 0},    {150, 30, 1, 0, 0},
               {151, 30, 1, 1, 0}, {30, 29.9f, 0, 0, -1}, {30, 60, 0, 0, 0},
               {30, 61, 0, 0, 1},  {359, 90, 3, 1, 1},    {-95, 30, -1, -1, 0}};
  Boxes b;
  for (const auto &c : cases) {
    VtAxisPlacement placement(&b.spare, &b.frame, &b.cube, &b.margins);
    placement.Classify(0, 0, c.rotation, c.elevation);
    EXPECT_EQ(placement.quadrant, c.quadrant) << c.rotation;
    EXPECT_EQ(placement.rotationClass, c.rotationClass) << c.rotation;
    EXPECT_EQ(placement.elevationClass, c.elevationClass) << c.elevation;
  }
}

TEST(AxisPlacementTest, RotatingAxesTakeTheEdgeOfTheirQuadrant) {
  // Start, end and plane of X and of Z at each quadrant.
  const struct {
    float rotation;
    float xStart, xEnd;
    int xPlane;
    float zStart, zEnd;
    int zPlane;
  } cases[] = {
      {10, 13, 3, 2, 1, 11, 0},   // X on the reversed z edge, Z on the x edge
      {100, 1, 11, 0, 3, 13, 2},  // X on the x edge, Z on the z edge
      {190, 3, 13, 2, 11, 1, 0},  // X on the z edge, Z on the reversed x edge
      {280, 11, 1, 0, 13, 3, 2},  // X on the reversed x edge, Z on the reversed z edge
  };
  Boxes b;
  for (const auto &c : cases) {
    auto x = make<VtRotatingAxisPlacement>(b);
    x->Classify(0, 0, c.rotation, 30);
    EXPECT_EQ(x->GetStart(), c.xStart) << c.rotation;
    EXPECT_EQ(x->GetEnd(), c.xEnd) << c.rotation;
    EXPECT_EQ(x->planeKind, c.xPlane) << c.rotation;
    EXPECT_EQ(x->GetLength(), 10);
    auto z = make<VtRotatingAxisPlacement>(b);
    z->Classify(2, 0, c.rotation, 30);
    EXPECT_EQ(z->GetStart(), c.zStart) << c.rotation;
    EXPECT_EQ(z->GetEnd(), c.zEnd) << c.rotation;
    EXPECT_EQ(z->planeKind, c.zPlane) << c.rotation;
  }
  auto lost = make<VtRotatingAxisPlacement>(b);
  lost->Classify(0, 0, -100, 30);
  EXPECT_EQ(lost->GetLength(), 0) << "a quadrant outside 0..4 runs no setup";
}

TEST(AxisPlacementTest, ValueAxesFollowTheRotationClass) {
  const struct {
    int which;
    float rotation;
    float margin3;
    int labelPlane;
  } cases[] = {
      {2, 10, 400, 0},  // second Y, class -1: margins.max.x
      {2, 45, 300, 2},  // class 0 keeps C: margins.min.z
      {1, 75, 600, 2},  // Y, class 1: margins.max.z
      {1, 45, 100, 0},  // class 0 keeps B: margins.min.x
  };
  Boxes b;
  for (const auto &c : cases) {
    auto y = make<VtRotatingAxisPlacement>(b);
    y->Classify(1, c.which, c.rotation, 30);
    EXPECT_EQ(y->GetMargin3(), c.margin3) << c.which << " at " << c.rotation;
    EXPECT_EQ(y->labelPlane, c.labelPlane) << c.which << " at " << c.rotation;
    EXPECT_EQ(y->titlePlane, c.labelPlane) << "the title follows the labels";
  }
}

TEST(AxisPlacementTest, EachClassRunsItsSetups) {
  // X placement of each class: start, end, first sign, the anchor's x.
  Boxes b;
  const struct {
    const char *name;
    std::unique_ptr<VtAxisPlacement> placement;
    int axisType, which;
    float start, end, anchorX;
    int16_t signA;
    int planeKind, textOrientation;
  } cases[] = {
      {"base X", make<VtAxisPlacement>(b), 0, 0, 1, 11, 1, 1, 0, 2},
      {"base second Y", make<VtAxisPlacement>(b), 1, 2, 2, 12, 21, 1, 1, 2},
      {"flat X", make<VtFlatAxisPlacement>(b), 0, 0, 1, 11, 1, 1, 0, 2},
      {"flat Y", make<VtFlatAxisPlacement>(b), 1, 1, 2, 12, 1, 1, 1, 0},
      {"flat second Y", make<VtFlatAxisPlacement>(b), 1, 2, 2, 12, 21, 1, 1, 2},
      {"horizontal X", make<VtHorzAxisPlacement>(b), 0, 0, 12, 2, 1, -1, 1, 0},
      {"horizontal Y", make<VtHorzAxisPlacement>(b), 1, 1, 1, 11, 1, 1, 0, 2},
      {"oblique Y", make<VtObliqueAxisPlacement>(b), 1, 1, 2, 12, -1, 1, 1, 2},
      {"oblique Z", make<VtObliqueAxisPlacement>(b), 2, 0, 3, 13, 11, 1, 2, 0},
      {"horizontal oblique X", make<VtHorzObliqueAxisPlacement>(b), 0, 0, 12, 2, -1, -1, 1, 2},
      {"horizontal oblique second Y", make<VtHorzObliqueAxisPlacement>(b), 1, 2, 1, 11, 1, 1, 0, 2},
      // Horizontal 3D: categories up the side, values along x as in the
      // oblique view and mirrored along x at the top, series along z.
      {"horizontal 3D X", make<VtHorz3dAxisPlacement>(b), 0, 0, 12, 2, -1, -1, 1, 0},
      {"horizontal 3D Y", make<VtHorz3dAxisPlacement>(b), 1, 1, 1, 11, 1, 1, 0, 2},
      {"horizontal 3D second Y", make<VtHorz3dAxisPlacement>(b), 1, 2, 1, 11, 1, 1, 0, 2},
      {"horizontal 3D Z", make<VtHorz3dAxisPlacement>(b), 2, 0, 13, 3, 1, 1, 2, 0},
  };
  for (const auto &c : cases) {
    c.placement->Classify(c.axisType, c.which, 45, 30);
    EXPECT_EQ(c.placement->GetStart(), c.start) << c.name;
    EXPECT_EQ(c.placement->GetEnd(), c.end) << c.name;
    EXPECT_EQ(c.placement->GetAnchor().x, c.anchorX) << c.name;
    EXPECT_EQ(c.placement->signA, c.signA) << c.name;
    EXPECT_EQ(c.placement->planeKind, c.planeKind) << c.name;
    EXPECT_EQ(c.placement->GetTextOrientation(), c.textOrientation) << c.name;
  }
  auto flatZ = make<VtFlatAxisPlacement>(b);
  flatZ->Classify(2, 0, 0, 0);
  EXPECT_EQ(flatZ->planeKind, 2);
  EXPECT_EQ(flatZ->GetLength(), 0) << "a flat Z axis only gets its plane";
}

TEST(AxisPlacementTest, MarginsGrowOnlyUpward) {
  Boxes b;
  auto x = make<VtFlatAxisPlacement>(b);
  x->Classify(0, 0, 0, 0);
  EXPECT_EQ(x->GrowMargin1(50), 0);
  EXPECT_EQ(x->GrowMargin1(150), -1);
  EXPECT_EQ(b.margins.min.x, 150);
  EXPECT_EQ(x->GrowMargin3(250), -1);
  EXPECT_EQ(b.margins.min.y, 250) << "a flat X axis's labels push the bottom";
  x->ClearMargin2();
  EXPECT_EQ(b.margins.max.x, 0);
}

TEST(AxisPlacementTest, APolarAxisIsAsLongAsTheSmallerSide) {
  for (bool wide : {true, false}) {
    Boxes b;
    b.cube = wide ? VtBox3f{{-1500, -1000, 0}, {1500, 1000, 0}}
                  : VtBox3f{{-800, -1200, 0}, {800, 1200, 0}};
    for (int axisType : {0, 1}) {
      auto polar = make<VtPolarAxisPlacement>(b);
      polar->Classify(axisType, 1, 0, 90);
      EXPECT_EQ(polar->GetLength(), wide ? 1000 : 800);
      EXPECT_EQ(polar->GetAnchor().x, 0) << "from the centre";
      EXPECT_EQ(polar->GetStart(), 0);
    }
  }
  Boxes b;
  auto polar = make<VtPolarAxisPlacement>(b);
  polar->Classify(0, 0, 0, 90);
  EXPECT_EQ(polar->GrowMargin1(9999), 0) << "never grows";
  EXPECT_EQ(polar->GrowMargin2(450), -1);
  EXPECT_EQ(b.margins.min.y, 450);
  EXPECT_EQ(b.margins.max.y, 500) << "already larger";
  EXPECT_EQ(polar->GrowMargin3(700), -1);
  EXPECT_EQ(b.margins.min.x, 700);
  EXPECT_EQ(b.margins.max.x, 700);
}

TEST(AxisPlacementTest, XYZAxesRunThroughTheCrossingPoint) {
  Boxes b;
  VtPoint3f crossing(5, 6, 7);
  auto x = make<VtXYZAxisPlacement>(b, &crossing);
  x->Classify(0, 0, 100, 45);  // the x edge
  EXPECT_EQ(x->GetAnchor().x, 1);
  EXPECT_EQ(x->GetAnchor().y, 6);
  EXPECT_EQ(x->GetAnchor().z, 7);
  EXPECT_EQ(x->GetTitleAnchor().z, 7);
  crossing.z = 9;
  EXPECT_EQ(x->GetAnchor().z, 9) << "it follows the plot's point";
  // Sticky growth: the first answer counts the initial flag, then each
  // growth is told twice.
  EXPECT_EQ(x->GrowMargin1(0), -1);
  EXPECT_EQ(x->GrowMargin1(0), 0);
  EXPECT_EQ(x->GrowMargin1(150), -1);
  EXPECT_EQ(x->GrowMargin1(150), -1);
  EXPECT_EQ(x->GrowMargin1(150), 0);
  // The third margin: the labels reach 9 - 3 = 6 less beyond the cube.
  x->GrowMargin3(0);
  EXPECT_EQ(x->GrowMargin3(306), 0);
  EXPECT_EQ(x->GrowMargin3(310), -1);
  EXPECT_EQ(b.margins.min.z, 304);

  auto low = make<VtXYZAxisPlacement>(b, &crossing);
  low->Classify(2, 0, 10, 20);  // Z on the x edge, low elevation
  EXPECT_EQ(low->labelPlane, 1);
  EXPECT_EQ(low->titlePlane, 1);
  EXPECT_EQ(low->GetMargin3(), b.margins.min.y);
  EXPECT_EQ(low->GetAnchor().y, 6);

  auto y = make<VtXYZAxisPlacement>(b, &crossing);
  y->Classify(1, 1, 10, 45);
  EXPECT_EQ(y->GetAnchor().x, 5);
  EXPECT_EQ(y->GetAnchor().z, 9);
  EXPECT_EQ(y->GetStart(), 2);
}

TEST(AxisPlacementTest, ObliqueTicksFaceTheirPlane) {
  Boxes b;
  auto y = make<VtObliqueAxisPlacement>(b);
  y->Classify(1, 1, 0, 30);
  VtTransform3 transform;
  int align = -1;
  y->GetTickTransform(transform, align);
  EXPECT_EQ(align, 3) << "tick plane 2 takes face 3";
  auto horizontalX = make<VtHorzObliqueAxisPlacement>(b);
  horizontalX->Classify(0, 0, 0, 30);
  align = -1;
  horizontalX->GetTickTransform(transform, align);
  EXPECT_EQ(align, 3);
}

}  // namespace
}  // namespace vt_test
