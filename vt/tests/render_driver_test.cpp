// The render driver: its state (view, light, transform stack, drawing
// modes), flat shading, 2D shapes and text carried into the scene, and the
// solids, as the calls that reach the device underneath.
#include "vt/graphics/render_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vt/graphics/arc.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/marker.h"
#include "vt/graphics/path3f.h"
#include "vt/graphics/pen.h"
#include "vt/graphics/render_glyph_walk.h"
#include "vt/lib/path.h"
#include "vt/tests/render_fixture.h"
#include "vt/tests/render_log.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::DeviceCallLog;
using vt_test::FixedText;
using vt_test::RenderLog;

// Serves as failure text and also as the value compared when two drawings should be the same. Of
// the brush colour just the red part is written, and points have the stream's default six digits,
// so tiny rounding differences do not show.
std::string describe(const std::vector<DeviceCallLog> &calls) {
  std::ostringstream out;
  for (const DeviceCallLog &c : calls) {
    out << c.kind << " " << c.closed << " " << c.brush.pattern << "/"
        << int(c.brush.background.GetRed()) << " " << c.pen.style << ":";
    for (const auto &ring : c.rings) {
      out << " [";
      for (VtPoint2f p : ring) out << " " << p.x << "," << p.y;
      out << " ]";
    }
    out << "\n";
  }
  return out.str();
}

// Sizes are taken from the first ring of a call. minPoints separates kinds of faces: 4 leaves out
// triangles, 30 leaves just the round caps of a sector.
int closed_paths(const RenderLog &log, uint32_t minPoints = 0) {
  int n = 0;
  for (const DeviceCallLog &c : log.calls)
    n += c.kind == "path" && c.closed != 0 && c.rings[0].size() >= minPoints ? 1 : 0;
  return n;
}

using RenderDriverTest = vt_test::RenderTest;

// --- state, shading and modes ---------------------------------------------

TEST_F(RenderDriverTest, PlanesAreLitByAmbientAndTheLightAlongZ) {
  // Shades are fixed point with 0x10000 as full light. The normal is (a - b) x (c - b), so the
  // order of the points decides which way the plane faces. In the last case it is (0, 1, 1), whose
  // angle to z gives the factor 0.7071.
  const struct {
    VtPoint3f a, b, c;
    int shade;
  } cases[] = {
      // Facing the light: ambient and full light, clamped.
      {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0x10000},
      // Edge-on and facing away: ambient alone, trunc (0.15 x 65536).
      {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, 9830},
      {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, 9830},
      // At 45 degrees: 9830 + trunc (65536 x 0.7071).
      {{1, 0, 0}, {0, 0, 0}, {0, 1, -1}, 56170},
  };
  for (const auto &c : cases) EXPECT_NEAR(driver.ShadePlane(c.a, c.b, c.c), c.shade, 1);
}

TEST_F(RenderDriverTest, TrianglesTurnedAwayAnswerMinusOne) {
  const VtPoint3f a(1, 0, 0), b(0, 0, 0), c(0, 1, 0);
  EXPECT_EQ(driver.ShadeTriangle(a, b, c, 0, 0), 0x10000);
  // With -1 as the fourth argument the answer is a plain 1 in place of the shade. With -1 as the
  // fifth, the triangle that was lit above counts as turned away, just as it does when its points
  // are given in reverse.
  EXPECT_EQ(driver.ShadeTriangle(a, b, c, -1, 0), 1);
  EXPECT_EQ(driver.ShadeTriangle(a, b, c, 0, -1), -1);
  EXPECT_EQ(driver.ShadeTriangle(c, b, a, 0, 0), -1);
  // A degenerate triangle has no normal and counts as turned away.
  EXPECT_EQ(driver.ShadeTriangle(a, a, a, 0, 0), -1);
}

TEST_F(RenderDriverTest, SetLightRefreshesTheSixFaces) {
  view3d(2, 0, 0);
  // The ambient part of 0.25 is 16384 in fixed point, the value expected of a face without direct
  // light.
  VtLight3 light(0.25f, 0.5f, -1);
  ASSERT_EQ(driver.SetLight(light), 1);
  // Faces 3 to 5 are 0 to 2 wound the other way: each pair holds one face
  // towards the light (full) and one away (ambient only).
  for (int i = 0; i < 3; i++) {
    const int lo = std::min(driver.GetFaceIntensity(i), driver.GetFaceIntensity(i + 3));
    EXPECT_EQ(lo, 16384) << i;
  }
  // The sum holds whichever of the two faces the light: 16384 for the one turned away and 0x10000
  // for the lit one.
  EXPECT_EQ(driver.GetFaceIntensity(2) + driver.GetFaceIntensity(5), 16384 + 0x10000);
}

