// Pies over the series of a chart of sheet cells, with the painter's side
// given by a table: slice order and angles, gaps of hidden series, the
// radius that fits each slice, the wedges drawn, and the pie set's sizing.
#include "vt/plot/pie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/plot/pie_set.h"
#include "vt/tests/pie_fixture.h"

namespace vt_test {
namespace {

TEST_F(PieTest, SliceAnglesByOrderAndDirection) {
  struct Slice {
    unsigned index;
    float start, sweep, mid;
  };
  struct Case {
    std::vector<float> values;
    int clockwise, order, hidden;
    std::vector<Slice> slices;
  } cases[] = {
      // from 90 counter-clockwise, in series order
      {{1, 1, 2}, 0, 0, -1, {{0, 90, 90, 135}, {1, 180, 90, 225}, {2, 270, 180, 0}}},
      // clockwise
      {{1, 1, 2}, 1, 0, -1, {{0, 0, 90, 45}, {1, 270, 90, 315}, {2, 90, 180, 180}}},
      // descending values; a negative value counts by its size
      {{1, -3}, 0, 2, -1, {{1, 90, 270, 225}, {0, 0, 90, 45}}},
      // zero gets no slice; one slice is a full disc with its middle at 90
      {{0, 5}, 0, 0, -1, {{1, 90, 360, 90}}},
      // a hidden series keeps its share as a gap
      {{1, 1, 2}, 0, 0, 1, {{0, 90, 90, 135}, {2, 270, 180, 0}}},
  };
  for (const Case &c : cases) {
    pies_over({c.values});
    plot->SetClockwise(c.clockwise);
    plot->SetSliceSortOrder(c.order);
    if (c.hidden >= 0) series(c.hidden)->SetHidden(-1);
    VtRef<VtPie2D> pie;
    pie.Adopt(vt_new<VtPie2D>());
    ASSERT_EQ(pie->Layout(nullptr, plot, table, 0), VT_OK);
    const auto list = slices_of(*pie.Get());
    ASSERT_EQ(list.size(), c.slices.size()) << c.values[0];
    for (size_t k = 0; k < list.size(); k++) {
      EXPECT_EQ(list[k]->index, c.slices[k].index) << k;
      EXPECT_FLOAT_EQ(list[k]->startAngle, c.slices[k].start) << k;
      EXPECT_FLOAT_EQ(list[k]->sweepAngle, c.slices[k].sweep) << k;
      EXPECT_FLOAT_EQ(list[k]->midAngle, c.slices[k].mid) << k;
    }
  }
}

TEST_F(PieTest, RadiusFitsEachSlice) {
  struct Case {
    float start, sweep, mid;
    VtPoint2f half;
    float fit;
  } cases[] = {
      {0, 360, 90, {1000, 800}, 800},  // a full disc: the shorter half-side
      {0, 90, 45, {1000, 1000}, 1000},
      {30, 30, 45, {1000, 1000}, 1000 / std::cos(30 * 3.14159265f / 180)},
      // in the second quadrant the sides exchange
      {100, 20, 110, {1000, 500}, 500 / std::cos(10 * 3.14159265f / 180)},
  };
  for (const Case &c : cases) {
    VtSlice slice;
    slice.startAngle = c.start;
    slice.sweepAngle = c.sweep;
    slice.midAngle = c.mid;
    EXPECT_NEAR(pie_slice_fit(slice, c.half), c.fit, 0.5f) << c.start << " " << c.sweep;
  }
}

TEST_F(PieTest, WedgesDrawInTheirCell) {
  pies_over({{1, 3}});
  VtRef<VtPie2D> pie;
  pie.Adopt(vt_new<VtPie2D>());
  ASSERT_EQ(pie->Layout(nullptr, plot, table, 0), VT_OK);
  EXPECT_FLOAT_EQ(pie->GetRadius(), 1000);
  EXPECT_FLOAT_EQ(pie->GetTotal(), 4);
  log.calls.clear();
  EXPECT_EQ(pie->Draw(driver, plot), VT_OK);
  EXPECT_FALSE(log.calls.empty());
}

TEST_F(PieTest, SetSizesPiesAgainstTheLargest) {
  struct Case {
    int totalMode, sizeByWidth;
    std::vector<std::vector<float>> rows;
    std::vector<float> radii;
  } cases[] = {
      {0, 1, {{1, 1}, {2, 2}}, {1000, 1000}},
      {1, 1, {{1, 1}, {3, 1}}, {500, 1000}},   // totals 2 and 4
      {1, 0, {{1, 0}, {3, 1}}, {500, 1000}},   // by area: root of 1 / 4
      {2, 1, {{1, 5}, {4, 1}}, {250, 1000}},   // the first series sizes
      {2, 1, {{0, 5}, {0, 2}}, {1000, 1000}},  // all size values 0: equal
  };
  for (const Case &c : cases) {
    pies_over(c.rows);
    plot->SetPieTotalMode(c.totalMode);
    plot->SetSizeByWidth(c.sizeByWidth);
    VtPieSet set;
    ASSERT_EQ(set.LayoutPies(nullptr, plot, table), VT_OK);
    for (size_t k = 0; k < c.radii.size(); k++) {
      EXPECT_FLOAT_EQ(set.GetPieRadius(static_cast<int>(k)).x, c.radii[k])
          << c.totalMode << " " << k;
      EXPECT_FALSE(std::isnan(set.GetPieRadius(static_cast<int>(k)).y));
    }
  }
}

TEST_F(PieTest, AllZeroPiesDrawNothingAndFailNothing) {
  pies_over({{0, 0}, {0, 0}});
  plot->SetPieTotalMode(2);
  VtPieSet set;
  ASSERT_EQ(set.LayoutPies(nullptr, plot, table), VT_OK);
  log.calls.clear();
  EXPECT_EQ(set.DrawPies(driver, plot), VT_OK);
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(set.GetPieRadius(5).x, 720);  // no such pie
}

// Labels: where they go, the room they take, their leaders, the extents
// they add, and the pies laid out again without them.
class PieLabelTest : public PieTest {
 protected:
  void SetUp() override {
    PieTest::SetUp();
    solids.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
  }
  // Every series' labels at `location` with `leader`.
  void label_all(int location, int leader) {
    for (VtSeries *s : table.series) {
      s->SetPointLabelLocation(-1, location);
      s->SetPointLabelLeader(-1, leader);
    }
  }
  VtPie2D *laid_out() {
    pie.Adopt(vt_new<VtPie2D>());
    EXPECT_EQ(pie->Layout(&solids, plot, table, 0), VT_OK);
    return pie.Get();
  }

