/*
 * Lays out one label against a clip and a target, then checks the clip shift, frame, outline,
 * leader points and stored form. Tests that need only the label's geometry lay it out through
 * `driver`. Those that look at drawing pass `leaders`, which notes each polyline and origin before
 * handing the call on to its base class. The notes pile up across layouts within a test, so a test
 * clears them first where an older entry could be mistaken for a new one.
 */
#include <gtest/gtest.h>

#include "vt/base/status.h"
#include "vt/plot/series_label.h"
#include "vt/tests/render_fixture.h"

namespace vt_test {
namespace {

// Keeps the polylines it is asked for, in model units, and the origins
// it is given.
class LeaderDriver : public PickingDriver {
 public:
  using PickingDriver::PickingDriver;
  int DrawPolyline(VtPath2i &path, const VtPen &pen) override {
    // One entry per call, even for an empty path, so `lines` and `pens` share an index. The points
    // are copied, so they outlast the caller's path.
    lines.emplace_back();
    for (uint32_t i = 0; i < path.GetCount(); i++) lines.back().push_back(path.GetPoint(i));
    pens.push_back(pen);
    return PickingDriver::DrawPolyline(path, pen);
  }
  void SetOrigin(VtPoint2i point) override {
    origins.push_back(point);
    PickingDriver::SetOrigin(point);
  }
  std::vector<std::vector<VtPoint2f>> lines;
  std::vector<VtPen> pens;
  std::vector<VtPoint2i> origins;
};

// A label of 400 x 200 at its anchor, in a 2D view of one device unit a
// twip, y down.
class LabelLayoutTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // `leaders` belongs to this class, so its view is set up here.
    leaders.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
    label.Adopt(vt_new<VtSeriesLabel>());
    VtString *text = vt_new<VtString>();
    text->SetText("Q1");
    label->SetText(text);
    // Gives up the test's own reference; from here on the text is the label's to keep.
    text->Release();
    label->SetAutoPlacement(0);
    // This gives the label its extent: anchored at x 1000, its right edge is at 1400.
    label->SetOffset(VtPoint2i(400, 200));
  }
  VtPoint2f device(int x, int y) { return driver.TransformPoint2(VtPoint2f(x, y)); }
  // The last leader's points, or none when no leader was drawn.
  std::vector<VtPoint2f> leader() const {
    // The last of all recorded lines: after a layout that draws no leader, this still answers an
    // earlier one unless `lines` was cleared.
    return leaders.lines.empty() ? std::vector<VtPoint2f>() : leaders.lines.back();
  }

  LeaderDriver leaders{&text, &log};

  VtRef<VtSeriesLabel> label;
  // Holds the whole label at the anchor used here, so clipping moves nothing.
  const VtRect2f wide{VtPoint2f(0, 0), VtPoint2f(5000, 5000)};
};

TEST_F(LabelLayoutTest, ALabelInsideItsClipStaysWhereItWasPut) {
  ASSERT_EQ(label->Layout(driver, 0, VtPoint2i(1000, 1000), VtPoint2i(50, 20), VtPoint2i(), wide),
            VT_OK);
  EXPECT_EQ(label->GetClipShift(), VtPoint2f(0, 0));
  // The frame starts at the anchor plus the offset passed in, 1000 + 50 and 1000 + 20, while the
  // anchor itself stays.
  EXPECT_EQ(label->GetFrame().min, VtPoint2i(1050, 1020));
  EXPECT_EQ(label->GetAnchor(), VtPoint2i(1000, 1000));
  const VtPoint2f projected = device(1000, 1000);
  EXPECT_EQ(label->GetProjectedAnchor(),
            VtPoint2i(static_cast<int>(projected.x), static_cast<int>(projected.y)));
  EXPECT_TRUE(leader().empty());  // leader kind 0 draws the label only
  // The target is far from the label, yet kind 0 draws no leader to it.
  label->Layout(leaders, 0, VtPoint2i(1000, 1000), VtPoint2i(), VtPoint2i(9000, 0), wide);
  EXPECT_TRUE(leader().empty());
}

TEST_F(LabelLayoutTest, ALabelPastTheRightEdgeMovesBackWithItsOutline) {
  // The label spans 1000..1400; the clip ends at 1370.
  const VtRect2f clip(VtPoint2f(0, 0), VtPoint2f(1370, 5000));
  ASSERT_EQ(label->Layout(driver, 0, VtPoint2i(1000, 1000), VtPoint2i(), VtPoint2i(), clip), VT_OK);
  const float shift = device(1370, 0).x - device(1400, 0).x;
  EXPECT_FLOAT_EQ(label->GetClipShift().x, shift);
  EXPECT_FLOAT_EQ(shift, -30);
  EXPECT_FLOAT_EQ(label->GetClipShift().y, 0);
  const VtPath2i &outline = label->GetOutline();
  ASSERT_EQ(outline.GetCount(), 4u);
  // The outline already carries the shift in x: the right edge at 1400 comes out at 1370, while y
  // is untouched.
  const VtPoint2f corner = device(1000, 1000);
  EXPECT_FLOAT_EQ(outline.GetPoint(0).x, corner.x - 30);
  EXPECT_FLOAT_EQ(outline.GetPoint(1).x, device(1400, 1000).x - 30);
  EXPECT_FLOAT_EQ(outline.GetPoint(2).y, device(1400, 1200).y);
  // The label is drawn with the device origin moved by the shift.
  leaders.origins.clear();
  label->Layout(leaders, 0, VtPoint2i(1000, 1000), VtPoint2i(), VtPoint2i(), clip);
  // Two calls: one moves the origin, the other puts it back so that later drawing isn't shifted.
  ASSERT_EQ(leaders.origins.size(), 2u);
  EXPECT_EQ(leaders.origins[0], VtPoint2i(-30, 0));
  EXPECT_EQ(leaders.origins[1], VtPoint2i(0, 0));
}