// Compared by memcmp and not within a tolerance: undoing a push by multiplying with an inverse
// would leave rounding errors from values such as 33.3 and 0.3, so the earlier matrices have to
// come back exactly.
TEST_F(RenderDriverTest, PoppingRestoresTheMatricesBitForBit) {
  view3d(0, 30, 20, 3);
  VtViewTransform3 &view = *driver.GetViewTransform();
  // The getters give references into the live view, so the array holds copies that the pushes
  // cannot change.
  const VtTransform3 saved[3] = {view.GetOrientation(), view.GetViewing(), view.GetFull()};
  VtTransform3 turn, scale, shift;
  turn.SetRotationX(33.3f);
  scale.SetScale(VtPoint3f(0.3f, 7, 1.1f));
  shift.SetTranslation(VtPoint3f(12.5f, -3, 0.1f));
  ASSERT_EQ(driver.PushTransform(turn, 6), 0);
  const VtTransform3 afterFirst = view.GetFull();
  ASSERT_EQ(driver.PushTransform(scale, 2), 0);
  ASSERT_EQ(driver.PushTransform(shift, 0), 0);
  driver.PopTransform();
  driver.PopTransform();
  // Two pops undo the scale and the shift, which leaves the view as it was after the first push
  // alone.
  EXPECT_EQ(std::memcmp(&afterFirst, &view.GetFull(), sizeof afterFirst), 0);
  driver.PopTransform();
  // With the stack empty there is no current state, so callers have to expect null here.
  EXPECT_EQ(driver.GetState(), nullptr);
  EXPECT_EQ(std::memcmp(&saved[0], &view.GetOrientation(), sizeof saved[0]), 0);
  EXPECT_EQ(std::memcmp(&saved[1], &view.GetViewing(), sizeof saved[1]), 0);
  EXPECT_EQ(std::memcmp(&saved[2], &view.GetFull(), sizeof saved[2]), 0);
}

TEST_F(RenderDriverTest, DrawingModeFollowsViewKindAndPlane) {
  EXPECT_EQ(driver.GetDrawMode(), 0);
  const struct {
    int kind;
    int mode;
  } cases[] = {{0, 2}, {1, 1}, {2, 2}, {3, 1}, {4, 2}};
  // Kinds 1 and 3 stay in mode 1 even when turned by 30 degrees; kinds 0, 2 and 4 give mode 2.
  // Without a 3D view the mode is 0, before the loop and again after Disable3D.
  for (const auto &c : cases) {
    view3d(c.kind, 30, 30);
    EXPECT_EQ(driver.GetDrawMode(), c.mode) << c.kind;
  }
  EXPECT_EQ(driver.Disable3D(-1), -1);
  EXPECT_EQ(driver.GetDrawMode(), 0);
}

TEST_F(RenderDriverTest, APlaneAlongTheScreenFacesTheViewerExceptInPerspective) {
  const struct {
    int kind;
    int faces;
  } cases[] = {{2, 1}, {0, 0}};
  for (const auto &c : cases) {
    view3d(c.kind, 0, 0, 3);
    ASSERT_EQ(driver.PushTransform(VtTransform3(), 2), 0);
    EXPECT_EQ(driver.GetState()->facesViewer, c.faces) << c.kind;
    // The shade does not depend on facesViewer: the unturned plane pushed with 2 takes the light
    // of face 2 in both kinds of view.
    EXPECT_EQ(driver.GetStateIntensity(), driver.GetFaceIntensity(2)) << c.kind;
    driver.PopTransform();
  }
}

TEST_F(RenderDriverTest, APlaneTurnedAwayDrawsNothingAndAnswersMinusOne) {
  view3d(2, 30, 30);
  VtTransform3 flip;
  flip.SetRotationY(180);
  int turnedAway = 0;
  // The plane and its half turn face opposite ways, so one of them is turned away whatever the
  // view. The test need not know which: it looks for mode 3 and checks afterwards that this came
  // up once.
  for (const VtTransform3 &t : {VtTransform3(), flip}) {
    ASSERT_EQ(driver.PushTransform(t, 6), 0);
    if (driver.GetDrawMode() == 3) {
      turnedAway++;
      EXPECT_LT(driver.GetStateIntensity(), 0);
      const VtBrush fill = VtBrush::Solid(VtColor::Black);
      const VtRect2f r(VtPoint2f(0, 0), VtPoint2f(100, 100));
      EXPECT_EQ(driver.DrawRectF(r, fill, VtPen::Black), -1);
      EXPECT_EQ(
          driver.DrawEllipse(VtSegment2f(VtPoint2f(0, 0), VtPoint2f(50, 50)), fill, VtPen::Black),
          -1);
      EXPECT_EQ(driver.DrawTextF("text", VtPoint2f(0, 0), 0, 0), -1);
      VtPath2i path;
      path.AddPoint(VtPoint2f(0, 0));
      path.AddPoint(VtPoint2f(10, 10));
      EXPECT_EQ(driver.DrawPath(path, fill, VtPen::Black, 0), -1);
      // The answer -1 must come without any call to the device, and the check covers all four
      // shapes above.
      EXPECT_TRUE(log.calls.empty()) << describe(log.calls);
    }
    driver.PopTransform();
  }
  EXPECT_EQ(turnedAway, 1);
  VtPath3f face;
  face.Start(VtPoint3f(0, 0, 0), 3);
  face.AddPoint(VtPoint3f(1, 0, 0));
  face.AddPoint(VtPoint3f(0, 1, 0));
  VtPath2i projected;
  // The transforms are popped by now, so this -1 does not come from a pushed plane.
  EXPECT_EQ(driver.FillProjected(face, VtBrush::SolidBlack, VtPen::Black, -1, projected), -1);
  EXPECT_TRUE(log.calls.empty());
}

