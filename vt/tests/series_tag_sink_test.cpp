// The faces of stacked 3D lines and areas: each series adds its outline
// to the stack with its own brush and sink, the stack's top draws them
// all, and a pick of a face finds the series by the brush it hit.
#include "vt/plot/series_tag_sink.h"

#include <gtest/gtest.h>

#include <vector>

#include "vt/chart/selection_classes.h"
#include "vt/plot/line_element.h"
#include "vt/plot/series_stack.h"
#include "vt/tests/bar_fixture.h"

namespace vt_test {
namespace {

constexpr int kLine3d = 2;
constexpr int kArea3d = 4;

class SeriesTagSinkTest : public BarChartTest {
 protected:
  VtPolyline3dElement *shape_of(int k) { return static_cast<VtPolyline3dElement *>(element_of(k)); }
  // The non-empty sub-paths of the series stack's faces.
  static std::vector<const VtPath2f *> faces(const VtSeriesStack &stack) {
    std::vector<const VtPath2f *> out;
    for (const VtPath2f *sub = &stack.GetFaceOutlines(); sub != nullptr;
         sub = sub->GetNextSubPath()) {
      if (sub->GetCount() > 0) out.push_back(sub);
    }
    return out;
  }
  static intptr_t key_of(const VtBrush &brush) { return reinterpret_cast<intptr_t>(&brush); }

