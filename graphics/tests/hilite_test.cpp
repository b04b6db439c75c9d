// Highlight drawing: the pen or fill and the primitive of every routine in
// exclusive-or mode through the recording device, and on a real pixmap a
// second drawing erasing the first.
#include "graphics/hilite.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <vector>

#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/spline.h"
#include "graphics/tests/device_fixture.h"
#include "graphics/tests/recording_table.h"
#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/xdev_state.h"
#include "graphics/xdisplay.h"

namespace {

// Runs the highlight routines twice over: first against a recording device table, then on a real
// pixmap. For the recorded tests the fixture copies the recording table into recorder and puts a
// watching wrapper over each drawing slot, so a call first logs xdev.xor_mode into xor_seen and
// then reaches the recorder. The tests compare both logs, which must match in length as well as
// content. The pixmap test reads pixels back after each drawing.
constexpr int64_t kBlackWord = 0x01000000;
constexpr int64_t kWhiteWord = 0x01ffffff;

// Copy of the recording table taken before the wrappers replace its slots. Forwarding through
// dev_ops instead would make a wrapper call itself without end.
DeviceOps recorder;
// The exclusive-or switch at every device call.
std::vector<int> xor_seen;

// Only the function-pointer specialization has a body; it takes the return and argument types
// apart so that one wrapper fits slots of different signatures.
template <auto Slot, typename F>
struct XorWatch;
template <auto Slot, typename R, typename... A>
struct XorWatch<Slot, R (*)(A...)> {
  static R call(A... a) {
    // Read before forwarding, so the log holds the mode the device would draw with.
    xor_seen.push_back(xdev.xor_mode);
    return (recorder.*Slot)(a...);
  }
};
template <auto Slot>
void watch(DeviceOps *table) {
  // The decltype of this member access is a reference, which would not match the function-pointer
  // specialization, hence the remove_reference_t.
  table->*Slot = &XorWatch<Slot, std::remove_reference_t<decltype(table->*Slot)>>::call;
}

class Hilite : public RecordingTable {
 protected:
  // The order matters: the base sets up the table, the copy is taken, and only then are the slots
  // wrapped.
  void SetUp() override {
    RecordingTable::SetUp();
    recorder = *dev_ops;
    watch<&DeviceOps::set_pen>(dev_ops);
    watch<&DeviceOps::set_fill>(dev_ops);
    watch<&DeviceOps::line_to>(dev_ops);
    watch<&DeviceOps::move_pen>(dev_ops);
    watch<&DeviceOps::arc>(dev_ops);
    watch<&DeviceOps::rect>(dev_ops);
    watch<&DeviceOps::wedge>(dev_ops);
    watch<&DeviceOps::oval>(dev_ops);
    xor_seen.clear();
    saved_end_ = spline_last_end;
  }
  void TearDown() override {
    spline_last_end = saved_end_;
    RecordingTable::TearDown();
  }
  Point saved_end_{};
};

// The first number of an expected row is the slot called. Outline and fill share a slot and differ
// in the last two values: rect gives 31 with 0, 1 and rect fill gives 31 with 1, 0.
TEST_F(Hilite, EachRoutineDrawsInExclusiveOrMode) {
  const std::vector<int64_t> pen = {4, kBlackWord, kWhiteWord, 5};
  const std::vector<int64_t> fill = {5, kBlackWord, kWhiteWord};
  const struct {
    const char *name;
    std::function<void()> draw;
    Calls calls;
  } cases[] = {
      {"line", [] { hilite_line_to(5, 6); }, {pen, {7, 5, 6}}},
      {"rect", [] { hilite_rect(1, 2, 3, 4); }, {pen, {31, 1, 2, 3, 4, 0, 1}}},
      {"oval", [] { hilite_oval(1, 2, 3, 4); }, {pen, {37, 1, 2, 3, 4, 0, 1}}},
      {"arc", [] { hilite_arc(1, 2, 3, 4, 900, -450); }, {pen, {9, 1, 2, 3, 4, 900, -450}}},
      {"wedge",
       [] { hilite_wedge(1, 2, 3, 4, 900, 450); },
       {pen, {36, 1, 2, 3, 4, 900, 450, 0, 1}}},
      {"rect fill", [] { hilite_rect_fill(1, 2, 3, 4); }, {fill, {31, 1, 2, 3, 4, 1, 0}}},
      {"oval fill", [] { hilite_oval_fill(1, 2, 3, 4); }, {fill, {37, 1, 2, 3, 4, 1, 0}}},
  };
  for (const auto &c : cases) {
    recorded_calls.clear();
    xor_seen.clear();
    c.draw();
    EXPECT_EQ(recorded(), c.calls) << c.name;
    // One entry of 1 for each recorded call: a setup call made before the mode is switched on
    // would show as 0.
    EXPECT_EQ(xor_seen, std::vector<int>(c.calls.size(), 1)) << c.name;
    EXPECT_EQ(xdev.xor_mode, 0) << c.name;
  }
}

TEST_F(Hilite, CurveIsASplineSegmentOfTenPieces) {
  // Far from the segment's start, so a move to that start is expected before the first line.
  spline_last_end = Point{-5000, -5000};
  // From 1805 / 6 to 3609 / 6, about 30 apart.
  for (int32_t h : {0, 301, 601}) spline_push_point(100, h);
  // The ends follow from weights 1, 4, 1 over 6: (0 + 4 * 301 + 601) / 6 is 300.8, recorded as
  // 300, and (301 + 4 * 601 + 904) / 6 is 601.5, recorded as 601.
  hilite_curve_to(100, 904);
  const Calls calls = recorded();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0][0], 4);
  EXPECT_EQ(calls[1], (std::vector<int64_t>{8, 100, 300}));
  // The pen and the move, then one line for each of the ten pieces.
  EXPECT_EQ(calls.size(), 2u + 10u);  // none is thinned
  EXPECT_EQ(calls.back(), (std::vector<int64_t>{7, 100, 601}));
  EXPECT_EQ(xor_seen, std::vector<int>(calls.size(), 1));
  EXPECT_EQ(xdev.xor_mode, 0);
}