  SolidsDriver solids{&text, &log};
  VtRef<VtPie2D> pie;
};

TEST_F(PieLabelTest, AnchorsByLocationLeaderAndOctant) {
  struct Case {
    int location, leader;
    float explode;
    // by slice: mids 135, 225, 0
    int alignments[3];
    bool outside;
  } cases[] = {
      {6, 1, 0, {2, 0x42, 0x20}, true},
      {6, 2, 0, {2, 0x42, 0}, true},
      {6, 1, 0.5f, {2, 0x42, 0x20}, true},
      {3, 1, 0, {0x21, 0x21, 0x21}, false},
  };
  for (const Case &c : cases) {
    pies_over({{1, 1, 2}});
    label_all(c.location, c.leader);
    for (VtSeries *s : table.series) s->SetPointOffset(0, c.explode);
    VtPie2D *p = laid_out();
    const auto list = slices_of(*p);
    ASSERT_EQ(list.size(), 3u);
    for (int k = 0; k < 3; k++) {
      const VtPieLabelAnchor a = p->GetLabelAnchor(*list[k], 100);
      EXPECT_EQ(a.alignment, c.alignments[k]) << c.location << " " << c.leader << " " << k;
      const float r = p->GetRadius();
      EXPECT_FLOAT_EQ(a.distance, c.outside ? (1 + c.explode) * r + 100 : (c.explode + 0.6f) * r)
          << c.location << " " << k;
    }
  }
}

TEST_F(PieLabelTest, OneSliceIsAFullDiscLabelledAtItsCentre) {
  pies_over({{0, 5}});
  label_all(6, 2);
  series(1)->SetPointOffset(0, 0.5f);
  VtPie2D *p = laid_out();
  const auto list = slices_of(*p);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FLOAT_EQ(list[0]->midAngle, 90);
  EXPECT_EQ(p->GetLabelLocation(*list[0]), 5) << "forced to the centre";
  EXPECT_EQ(p->GetExplode(*list[0]), 0) << "a disc is never pulled out";
  const VtPieLabelAnchor a = p->GetLabelAnchor(*list[0], 100);
  EXPECT_EQ(a.distance, 0);
  EXPECT_EQ(a.alignment, 0x21);
  EXPECT_FLOAT_EQ(p->GetRadius(), 1000);
  ASSERT_EQ(p->Draw(solids, plot), VT_OK);
  EXPECT_TRUE(solids.polylines.empty()) << "no leader";
  const VtPoint2f size = list[0]->labelSize;
  ASSERT_GT(size.x, 0);
  const VtPoint2i corner = series(1)->GetPointLabelBlock(0).GetFrame().min;
  EXPECT_EQ(corner.x, static_cast<int>(1000 - size.x / 2));
  EXPECT_EQ(corner.y, static_cast<int>(1000 - size.y / 2));
}

// A slice's label reads as its series' contents flags ask: its share of
// the pie, the series' name before it, or the cell's value.
TEST_F(PieLabelTest, LabelsReadTheShareTheNameOrTheValue) {
  pies_over({{1, 1, 2}});
  label_all(3, 0);
  VtString percent;
  percent.LoadMessage(1626, 128);
  const std::string pct = percent.GetText() != nullptr ? percent.GetText() : "";
  VtRef<VtString> name;
  name.Adopt(series(1)->GetSeriesName());
  ASSERT_NE(name.Get(), nullptr);
  const struct {
    int contents;
    std::string text;
  } cases[] = {
      {2, "25.00" + pct}, {4 | 2, std::string(name->GetText()) + "\r\n25.00" + pct}, {1, "1"}};
  for (int k = 0; k < 3; k++)
    ASSERT_EQ(series(k)->SetPointLabelContents(-1, 0, cases[k].contents), VT_OK);
  laid_out();
  for (int k = 0; k < 3; k++) {
    const VtString *text = series(k)->GetPointLabelText(0);
    ASSERT_NE(text, nullptr) << k;
    EXPECT_EQ(std::string(text->GetText()), cases[k].text) << "series " << k;
  }
}

// An explosion for every point pulls out the slice of every pie, points
// that had no record of their own too; 0 puts them all back.
TEST_F(PieTest, AnExplosionOfEveryPointReachesEveryPie) {
  pies_over({{1, 1, 2}, {2, 1, 1}});
  for (float offset : {0.5f, 0.0f}) {
    ASSERT_EQ(series(1)->SetPointOffset(-1, offset), VT_OK);
    for (int point = 0; point < 2; point++) {
      EXPECT_EQ(series(1)->GetPointOffset(point), offset) << "pie " << point;
      EXPECT_EQ(series(0)->GetPointOffset(point), 0) << "another series";
    }
  }
}

TEST_F(PieLabelTest, OutsideLabelsTakeRoomFromTheRadius) {
  const float c30 = std::cos(30 * 3.14159265f / 180);
  const float d = std::cos(45 * 3.14159265f / 180);
  struct Case {
    int outside, leader;
    float explode;
    float fit;
  } cases[] = {
      {0, 1, 0, 1000 / c30},                                     // no label: the slice alone
      {-1, 1, 0, (1000 - 400) / d - 100},                        // width across, gap after
      {-1, 2, 0, (1000 - 400 - 140) / d - 100},                  // the elbow's run too
      {-1, 1, 0.5f, ((1000 - 400) / d - 100) / 1.5f},            // pulled out by half
      {-1, 0, 0.5f, std::min(1000 / (0.5f * d + c30), 499.0f)},  // the slice or the label
  };
  for (const Case &c : cases) {
    VtSlice slice;
    slice.startAngle = 30;
    slice.sweepAngle = 30;
    slice.midAngle = 45;
    VtPieLabelFit label;
    label.outside = c.outside;
    label.leader = c.leader;
    label.size = VtPoint2f(400, 50);
    label.gap = 100;
    EXPECT_NEAR(pie_slice_fit(slice, VtPoint2f(1000, 1000), c.explode, &label), c.fit, 0.5f)
        << c.outside << " " << c.leader << " " << c.explode;
  }
}

TEST_F(PieLabelTest, LeadersRunFromTheRimToTheLabel) {
  struct Case {
    int leader;
    size_t points;
  } cases[] = {{1, 2}, {2, 3}, {0, 0}};
  for (const Case &c : cases) {
    pies_over({{1, 1, 2}});
    label_all(6, c.leader);
    VtPie2D *p = laid_out();
    solids.polylines.clear();
    ASSERT_EQ(p->Draw(solids, plot), VT_OK);
    ASSERT_EQ(solids.polylines.size(), c.points > 0 ? 3u : 0u) << c.leader;
    if (c.points == 0) continue;
    // The third slice's middle is at 0 degrees: its leader runs along y
    // = 1000 from 40 past the rim.
    const float r = p->GetRadius();
    const float g = plot->GetSubPlotMargin(0);
    const auto &line = solids.polylines[2];
    ASSERT_EQ(line.size(), c.points) << c.leader;
    EXPECT_NEAR(line[0].x, 1000 + r + 40, 0.5f) << c.leader;
    for (const VtPoint2f &q : line) EXPECT_NEAR(q.y, 1000, 0.5f) << c.leader;
    if (c.leader == 1) {
      EXPECT_NEAR(line[1].x, 1000 + r + g - 40, 0.5f);
    }
    if (c.leader == 2) {
      EXPECT_NEAR(line[1].x, 1000 + r + g, 0.5f) << "the anchor";
      EXPECT_NEAR(line[2].x, 1000 + r + g + 100, 0.5f) << "140 on, 40 back";
      // The label starts at the moved anchor, centred on it.
      const VtSlice *third = slices_of(*p)[2];
      const VtPoint2i corner = series(2)->GetPointLabelBlock(0).GetFrame().min;
      EXPECT_EQ(corner.x, static_cast<int>(1000 + r + g + 140));
      EXPECT_EQ(corner.y, static_cast<int>(1000 - third->labelSize.y / 2));
    }
  }
}

TEST_F(PieLabelTest, ExtentsReachTheRimsAndLabels) {
  struct Case {
    float startAngle;
    std::vector<float> values;
    int location;
    float explode;  // of the first slice
    // below and above in radii, then in label heights and gaps
    float belowR, aboveR, belowT, aboveT;
  } cases[] = {
      {90, {1, 1}, 0, 0, -1, 1, 0, 0},
      // the first slice, 90 to 180, pulled out up along 135
      {90, {1, 3}, 0, 0.5f, -1, 1 + 0.5f * 0.70710678f, 0, 0},
      // labels over the top and under the bottom slice
      {45, {1, 1, 1, 1}, 6, 0, -1, 1, -1, 1},
      {45, {1, 1, 1, 1}, 3, 0, -1, 1, 0, 0},  // inside labels add nothing
  };
  for (const Case &c : cases) {
    pies_over({c.values});
    plot->SetStartAngle(c.startAngle);
    label_all(c.location, 1);
    series(0)->SetPointOffset(0, c.explode);
    VtPieSet set;
    ASSERT_EQ(set.LayoutPies(&solids, plot, table), VT_OK);
    VtPie2D *p = set.GetPie(0);
    float below = 0;
    float above = 0;
    p->GetVerticalExtents(plot, &below, &above);
    const float r = p->GetRadius();
    const float t = c.location == 6 ? slices_of(*p)[0]->labelSize.y : 0;
    const float g = c.location == 6 ? plot->GetSubPlotMargin(0) : 0;
    EXPECT_NEAR(below, c.belowR * r + c.belowT * (t + g), 0.5f) << c.startAngle << c.location;
    EXPECT_NEAR(above, c.aboveR * r + c.aboveT * (t + g), 0.5f) << c.startAngle << c.location;
    const VtRect2f aligned = set.GetPieBounds(0, -1);
    EXPECT_NEAR(aligned.min.y, 1000 + below, 0.5f) << "about the cell's middle";
    EXPECT_NEAR(aligned.max.y, 1000 + above, 0.5f);
    EXPECT_FLOAT_EQ(set.GetPieBounds(0, 0).max.y, 2000) << "the cell itself";
  }
}

TEST_F(PieLabelTest, SmallPiesAreLaidOutAgainWithoutLabels) {
  struct Case {
    float cell;
    bool labelled;
    float radius;  // 0: not checked
  } cases[] = {{400, false, 200}, {4000, true, 0}};
  for (const Case &c : cases) {
    pies_over({{1, 1, 2}});
    table.cell = c.cell;
    label_all(6, 2);
    VtPieSet set;
    ASSERT_EQ(set.LayoutPies(&solids, plot, table), VT_OK);
    VtPie2D *p = set.GetPie(0);
    EXPECT_EQ(p->GetLabelLocation(*slices_of(*p)[0]) != 0, c.labelled) << c.cell;
    if (c.radius > 0) {
      EXPECT_FLOAT_EQ(p->GetRadius(), c.radius) << c.cell;
    }
    if (c.labelled) {
      EXPECT_GE(p->GetRadius(), 60) << c.cell;
      EXPECT_LT(p->GetRadius(), c.cell / 2) << "the labels took room";
    }
  }
}

TEST_F(PieLabelTest, SetFindsPiesAndSlices) {
  pies_over({{1, 0, 2}, {3, 4, 0}});
  VtPieSet set;
  ASSERT_EQ(set.LayoutPies(nullptr, plot, table), VT_OK);
  struct Case {
    int pie, series;
    bool found;
    float value;
  } cases[] = {{0, 0, true, 1}, {0, 1, false, 0}, {0, 2, true, 2},
               {1, 1, true, 4}, {1, 2, false, 0}, {5, 0, false, 0}};
  for (const Case &c : cases) {
    const VtSlice *slice = set.FindSlice(series(c.series), c.pie);
    ASSERT_EQ(slice != nullptr, c.found) << c.pie << " " << c.series;
    if (slice != nullptr) {
      EXPECT_FLOAT_EQ(slice->value, c.value) << c.pie << " " << c.series;
    }
  }
  EXPECT_EQ(set.GetPieIndexAt(1), 1);
  EXPECT_EQ(set.GetPieIndexAt(7), 7) << "no such pie: the index itself";
  EXPECT_EQ(set.GetPieBounds(7, 0).max.x, 0) << "an empty rectangle";
  // One pie shown: every index is that pie.
  ASSERT_EQ(plot->SetPieIndex(1, chart->GetDataSource()), VT_OK);
  ASSERT_EQ(set.LayoutPies(nullptr, plot, table), VT_OK);
  EXPECT_EQ(set.GetPieIndexAt(0), 1);
  EXPECT_NE(set.FindSlice(series(1), 3), nullptr) << "the second row's slice";
}

TEST_F(PieLabelTest, BlankCellsGiveNoSlice) {
  chart_over({{"3", "", "1"}, {"", "2", "2"}}, kPieChart2d);
  table.series = {series(0), series(1), series(2)};
  table.values = {{}, {}};
  table.cells = chart->GetDataSource();
  struct Case {
    int pie;
    std::vector<unsigned> slices;
  } cases[] = {{0, {0, 2}}, {1, {1, 2}}};
  for (const Case &c : cases) {
    VtRef<VtPie2D> p;
    p.Adopt(vt_new<VtPie2D>());
    ASSERT_EQ(p->Layout(nullptr, plot, table, c.pie), VT_OK);
    const auto list = slices_of(*p.Get());
    ASSERT_EQ(list.size(), c.slices.size()) << c.pie;
    for (size_t k = 0; k < list.size(); k++) EXPECT_EQ(list[k]->index, c.slices[k]) << c.pie;
    EXPECT_FLOAT_EQ(p->GetTotal(), 4) << c.pie;
  }
}

}  // namespace
}  // namespace vt_test
