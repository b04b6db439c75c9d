// The pick render driver: a pick pass through the render family, seen
// from the pick point's side. Shapes are tested where the scene puts
// them on the device, in 2D and in a turned 3D view.
#include "vt/graphics/pick_render_driver.h"

#include <gtest/gtest.h>

#include "vt/graphics/brush.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/path3f.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/pick_target.h"
#include "vt/tests/cube_view.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/vt_fixture.h"
#include "vt/window/window.h"

namespace pick_render_test {

class Target : public VtPickTarget {
 public:
  void OnPicked(intptr_t) override { picked++; }
  int picked = 0;
};

// Counts the fonts it is given.
class CountingText : public vt_test::FixedText {
 public:
  int SetFont(const VtFont &) override {
    fonts++;
    return 0;
  }
  int fonts = 0;
};

class PickRenderTest : public vt_test::VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    display.SetChart(&window);
    driver.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
  }

  void view3d(int kind, float rotation, float elevation) {
    vt_test::view_cube(driver, kind, rotation, elevation);
  }

  // Whether a pick of ±6 device units around the scene point `at` finds
  // what `draw` draws.
  template <typename Draw>
  bool found(VtPoint3f at, Draw draw) {
    const VtPoint2f p = driver.MapPoint(at);
    driver.BeginPick(1, VtRect2f(p - VtPoint2f(6, 6), p + VtPoint2f(6, 6)));
    driver.SetPickTargetPart(&target, 0);
    draw();
    driver.ClearPickTarget();
    const int picked = target.picked;
    const int answer = driver.EndPick();
    EXPECT_EQ(target.picked - picked, answer);
    return answer != 0;
  }

  Target target;
  VtWindow window;
  VtDisplayDriver display;
  CountingText text;
  VtPickRenderDriver driver{&text, &display};
};

TEST_F(PickRenderTest, FlatShapesAreFoundWhereTheSceneMapsThem) {
  const VtRect2f square(VtPoint2f(0, 0), VtPoint2f(1000, 1000));
  auto filled = [&] { driver.DrawRectF(square, VtBrush::SolidBlack, VtPen::Null); };
  auto picture = [&] {
    driver.DrawPicture(0, 0, VtRect2i(VtPoint2i(0, 0), VtPoint2i(1000, 1000)));
  };
  for (VtPoint3f at : {VtPoint3f(500, 500, 0), VtPoint3f(10, 990, 0)}) {
    EXPECT_TRUE(found(at, filled));
    EXPECT_TRUE(found(at, picture));
  }
  EXPECT_FALSE(found(VtPoint3f(2000, 500, 0), filled));
  EXPECT_FALSE(found(VtPoint3f(500, -500, 0), picture));
}

// A box turned 30 degrees each way: found on its faces, not beside it.
TEST_F(PickRenderTest, ABoxInATurnedViewIsFoundOnItsFaces) {
  view3d(2, 30, 30);
  const VtBox3f box(VtPoint3f(0, 0, 0), VtPoint3f(1000, 1000, 1000));
  auto draw = [&] { driver.DrawBox(box, VtBrush::SolidWhite, VtPen::Null); };
  EXPECT_TRUE(found(VtPoint3f(500, 500, 500), draw));
  EXPECT_TRUE(found(VtPoint3f(500, 1000, 500), draw));  // the centre of the top
  EXPECT_FALSE(found(VtPoint3f(3000, 500, 500), draw));
  EXPECT_FALSE(found(VtPoint3f(500, 3000, 500), draw));
}

// Text in a plane of the scene is its box when the text mode draws it
// there, and is never found otherwise.
TEST_F(PickRenderTest, TextInAPlaneIsItsBoxInTextMode) {
  view3d(2, 30, 30);
  const char *words = "Label";  // 50 wide, ascent 200, descent 60
  auto plane = [&] { driver.DrawTextPlane(words); };
  EXPECT_FALSE(found(VtPoint3f(25, 100, 0), plane));
  EXPECT_EQ(driver.DrawTextPlane(words), -1);
  driver.SetTextMode(1);
  EXPECT_TRUE(found(VtPoint3f(25, 100, 0), plane));
  EXPECT_TRUE(found(VtPoint3f(25, -50, 0), plane));
  EXPECT_FALSE(found(VtPoint3f(25, 400, 0), plane));
  EXPECT_FALSE(found(VtPoint3f(200, 100, 0), plane));
}

TEST_F(PickRenderTest, PickSlotsReachTheEmbeddedPickDriver) {
  EXPECT_EQ(driver.GetPickMode(), 0);
  const VtPoint2f p = driver.MapPoint(VtPoint3f(50, 50, 0));
  const VtRect2f around(p - VtPoint2f(6, 6), p + VtPoint2f(6, 6));
  driver.BeginPick(2, around);
  EXPECT_EQ(driver.GetPickMode(), 2);
  EXPECT_EQ(driver.GetPickDriver().GetPickMode(), 2);
  EXPECT_EQ(driver.GetPickPoint(), VtPoint2iFromFloat(p));
  EXPECT_EQ(driver.GetPickRect(), VtRect2iFromFloat(around));
  driver.SetPickTargetKey(&target, 0);
  driver.DrawRectF(VtRect2f(VtPoint2f(0, 0), VtPoint2f(100, 100)), VtBrush::SolidBlack,
                   VtPen::Null);
  EXPECT_EQ(driver.GetPickDriver().GetHit().target, &target);
  EXPECT_EQ(driver.EndPick(), 1);
  EXPECT_EQ(driver.GetPickMode(), 0);
}

TEST_F(PickRenderTest, FontsGoToTheTextDriverAlone) {
  EXPECT_EQ(driver.SetFont(VtFont()), 0);
  EXPECT_EQ(text.fonts, 1);
}

}  // namespace pick_render_test
