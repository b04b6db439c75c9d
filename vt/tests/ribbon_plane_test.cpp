// 3D line, area and step series of a real chart, laid out at several
// turns of the box: every ribbon stands in its series' own row along the
// category axis, inside the box, with its values up the value axis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "vt/chart/axis.h"
#include "vt/lib/btree.h"
#include "vt/plot/bar_element.h"
#include "vt/plot/line_element.h"
#include "vt/plot/plot_painter.h"
#include "vt/plot/series.h"
#include "vt/tests/painter_fixture.h"

namespace vt_test {
namespace {

constexpr int kBar3d = 0;
constexpr int kLine3d = 2;
constexpr int kArea3d = 4;
constexpr int kStep3d = 6;

class RibbonPlaneTest : public PainterChartTest {
 protected:
  std::vector<VtPolyline3dElement *> ribbons() {
    std::vector<VtPolyline3dElement *> out;
    VtPosition at = nullptr;
    const VtBtree *list = chart->GetElementList();
    for (VtObject *o = list->GetFirst(&at); o != nullptr; o = list->GetNext(&at)) {
      if (auto *ribbon = dynamic_cast<VtPolyline3dElement *>(o)) out.push_back(ribbon);
    }
    return out;
  }
};

TEST_F(RibbonPlaneTest, EachSeriesStandsInItsRowInsideTheBox) {
  constexpr float kSlack = 2.0f;  // plot units
  for (int type : {kLine3d, kArea3d, kStep3d}) {
    for (float rotation : {0.0f, 30.0f, 90.0f, 210.0f}) {
      SCOPED_TRACE(testing::Message() << "type " << type << " rotation " << rotation);
      make_chart(4, 3);
      chart->SetChartType(type);
      chart->SetRotation(rotation);
      draw_now();
      VtChartPlot *plot = chart->GetPlot();
      const VtAxis *x = plot->GetXAxis();
      const VtAxis *y = plot->GetYAxis();
      const VtAxis *z = plot->GetZAxis();
      const VtBox3f box = painter()->GetPlotBox();
      const std::vector<VtPolyline3dElement *> all = ribbons();
      ASSERT_EQ(all.size(), 3u);
      for (VtPolyline3dElement *ribbon : all) {
        const VtSeries *series = ribbon->GetSeries();
        const float row = z->ValueToPosition(series->GetSlot());
        const float half = ribbon->GetRibbonDepth() / 2;
        const VtTransform3 &plane = ribbon->GetPlane();
        float rowLow = 1e9f, rowHigh = -1e9f, acrossLow = 1e9f, acrossHigh = -1e9f;
        ASSERT_GT(ribbon->GetLinePath().GetCount(), 1u);
        for (const VtPath2f *line = &ribbon->GetLinePath(); line != nullptr;
             line = line->GetNextSubPath()) {
          for (uint32_t i = 0; i < line->GetCount(); i++) {
            const VtPoint2f v = line->GetVertex(i);
            for (float d : {0.0f, ribbon->GetRibbonDepth()}) {
              VtPoint3f p = plane.TransformPoint3(VtPoint3f(v.x, v.y, d));
              EXPECT_GE(p.x, box.min.x - kSlack);
              EXPECT_LE(p.x, box.max.x + kSlack);
              EXPECT_GE(p.y, box.min.y - kSlack);
              EXPECT_LE(p.y, box.max.y + kSlack);
              EXPECT_GE(p.z, box.min.z - kSlack);
              EXPECT_LE(p.z, box.max.z + kSlack);
              rowLow = std::min(rowLow, p.Along(z->GetDirection()));
              rowHigh = std::max(rowHigh, p.Along(z->GetDirection()));
              acrossLow = std::min(acrossLow, p.Along(x->GetDirection()));
              acrossHigh = std::max(acrossHigh, p.Along(x->GetDirection()));
              // Up the value axis as the path's own height.
              EXPECT_NEAR(p.Along(y->GetDirection()), v.y, kSlack);
            }
          }
        }
        // The ribbon fills its row's depth, centred on the row.
        EXPECT_NEAR(rowLow, row - half, kSlack) << "series " << series->GetSlot();
        EXPECT_NEAR(rowHigh, row + half, kSlack) << "series " << series->GetSlot();
        // Along the categories, over most of the category axis and not
        // past it.
        const float start = std::min(x->GetOffset(), x->GetEndPosition());
        const float end = std::max(x->GetOffset(), x->GetEndPosition());
        EXPECT_GE(acrossLow, start - kSlack);
        EXPECT_LE(acrossHigh, end + kSlack);
        EXPECT_GT(acrossHigh - acrossLow, (end - start) / 2);
      }
    }
  }
}

// The same numbers as 3D bars and as a 3D line, at the view a sheet chart
// starts with (rotation 30, elevation 30) and at other turns: each ribbon
// passes through the middle of the top of every bar of its series, in
// the middle of the bar's row. One series spans the whole box's depth,
// which at the starting view leaves its ribbon seen almost edge on.
TEST_F(RibbonPlaneTest, TheRibbonRunsThroughTheTopsOfTheBarsOfTheSameNumbers) {
  constexpr float kSlack = 2.0f;  // plot units
  for (int series : {1, 3}) {
    for (float rotation : {30.0f, 0.0f, 120.0f, 300.0f}) {
      SCOPED_TRACE(testing::Message() << series << " series, rotation " << rotation);
      make_chart(4, series);
      chart->SetRotation(rotation);
      chart->SetElevation(30);
      draw(kBar3d);
      std::vector<std::pair<int, VtPoint3f>> tops;  // series slot, bar top
      VtPosition at = nullptr;
      const VtBtree *list = chart->GetElementList();
      for (VtObject *o = list->GetFirst(&at); o != nullptr; o = list->GetNext(&at)) {
        auto *bar = dynamic_cast<VtBar3dElement *>(o);
        if (bar == nullptr) continue;
        const VtBox3f &b = bar->GetBox();
        tops.emplace_back(bar->GetSeries()->GetSlot(),
                          VtPoint3f((b.min.x + b.max.x) / 2, b.max.y, (b.min.z + b.max.z) / 2));
      }
      ASSERT_EQ(tops.size(), static_cast<size_t>(4 * series));
      draw(kLine3d);
      const std::vector<VtPolyline3dElement *> all = ribbons();
      ASSERT_EQ(all.size(), static_cast<size_t>(series));
      for (const auto &[slot, top] : tops) {
        bool through = false;
        for (VtPolyline3dElement *ribbon : all) {
          if (ribbon->GetSeries()->GetSlot() != slot) continue;
          const VtPath2f &line = ribbon->GetLinePath();
          for (uint32_t i = 0; i < line.GetCount(); i++) {
            const VtPoint2f v = line.GetVertex(i);
            const VtPoint3f p = ribbon->GetPlane().TransformPoint3(
                VtPoint3f(v.x, v.y, ribbon->GetRibbonDepth() / 2));
            through =
                through || (std::fabs(p.x - top.x) <= kSlack && std::fabs(p.y - top.y) <= kSlack &&
                            std::fabs(p.z - top.z) <= kSlack);
          }
        }
        EXPECT_TRUE(through) << "no ribbon through the bar top at " << top.x << ", " << top.y
                             << ", " << top.z;
      }
    }
  }
}

}  // namespace
}  // namespace vt_test
