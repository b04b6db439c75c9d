// The parts an axis queues when its labels go into the 3D scene: tick
// lines, scale labels and titles, each drawn through a recording render
// driver in a 3D view and answering the plain axis element's class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_placement.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_element.h"
#include "vt/chart/value_axis.h"
#include "vt/tests/render_fixture.h"

namespace vt_test {
namespace {

// An axis without a chart and with one label, "Jan", at index 0. The parts are built by hand and
// drawn directly, except in the last test, which lets a depth axis queue them.
class AxisElementPartsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    view3d(3, 0, 0);
    axis.Attach(nullptr, VT_AXIS_X);
    VtRef<VtAxisScaleBlock> block;
    block.Adopt(vt_new<VtAxisScaleBlock>());
    VtRef<VtString> text;
    text.Adopt(vt_new<VtString>());
    text->SetText("Jan");
    block->SetText(text.Get());
    // A value other than the default 0, so that a test can tell whether drawing a label changes
    // the orientation of its block.
    block->SetOrientation(2);
    block->SetLabelFlag(1);
    ASSERT_EQ(axis.SetScaleLabel(0, block.Get()), VT_OK);
  }

  // Calls without text are skipped, so the result holds just the strings drawn, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const DeviceCallLog &c : log.calls)
      if (!c.text.empty()) out.push_back(c.text);
    return out;
  }

  VtAxis axis;
};

TEST_F(AxisElementPartsTest, EveryPartIsAPlainAxisElementOrderedByDepth) {
  VtRef<VtChartElement> near, far, label, title;
  near.Adopt(vt_new<VtAxisLineElement>(&axis, VtBox3f(), 10.0f));
  far.Adopt(vt_new<VtAxisLineElement>(&axis, VtBox3f(), 20.0f));
  label.Adopt(vt_new<VtAxisLabelElement>(&axis, 0, VtPoint3f(), 0, 1, 5.0f));
  title.Adopt(vt_new<VtAxisTitleElement>(&axis, VtPoint3f(), 0, 1));
  for (const VtChartElement *e : {near.Get(), far.Get(), label.Get(), title.Get()}) {
    // The parts bring no class info of their own. Code that asks for the class sees an axis
    // element, and telling a line from a label takes a dynamic_cast.
    EXPECT_EQ(e->GetClassInfo(), &VtAxisElement::classInfo);
  }
  // The same axis: the deeper part first, a part never equal to another.
  EXPECT_EQ(near->Compare(far.Get()), 1);
  EXPECT_EQ(far->Compare(near.Get()), -1);
  EXPECT_EQ(near->Compare(near.Get()), 0);
  EXPECT_NE(title->Compare(label.Get()), 0);
}

TEST_F(AxisElementPartsTest, ALineDrawsWithTheAxisPen) {
  VtPen pen(1, VtColor::Black, 30.0f);
  axis.SetLinePen(pen);
  VtRef<VtChartElement> line;
  line.Adopt(
      vt_new<VtAxisLineElement>(&axis, VtBox3f(VtPoint3f(0, 0, 0), VtPoint3f(1000, 0, 0)), 0.0f));
  line->Draw(driver, 0);
  // The axis pen is read when the part is drawn, and its width of 30 must arrive unchanged in a
  // single call.
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].pen.width, 30.0f);
}

TEST_F(AxisElementPartsTest, ALabelDrawsItsBlockAndAMissingOneNothing) {
  VtRef<VtChartElement> label, gone;
  label.Adopt(vt_new<VtAxisLabelElement>(&axis, 0, VtPoint3f(500, 0, 0), 0, 1, 0.0f));
  // Index 3 has no label block. This part is drawn first, while the log is still empty, so that
  // anything it drew would show.
  gone.Adopt(vt_new<VtAxisLabelElement>(&axis, 3, VtPoint3f(500, 0, 0), 0, 1, 0.0f));
  gone->Draw(driver, 0);
  EXPECT_TRUE(log.calls.empty());
  label->Draw(driver, 0);
  EXPECT_EQ(texts(), std::vector<std::string>{"Jan"});
  EXPECT_EQ(axis.GetScaleLabel(0)->GetOrientation(), 2) << "its own orientation kept";
}