// Pushes whichever of the model plane and its flip is seen from the front.
void push_visible_plane(VtRenderDriver &driver) {
  VtTransform3 flip;
  flip.SetRotationY(180);
  ASSERT_EQ(driver.PushTransform(VtTransform3(), 6), 0);
  // On success one transform is left on the stack, so the caller pops once. The plane that faces
  // away is popped before its flip is pushed.
  if (driver.GetDrawMode() == 2) return;
  driver.PopTransform();
  ASSERT_EQ(driver.PushTransform(flip, 6), 0);
  // A failed ASSERT ends this helper alone; the calling test goes on.
  ASSERT_EQ(driver.GetDrawMode(), 2);
}

TEST_F(RenderDriverTest, ARectangleInTheSceneWithOnlyAPenIsAFrameRing) {
  view3d(2, 30, 30);
  push_visible_plane(driver);
  const VtRect2f r(VtPoint2f(0, 0), VtPoint2f(400, 300));
  const VtPen pen(1, VtColor::Red, 20);
  ASSERT_NE(driver.DrawRectF(r, VtBrush::Null, pen), 0);
  ASSERT_EQ(log.calls.size(), 1u) << describe(log.calls);
  // In the scene a pen becomes a filled shape: the outer ring and the inner ring enclose the line
  // between them.
  EXPECT_EQ(log.calls[0].rings.size(), 2u);
  EXPECT_NE(log.calls[0].closed, 0);
  log.calls.clear();
  ASSERT_NE(driver.DrawRectF(r, VtBrush::Solid(VtColor::Blue), pen), 0);
  ASSERT_EQ(log.calls.size(), 2u);
  // With a brush as well the fill comes first as a single ring, and the frame follows so that it
  // lies on top.
  EXPECT_EQ(log.calls[0].rings.size(), 1u);
  EXPECT_EQ(log.calls[1].rings.size(), 2u);
  driver.PopTransform();
}

TEST_F(RenderDriverTest, APathInTheSceneWithoutAPlaneIsShadedAsItsOwnFace) {
  view3d(2, 30, 30);
  const VtBrush fill = VtBrush::Solid(VtColor(200, 200, 200));
  int drawn = 0;
  // The triangle (0, 0), (300, 0), (0, 300) is drawn in both directions. One of them faces away,
  // answers -1 and leaves the log empty, so one drawing is expected in total.
  for (bool forwards : {true, false}) {
    VtPath2i path;
    for (int i = 0; i < 3; i++) {
      const int k = forwards ? i : 2 - i;
      path.AddPoint(VtPoint2f(k == 1 ? 300.0f : 0.0f, k == 2 ? 300.0f : 0.0f));
    }
    log.calls.clear();
    const int result = driver.DrawPath(path, fill, VtPen::Null, -1);
    if (result == -1) {
      EXPECT_TRUE(log.calls.empty());
      continue;
    }
    drawn++;
    ASSERT_EQ(log.calls.size(), 1u);
    // The shade of the face it is: lit, below the brush's own grey.
    EXPECT_LT(log.calls[0].brush.background.GetRed(), 200);
    EXPECT_GT(log.calls[0].brush.background.GetRed(), 0);
  }
  EXPECT_EQ(drawn, 1);
}

TEST_F(RenderDriverTest, MetricsOfTurnedTextGrowOnTheDiagonal) {
  // In 2D, one twip a pixel: the text's own width and metrics.
  EXPECT_FLOAT_EQ(driver.MeasureText("abcd", 0, 0), 40);
  view3d(2, 0, 0);
  VtTransform3 turn;
  turn.SetRotationZ(45);
  ASSERT_EQ(driver.PushTransform(turn, 6), 0);
  const float fitted = driver.MeasureText("abcd", -1, 0);
  // Turned by 45 degrees, sizes grow by the square root of 2. The argument -1 asks for the size
  // without this growth, so the cap height is 140 with it and about 198 with 0.
  EXPECT_NEAR(driver.MeasureText("abcd", 0, 0), fitted * 1.41421f, fitted * 1e-3f);
  EXPECT_NEAR(driver.GetFontMetrics(0)->capHeight, 140 * 1.41421f, 0.2f);
  EXPECT_FLOAT_EQ(driver.GetFontMetrics(-1)->capHeight, 140);
  driver.PopTransform();
}

// --- 2D shapes on the device ------------------------------------------------