  // A parallel view turned by `rotation` and raised by `elevation`.
  void turn(float rotation, float elevation) {
    VtView3 view;
    view.Set(2, rotation, elevation, VtPoint3f(0.5f, 0.5f, 2.0f), 0);
    VtBox3f data(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 1000));
    VtBox3f outer = data;
    driver.SetView3D(view, VtRect2f(VtPoint2f(0, 0), VtPoint2f(5760, 5760)), 0, nullptr, data,
                     outer);
  }
  // Where the element draws a vertex of its paths: in its plane.
  VtPoint2i drawn_at(VtPolyline3dElement *shape, VtPoint2f vertex) {
    EXPECT_TRUE(shape->PushPlaneTransform(driver));
    const VtPoint2f at = driver.ProjectPoint3(VtPoint3fFrom2f(vertex));
    shape->PopPlaneTransform(driver);
    return VtPoint2iFromFloat(at);
  }
  // The stack laid out by hand far behind the X axis, so that its plane
  // moves what the view shows a long way.
  void lay_out_far_back() {
    lay_axes(false);
    set_axis(plot->GetZAxis(), true, 0, 0, 1, 2, 3000);
    layout();
  }
};

// Both kinds of stacked 3D shape: every face carries its series' brush
// and pen and the sink of the series' own element.
TEST_F(SeriesTagSinkTest, EachSeriesAddsItsFacesWithItsBrushAndSink) {
  for (const int type : {kLine3d, kArea3d}) {
    SCOPED_TRACE(type);
    chart_over({{"10", "20"}, {"30", "5"}}, type, true);
    layout();
    const std::vector<const VtPath2f *> all = faces(*series(0)->GetStack());
    ASSERT_GE(all.size(), 2u);
    for (int k = 0; k < 2; k++) {
      VtPolyline3dElement *shape = shape_of(k);
      ASSERT_NE(shape, nullptr);
      EXPECT_EQ(shape->GetTagSink().root, shape);
      int own = 0;
      for (const VtPath2f *face : all) {
        if (face->GetFill(nullptr) != &series(k)->GetPointBrush(-1)) continue;
        own++;
        EXPECT_EQ(face->GetPen(nullptr), &series(k)->GetPointPen(-1));
        EXPECT_EQ(face->GetUserData(), &shape->GetTagSink());
      }
      EXPECT_GE(own, 1);
    }
  }
}

// The line's face is its stroke: it surrounds the line's own vertices.
TEST_F(SeriesTagSinkTest, ALineFaceIsTheStrokeAroundTheLine) {
  chart_over({{"10", "20"}, {"30", "5"}}, kLine3d, true);
  layout();
  const VtPath2f &line = shape_of(1)->GetLinePath();
  int checked = 0;
  for (const VtPath2f *face : faces(*series(1)->GetStack())) {
    if (face->GetFill(nullptr) != &series(1)->GetPointBrush(-1)) continue;
    checked++;
    const VtRect2f &box = face->GetBounds();
    for (uint32_t i = 0; i < line.GetCount(); i++) {
      const VtPoint2f p = line.GetVertex(i);
      EXPECT_TRUE(box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y);
    }
    EXPECT_GT(box.max.y - box.min.y, 0.0f);
  }
  EXPECT_EQ(checked, 1);
}

// Only the stack's top draws, and in a pick pass each face names its
// element's sink with its series' brush as the key.
TEST_F(SeriesTagSinkTest, TheTopDrawsEveryFaceUnderItsSeriesBrush) {
  for (const int type : {kLine3d, kArea3d}) {
    SCOPED_TRACE(type);
    chart_over({{"10", "20"}, {"30", "5"}}, type, true);
    layout();
    ASSERT_EQ(shape_of(0)->IsStackTop(), 0);
    driver.pickMode = 1;
    log.calls.clear();
    shape_of(0)->DrawShape(driver);
    EXPECT_TRUE(log.calls.empty());
    driver.targets.clear();
    driver.parts.clear();
    shape_of(1)->DrawShape(driver);
    driver.pickMode = 0;
    for (int k = 0; k < 2; k++) {
      bool named = false;
      for (size_t i = 0; i < driver.targets.size(); i++) {
        named = named || (driver.targets[i] == &shape_of(k)->GetTagSink() &&
                          driver.parts[i] == key_of(series(k)->GetPointBrush(-1)));
      }
      EXPECT_TRUE(named) << "series " << k;
    }
  }
}

// The search runs depth first from the top; a brush no series of the
// tree owns finds nothing and leaves the part alone.
TEST_F(SeriesTagSinkTest, FindNodeSearchesTheStackTreeByBrushObject) {
  chart_over({{"10", "20", "1"}, {"30", "5", "2"}}, kArea3d, true);
  layout();
  VtDataElement *top = shape_of(2);
  const VtBrush copy = series(0)->GetPointBrush(-1);  // equal, not the same object
  const struct {
    const VtBrush *brush;
    VtDataElement *found;
  } cases[] = {{&series(2)->GetPointBrush(-1), shape_of(2)},
               {&series(1)->GetPointBrush(-1), shape_of(1)},
               {&series(0)->GetPointBrush(-1), shape_of(0)},
               {&copy, nullptr},
               {nullptr, nullptr}};
  for (const auto &c : cases) EXPECT_EQ(VtChSeriesTagSink::FindNode(top, c.brush), c.found);
  // From a lower node the series above is out of reach.
  EXPECT_EQ(VtChSeriesTagSink::FindNode(shape_of(1), &series(2)->GetPointBrush(-1)), nullptr);
  VtChSeriesTagSink sink;
  sink.root = top;
  intptr_t part = 77;
  EXPECT_EQ(sink.AcquirePart(key_of(copy), &part), 0);
  EXPECT_EQ(part, 77);
}

// A found series is picked as a point tag of the whole series would:
// tag code 20139, the series' own selection.
TEST_F(SeriesTagSinkTest, AFoundSeriesResolvesToItsSelection) {
  chart_over({{"10", "20"}, {"30", "5"}}, kLine3d, true);
  layout();
  VtChSeriesTagSink &sink = shape_of(1)->GetTagSink();
  for (int k = 0; k < 2; k++) {
    intptr_t part = 0;
    EXPECT_EQ(sink.AcquirePart(key_of(series(k)->GetPointBrush(-1)), &part), 0);
    auto *picked = reinterpret_cast<VtChartItemSelection *>(part);
    ASSERT_NE(picked, nullptr) << "series " << k;
    EXPECT_TRUE(picked == series(k)->GetSeriesSelection() ||
                picked == series(k)->GetPointSelection());
    EXPECT_EQ(picked->GetTagCode(), VT_TAG_DATA_POINT);
  }
}

// Two stacks in one plot: the faces of each resolve through their own
// element's sink, so a pick finds a series of either stack.
TEST_F(SeriesTagSinkTest, EveryStackOfAPlotResolvesItsOwnSeries) {
  chart_over({{"10", "20", "1", "2"}, {"30", "5", "3", "4"}}, kArea3d);
  for (int k = 0; k < 4; k++) series(k)->SetPosition(k / 2);
  chart->CreatePainter(kArea3d);
  plot = chart->GetPlot();
  lay_axes(false);
  layout();
  ASSERT_NE(series(0)->GetStack(), series(2)->GetStack());
  EXPECT_EQ(shape_of(0)->IsStackTop(), 0);
  EXPECT_EQ(shape_of(2)->IsStackTop(), 0);
  for (int k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    const VtPath2f *own = nullptr;
    for (const VtPath2f *face : faces(*series(k)->GetStack()))
      if (face->GetFill(nullptr) == &series(k)->GetPointBrush(-1)) own = face;
    ASSERT_NE(own, nullptr);
    auto *sink = static_cast<VtChSeriesTagSink *>(own->GetUserData());
    intptr_t part = 0;
    EXPECT_EQ(sink->AcquirePart(key_of(series(k)->GetPointBrush(-1)), &part), 0);
    EXPECT_NE(part, 0);
  }
}

// In a turned view a pick of a face names the point drawn nearest the
// pointer: the vertices are mapped through the element's plane.
TEST_F(SeriesTagSinkTest, ATurnedFacePicksThePointDrawnNearestThePointer) {
  for (const int type : {kLine3d, kArea3d}) {
    SCOPED_TRACE(type);
    turn(50, 20);
    chart_over({{"10", "20"}, {"30", "5"}, {"20", "40"}, {"5", "10"}}, type, true);
    lay_out_far_back();
    std::vector<VtPoint2i> at;
    const VtPath2f &marks = shape_of(1)->GetMarkerPath();
    for (uint32_t i = 0; i < marks.GetCount(); i++)
      at.push_back(drawn_at(shape_of(1), marks.GetVertex(i)));
    ASSERT_EQ(at.size(), 4u);
    for (int i = 0; i < 4; i++) {
      // The pointer there: the chart's own pass lays it out anew.
      VtRef<VtSelection> copy;
      copy.Adopt(chart->CopySelectionAt(at[static_cast<size_t>(i)]));
      lay_out_far_back();
      chart->SetSeriesFirst(0);
      intptr_t part = 0;
      shape_of(1)->GetTagSink().AcquirePart(key_of(series(1)->GetPointBrush(-1)), &part);
      ASSERT_EQ(part, reinterpret_cast<intptr_t>(series(1)->GetPointSelection()));
      EXPECT_EQ(series(1)->GetPointSelection()->GetPointIndex(), i);
    }
  }
}

}  // namespace
}  // namespace vt_test