TEST_F(Hilite, BoxDrawsTwelveEdgesOnce) {
  // Depth is dropped by the front view, so every point is {v, h}.
  hilite_box3d(10, 20, 30, 40, 50, 60);
  // After the pen come twelve lines (7) and four moves (8). A line to the point just reached is a
  // depth edge, which has no length in this view. An edge drawn twice would cancel itself in
  // exclusive-or mode, so the path moves rather than retracing one.
  const Calls expected = {
      {4, kBlackWord, kWhiteWord, 5},
      {8, 10, 20},
      {7, 10, 50},
      {7, 10, 50},
      {7, 40, 50},
      {7, 40, 50},
      {7, 40, 20},
      {7, 40, 20},
      {7, 10, 20},
      {7, 10, 20},
      {7, 40, 20},
      {8, 10, 50},
      {7, 40, 50},
      {8, 10, 20},
      {7, 10, 50},
      {8, 40, 20},
      {7, 40, 50},
  };
  EXPECT_EQ(recorded(), expected);
  EXPECT_EQ(xor_seen, std::vector<int>(expected.size(), 1));
}

// On a real pixmap: drawn once a highlight shows, drawn again it is gone.
TEST(HiliteOnScreen, DrawingTwiceLeavesNoTrace) {
  Port *const saved_port = current_port;
  DeviceOps *const saved_ops = dev_ops;
  DrawScene scene;
  if (!draw_scene_open(24, 120, 80, &scene)) GTEST_SKIP() << "no Xvfb";
  draw_scene_clear(scene, xdisplay.white_pixel);
  const std::vector<unsigned long> before = draw_scene_pixels(scene);
  const std::function<void()> shapes[] = {
      [] { hilite_rect(10, 10, 40, 60); },
      [] { hilite_oval(12, 70, 50, 110); },
      [] { hilite_arc(5, 5, 70, 100, 0, 1350); },
      [] { hilite_wedge(20, 20, 75, 90, 450, 900); },
      [] { hilite_rect_fill(50, 5, 70, 30); },
      [] { hilite_oval_fill(30, 40, 60, 80); },
      [] {
        // The line routine takes only an end point, so both drawings must set the same start for
        // the second to cover the first.
        dev_ops->move_pen(2, 2);
        hilite_line_to(70, 115);
      },
  };
  for (const auto &draw : shapes) {
    draw();
    // Without this check a routine that draws nothing would pass the comparison after the second
    // drawing.
    EXPECT_NE(draw_scene_pixels(scene), before);
    draw();
    EXPECT_EQ(draw_scene_pixels(scene), before);
  }
  draw_scene_close(&scene);
  // Later tests meet the state this one found: no device, no scene port.
  test_device_stop();
  current_port = saved_port;
  dev_ops = saved_ops;
}

}  // namespace
