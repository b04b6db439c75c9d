// 3D paths and pie slices on the recording device: the path's room, pen
// moves recorded or projected, polygons filled by their shade, and the
// rim, faces and bounds of solid pie slices.
#include "graphics/path3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/mem_fault.h"
#include "graphics/gfx_project.h"
#include "graphics/tests/view3d_fixture.h"

namespace {

constexpr View3D kTop{0, 90, 50, 50, VIEW3D_PARALLEL};  // v, h and depth unchanged
constexpr ColorPair kFill{{200, 100, 50, 1}, {255, 255, 255, 1}};
constexpr PenRecord kPen{{{0, 0, 0, 1}, {255, 255, 255, 1}}, 20};
// Colours reach the recording as one word with the first field in the lowest byte: 200, 100, 50
// and 1 are 0xc8, 0x64, 0x32 and 0x01, giving 0x013264c8.
constexpr int64_t kFillWord = 0x013264c8, kWhiteWord = 0x01ffffff, kBlackWord = 0x01000000;

// The path and the pending error are global, so the fixture hands each test an empty path with
// recording off and clears up the same way.
class Path3D_ : public View3DScene {
 protected:
  void SetUp() override {
    View3DScene::SetUp();
    view(kTop);
    gfx_begin_path();
    gfx_stop_path();
  }
  void TearDown() override {
    gfx_begin_path();
    gfx_stop_path();
    // Refused points leave an error pending; without this reset it would carry over into the next
    // test.
    pending_error = PendingError{};
    View3DScene::TearDown();
  }
  void add(int32_t n) {
    for (int32_t k = 0; k < n; k++) {
      // Each point carries its own index in v and, negated, in h, so a point that was lost or
      // moved by a growth shows when it is read back.
      const Point3 p{k, -k, 1};
      ASSERT_EQ(gfx_path_add_point(&p), 1) << k;
    }
  }
};

TEST_F(Path3D_, RoomGrowsBySixtyFourThenDoubles) {
  // Up to 1024 points the room is the next multiple of 64, so 129 points take 3 x 64 = 192. Beyond
  // that it doubles: 1025 points take 2048, and 40000 pass 32768 and take 65536.
  const struct {
    int32_t points, capacity;
  } cases[] = {
      {1, 64},      {64, 64},     {65, 128},    {128, 128},     {129, 192},
      {1024, 1024}, {1025, 2048}, {2049, 4096}, {40000, 65536},
  };
  for (const auto &c : cases) {
    gfx_begin_path();
    add(c.points);
    EXPECT_EQ(gfx_path_capacity(), c.capacity) << c.points;
    // Counted past 32,767 without wrapping, every point kept in place.
    ASSERT_EQ(gfx_path_count(), c.points);
    const Point3 &last = gfx_path_points()[c.points - 1];
    EXPECT_EQ(last.v, c.points - 1);
    EXPECT_EQ(last.h, -(c.points - 1));
  }
}

TEST_F(Path3D_, APathPastTheLimitIsRefusedLikeAFailedGrowth) {
  gfx_begin_path();
  add(PATH3D_POINT_LIMIT);
  const Point3 p{1, 2, 3};
  EXPECT_EQ(gfx_path_add_point(&p), 0);
  EXPECT_EQ(pending_error.pending_code, 21);
  EXPECT_EQ(gfx_path_count(), 0);
  EXPECT_EQ(gfx_path_capacity(), 0);
  // The refusal dropped the points and the room but leaves the path usable: the next point goes in
  // without a new gfx_begin_path.
  EXPECT_EQ(gfx_path_add_point(&p), 1);
  EXPECT_EQ(gfx_path_capacity(), PATH3D_BUILT_IN);
}

TEST_F(Path3D_, AFailedGrowthLosesThePathAndStartsAgain) {
  gfx_begin_path();
  // 64 points fill the first room exactly, so the next one needs the allocation that is made to
  // fail.
  add(64);
  const Point3 p{1, 2, 3};
  mem_fault_arm(1, false);
  EXPECT_EQ(gfx_path_add_point(&p), 0);
  EXPECT_EQ(mem_fault_disarm(), 1);
  EXPECT_EQ(gfx_path_count(), 0);
  EXPECT_EQ(gfx_path_add_point(&p), 1);
  EXPECT_EQ(gfx_path_count(), 1);
  EXPECT_EQ(gfx_path_capacity(), PATH3D_BUILT_IN);
}

TEST_F(Path3D_, PenMovesAreRecordedWhileAPathIs) {
  view({0, 0, 50, 50, VIEW3D_PARALLEL});  // h' = h, v' = depth, depth' = -v
  const Point3 a{1, 2, 3}, b{4, 5, 6};
  gfx_begin_path();
  EXPECT_EQ(gfx_path_recording(), 1);
  EXPECT_EQ(gfx_move_to(&a), 1);
  EXPECT_EQ(gfx_line_to(&b), 1);
  EXPECT_TRUE(recorded_calls.empty());
  ASSERT_EQ(gfx_path_count(), 2);
  // Points are stored already turned by the view: b has depth 6 and v 4, which become v 6 and
  // depth -4.
  EXPECT_EQ(gfx_path_points()[1].v, 6);
  EXPECT_EQ(gfx_path_points()[1].depth, -4);
  gfx_stop_path();
  EXPECT_EQ(gfx_path_recording(), 0);
  EXPECT_EQ(gfx_path_count(), 2);
  gfx_move_to(&a);
  gfx_line_to(&b);
  // Once recording is off the same calls reach the device, as 8 for a move and 7 for a line, each
  // followed by v and h. The recorded path stays as it was.
  EXPECT_EQ(recorded(), (Calls{{8, 3, 2}, {7, 6, 5}}));
}

TEST_F(Path3D_, ALineFromAPointBehindTheEyeStartsAfresh) {
  view({0, 0, 50, 50, 100}, {100, 200, 300});  // the eye at depth 100
  const Point3 near{0, 0, 0}, behind{-300, 0, 0}, far{100, 200, 300};
  gfx_move_to(&near);
  // The point behind the eye cannot be projected, so nothing is drawn and the pen has no valid
  // start. The next line therefore comes out as a move, code 8, instead of a line from a wrong
  // place.
  EXPECT_EQ(gfx_line_to(&behind), 0);
  gfx_line_to(&far);
  EXPECT_EQ(recorded(), (Calls{{8, -150, -100}, {8, 75, 50}}));
}

TEST_F(Path3D_, FillingAPathDrawsItsPolygonAndEmptiesIt) {
  // 34 and 35 enclose the polygon. Three points give a move and three lines, because filling adds
  // the line back to the first point.
  const Calls outline = {{34}, {8, 1, 2}, {7, 3, 4}, {7, 5, 6}, {7, 1, 2}, {35}};
  // Puts the fill (5) and pen (4) settings before the outline and the drawing call (33) after it,
  // whose two flags tell whether to fill and to frame. With neither, the outline is still sent but
  // no 33 follows.
  auto with = [&](Calls head, Calls tail) {
    Calls all = head;
    all.insert(all.end(), outline.begin(), outline.end());
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  const struct {
    const ColorPair *fill;
    const PenRecord *pen;
    Calls calls;
  } cases[] = {
      {&kFill, &kPen,
       with({{5, kFillWord, kWhiteWord}, {4, kBlackWord, kWhiteWord, 20}}, {{33, 1, 1}})},
      {&kFill, nullptr, with({{5, kFillWord, kWhiteWord}}, {{33, 1, 0}})},
      {nullptr, &kPen, with({{4, kBlackWord, kWhiteWord, 20}}, {{33, 0, 1}})},
      {nullptr, nullptr, outline},
  };
  for (const auto &c : cases) {
    gfx_begin_path();
    for (Point3 p : {Point3{1, 2, 0}, Point3{3, 4, 0}, Point3{5, 6, 0}}) gfx_path_add_point(&p);
    gfx_stop_path();
    recorded_calls.clear();
    EXPECT_EQ(gfx_fill_path(c.fill, c.pen), 1);
    EXPECT_EQ(recorded(), c.calls);
    EXPECT_EQ(gfx_path_count(), 0);
    EXPECT_EQ(gfx_path_recording(), 0);
  }
  recorded_calls.clear();
  // The path was emptied by the last round; filling an empty path succeeds and sends nothing.
  EXPECT_EQ(gfx_fill_path(&kFill, &kPen), 1);
  EXPECT_TRUE(recorded_calls.empty());
}

TEST_F(Path3D_, EndingAPathShadesItOrDropsABackFace) {
  // Halving rounds down: 200, 100 and 50 become 100, 50 and 25, or 0x193264 in the packed word,
  // and white's 255 becomes 127, or 0x7f.
  ShadingRecord half{0.5, 128, 0, nullptr};
  const struct {
    bool reverse, back_face;
    Calls calls;
  } cases[] = {
      // Recorded order turns counter-clockwise: drawn in half the colour,
      // the pen in the edge shade 128.
      {false,
       true,
       {{5, 0x01193264, 0x017f7f7f},
        {4, 0x01000000, 0x017f7f7f, 20},
        {34},
        {8, 0, 0},
        {7, 0, 10},
        {7, 10, 10},
        {7, 0, 0},
        {35},
        {33, 1, 1}}},
      {true, true, {}},  // reversed it faces away
  };
  for (const auto &c : cases) {
    gfx_set_shading(&half);
    gfx_begin_path();
    for (Point3 p : {Point3{0, 0, 0}, Point3{0, 10, 0}, Point3{10, 10, 0}}) gfx_path_add_point(&p);
    gfx_stop_path();
    // The shade has to be asked for before gfx_end_path, which empties the path.
    EXPECT_NE(gfx_path_shade(1, c.reverse, 0), -1);
    recorded_calls.clear();
    // A dropped back face also returns 1, so the result does not tell whether anything was drawn.
    EXPECT_EQ(gfx_end_path(&kFill, &kPen, 0, c.reverse, c.back_face), 1);
    EXPECT_EQ(recorded(), c.calls) << c.reverse;
    EXPECT_EQ(gfx_path_count(), 0);
  }
  EXPECT_EQ(gfx_path_shade(0, 0, 0), -1);
}

TEST_F(Path3D_, RimAnglesFollowTheRadius) {
  // Angles are tenths of a degree. The step is 180 up to radius 200, 90 up to 1000 and 60 above.
  // Start and end are kept exactly, with multiples of the step between: 25 to 300 at step 90 gives
  // 25, 90, 180, 270, 300.
  const struct {
    int32_t radius, start, end;
    std::vector<int32_t> angles;
  } cases[] = {
      {1000, 25, 300, {25, 90, 180, 270, 300}},
      {1001, 0, 200, {0, 60, 120, 180, 200}},
      {201, 0, 200, {0, 90, 180, 200}},
      {200, 0, 400, {0, 180, 360, 400}},
      {200, -25, 200, {-25, 180, 200}},
      {200, 300, 300, {300}},
      {200, 301, 300, {}},  // a start after the end: nothing
  };
  for (const auto &c : cases) {
    int32_t angles[PIE3D_RIM_MAX];
    const int n = gfx_pie_rim_angles(c.radius, c.start, c.end, angles);
    EXPECT_EQ(std::vector<int32_t>(angles, angles + n), c.angles) << c.radius << " " << c.start;
  }
  // The finest full turn fills the rim; longer spans are cut to a turn.
  const struct {
    // A start off the step needs one entry more: 25, then 60 to 3600 in sixty steps, then 3625
    // make 62, against 61 for 0 to 3600. The widest span is cut at -32768 + 3600 = -29168.
    int32_t start, end, count, last;
  } turns[] = {{25, 3625, 62, 3625}, {0, 3600, 61, 3600}, {-32768, 32767, 61, -29168}};
  for (const auto &t : turns) {
    int32_t angles[PIE3D_RIM_MAX];
    EXPECT_EQ(gfx_pie_rim_angles(2000, t.start, t.end, angles), t.count) << t.start;
    EXPECT_EQ(angles[t.count - 1], t.last) << t.start;
  }
}

// The polygons of a slice's flat faces: four corners, closed by the end
// polygon slot.
int flat_faces(const Calls &calls) {
  int faces = 0, lines = 0;
  for (const auto &c : calls) {
    if (c[0] == 34) lines = 0;
    if (c[0] == 7) lines++;
    // The move to the first corner is not counted, so four lines are three sides and the closing
    // one. A cap with as few lines would count as well, which is why the slices tested span many
    // rim steps.
    if (c[0] == 35 && lines == 4) faces++;
  }
  return faces;
}

Calls slice_calls(PieSlice3D slice, const PenRecord *pen = &kPen) {
  recorded_calls.clear();
  // The result is 1 for reversed and interrupted slices too; just the recording shows that nothing
  // was drawn.
  EXPECT_EQ(gfx_draw_3d_pie_slice(&slice, &kFill, pen, 0, 0, 0, 500), 1);
  return recorded();
}

TEST_F(Path3D_, FlatFacesOfSlices) {
  view(VIEW3D_DEFAULT);
  // A whole turn has none; of two halves with both faces one shows its
  // single face across the diameter, the other none.
  EXPECT_EQ(flat_faces(slice_calls({1000, 0, 1, 3600, 1}, nullptr)), 0);
  // Which half turns its flat face to the viewer depends on the view, so the sum is checked and
  // not each half.
  EXPECT_EQ(flat_faces(slice_calls({1000, 0, 1, 1800, 1}, nullptr)) +
                flat_faces(slice_calls({1000, 1800, 1, 3600, 1}, nullptr)),
            1);
  EXPECT_EQ(flat_faces(slice_calls({1000, 0, 0, 1800, 0}, nullptr)), 0);
}

TEST_F(Path3D_, SpansBeyondATurnAreCutAndReversedOnesDrawNothing) {
  view(VIEW3D_DEFAULT);
  // -30000 plus a full turn of 3600 is -26400, so both slices must give identical calls.
  EXPECT_EQ(slice_calls({2000, -30000, 1, 30000, 1}), slice_calls({2000, -30000, 1, -26400, 1}));
  EXPECT_EQ(flat_faces(slice_calls({2000, -30000, 1, 30000, 1})), 0);
  EXPECT_TRUE(slice_calls({2000, 900, 1, 0, 1}).empty());
}

TEST_F(Path3D_, AnInterruptKeyLeavesTheSliceUndrawn) {
  const FoundationHooks saved = foundation_hooks;
  foundation_hooks.interrupt_pending = [] { return true; };
  const Calls calls = slice_calls({1000, 0, 1, 900, 1});
  // The hooks are global, so they are put back before the check. slice_calls uses EXPECT, which
  // does not leave the test early and skip this.
  foundation_hooks = saved;
  EXPECT_TRUE(calls.empty());
}

TEST_F(Path3D_, RadiiBeyond32767ReachTheirRim) {
  // Seen from above the top cap is the last polygon: centre, then rim.
  const Calls calls = slice_calls({100000, 0, 0, 900, 0}, nullptr);
  const auto last_begin = std::find(calls.rbegin(), calls.rend(), std::vector<int64_t>{34});
  ASSERT_NE(last_begin, calls.rend());
  // base() of a reverse iterator points one past the element found, so cap[0] is the first call
  // after the opening 34.
  const auto cap = last_begin.base();
  EXPECT_EQ(cap[0], (std::vector<int64_t>{8, 0, 0}));
  EXPECT_EQ(cap[1], (std::vector<int64_t>{7, 0, 100000}));
  // cap[1] is the rim at 0 degrees, and 900 / 60 = 15 steps later comes cap[16].
  EXPECT_EQ(cap[16], (std::vector<int64_t>{7, 100000, 0}));  // 90 degrees at 6-degree steps
}

}  // namespace
