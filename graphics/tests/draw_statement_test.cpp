// The drawing statement on the recording device: when it reads nothing,
// the viewport opcode, 2D and 3D statements in each kind of context,
// shapes, angles, clips, markers under a zoom and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/pict_record.h"
#include "graphics/tests/output_context_fixture.h"
#include "sheet/picture_names.h"

namespace {

class DrawStatement : public OutputContextTest {
 protected:
  // A context over {0, 0, 100, 200} with user coordinates 0..10 set by
  // `coords` (1 or 2 flat, 3 or 4 in space).
  void open(int coords) {
    ASSERT_EQ(push_output_context(0, 0, 100, 200), 1);
    Statement s(coords);
    if (coords > 2) {
      s.at3(0, 0, 0).at3(10, 10, 10);
    } else {
      s.at(0, 0).at(10, 10);
    }
    ASSERT_EQ(run(s), 1);
    recorded_calls.clear();
  }
  // A square face of the user box at depth 5, its corners in the order
  // given or reversed.
  static void record_face(bool reversed) {
    const double corners[4][2] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    run(Statement(15));
    for (int i = 0; i < 4; i++) {
      const double *c = corners[reversed ? 3 - i : i];
      Statement s(i == 0 ? 20 : 21);
      s.at3(c[0], c[1], 5);
      run(s);
    }
    run(Statement(16));
  }
};

// Without a context, or with drawing suspended, a statement reads none of
// its arguments: a missing one would post error 12.
TEST_F(DrawStatement, OutsideAContextNothingIsRead) {
  EXPECT_EQ(run(Statement(19)), 0);
  ASSERT_EQ(push_output_context(0, 0, 100, 100), 1);
  gfx_context_end();
  EXPECT_EQ(run(Statement(19)), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  gfx_context_apply();
  recorded_calls.clear();
  EXPECT_EQ(run(Statement(19)), 0);
  EXPECT_NE(pending_error.pending_code, 0);
  EXPECT_TRUE(recorded_calls.empty());
}

TEST_F(DrawStatement, ViewportsAreFractionsOfTheArea) {
  const struct {
    double x0, y0, x1, y1;
    Rect viewport;
  } cases[] = {
      {0, 0.5, 0, 1, {0, 0, 50, 200}},           // the upper half, the whole width
      {0.25, 0, 0.75, 0.5, {50, 50, 100, 150}},  // the lower half's middle
      {0.5, 0.5, 0.5, 0.5, {0, 0, 100, 200}},    // empty ranges take the whole area
  };
  for (const auto &c : cases) {
    ASSERT_EQ(push_output_context(0, 0, 100, 200), 1);
    Statement s(0);
    s.at(c.x0, c.y0).at(c.x1, c.y1);
    EXPECT_EQ(run(s), 1);
    Rect viewport;
    gfx_viewport_rect(&viewport);
    EXPECT_EQ(viewport.top, c.viewport.top);
    EXPECT_EQ(viewport.left, c.viewport.left);
    EXPECT_EQ(viewport.bottom, c.viewport.bottom);
    EXPECT_EQ(viewport.right, c.viewport.right);
    Rect world;
    gfx_world_rect(&world);
    EXPECT_EQ(world.bottom, OCTX_WORLD_SIZE);
    pop_output_context();
  }
}

// 2D statements do nothing in a 3D context, 3D ones nothing in a 2D one.
TEST_F(DrawStatement, StatementsKeepToTheirDimension) {
  Statement move(18), line(19), rect(26), arrow(53), move3(20), line3(21);
  move.at(1, 1);
  line.at(2, 2);
  rect.at(1, 1).at(2, 2);
  arrow.at(1, 1).at(2, 2);
  move3.at3(1, 1, 1);
  line3.at3(2, 2, 2);
  const Statement *flat[] = {&move, &line, &rect, &arrow};
  const Statement *space[] = {&move3, &line3};
  for (int coords : {1, 3}) {
    SCOPED_TRACE(coords);
    open(coords);
    const bool is_3d = coords == 3;
    for (const Statement *s : flat) {
      EXPECT_EQ(run(*s), is_3d ? 0 : 1) << int(s->bytes[0]);
    }
    for (const Statement *s : space) EXPECT_EQ(run(*s), is_3d ? 1 : 0) << int(s->bytes[0]);
    if (is_3d) {
      EXPECT_EQ(slots_taken(), (std::vector<int>{8, 7}));
    }
    pop_output_context();
  }
}

// Rectangles, rounded rectangles, ovals and wedges in their three forms:
// the frame, the fill, both; in world coordinates.
TEST_F(DrawStatement, ShapesTakeTheirFillAndFrame) {
  open(2);
  for (int opcode = 26; opcode <= 39; opcode++) {
    if (opcode == 35 || opcode == 36) continue;
    SCOPED_TRACE(opcode);
    const bool wedge = opcode >= 37;
    const int first = wedge ? 37 : 26 + (opcode - 26) / 3 * 3;
    const int variant = opcode - first;
    const int slot = wedge ? 36 : std::vector<int>{31, 32, 37}[(opcode - 26) / 3];
    Statement s(opcode);
    s.at(1, 2).at(3, 4);
    if (wedge) s.number(0).number(90);
    EXPECT_EQ(run(s), 1);
    ASSERT_EQ(recorded_calls.size(), 1u);
    const DeviceCall &call = recorded_calls[0];
    EXPECT_EQ(call.slot, slot);
    std::vector<int64_t> expected = {1500, 750, 3000, 2250};
    if (wedge) expected.insert(expected.end(), {0, 900});
    expected.insert(expected.end(), {variant >= 1 ? 1 : 0, variant != 1 ? 1 : 0});
    EXPECT_EQ(call.args, expected);
    recorded_calls.clear();
  }
}

// Angles are tenths of a degree in 16 bits: large ones wrap.
TEST_F(DrawStatement, AnglesWrapInSixteenBits) {
  open(2);
  const struct {
    double degrees;
    int64_t tenths;
  } cases[] = {
      {45, 450}, {-90, -900}, {3276, 32760}, {4000, -25536}, {1e9, 32767 * 10 - 65536 * 5}};
  for (const auto &c : cases) {
    Statement s(38);
    s.at(0, 0).at(1, 1).number(c.degrees).number(c.degrees);
    recorded_calls.clear();
    EXPECT_EQ(run(s), 1);
    ASSERT_EQ(recorded_calls.size(), 1u);
    EXPECT_EQ(recorded_calls[0].args[4], c.tenths) << c.degrees;
    EXPECT_EQ(recorded_calls[0].args[5], c.tenths) << c.degrees;
  }
}

// Clipping to or excluding a rectangle needs a pushed clip.
TEST_F(DrawStatement, ClipRectanglesNeedAPushedClip) {
  open(2);
  for (int opcode : {45, 46}) {
    Statement s(opcode);
    s.at(0, 0).at(10, 10);
    EXPECT_EQ(run(s), 0);
    EXPECT_TRUE(recorded_calls.empty());
    run(Statement(43));
    EXPECT_EQ(run(s), 1);
    EXPECT_EQ(slots_taken(), (std::vector<int>{25, opcode == 45 ? 26 : 27}));
    run(Statement(44));
    recorded_calls.clear();
  }
  run(Statement(44));
  EXPECT_TRUE(recorded_calls.empty());
}

// A marker keeps its size on a zoomed port: every zoom level is switched
// off around it and on again.
TEST_F(DrawStatement, MarkersKeepTheirSizeUnderAZoom) {
  open(2);
  current_output_context->marker.pattern = 2;
  current_output_context->marker.values[0] = 20;
  current_output_context->marker.values[1] = 300;
  Statement marker(12);
  marker.at(5, 5);
  EXPECT_EQ(run(marker), 1);
  const std::vector<DeviceCall> plain = recorded_calls;
  ASSERT_FALSE(plain.empty());
  Rect source{0, 0, 99, 99}, destination{0, 0, 299, 299};
  Point dpi{96, 96};
  zoom_push_mapping(&port_, &source, &dpi, &dpi, &destination, &dpi);
  ASSERT_EQ(zoom_depth(&port_), 1);
  recorded_calls.clear();
  EXPECT_EQ(run(marker), 1);
  ASSERT_EQ(recorded_calls.size(), plain.size());
  for (size_t i = 0; i < plain.size(); i++) EXPECT_EQ(recorded_calls[i].args, plain[i].args);
  EXPECT_EQ(zoom_depth(&port_), 1);
  EXPECT_EQ(current_output_context->last_point.h, 3750);
}

// A picture named twice gets its own flags back, not the context's mode.
TEST_F(DrawStatement, PicturesGetTheirFlagsBack) {
  LenString name[PSTR_MAX_LEN + 2], path[] = {0};
  auto *picture = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  ASSERT_NE(picture, nullptr);
  picture->flags = 0x11;
  ASSERT_EQ(picture_register(picture, to_pstr("Logo", name), path), 1);
  open(2);
  Statement s(59);
  s.byte(3);  // no picture yet: nothing drawn
  s.at(0, 0).at(1, 1);
  s.byte(1).text("Logo").byte(2).text("Logo").byte(9).byte(3);
  s.at(0, 0).at(5, 5).byte(0);
  EXPECT_EQ(run(s), 1);
  EXPECT_EQ(slots_taken(), (std::vector<int>{25, 26, 30, 29}));
  EXPECT_EQ(picture->flags, 0x11);
  s.bytes.back() = 1;  // an unknown name ends nothing: the list runs on
  s.text("Missing").byte(3);
  s.at(0, 0).at(5, 5).byte(0);
  EXPECT_EQ(run(s), 1);
  EXPECT_EQ(slots_taken(), (std::vector<int>{25, 26, 30, 29}));
  picture_unregister(name);
}

}  // namespace

// One-sided faces are drawn only from their front, two-sided ones from
// either side.
TEST_F(DrawStatement, FacesAreDrawnFromTheSidesAsked) {
  open(3);
  const struct {
    int opcode;
    int drawn_orders;
  } cases[] = {{57, 1}, {41, 2}, {56, 1}, {40, 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.opcode);
    int drawn = 0;
    for (bool reversed : {false, true}) {
      record_face(reversed);
      recorded_calls.clear();
      run(Statement(c.opcode));
      const std::vector<int> slots = slots_taken();
      if (std::find(slots.begin(), slots.end(), 33) != slots.end()) drawn++;
    }
    EXPECT_EQ(drawn, c.drawn_orders);
  }
  recorded_calls.clear();
  EXPECT_EQ(run(Statement(57)), 0);  // no points: only reset
  EXPECT_TRUE(recorded_calls.empty());
}

namespace {

// The arrow is drawn in the coordinates around the context, with the
// mapping off, so its head keeps its size: the shaft from the first point
// to the second, then the head as a polygon.
TEST_F(DrawStatement, ArrowsDrawShaftAndHead) {
  open(2);
  // The recording device keeps no pen: the port gets the context's.
  port_.pen_color = COLOR_BLACK;
  port_.pen_width_twips = 5;
  port_.fill_color = COLOR_BLACK;
  current_arrow_size = 300;
  Statement arrow(53);
  arrow.at(1, 1).at(9, 5);
  EXPECT_EQ(run(arrow), 1);
  EXPECT_EQ(current_output_context->saved_arrow_size, 300);
  EXPECT_EQ(gfx_mapping_on, 1);
  std::vector<int> slots;
  for (const DeviceCall &c : recorded_calls) {
    EXPECT_EQ(c.mapping_on, 0) << c.slot;
    slots.push_back(c.slot);
  }
  // {v, h} of the points in the area {0, 0, 100, 200}, world y up.
  const auto shaft = std::find(slots.begin(), slots.end(), 8);
  ASSERT_NE(shaft, slots.end());
  const size_t at = static_cast<size_t>(shaft - slots.begin());
  ASSERT_LT(at + 1, recorded_calls.size());
  EXPECT_EQ(recorded_calls[at].args, (std::vector<int64_t>{90, 20}));
  EXPECT_EQ(recorded_calls[at + 1].slot, 7);
  EXPECT_EQ(recorded_calls[at + 1].args, (std::vector<int64_t>{50, 180}));
  EXPECT_NE(std::find(slots.begin(), slots.end(), 33), slots.end()) << "no head";
}

}  // namespace