TEST_F(AxisElementPartsTest, ATitleDrawsTheAxisTitle) {
  VtRef<VtString> text;
  text.Adopt(vt_new<VtString>());
  text->SetText("Months");
  // The title part is given only the axis and a place; the words come from the title of the axis.
  axis.GetTitle().SetText(text.Get());
  VtRef<VtChartElement> title;
  title.Adopt(vt_new<VtAxisTitleElement>(&axis, VtPoint3f(500, -300, 0), 0, 1));
  title->Draw(driver, 0);
  EXPECT_EQ(texts(), std::vector<std::string>{"Months"});
}

// A depth axis seen turned puts its ticks and labels into the chart's
// element list instead of drawing them.
TEST_F(AxisElementPartsTest, AnAxisInTheSceneQueuesItsTicksAndLabels) {
  view3d(2, 30, 20);
  VtRef<VtChart> chart;
  chart.Adopt(vt_new<VtChart>());
  VtAxis z;
  // Unlike the fixture's axis, this one needs a chart, because the queued parts go into the
  // chart's element list.
  z.Attach(chart.Get(), VT_AXIS_Z);
  VtRef<VtScaleInterval> interval;
  interval.Adopt(vt_new<VtScaleInterval>());
  interval->AddValue(0, 0, 0);
  interval->AddValue(0, 0, 10);
  VtRef<VtValueAxis> painter;
  painter.Adopt(vt_new<VtValueAxis>());
  painter->SetInterval(interval.Get());
  z.SetPainter(painter.Get());
  z.SetTickStyle(3);
  VtRef<VtAxisScaleBlock> block;
  block.Adopt(vt_new<VtAxisScaleBlock>());
  z.SetScaleLabel(0, block.Get());
  VtBox3f spare, frame{{0, 0, 0}, {1000, 1000, 1000}}, cube = frame, margins;
  VtRotatingAxisPlacement p(&spare, &frame, &cube, &margins);
  // Type 2 is the depth axis, and the angles repeat the driver's view of 30 and 20 so that
  // placement and projection agree.
  p.Classify(2, 0, 30, 20);
  z.Measure(&driver, chart.Get(), nullptr, &p, 0, 0);
  // Measuring decides whether the labels belong to the scene. If they did not, the counts below
  // would have nothing to find, so the test stops here.
  ASSERT_NE(z.AreLabels3D(), 0) << "a depth axis seen from the side";
  z.Fit(&driver, nullptr, &p, -1);
  z.Layout(&driver, nullptr, &p);
  // Cleared so that the final check on texts sees only what FinishLayout draws.
  log.calls.clear();
  z.FinishLayout(&driver, nullptr);
  int lines = 0, labels = 0;
  // The list walk keeps its place in this cursor, which GetFirst sets and GetNext moves on.
  VtPosition at = nullptr;
  const VtBtree *list = chart->GetElementList();
  for (VtObject *o = list->GetFirst(&at); o != nullptr; o = list->GetNext(&at)) {
    // Each cast adds 1 when the element is of that kind and 0 otherwise. Lines have only a lower
    // bound, while labels must match the major ticks exactly: two divisions, for example, would
    // need three.
    lines += dynamic_cast<VtAxisLineElement *>(o) != nullptr;
    labels += dynamic_cast<VtAxisLabelElement *>(o) != nullptr;
  }
  EXPECT_GE(lines, z.GetMajorDivisions() + 1) << "the line and a mark at every tick";
  EXPECT_EQ(labels, z.GetMajorDivisions() + 1);
  EXPECT_TRUE(texts().empty()) << "no label drawn at once";
}

}  // namespace
}  // namespace vt_test