TEST_F(LabelLayoutTest, ALabelWiderThanItsClipAlignsWithTheLeftEdge) {
  const VtRect2f clip(VtPoint2f(1100, 0), VtPoint2f(1300, 5000));
  label->Layout(driver, 0, VtPoint2i(1000, 1000), VtPoint2i(), VtPoint2i(), clip);
  // 400 units can't fit into 200, so the left edge wins: the shift is +100, where aligning the
  // right edges would give -100.
  EXPECT_FLOAT_EQ(label->GetClipShift().x, device(1100, 0).x - device(1000, 0).x);
}

// Label centre (1200, 1100), half size (200, 100).
TEST_F(LabelLayoutTest, StraightLeadersStartAtTheEdgeFacingTheTarget) {
  // Targets lie 2000 from the centre along x, y or both, except the 10 degree pair, where 352 /
  // 2000 is about tan 10. That pair still starts at the middle of the right edge, on either side
  // of angle 0; only the diagonal target picks a corner.
  const struct {
    const char *name;
    VtPoint2i target;
    VtPoint2i start;  // before the gap
  } cases[] = {
      {"straight up (+y)", {1200, 3000}, {1200, 1200}},
      {"10 degrees", {3200, 1100 + 352}, {1400, 1100}},
      {"350 degrees", {3200, 1100 - 352}, {1400, 1100}},
      {"straight down", {1200, -800}, {1200, 1000}},
      {"left", {-800, 1100}, {1000, 1100}},
      {"upper right corner", {3200, 3100}, {1400, 1200}},
  };
  for (const auto &c : cases) {
    // Without this, a case that drew nothing would be checked against the previous case's leader.
    leaders.lines.clear();
    label->Layout(leaders, 3, VtPoint2i(1000, 1000), VtPoint2i(), c.target, wide);
    const std::vector<VtPoint2f> points = leader();
    ASSERT_EQ(points.size(), 2u) << c.name;
    // Kind 3 has no gap at the label end.
    EXPECT_EQ(points[0], VtPoint2fFromInt(c.start)) << c.name;
  }
}

TEST_F(LabelLayoutTest, AStraightLeaderKeepsGapsAtBothEnds) {
  label->Layout(leaders, 1, VtPoint2i(1000, 1000), VtPoint2i(), VtPoint2i(1200, 3000), wide);
  const std::vector<VtPoint2f> points = leader();
  ASSERT_EQ(points.size(), 2u);
  // The label's edge is at y 1200 and the target at 3000, so each end stops 40 short.
  EXPECT_EQ(points[0], VtPoint2f(1200, 1240));
  EXPECT_EQ(points[1], VtPoint2f(1200, 2960));
  EXPECT_TRUE(leaders.pens.back().IsSame(VtPen(1, VtColor::Black, 20.0f)));
}

TEST_F(LabelLayoutTest, AnElbowLeaderToTheLeftRunsOutThenToTheTarget) {
  label->Layout(leaders, 2, VtPoint2i(1000, 1000), VtPoint2i(), VtPoint2i(-1000, 1100), wide);
  const std::vector<VtPoint2f> points = leader();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0], VtPoint2f(960, 1100));   // 40 left of the left edge
  EXPECT_EQ(points[1], VtPoint2f(860, 1100));   // 100 further left
  EXPECT_EQ(points[2], VtPoint2f(-960, 1100));  // 40 before the target
}

TEST_F(LabelLayoutTest, AStoredLabelComesBackWithoutItsLayout) {
  // The clip forces a shift of -30 first, so the zero after loading shows that the shift isn't
  // stored.
  label->Layout(driver, 0, VtPoint2i(1000, 1000), VtPoint2i(), VtPoint2i(),
                VtRect2f(VtPoint2f(0, 0), VtPoint2f(1370, 5000)));
  label->SetTextColor(VtColor(255, 0, 0));
  // Cleared after the colour is set, just before storing; the loaded label is expected to have a
  // non-zero flag all the same.
  label->SetTextColorFlag(0);
  VtRef<VtSeriesLabel> loaded;
  loaded.Adopt(static_cast<VtSeriesLabel *>(reload(label.Get(), &VtSeriesLabel::classInfo)));
  ASSERT_NE(loaded.Get(), nullptr);
  EXPECT_EQ(loaded->GetClipShift(), VtPoint2f(0, 0));
  EXPECT_NE(loaded->GetTextColor().GetFlag(), 0);
  EXPECT_STREQ(loaded->GetText()->GetText(), "Q1");
}

}  // namespace
}  // namespace vt_test
