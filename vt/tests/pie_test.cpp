// Pies over the series of a chart of sheet cells, with the painter's side
// given by a table: slice order and angles, gaps of hidden series, the
// radius that fits each slice, the wedges drawn, and the pie set's sizing.
#include "vt/plot/pie.h"

#include <gtest/gtest.h>

#include <cmath>

#include "vt/base/status.h"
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

}  // namespace
}  // namespace vt_test