TEST_F(RenderDriverTest, PensTooWideForTheDeviceAreNotNative) {
  // At 96 dots an inch a pixel is 15 twips, so a pen of 5 is thinner than a pixel, 20 is about 1.3
  // pixels and 40 about 2.7.
  log.resolution = VtPoint2i(96, 96);
  const struct {
    int style;
    float width;
    int solidIsNative;
    int pick;
    bool native;
  } cases[] = {
      {1, 5, -1, 0, true},   {1, 5, 0, 0, true},   {1, 40, -1, 0, true}, {1, 40, 0, 0, false},
      {2, 40, -1, 0, false}, {0, 400, 0, 0, true}, {2, 0, 0, 0, true},   {1, 40, -1, 1, false},
      {2, 19, 0, 1, true},   {2, 20, 0, 1, true},  {2, 40, 0, 1, false},
  };
  // The solid pen of width 40 shows how the arguments interact: native when solidIsNative is -1,
  // not when it is 0, and in pick mode not even with -1. Style 0 is native at any width tried
  // here.
  for (const auto &c : cases) {
    driver.pickMode = c.pick;
    const VtPen pen(c.style, VtColor::Black, c.width);
    EXPECT_EQ(driver.IsNativePen(pen, c.solidIsNative) != 0, c.native)
        << c.style << " " << c.width << " " << c.pick;
  }
}

TEST_F(RenderDriverTest, ADashedWidePenIsStrokedAsPolygons) {
  log.resolution = VtPoint2i(96, 96);
  const VtRect2f r(VtPoint2f(0, 0), VtPoint2f(1440, 720));
  const VtBrush fill = VtBrush::Solid(VtColor::Blue);
  driver.DrawRectF(r, fill, VtPen(1, VtColor::Black, 5));
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].kind, "rect");
  EXPECT_EQ(log.calls[0].pen.style, 1);
  log.calls.clear();
  driver.DrawRectF(r, fill, VtPen(2, VtColor::Black, 40));
  ASSERT_GT(log.calls.size(), 4u);
  EXPECT_EQ(log.calls[0].kind, "rect");
  // The fill goes out first with a pen of style 0, so the device draws no outline of its own under
  // the dashes.
  EXPECT_EQ(log.calls[0].pen.style, 0);
  for (size_t i = 1; i < log.calls.size(); i++) {
    EXPECT_EQ(log.calls[i].kind, "path") << i;
    // The dashes are already cut into shapes; a dashed pen on them would break them up a second
    // time.
    EXPECT_NE(log.calls[i].pen.style, 2) << i;
  }
}

// The radii of 40 and 30 are no larger than the pen's width of 40, so the dashed outline is
// dropped and the fill remains as the single call.
TEST_F(RenderDriverTest, AFilledEllipseTooSmallForItsPenGetsNoOutline) {
  log.resolution = VtPoint2i(96, 96);
  const VtSegment2f small(VtPoint2f(500, 500), VtPoint2f(40, 30));
  driver.DrawEllipse(small, VtBrush::SolidBlack, VtPen(2, VtColor::Black, 40));
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].kind, "ellipse");
  // Radii go to device pixels, the centre through the 2D mapping.
  EXPECT_EQ(log.calls[0].rings[0][0], VtPoint2f(500, -500));
  EXPECT_NEAR(log.calls[0].rings[0][1].x, 40 * 96 / 1440.0f, 1e-4);
}

TEST_F(RenderDriverTest, TextIsPlacedByItsAlignmentFlags) {
  driver.SetTextMode(1);  // every text through its box in the plane
  // Bottom-left corner of the box (device y is model y turned over):
  // the text 40 wide, descent 60, cap height 140, ascent 200.
  const struct {
    int flags;
    // With flags 0 the point is the left end of the baseline: y is -(2000 - 60) = -1940. 0x01 and
    // 0x02 move the box left by half and all of its width, 20 and 40. 0x10 puts the box's bottom
    // on the point, 0x40 the cap height and 0x80 the ascent. 0x21 centres both ways: the baseline
    // is 70 lower, at 1930, and the bottom at 1870.
    VtPoint2f corner;
  } cases[] = {
      {0x00, {1000, -1940}}, {0x01, {980, -1940}},  {0x02, {960, -1940}},  {0x10, {1000, -2000}},
      {0x21, {980, -1870}},  {0x40, {1000, -1800}}, {0x80, {1000, -1740}},
  };
  for (const auto &c : cases) {
    log.calls.clear();
    ASSERT_NE(driver.DrawTextF("abcd", VtPoint2f(1000, 2000), c.flags, 0), 0);
    ASSERT_EQ(log.calls.size(), 1u);
    ASSERT_EQ(log.calls[0].kind, "box") << c.flags;
    const auto &box = log.calls[0].rings[0];
    EXPECT_NEAR(box[0].x, c.corner.x, 1e-3) << c.flags;
    EXPECT_NEAR(box[0].y, c.corner.y, 1e-3) << c.flags;
    EXPECT_NEAR(box[2].x - box[0].x, 40, 1e-3) << c.flags;
    // The height is ascent plus descent, 200 + 60.
    EXPECT_NEAR(box[0].y - box[2].y, 260, 1e-3) << c.flags;
  }
}

// The corners of the points of a call: (min x, min y, max x, max y).
std::vector<float> extent(const DeviceCallLog &call) {
  // Starts inside out, so that the first point replaces all four values. A call without points
  // keeps these limits.
  std::vector<float> e = {1e30f, 1e30f, -1e30f, -1e30f};
  for (const auto &ring : call.rings)
    for (VtPoint2f p : ring)
      e = {std::min(e[0], p.x), std::min(e[1], p.y), std::max(e[2], p.x), std::max(e[3], p.y)};
  return e;
}

