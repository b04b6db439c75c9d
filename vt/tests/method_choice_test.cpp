// The drawing method a series takes for each chart type: the ids its
// style resolves to, the method object kept while the id stays, and the
// series' group by its method's columns.
#include <gtest/gtest.h>

#include "foundation/mem_fault.h"
#include "vt/base/status.h"
#include "vt/plot/chart_method.h"
#include "vt/plot/method_set.h"
#include "vt/plot/series.h"
#include "vt/tests/vt_fixture.h"

namespace vt_test {
namespace {

class MethodChoice : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    series.Adopt(vt_new<VtSeries>());
    series->SetDefaults();
  }
  VtRef<VtSeries> series;
};

constexpr int kCombo3d = 8, kCombo2d = 9, kRadar = 18, kHiLo = 20, kBar2d = 1, kBar3d = 0;

TEST_F(MethodChoice, AStyleResolvesForEveryTypeAtOnce) {
  // style; then the ids of the 2D bar, 3D and 2D combination, radar and
  // high-low types after it (each row starts from the defaults).
  const struct {
    int style, bar2d, combo3d, combo2d, radar, hiLo;
  } cases[] = {
      {-1, 1, 0, 1, 13, 16}, {7, 1, 7, 8, 14, 8},    {15, 1, 0, 1, 13, 16},
      {17, 1, 0, 1, 13, 17}, {13, 1, 5, 6, 13, 6},   {29, 28, 27, 28, 13, 28},
      {26, 1, 0, 1, 13, 26}, {10, 1, 9, 10, 13, 10},
  };
  for (const auto &c : cases) {
    series->SetSeriesStyle(-1);
    series->SetSeriesStyle(c.style);
    EXPECT_EQ(series->GetMethodId(kBar2d), c.bar2d) << c.style;
    EXPECT_EQ(series->GetMethodId(kCombo3d), c.combo3d) << c.style;
    EXPECT_EQ(series->GetMethodId(kCombo2d), c.combo2d) << c.style;
    EXPECT_EQ(series->GetMethodId(kRadar), c.radar) << c.style;
    EXPECT_EQ(series->GetMethodId(kHiLo), c.hiLo) << c.style;
  }
  // Style -1 gives every type its default.
  series->SetSeriesStyle(-1);
  for (int type = 0; type < kVtChartTypeCount; type++)
    EXPECT_EQ(series->GetMethodId(type), method_table_get(type)->GetDefaultMethodId()) << type;
}

TEST_F(MethodChoice, TheSameIdKeepsTheMethodObject) {
  ASSERT_EQ(series->SetChartType(kBar2d), VT_OK);
  const VtChartMethod *bar = series->GetMethod();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetMethodId(), 1);
  ASSERT_EQ(series->SetChartType(kBar2d), VT_OK);
  EXPECT_EQ(series->GetMethod(), bar);
  // The 2D combination's default is the same 2D bar: kept as well.
  ASSERT_EQ(series->SetChartType(kCombo2d), VT_OK);
  EXPECT_EQ(series->GetMethod(), bar);
  // Type 27 asks the method in force for its id.
  EXPECT_EQ(series->GetMethodId(kVtChartTypeCount), 1);
  // Another id makes another method.
  ASSERT_EQ(series->SetChartType(kBar3d), VT_OK);
  EXPECT_NE(series->GetMethod(), bar);
  EXPECT_EQ(series->GetMethodId(kVtChartTypeCount), 0);
}

TEST_F(MethodChoice, WithoutMemoryTheSeriesKeepsNoMethod) {
  ASSERT_EQ(series->SetChartType(kBar2d), VT_OK);
  mem_fault_arm(1, false);
  const int status = series->SetChartType(kBar3d);
  mem_fault_disarm();
  EXPECT_EQ(status, VT_NO_MEMORY);
  EXPECT_EQ(series->GetMethod(), nullptr);
  EXPECT_EQ(series->GetMethodId(kVtChartTypeCount), -1);
  ASSERT_EQ(series->SetChartType(kBar3d), VT_OK);
  EXPECT_NE(series->GetMethod(), nullptr);
}

TEST_F(MethodChoice, TheGroupCountsTheMethodsColumns) {
  series->SetIndex(5);
  // style, then the group index under the 2D bar.
  const struct { int style, group; } cases[] = {{28, 2}, {-1, 5}};
  for (const auto &c : cases) {
    series->SetSeriesStyle(c.style);
    ASSERT_EQ(series->SetChartType(kBar2d), VT_OK);
    EXPECT_EQ(series->GetGroupIndex(), c.group) << c.style;
  }
}

}  // namespace
}  // namespace vt_test
