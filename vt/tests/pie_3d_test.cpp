// 3D pies and donuts on the recording driver: slices cut at the back and
// drawn back to front as prisms of the slab's height, exploded slices,
// and the donut's ring cross-sections.
#include <gtest/gtest.h>

#include <cmath>

#include "vt/base/status.h"
#include "vt/plot/pie_set.h"
#include "vt/tests/pie_fixture.h"

namespace vt_test {
namespace {

class Pie3dTest : public PieTest {
 protected:
  void SetUp() override {
    PieTest::SetUp();
    solids.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
  }
  // The pie of `kind` over the values given, laid out.
  VtPie3D *pie_of(int kind) {
    table.kind = kind;
    pie.Adopt(static_cast<VtPie3D *>(table.NewPie()));
    EXPECT_EQ(pie->Layout(nullptr, plot, table, 0), VT_OK);
    return pie.Get();
  }

  SolidsDriver solids{&text, &log};
  VtRef<VtPie3D> pie;
};

TEST_F(Pie3dTest, SlicesCrossingTheBackAreCutInTwo) {
  struct Share {
    unsigned index;
    float start, sweep;
    int startSide, endSide;
  };
  struct Case {
    float startAngle;
    std::vector<float> values;
    std::vector<Share> parts;  // back to front
  } cases[] = {
      // 60 to 120 and 120 to 60 round the front: the first is cut at 90.
      {60, {1, 5}, {{0, 60, 30, -1, 0}, {0, 90, 30, 0, -1}, {1, 120, 300, -1, -1}}},
      // 300 to 600 holds the back as 450: cut there.
      {300, {5, 1}, {{1, 240, 60, -1, -1}, {0, 300, 150, -1, 0}, {0, 450, 150, 0, -1}}},
      // one slice is the whole slab, never cut
      {90, {4}, {{0, 90, 360, -1, -1}}},
  };
  for (const Case &c : cases) {
    pies_over({c.values});
    plot->SetStartAngle(c.startAngle);
    VtPie3D *p = pie_of(1);
    const auto list = slices_in(p->GetDepthSlices());
    ASSERT_EQ(list.size(), c.parts.size()) << c.startAngle;
    for (const Share &e : c.parts) {
      bool found = false;
      for (const VtSlice *s : list) {
        if (s->index != e.index || std::fabs(s->startAngle - e.start) > 0.01f) continue;
        found = true;
        EXPECT_NEAR(s->sweepAngle, e.sweep, 0.01f) << c.startAngle << " " << e.start;
        EXPECT_EQ(s->drawStartSide, e.startSide) << c.startAngle << " " << e.start;
        EXPECT_EQ(s->drawEndSide, e.endSide) << c.startAngle << " " << e.start;
      }
      EXPECT_TRUE(found) << c.startAngle << " share at " << e.start;
    }
    // Back to front: the depth keys never fall.
    for (size_t k = 1; k < list.size(); k++)
      EXPECT_LE(list[k - 1]->GetDepthKey(), list[k]->GetDepthKey()) << c.startAngle;
  }
}

TEST_F(Pie3dTest, SlabDrawsPrismsBackToFront) {
  pies_over({{1, 5}});
  plot->SetStartAngle(60);
  plot->SetPieDepth(0.25f);
  plot->SetPieThickness(0.5f);
  VtPie3D *p = pie_of(1);
  ASSERT_FLOAT_EQ(p->GetRadius(), 1000);
  EXPECT_EQ(p->Draw(solids, plot), VT_OK);
  ASSERT_EQ(solids.solids.size(), 3u);
  for (const auto &s : solids.solids) {
    EXPECT_FLOAT_EQ(s.height, 250) << "radius times the depth";
    EXPECT_FLOAT_EQ(s.taper, -0.5f) << "the edge, turned over";
    // The two parts at the back (either first) have no side at the cut.
    EXPECT_TRUE(s.start != 60 || s.endCap == 0);
    EXPECT_TRUE(s.start != 90 || s.startCap == 0);
  }
  EXPECT_FLOAT_EQ(solids.solids[2].start, 120) << "the front slice last";
  EXPECT_FLOAT_EQ(solids.solids[0].start + solids.solids[1].start, 150);
  EXPECT_FALSE(log.calls.empty()) << "the faces reach the device";
}

TEST_F(Pie3dTest, DonutCrossSections) {
  struct Case {
    int segments;
    float hole;
    size_t vertices;
    bool smooth;
  } cases[] = {{4, 0.5f, 4, false},   {12, 0.5f, 12, true}, {13, 0.5f, 13, false},
               {12, 0.999f, 2, true}, {2, 0.5f, 2, true},   {1, 0.5f, 0, false}};
  for (const Case &c : cases) {
    VtPath2f section;
    ASSERT_EQ(vt_donut_cross_section(1000, c.hole, 400, c.segments, &section), VT_OK);
    if (c.vertices > 0) {
      EXPECT_EQ(section.GetCount(), c.vertices) << c.segments;
    } else {
      EXPECT_GT(section.GetCount(), 2u) << "a count from the size";
    }
    const VtRect2f box = section.GetBounds();
    const float inner = 1000 * std::clamp(c.hole, 0.001f, 0.999f);
    for (uint32_t i = 0; i < section.GetCount(); i++) {
      const VtPathVertex &v = section.GetVertex(i);
      EXPECT_GE(v.x, inner - 0.5f) << c.segments;
      EXPECT_LE(v.x, 1000.5f) << c.segments;
      EXPECT_GE(v.y, -400.5f) << c.segments;
      EXPECT_LE(v.y, 0.5f) << c.segments;
      if (c.segments != 4) {
        EXPECT_EQ(v.TestFlag0() != 0, c.smooth) << c.segments << " " << i;
      }
    }
    if (c.segments == 4) {
      EXPECT_FLOAT_EQ(box.min.x, 500);
      EXPECT_FLOAT_EQ(box.max.y, 0);
      EXPECT_FLOAT_EQ(section.GetVertex(0).x, 500);
      EXPECT_FLOAT_EQ(section.GetVertex(0).y, -400);
      EXPECT_FLOAT_EQ(section.GetVertex(2).x, 1000);
      EXPECT_FLOAT_EQ(section.GetVertex(2).y, 0);
    }
  }
  // Twelve sides: the first vertex half a step past the right of the
  // ellipse, centred at (750, -200) with half-axes (250, 200).
  VtPath2f twelve;
  ASSERT_EQ(vt_donut_cross_section(1000, 0.5f, 400, 12, &twelve), VT_OK);
  EXPECT_NEAR(twelve.GetVertex(0).x, 750 + 250 * std::cos(15 * 3.14159265f / 180), 0.01f);
  EXPECT_NEAR(twelve.GetVertex(0).y, -200 + 200 * std::sin(15 * 3.14159265f / 180), 0.01f);
}

TEST_F(Pie3dTest, DonutRevolvesItsSectionThroughEachSlice) {
  pies_over({{1, 1}});
  plot->SetDonutSegments(4);
  plot->SetDonutHoleSize(0.25f);
  VtPie3D *p = pie_of(2);
  EXPECT_EQ(p->Draw(solids, plot), VT_OK);
  ASSERT_EQ(solids.solids.size(), 2u);
  for (const auto &s : solids.solids) {
    EXPECT_FLOAT_EQ(s.sweep, 180);
    ASSERT_EQ(s.profile.size(), 4u);
    EXPECT_FLOAT_EQ(s.profile[0].x, 250) << "the hole";
    EXPECT_FLOAT_EQ(s.profile[2].x, 1000) << "the rim";
    EXPECT_FLOAT_EQ(s.profile[0].y, -500) << "the depth";
  }
}

TEST_F(Pie3dTest, ExplodedSlicesMoveOutAndShrinkThePie) {
  pies_over({{1, 1, 2}});
  series(2)->SetPointOffset(0, 0.5f);
  VtRef<VtPie2D> flat;
  flat.Adopt(vt_new<VtPie2D>());
  ASSERT_EQ(flat->Layout(nullptr, plot, table, 0), VT_OK);
  // The third slice, 270 to 450 around 0, pulled out by half the radius:
  // x reaches (1 + 0.5) radius.
  EXPECT_NEAR(flat->GetRadius(), 1000 / 1.5f, 0.5f);
  ASSERT_EQ(flat->Draw(solids, plot), VT_OK);
  std::vector<VtPoint2f> centres;
  for (const VtArc2f &arc : solids.arcs) centres.push_back(arc.first);
  ASSERT_EQ(centres.size(), 3u);
  EXPECT_NEAR(centres[0].x, 1000, 0.5f) << "not exploded";
  EXPECT_NEAR(centres[2].x, 1000 + flat->GetRadius() / 2, 0.5f) << "out along 0 degrees";
  EXPECT_NEAR(centres[2].y, 1000, 0.5f);
  EXPECT_EQ(series(2)->SetPointOffset(0, -1), VT_OUT_OF_RANGE);
  EXPECT_FLOAT_EQ(series(2)->GetPointOffset(0), 0.5f);
  EXPECT_FLOAT_EQ(series(2)->GetPointOffset(7), 0) << "a point never set";
}

TEST_F(Pie3dTest, LabelsStandBesideTheSlab) {
  pies_over({{1, 1, 2}});
  for (int k = 0; k < 3; k++) series(k)->SetPointLabelLocation(-1, 6);
  table.kind = 1;
  VtPieSet set;
  ASSERT_EQ(set.LayoutPies(&solids, plot, table), VT_OK);
  ASSERT_EQ(set.DrawPies(solids, plot), VT_OK);
  // The first slice's middle is at 135 degrees, the third's at 0: their
  // labels stand left and right of the slab's middle, inside the cell.
  const VtRect2i left = series(0)->GetPointLabelBlock(0).GetFrame();
  const VtRect2i right = series(2)->GetPointLabelBlock(0).GetFrame();
  EXPECT_LT(left.max.x, 1000);
  EXPECT_GT(right.min.x, 1000);
  for (const VtRect2i &r : {left, right}) {
    EXPECT_GE(r.min.x, 0);
    EXPECT_LE(r.max.x, 2000);
    EXPECT_GE(r.min.y, 0);
    EXPECT_LE(r.max.y, 2000);
  }
  EXPECT_EQ(solids.solids.size(), 3u) << "slices that only touch the back stay whole";
}

TEST_F(Pie3dTest, APickElsewhereDrawsNoWedges) {
  pies_over({{1, 1}});
  VtPie3D *p = pie_of(1);
  const VtRect2i cell = solids.ToDeviceRect(VtRect2iFromFloat(p->GetBounds()));
  struct Case {
    int pickMode;
    VtPoint2i at;
    size_t solids;
  } cases[] = {{0, VtPoint2i(-5000, -5000), 2},
               {1, VtPoint2i((cell.min.x + cell.max.x) / 2, (cell.min.y + cell.max.y) / 2), 2},
               {1, VtPoint2i(-5000, -5000), 0}};
  for (const Case &c : cases) {
    solids.pickMode = c.pickMode;
    solids.pickAt = c.at;
    solids.solids.clear();
    EXPECT_EQ(p->Draw(solids, plot), VT_OK);
    EXPECT_EQ(solids.solids.size(), c.solids) << c.pickMode << " " << c.at.x;
  }
  solids.pickMode = 0;
}

}  // namespace
}  // namespace vt_test