TEST_F(RenderDriverTest, UnderlinesAndStrikeOutsFollowTheText) {
  driver.SetTextMode(1);
  const struct {
    int style;
    float y;  // the band's centre in the model
  } cases[] = {{0x100, 2000 - 30}, {0x200, 2000 + 50}};
  // The text's box is the first call and the line the second, a band 10 thick around its centre:
  // the underline 30 below the baseline at 2000, the strike-out 50 above it.
  for (const auto &c : cases) {
    text.font.SetStyle(c.style);
    log.calls.clear();
    ASSERT_NE(driver.DrawTextF("abcd", VtPoint2f(1000, 2000), 0, 0), 0);
    ASSERT_EQ(log.calls.size(), 2u) << describe(log.calls);
    EXPECT_EQ(log.calls[0].kind, "box");
    const std::vector<float> band = extent(log.calls[1]);
    EXPECT_NEAR(band[0], 1000, 1e-3) << c.style;
    EXPECT_NEAR(band[2], 1040, 1e-3) << c.style;
    // Device y is model y negated, so the band's upper edge, c.y + 5, becomes its smallest y.
    EXPECT_NEAR(band[1], -(c.y + 5), 1e-3) << c.style;
    EXPECT_NEAR(band[3], -(c.y - 5), 1e-3) << c.style;
  }
  text.font.SetStyle(0);
}

TEST_F(RenderDriverTest, PlainTextGoesToTheDeviceAndTurnedTextThroughItsBox) {
  // Sent straight to the device, the point loses its fraction: 100.7 arrives as 100, not 101. The
  // alignment flags go along unchanged for the device to apply.
  driver.DrawTextF("abc", VtPoint2f(100.7f, 200), 0x21, 0);
  driver.DrawTextF("abc", VtPoint2f(100, 200), 0, 90);
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].kind, "text");
  EXPECT_EQ(log.calls[0].rings[0][0], VtPoint2f(100, -200));
  EXPECT_EQ(log.calls[0].arg, 0x21);
  EXPECT_EQ(log.calls[1].kind, "box");
  // Turned a quarter counter-clockwise: the baseline runs up the page.
  const auto &box = log.calls[1].rings[0];
  EXPECT_NEAR(box[1].x - box[0].x, 0, 1e-3);
  // Three characters of 10 each; up the page is towards smaller y on the device, hence -30.
  EXPECT_NEAR(box[1].y - box[0].y, -30, 1e-3);
}

TEST_F(RenderDriverTest, FlatDrawingHandsTheDeviceOutAndMapsItsPoints) {
  log.SetOrigin(VtPoint2i(5, 7));
  EXPECT_EQ(driver.GetOutputDriver(), &log);
  // The y is turned over before the origin is added: 100 + 5 = 105 and -200 + 7 = -193.
  EXPECT_EQ(driver.ToDevicePoint(VtPoint2i(100, 200)), VtPoint2i(105, -193));
  EXPECT_EQ(driver.GetOrigin(), VtPoint2i(5, 7));
  view3d(2, 30, 30);
  // Real 3D: points go through the scene, not straight to the device.
  EXPECT_EQ(driver.GetOutputDriver(), &driver);
  EXPECT_EQ(driver.ToDevicePoint(VtPoint2i(100, 200)), VtPoint2i(100, 200));
}

TEST_F(RenderDriverTest, ClipsReachTheDeviceOnlyInPlanesDrawnFlat) {
  const VtRect2f r(VtPoint2f(0, 0), VtPoint2f(100, 200));
  EXPECT_EQ(driver.PushClipRectF(r), 1);
  view3d(2, 30, 30);
  EXPECT_EQ(driver.PushClipRectF(r), 0);
  // The second push answered 0 and sent nothing, so the device sees one clip and one pop. The pop
  // reaches it even though the view is now 3D.
  driver.PopClip();
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].kind, "clip");
  // Turned over, the model's top edge at 200 becomes the smaller device y, so it gives the first
  // corner.
  EXPECT_EQ(log.calls[0].rings[0][0], VtPoint2f(0, -200));
  EXPECT_EQ(log.calls[1].kind, "pop");
}

// A marker starts out without a symbol and is refused with -1 before the device is called.
TEST_F(RenderDriverTest, MarkersWithoutASymbolAreNotDrawn) {
  VtMarker marker;
  EXPECT_EQ(driver.DrawMarker3D(VtPoint3f(10, 20, 0), marker), -1);
  marker.symbol = 2;
  driver.DrawMarker3D(VtPoint3f(10, 20, 0), marker);
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].rings[0][0], VtPoint2f(10, -20));
}

// --- solids --------------------------------------------------------------------

const VtBox3f kBox(VtPoint3f(100, 100, 100), VtPoint3f(600, 400, 300));

