// Output contexts on the recording device: push and pop, user coordinate
// systems, point arguments, clip depth and suspension.
#include "graphics/output_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/tests/output_context_fixture.h"
#include "script/arg_attributes.h"
#include "script/sheet_arg_readers.h"

namespace {

using OutputContextPush = OutputContextTest;

// Rectangles are given as top, left, bottom, right. The three cases have no height, no width, and
// a bottom above the top. A refused push must leave the outer context, the depth, the viewport and
// the device as they were.
TEST_F(OutputContextPush, AnEmptyRectangleChangesNothing) {
  ASSERT_EQ(push_output_context(0, 0, 100, 200), 1);
  OutputContext *outer = current_output_context;
  Rect viewport;
  gfx_viewport_rect(&viewport);
  // Drops the calls of the outer push, so that anything recorded later comes from a refused one.
  recorded_calls.clear();
  const Rect empty[] = {{10, 10, 10, 50}, {10, 50, 60, 50}, {10, 50, 5, 60}};
  for (const Rect &r : empty) {
    EXPECT_EQ(push_output_context(r.top, r.left, r.bottom, r.right), 0);
    EXPECT_EQ(current_output_context, outer);
    EXPECT_EQ(gfx_context_depth, 1);
    Rect after;
    gfx_viewport_rect(&after);
    EXPECT_EQ(after.bottom, viewport.bottom);
    EXPECT_EQ(after.right, viewport.right);
    EXPECT_TRUE(recorded_calls.empty());
  }
}

// The push sets the attributes and clips to the area in the caller's
// coordinates; world 0 is the area's bottom-left corner.
TEST_F(OutputContextPush, OriginLandsAtTheBottomLeft) {
  ASSERT_EQ(push_output_context(10, 20, 110, 220), 1);
  EXPECT_EQ(gfx_context_depth, 1);
  // Slots 4 and 5 take the pen and the fill, 25 pushes a clip and 26 sets its rectangle.
  EXPECT_EQ(recorded_slots(), (std::vector<int>{10, 4, 5, 25, 26}));
  EXPECT_EQ(recorded_calls.back().args, (std::vector<int64_t>{10, 20, 110, 220}));
  // The clip goes out with the mapping off, since its numbers are in the caller's coordinates; the
  // mapping is on only after the push.
  EXPECT_EQ(recorded_calls.back().mapping_on, 0);
  EXPECT_EQ(gfx_mapping_on, 1);
  Statement origin(0);
  origin.at(0, 0);
  // octx_read_point expects the argument itself, so the cursor skips the opcode byte, whose value
  // plays no part here.
  const uint8_t *cursor = origin.data() + 1;
  // Starts at -1 so that the zeros below must have been written by the read.
  Point world{-1, -1};
  ASSERT_EQ(octx_read_point(&script_sheet_arg_readers, &cursor, &world), 1);
  EXPECT_EQ(world.v, 0);
  EXPECT_EQ(world.h, 0);
  gfx_map_point(gfx_device_mapping, &world);
  EXPECT_EQ(world.v, 110);
  EXPECT_EQ(world.h, 20);
}

// Opcode 1 keeps the aspect and opcode 2 stretches both axes. The longer side of the area gets
// 7500 world units; with the aspect kept, the other side gets its share, 3750 for an area of 100
// by 200.
struct CoordsCase {
  const char *name;
  Rect area;
  int opcode;
  double bounds[4];  // min x, min y, max x, max y
  Rect world;
  double expected[4];  // scale x, scale y, origin x, origin y
};

// Scales are world units per user unit, and origins the user coordinates at world 0. With the
// aspect kept on 100 by 200, the smaller scale, 3750 / 10 = 375, serves both axes; x then spans
// 7500 / 375 = 20 units, and centring its 10 puts the origin at -5. Equal bounds 3 and 3 become
// 2.5 to 3.5. In the flat area the height of 0.75 is raised to 1, giving scale 0.1 and an x origin
// of -(75000 - 10) / 2 = -37495.
TEST_F(OutputContextPush, CoordinateStatementsSetScalesAndWorld) {
  const CoordsCase cases[] = {
      {"axes stretched", {0, 0, 100, 200}, 2, {0, 0, 10, 10}, {0, 0, 7500, 7500}, {750, 750, 0, 0}},
      {"aspect kept: x centred",
       {0, 0, 100, 200},
       1,
       {0, 0, 10, 10},
       {0, 0, 3750, 7500},
       {375, 375, -5, 0}},
      {"aspect kept: y centred",
       {0, 0, 200, 100},
       1,
       {0, 0, 10, 10},
       {0, 0, 7500, 3750},
       {375, 375, 0, -5}},
      {"equal bounds widen",
       {0, 0, 100, 200},
       2,
       {3, 0, 3, 10},
       {0, 0, 7500, 7500},
       {7500, 750, 2.5, 0}},
      {"a reversed axis keeps its sign",
       {0, 0, 100, 200},
       1,
       {0, 10, 10, 0},
       {0, 0, 3750, 7500},
       {375, -375, -5, 10}},
      {"a flat area keeps a scale",
       {0, 0, 1, 10000},
       1,
       {0, 0, 10, 10},
       {0, 0, 1, 7500},
       {0.1, 0.1, -37495, 0}},
  };
  for (const CoordsCase &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(push_output_context(c.area.top, c.area.left, c.area.bottom, c.area.right), 1);
    Statement s(c.opcode);
    s.at(c.bounds[0], c.bounds[1]).at(c.bounds[2], c.bounds[3]);
    EXPECT_EQ(run(s), 1);
    const OutputContext *o = current_output_context;
    EXPECT_EQ(o->world.top, c.world.top);
    EXPECT_EQ(o->world.left, c.world.left);
    EXPECT_EQ(o->world.bottom, c.world.bottom);
    EXPECT_EQ(o->world.right, c.world.right);
    const double got[4] = {o->scale[0], o->scale[1], o->origin[0], o->origin[1]};
    for (int i = 0; i < 4; i++) EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << i;
    EXPECT_EQ(o->keep_aspect, c.opcode == 1 ? 1 : 0);
    // Popped in each pass so that the next case starts without an outer context.
    pop_output_context();
  }
}

// Relative points move on from the user position; values that do not fit
// saturate, and values that are not finite draw nothing.
TEST_F(OutputContextPush, PointsAreReadIntoUserAndWorldCoordinates) {
  // The bounds 0 to 10 give a scale of 750 on both axes, so (2, 3) becomes v 2250, h 1500. The
  // second case is relative and builds on the first: (2, 3) plus (1, 1) is (3, 4). World values
  // stop at 1,000,000,000 either way, while 1e306 times 750 overflows a double and is refused.
  ASSERT_EQ(push_output_context(0, 0, 100, 100), 1);
  Statement coords(2);
  coords.at(0, 0).at(10, 10);
  ASSERT_EQ(run(coords), 1);
  const struct {
    double x, y;
    bool relative;
    int result;
    double user_x, user_y;
    Point world;
  } cases[] = {
      {2, 3, false, 1, 2, 3, {2250, 1500}},
      {1, 1, true, 1, 3, 4, {3000, 2250}},
      {1e12, 0, false, 1, 1e12, 0, {0, 1000000000}},
      {-1e12, 0, false, 1, -1e12, 0, {0, -1000000000}},
      {1e306, 0, false, 0, 1e306, 0, {0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    Statement line(19);
    line.at(c.x, c.y, c.relative);
    recorded_calls.clear();
    EXPECT_EQ(run(line), c.result);
    // Checked before the result is looked at: the user position moves even when the point cannot
    // be drawn.
    EXPECT_DOUBLE_EQ(current_output_context->position[0], c.user_x);
    EXPECT_DOUBLE_EQ(current_output_context->position[1], c.user_y);
    if (c.result == 0) {
      EXPECT_TRUE(recorded_calls.empty());
      continue;
    }
    // A single line call in world units; the mapping to the port is not applied to the recorded
    // numbers.
    ASSERT_EQ(recorded_slots(), (std::vector<int>{7}));
    EXPECT_EQ(recorded_calls[0].args, (std::vector<int64_t>{c.world.v, c.world.h}));
  }
}

// Statements push at most five clips; the context's pop takes them and its
// own off.
TEST_F(OutputContextPush, ClipDepthStopsAtFive) {
  ASSERT_EQ(push_output_context(0, 0, 100, 100), 1);
  recorded_calls.clear();
  // Opcode 43 pushes a clip and 44 pops one. The sixth push must be dropped without a device call,
  // or pushes and pops on the device would no longer match.
  for (int i = 0; i < 6; i++) run(Statement(43));
  EXPECT_EQ(current_output_context->clip_depth, 5);
  EXPECT_EQ(slots_taken(), std::vector<int>(5, 25));
  run(Statement(44));
  EXPECT_EQ(current_output_context->clip_depth, 4);
  EXPECT_EQ(slots_taken(), (std::vector<int>{29}));
  pop_output_context();
  // Four clips left by the statements and the context's own one make five.
  EXPECT_EQ(slots_taken(), std::vector<int>(5, 29));
  EXPECT_EQ(current_output_context, nullptr);
}

// An inner pop suspends the outer context until it is resumed.
TEST_F(OutputContextPush, PoppingAnInnerContextLeavesTheDepthZero) {
  ASSERT_EQ(push_output_context(0, 0, 100, 100), 1);
  OutputContext *outer = current_output_context;
  ASSERT_EQ(push_output_context(10, 10, 50, 50), 1);
  EXPECT_EQ(gfx_context_depth, 2);
  pop_output_context();
  EXPECT_EQ(current_output_context, outer);
  // The depth drops from 2 to 0, not to 1, so the outer context is current but not in force, and
  // statements are refused until gfx_context_apply.
  EXPECT_EQ(gfx_context_depth, 0);
  recorded_calls.clear();
  Statement line(19);
  line.at(1, 1);
  EXPECT_EQ(run(line), 0);
  EXPECT_TRUE(recorded_calls.empty());
  gfx_context_apply();
  EXPECT_EQ(gfx_context_depth, 1);
  // The same statement that was refused above now draws, so the depth is what held it back.
  EXPECT_EQ(run(line), 1);
}

// Suspension keeps the arrow size of the context and puts its attributes
// and mapping back on resumption.
TEST_F(OutputContextPush, SuspensionKeepsTheContext) {
  ASSERT_EQ(push_output_context(0, 0, 100, 200), 1);
  Statement coords(1);
  coords.at(0, 0).at(10, 10);
  ASSERT_EQ(run(coords), 1);
  // Set while the context is in force, so gfx_context_end has to save this value; the 540 and the
  // mapping set afterwards stand for other drawing done in between.
  current_arrow_size = 300;
  gfx_context_end();
  EXPECT_EQ(gfx_context_depth, 0);
  EXPECT_EQ(gfx_mapping_on, 0);
  current_arrow_size = 540;
  gfx_set_mapping(0, 0, 10, 10, 0);
  recorded_calls.clear();
  gfx_context_apply();
  EXPECT_EQ(gfx_context_depth, 1);
  EXPECT_EQ(current_arrow_size, 300);
  // No 25 or 26 here: resuming sends the attributes again but does not push the clip a second
  // time.
  EXPECT_EQ(slots_taken(), (std::vector<int>{10, 4, 5}));
  Rect world;
  gfx_world_rect(&world);
  // The aspect-keeping world of a 100 by 200 area, not the 10 by 10 one set during the suspension.
  EXPECT_EQ(world.bottom, 3750);
  EXPECT_EQ(world.right, 7500);
}

TEST_F(OutputContextPush, PopWithoutAContextOnlyResetsTheDepth) {
  gfx_push_state();
  // A stray depth with no context behind it. The pop still reports 1 and clears the count; the
  // fixture's TearDown pops any state that remains.
  gfx_context_depth = 3;
  EXPECT_EQ(pop_output_context(), 1);
  EXPECT_EQ(gfx_context_depth, 0);
  EXPECT_TRUE(recorded_calls.empty());
}

// Attribute clauses reach the context and the device; those a context has
// no slot for are stored nowhere.
TEST_F(OutputContextPush, AttributeClausesSetTheContext) {
  // A clause is an attribute byte, an item byte and then its value. With no context pushed there
  // is nowhere to store it, and the result is 0.
  EXPECT_EQ(
      gfx_set_context_attribute(ArgBlock().byte(1).byte(0).number(40).data(), arg_read_attribute),
      0);
  ASSERT_EQ(push_output_context(0, 0, 100, 100), 1);
  recorded_calls.clear();
  EXPECT_EQ(
      gfx_set_context_attribute(ArgBlock().byte(1).byte(0).number(40).data(), arg_read_attribute),
      1);
  EXPECT_EQ(current_output_context->shape.line.width, 40);
  ASSERT_EQ(recorded_slots(), (std::vector<int>{4}));
  // Pen arguments are colour, background and width, so index 2 is the new width.
  EXPECT_EQ(recorded_calls[0].args[2], 40);
  recorded_calls.clear();
  EXPECT_EQ(gfx_set_context_attribute(ArgBlock().byte(0).byte(0).number(0x0000ff).data(),
                                      arg_read_attribute),
            1);
  EXPECT_EQ(color_spec_rgb(current_output_context->shape.color.first), 0x0000ffu);
  EXPECT_EQ(recorded_slots(), (std::vector<int>{5}));
  EXPECT_EQ(
      gfx_set_context_attribute(ArgBlock().byte(6).byte(3).number(2).data(), arg_read_attribute),
      1);
  EXPECT_EQ(current_output_context->marker.pattern, 2);
  EXPECT_EQ(gfx_set_context_attribute(ArgBlock().byte(12).byte(1).data(), arg_read_attribute), 1);
  // New contexts start with picture mode 2, so the 0 must come from this clause, which carries no
  // value after its two bytes.
  EXPECT_EQ(current_output_context->picture_mode, 0);
  // Clauses are applied while the context is in force and must leave its mapping on.
  EXPECT_EQ(gfx_mapping_on, 1);
}

// A new context takes the default drawing style and view.
TEST_F(OutputContextPush, NewContextsTakeTheDefaults) {
  ASSERT_EQ(push_output_context(0, 0, 100, 100), 1);
  const OutputContext *c = current_output_context;
  EXPECT_EQ(color_spec_word(c->shape.color.first), 0x14000000u);
  EXPECT_EQ(color_spec_word(c->shape.color.second), 0x01ffffffu);
  EXPECT_EQ(c->shape.line.width, 5);
  EXPECT_EQ(c->view.rotation, 30);
  EXPECT_EQ(c->view.elevation, 30);
  EXPECT_EQ(c->view.distance, 300);
  EXPECT_DOUBLE_EQ(c->shading.real, 1.0);
  EXPECT_EQ(c->shading.code, 128);
  EXPECT_EQ(c->picture_mode, 2);
  EXPECT_EQ(c->saved_arrow_size, 540);
  ASSERT_NE(c->font.name, nullptr);
  // Compares addresses, not text: the context holds a copy of the name, separate from the one in
  // the defaults.
  EXPECT_NE(c->font.name, attr_defaults.font.name);
  // Index 1 because the push records slot 10 first and the pen next. The pen's colour word starts
  // with 01, whereas the context's own word starts with 14.
  const DeviceCall &pen = recorded_calls[1];
  EXPECT_EQ(pen.args, (std::vector<int64_t>{0x01000000, 0x01ffffff, 5}));
}

// Measures in user units: the device's measure over the axis's scale.
TEST_F(OutputContextPush, MeasuresComeInUserUnits) {
  double out = -1;
  LenString text[] = {3, 'a', 'b', 'c'};
  EXPECT_EQ(gfx_user_text_width(text, &out), 0);
  // A failed measure writes 0 over the -1 instead of leaving `out` alone.
  EXPECT_EQ(out, 0);
  ASSERT_EQ(push_output_context(0, 0, 100, 100), 1);
  Statement coords(2);
  // The y bounds run backwards on purpose: the line height must still come out positive.
  coords.at(0, 10).at(10, 0);
  ASSERT_EQ(run(coords), 1);
  recording_char_width = 150;
  EXPECT_EQ(gfx_user_text_width(text, &out), 1);
  // Three characters of 150 make 450, and 450 / 750 is 0.6.
  EXPECT_DOUBLE_EQ(out, 0.6);
  recording_char_width = 0;
  // The recording device's measures are globals that outlast the test, so both are put back.
  const int32_t saved = recording_metric;
  recording_metric = 1500;
  EXPECT_EQ(gfx_user_line_height(&out), 1);
  // 1500 over a y scale of size 750, with the sign dropped.
  EXPECT_DOUBLE_EQ(out, 2);
  recording_metric = saved;
}

}  // namespace
