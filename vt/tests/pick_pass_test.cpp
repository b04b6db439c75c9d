// A pick pass as a chart runs it: a test chart window makes its four
// drivers in the chart's order (text, display, render, pick render, the
// last sharing the render driver's view) and picks at a point with the
// rectangle of plus and minus 6 device units.
#include <gtest/gtest.h>

#include "vt/base/vt_memory.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/pick_render_driver.h"
#include "vt/graphics/pick_target.h"
#include "vt/graphics/render_driver.h"
#include "vt/graphics/text_driver.h"
#include "vt/tests/cube_view.h"
#include "vt/tests/vt_fixture.h"
#include "vt/window/window.h"

namespace pick_pass_test {

class TestChart : public VtWindow {
 public:
  ~TestChart() override {
    vt_delete(render);
    vt_delete(picker);
    vt_delete(display);
    vt_delete(text);
  }

  // 0, 1100 when a driver cannot be made, or the first Initialize's
  // nonzero answer.
  int CreateDrivers() {
    text = CreateTextDriver();
    display = CreateDisplayDriver();
    if (text == nullptr || display == nullptr) return VT_NO_MEMORY;
    render = vt_new<VtRenderDriver>(text, display);
    picker = vt_new<VtPickRenderDriver>(text, display);
    if (render == nullptr || picker == nullptr) return VT_NO_MEMORY;
    for (VtDriver *driver : {static_cast<VtDriver *>(text), static_cast<VtDriver *>(display),
                             static_cast<VtDriver *>(render), static_cast<VtDriver *>(picker)}) {
      if (const int status = driver->Initialize(); status != 0) return status;
    }
    picker->ShareView(render->GetViewTransform());
    return 0;
  }

  // Draws the chart through the pick render driver around the device
  // point; 1 when an element was picked.
  template <typename Draw>
  int PickAt(VtPoint2f point, VtPickTarget *whole, Draw draw) {
    const VtPoint2f reach(6, 6);
    picker->BeginPick(1, VtRect2f(point - reach, point + reach));
    picker->SetPickTargetPart(whole, 0);
    draw(*picker);
    const int picked = picker->EndPick();
    picker->ClearPickTarget();
    return picked;
  }

  VtTextDriver *text = nullptr;
  VtDisplayDriver *display = nullptr;
  VtRenderDriver *render = nullptr;
  VtPickRenderDriver *picker = nullptr;
};

class Element : public VtPickTarget {
 public:
  void OnPicked(intptr_t) override { picked++; }
  int picked = 0;
};

class PickPassTest : public vt_test::VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    ASSERT_EQ(chart.CreateDrivers(), 0);
  }

  // The render driver, and so the pick render driver, sees the cube of
  // 1000 turned as given.
  void turn(float rotation, float elevation) {
    vt_test::view_cube(*chart.render, 2, rotation, elevation);
  }

  TestChart chart;
  Element whole;
  Element box;
};

// The box and a second element beside it, each naming itself: the pick
// finds the one under the point in the render driver's view, which the
// pick render driver shares without being told.
TEST_F(PickPassTest, APickFindsTheElementUnderThePointInTheSharedView) {
  const VtBox3f left(VtPoint3f(0, 0, 0), VtPoint3f(400, 400, 400));
  const VtBox3f right(VtPoint3f(600, 0, 0), VtPoint3f(1000, 400, 400));
  Element other;
  auto draw = [&](VtPickRenderDriver &d) {
    d.SetPickTargetPart(&box, 0);
    d.DrawBox(left, VtBrush::SolidWhite, VtPen::Null);
    d.SetPickTargetPart(&other, 0);
    d.DrawBox(right, VtBrush::SolidWhite, VtPen::Null);
    d.SetPickTargetPart(&whole, 0);
  };
  for (float rotation : {20.0f, 60.0f}) {
    turn(rotation, 30);
    const int before = box.picked;
    EXPECT_EQ(chart.PickAt(chart.render->MapPoint(VtPoint3f(200, 200, 200)), &whole, draw), 1);
    EXPECT_EQ(box.picked, before + 1) << rotation;
    EXPECT_EQ(chart.PickAt(chart.render->MapPoint(VtPoint3f(800, 200, 200)), &whole, draw), 1);
    EXPECT_EQ(chart.PickAt(chart.render->MapPoint(VtPoint3f(500, 3000, 200)), &whole, draw), 0);
  }
  EXPECT_EQ(other.picked, 2);
  EXPECT_EQ(whole.picked, 0);
  EXPECT_EQ(chart.picker->GetPickMode(), 0);
}

}  // namespace pick_pass_test