// Seen straight on, one face covers the rest, and it goes out as a rectangle rather than as a
// projected path.
TEST_F(RenderDriverTest, ABoxSeenFromTheFrontIsOneDeviceRectangle) {
  view3d(3, 0, 0);
  driver.DrawBox(kBox, VtBrush::Solid(VtColor::Blue), VtPen::Black);
  ASSERT_EQ(log.calls.size(), 1u) << describe(log.calls);
  EXPECT_EQ(log.calls[0].kind, "rect");
}

TEST_F(RenderDriverTest, ABoxShowsThreeFacesEachInItsOwnShade) {
  view3d(2, 30, 30);
  // With a white brush the red part of each call is the shade itself, so three different values
  // mean three faces lit differently. The null pen keeps outlines out of the count.
  driver.DrawBox(kBox, VtBrush::Solid(VtColor::White), VtPen::Null);
  ASSERT_EQ(closed_paths(log, 4), 3) << describe(log.calls);
  std::set<int> shades;
  for (const DeviceCallLog &c : log.calls) shades.insert(c.brush.background.GetRed());
  EXPECT_EQ(shades.size(), 3u);
}

VtArc2f sector(float start, float sweep) {
  return VtArc2f(VtSegment2f(VtPoint2f(0, 0), VtPoint2f(500, 500)), start, sweep);
}

TEST_F(RenderDriverTest, SectorSweepsBeyondATurnOrBackwardsAreTheSameSector) {
  view3d(2, 30, 30);
  const VtBrush fill = VtBrush::Solid(VtColor::Blue);
  auto draw = [&](float start, float sweep, int startCap, int endCap) {
    log.calls.clear();
    EXPECT_NE(driver.DrawSector(sector(start, sweep), 300, fill, VtPen::Black, 1, 10, startCap,
                                endCap, 0),
              0);
    return describe(log.calls);
  };
  // A sweep of 400 is cut to the full turn of 360. A full turn has no cut ends, so the caps asked
  // for on the left make no difference.
  EXPECT_EQ(draw(30, 400, -1, -1), draw(30, 360, 0, 0));
  // From 60 back by 40 is the span 20 to 60. The ends trade places, so the start cap becomes the
  // end cap.
  EXPECT_EQ(draw(60, -40, -1, 0), draw(20, 40, 0, -1));
  // Shows that the caps do change the drawing; without this the equality above would prove little
  // about swapping them.
  EXPECT_NE(draw(20, 40, 0, -1), draw(20, 40, -1, 0));
}

// A full circle in steps of 10 degrees has about 36 points and a face of the side far fewer, so a
// minimum of 30 picks out the caps. The two rotations are half a turn apart and show opposite
// ends.
TEST_F(RenderDriverTest, AConeHasNoTopCap) {
  const VtBrush fill = VtBrush::Solid(VtColor::Blue);
  auto caps = [&](float topScale) {
    int n = 0;
    for (float rotation : {30.0f, 210.0f}) {
      view3d(2, rotation, 30);
      log.calls.clear();
      driver.DrawSector(sector(0, 360), 300, fill, VtPen::Null, topScale, 10, 0, 0, 0);
      n += closed_paths(log, 30);
    }
    return n;
  };
  // Seen from the front and from behind: each view shows one cap of a
  // cut cone, and of a cone only the base.
  EXPECT_EQ(caps(0.5f), 2);
  EXPECT_EQ(caps(0), 1);
}

// A size or angle that is not finite has to be caught before the outline is stepped through. The
// call then answers 0, and the sectors are checked for VT_OUT_OF_RANGE in the status too.
TEST_F(RenderDriverTest, SolidsOfNonFiniteSizesFailWithoutDrawing) {
  view3d(2, 30, 30);
  const struct {
    float start, sweep, radius;
  } sectors[] = {{0, NAN, 500}, {NAN, 90, 500}, {0, INFINITY, 500}, {0, 90, NAN}};
  for (const auto &c : sectors) {
    // The status stays on the driver, so it is reset to keep an error of the previous case from
    // passing for a new one.
    driver.SetStatus(0);
    const VtArc2f arc(VtSegment2f(VtPoint2f(0, 0), VtPoint2f(c.radius, 500)), c.start, c.sweep);
    EXPECT_EQ(driver.DrawSector(arc, 300, VtBrush::SolidBlack, VtPen::Null, 1, 10, 0, 0, 0), 0);
    EXPECT_EQ(driver.GetStatus(), VT_OUT_OF_RANGE);
  }
  VtPath2f profile;
  for (VtPoint2f p : {VtPoint2f(100, 0), VtPoint2f(INFINITY, 0), VtPoint2f(150, 100)})
    profile.AppendVertex(VtPathVertex(p));
  EXPECT_EQ(driver.DrawRevolvedSector(profile, VtBrush::SolidBlack, VtPen::Null, 0, 90, 10, 0, 0),
            0);
  EXPECT_TRUE(log.calls.empty());
}

// Records the parts a revolved sector is split into.
class PartsDriver : public VtRenderDriver {
 public:
  using VtRenderDriver::VtRenderDriver;
  // The base method calls this virtual method again for each part, so the parts are noted as well
  // as the outer call. Noting comes before drawing, which puts a call ahead of the parts it is
  // split into.
  int DrawRevolvedSector(const VtPath2f &profile, const VtBrush &brush, const VtPen &pen,
                         float start, float sweep, int step, int startCap, int endCap) override {
    std::ostringstream out;
    out << start << "+" << sweep << (startCap != 0 ? " s" : "") << (endCap != 0 ? " e" : "");
    parts.push_back(out.str());
    return VtRenderDriver::DrawRevolvedSector(profile, brush, pen, start, sweep, step, startCap,
                                              endCap);
  }
  std::vector<std::string> parts;
};

TEST_F(RenderDriverTest, ARevolvedSectorIsSplitAtItsSilhouettes) {
  // This driver is separate from the fixture's, so it needs its own 2D and 3D views; the text and
  // the log are shared with the fixture.
  PartsDriver parts(&text, &log);
  parts.SetView2D(VtPoint2f(0, 0), VtPoint2f(0, 0), VtPoint2f(1440, 1440));
  VtView3 view;
  view.Set(2, 30, 30, VtPoint3f(0.5f, 0.5f, 2.0f), 0);
  VtBox3f data(VtPoint3f(-500, -500, -500), VtPoint3f(500, 500, 500));
  VtBox3f outer = data;
  parts.SetView3D(view, VtRect2f(VtPoint2f(0, 0), VtPoint2f(5760, 5760)), 0, nullptr, data, outer);
  VtPath2f profile;
  for (VtPoint2f p : {VtPoint2f(100, 0), VtPoint2f(200, 0), VtPoint2f(150, 100)})
    profile.AddVertex(VtPathVertex(p));
  EXPECT_NE(parts.DrawRevolvedSector(profile, VtBrush::Solid(VtColor::Blue), VtPen::Black, 45, 270,
                                     10, -1, -1),
            0);
  // The three parts drawn are 45..90, 90..270 and 270..315; the start cap
  // only on the first, the end cap only on the last.
  const std::vector<std::string> want = {"45+270 s e", "45+45 s", "90+225 e", "90+180", "270+45 e"};
  EXPECT_EQ(parts.parts, want);
  EXPECT_GT(closed_paths(log), 0);
}

TEST_F(RenderDriverTest, ARibbonOfAZeroWidthLineHasAFacePerSegment) {
  view3d(2, 30, 30);
  const VtPen line(1, VtColor::Blue, 0);
  // Five points make four segments. Running the path backwards turns the ribbon's other side to
  // the viewer, so the two results are compared as a set and either direction may be the visible
  // one.
  auto faces = [&](bool forwards) {
    VtPath2f path;
    for (int i = 0; i < 5; i++) {
      const int k = forwards ? i : 4 - i;
      path.AddVertex(VtPathVertex(VtPoint2f(100.0f * k, 30.0f * (k % 2))));
    }
    log.calls.clear();
    EXPECT_NE(driver.DrawLineRibbon(path, 200, line, VtPen::Black), 0);
    return closed_paths(log, 4);
  };
  // One side of the ribbon faces the viewer: four faces, the other none.
  EXPECT_EQ(std::set<int>({faces(true), faces(false)}), std::set<int>({0, 4}));
}

// With no depth and no 3D view there is no band to fill: the line goes out once, as an open path
// with its own three points.
TEST_F(RenderDriverTest, APlainLineRibbonIn2DIsOneDevicePath) {
  log.resolution = VtPoint2i(96, 96);
  VtPath2f path;
  for (VtPoint2f p : {VtPoint2f(0, 0), VtPoint2f(100, 50), VtPoint2f(200, 0)})
    path.AddVertex(VtPathVertex(p));
  driver.DrawLineRibbon(path, 0, VtPen(1, VtColor::Black, 5), VtPen::Null);
  ASSERT_EQ(log.calls.size(), 1u) << describe(log.calls);
  EXPECT_EQ(log.calls[0].kind, "path");
  EXPECT_EQ(log.calls[0].closed, 0);
  EXPECT_EQ(log.calls[0].rings[0].size(), 3u);
}

// --- glyph outlines ----------------------------------------------------------------

struct GlyphSteps {
  std::vector<std::string> steps;
  static std::string point(VtPoint2f p) {
    std::ostringstream out;
    out << p.x << "," << p.y;
    return out.str();
  }
  // push_back gives no value, so the comma operator supplies the 0 that tells the walk to go on;
  // Line and Quad do the same.
  int Start(VtPoint2f p) { return steps.push_back("start " + point(p)), 0; }
  int Line(VtPoint2f p) { return steps.push_back("line " + point(p)), 0; }
  int Quad(VtPoint2f a, VtPoint2f b) {
    return steps.push_back("quad " + point(a) + " " + point(b)), 0;
  }
};

// A glyph record of contours {kind, points} in the cursor's fixed point.
std::vector<uint8_t> glyph_of(const std::vector<std::pair<int, std::vector<VtPoint2f>>> &contours) {
  // Six header words come first and stay 0 except word 0. Each contour adds its kind, its number
  // of points and four words a point, so a record with one contour of one point has 6 + 2 + 4 = 12
  // words, 48 bytes.
  std::vector<int32_t> words = {0, 0, 0, 0, 0, 0};
  for (const auto &[kind, points] : contours) {
    words.push_back(kind);
    words.push_back(static_cast<int32_t>(points.size()));
    for (VtPoint2f p : points)
      for (float v : {p.x, p.y}) {
        // A coordinate is two words, a fraction of 0 and then the whole part. The cast drops any
        // fraction, so test points should be whole numbers.
        words.push_back(0);
        words.push_back(static_cast<int32_t>(v));
      }
  }
  // The record's size in bytes, filled in last because it is known only once the contours are in.
  words[0] = static_cast<int32_t>(words.size() * 4);
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

// The glyph in a block of its own, selected.
bool adopt_glyph(const std::vector<uint8_t> &bytes, VtGlyphCursor &glyph) {
  // The cursor gets a heap copy and not the vector's own memory, so bytes may go away afterwards.
  // The block is not freed here once Adopt has it. If the allocation fails, the cursor is left
  // untouched.
  uint8_t *block = static_cast<uint8_t *>(mem_alloc_zero(bytes.size()));
  if (block == nullptr) return false;
  std::memcpy(block, bytes.data(), bytes.size());
  glyph.Adopt(block, 1, static_cast<uint32_t>(bytes.size()));
  glyph.SelectGlyph(0);
  return true;
}

TEST_F(RenderDriverTest, ASplineOfThreePointsIsTwoQuadraticPieces) {
  const auto bytes = glyph_of(
      {{2, {{0, 0}, {10, 0}, {20, 10}, {20, 20}}}, {1, {{0, 0}, {5, 5}, {0, 10}}}, {1, {{7, 7}}}});
  VtGlyphCursor glyph;
  ASSERT_TRUE(adopt_glyph(bytes, glyph));
  GlyphSteps sink;
  ASSERT_EQ(vt_walk_glyph(glyph.Contours(), 0, sink), 0);
  // The inner points (10, 0) and (20, 10) are control points, and the curve is divided at their
  // midpoint (15, 5). The contour of kind 1 gives straight lines, the one with a single point
  // gives no step, and no step closes a ring.
  const std::vector<std::string> want = {"start 0,0", "quad 10,0 15,5", "quad 20,10 20,20",
                                         "start 0,0", "line 5,5",       "line 0,10"};
  EXPECT_EQ(sink.steps, want);
}

TEST_F(RenderDriverTest, GlyphOutlinesFillOnePolygonInTheFontsColour) {
  const auto bytes =
      glyph_of({{1, {{0, 0}, {50, 0}, {50, 80}}}, {2, {{0, 0}, {10, 0}, {20, 10}, {20, 20}}}});
  VtGlyphCursor glyph;
  ASSERT_TRUE(adopt_glyph(bytes, glyph));
  text.font.SetColor(VtColor::Red);
  // Projected at once, each quadratic piece in 3 steps; in the scene in 12.
  const struct {
    bool projected;
    size_t splinePoints;
  } cases[] = {{true, 7}, {false, 25}};
  for (const auto &c : cases) {
    log.calls.clear();
    ASSERT_NE(c.projected ? driver.DrawGlyphOutline(glyph.Contours(), 0)
                          : driver.VtRenderDriverBase::DrawGlyphOutline(glyph.Contours(), 0),
              0);
    ASSERT_EQ(log.calls.size(), 1u);
    const DeviceCallLog &call = log.calls[0];
    EXPECT_NE(call.closed, 0);
    EXPECT_EQ(call.brush.background.GetRed(), VtColor::Red.GetRed());
    // Sizes are collected without their order, so the test does not depend on which contour comes
    // first.
    std::multiset<size_t> sizes;
    for (const auto &ring : call.rings) sizes.insert(ring.size());
    EXPECT_EQ(sizes, std::multiset<size_t>({3, c.splinePoints})) << c.projected;
  }
  text.font.SetColor(VtColor::Black);
}

// The starting point is not added, so 12 steps give 12 points and a caller has to put the start in
// first. Index 11 is the end of the curve, and index 5 is step 6 of 12, halfway along it.
TEST_F(RenderDriverTest, FlatteningAQuadraticEndsOnItsEndPoint) {
  VtPath2i path;
  ASSERT_EQ(FlattenQuadratic2(path, VtPoint2f(0, 0), VtPoint2f(50, 100), VtPoint2f(100, 0), 12), 0);
  ASSERT_EQ(path.GetCount(), 12u);
  EXPECT_NEAR(path.GetPoint(11).x, 100, 1e-3);
  EXPECT_NEAR(path.GetPoint(11).y, 0, 1e-3);
  // Halfway the curve is at half its control height.
  EXPECT_NEAR(path.GetPoint(5).y, 50, 1e-3);
  VtPath3f path3;
  ASSERT_EQ(
      FlattenQuadratic3(path3, VtPoint3f(0, 0, 0), VtPoint3f(0, 0, 10), VtPoint3f(0, 0, 20), 3), 0);
  EXPECT_EQ(path3.GetCount(), 3);
  EXPECT_NEAR(path3.GetPoint(2).z, 20, 1e-4);
}

}  // namespace
