/*
 * Exercises a stack of viewport-to-world mappings and, separately, a stack of affine transforms.
 * The mapping tests share global state (the state stack, the current port and the mapping switch),
 * so a fixture swaps in its own port, empties the stack before and after, and sets viewport and
 * world through one helper. Results are read back by mapping points, lengths and rectangles
 * through the device mapping or the local one. Rectangles are written top, left, bottom, right and
 * points vertical first, which the expected numbers depend on.
 */
#include "graphics/gfx_state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/gfx_state_xform.h"
#include "graphics/port.h"

namespace {

bool same(const Rect &a, const Rect &b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Each test starts from a bottom entry with the given viewport and world,
// mapping on, and pops back to the bottom afterwards.
class Mapping : public testing::Test {
 protected:
  // The state stack is global, so entries left by an earlier test are popped until the pop returns
  // 0. The port is swapped before the push, and a failed push here skips the test body.
  void SetUp() override {
    while (gfx_pop_state()) {
    }
    saved_port_ = current_port;
    port_ = Port{};
    // The aspect-keeping test depends on these 100 dots per inch in both directions; equal values
    // make a pixel square.
    port_.zoomed_resolution_x = port_.zoomed_resolution_y = 100;
    current_port = &port_;
    gfx_mapping_on = 0;
    ASSERT_EQ(gfx_push_state(), 1);
  }
  void TearDown() override {
    while (gfx_pop_state()) {
    }
    gfx_mapping_on = 0;
    current_port = saved_port_;
  }
  // Sets the viewport first, then the world that is fitted to it. A fatal assertion in a helper
  // leaves only the helper, so after a failed push the test body still runs on.
  void map(Rect viewport, Rect world, int16_t keep = 0) {
    ASSERT_EQ(gfx_push_viewport(&viewport), 1);
    gfx_set_mapping(world.top, world.left, world.bottom, world.right, keep);
  }

  Port port_{};
  Port *saved_port_ = nullptr;
};

TEST_F(Mapping, ScriptWorldOntoAViewport) {
  map({0, 0, 100, 200}, {0, 0, 7500, 7500});
  Point p{0, 0};
  gfx_map_point(gfx_device_mapping, &p);
  // The vertical axis is flipped: world 0 lands on the viewport's bottom edge, 100, and world 7500
  // on its top, 0.
  EXPECT_EQ(p.v, 100);
  EXPECT_EQ(p.h, 0);
  p = Point{7500, 7500};
  gfx_map_point(gfx_device_mapping, &p);
  EXPECT_EQ(p.v, 0);
  EXPECT_EQ(p.h, 200);
  // One pixel is 37.5 world units. 56 * 200 / 7500 is 1.49 and gives 1, while 57 gives 1.52 and so
  // 2; negative values round by magnitude, so -57 gives -2.
  const struct { int32_t x, h; } xs[] = {{75, 2}, {56, 1}, {57, 2}, {-56, -1}, {-57, -2}, {0, 0}};
  for (auto c : xs) EXPECT_EQ(gfx_map_x(gfx_device_mapping, c.x), c.h) << c.x;
  EXPECT_EQ(gfx_mapping_on, 1);
}

TEST_F(Mapping, LengthsAreNeverRoundedToZero) {
  map({0, 0, 100, 200}, {0, 0, 7500, 7500});
  const struct {
    // Length 1 would scale to 0.03 pixels and is raised to 1, but a true 0 stays 0. The raised
    // result is positive even for -1, whereas -7500 keeps its sign.
    int32_t length, result;
  } cases[] = {{1, 1}, {0, 0}, {-1, 1}, {7500, 200}, {-7500, -200}, {75, 2}};
  for (auto c : cases) EXPECT_EQ(gfx_scale_len_x(gfx_device_mapping, c.length), c.result);
  EXPECT_EQ(gfx_unscale_len_x(gfx_device_mapping, 2), 75);
  EXPECT_EQ(gfx_unscale_len_y(gfx_device_mapping, 0), 0);
}

// Offsets outside 16 bits go through doubles and round as exact
// arithmetic does.
TEST_F(Mapping, WideOffsetsRoundExactly) {
  map({0, 0, 300, 700}, {0, 0, 90000, 90000});
  for (int32_t x : {40000, -40000, 40013, 89999, 32768, -32769}) {
    double exact = static_cast<double>(x) * 700 / 90000;
    // Adding or subtracting a half before the truncating cast rounds to the nearest integer,
    // halves away from zero. For 40013 the exact value is 311.2, so 311 is expected.
    auto expected = static_cast<int32_t>(exact >= 0 ? exact + 0.5 : exact - 0.5);
    EXPECT_EQ(gfx_map_x(gfx_device_mapping, x), expected) << x;
  }
}

// Zero extents are replaced by 1, which keeps the scale from dividing by zero. With both widths 1
// the mapping is a plain shift by the viewport's left edge: 3 goes to 8, and 9 comes back as 4.
TEST_F(Mapping, EmptyViewportKeepsExtentsOfOne) {
  map({5, 5, 5, 5}, {0, 0, 0, 0});
  EXPECT_EQ(gfx_device_mapping->viewport_width, 1);
  EXPECT_EQ(gfx_device_mapping->viewport_height, 1);
  EXPECT_EQ(gfx_device_mapping->viewport_half_width, 0);
  EXPECT_EQ(gfx_device_mapping->world_width, 1);
  EXPECT_EQ(gfx_map_x(gfx_device_mapping, 3), 8);
  EXPECT_EQ(gfx_device_to_world_x(gfx_device_mapping, 9), 4);
}

TEST_F(Mapping, KeepAspectWidensOrHeightensTheWorld) {
  // 200 x 100 pixels at 100 dpi: 2 x 1 inches.
  map({0, 0, 100, 200}, {0, 0, 100, 100}, 1);
  Rect w;
  gfx_world_rect(&w);
  // The height fits at one unit a pixel, so 200 pixels of width need 200 units. The missing 100
  // are split evenly, moving left from 0 to -50 and right from 100 to 150. The tall viewport below
  // does the same with top and bottom.
  EXPECT_TRUE(same(w, Rect{0, -50, 100, 150}));
  EXPECT_EQ(gfx_device_mapping->world_width, 200);
  map({0, 0, 200, 100}, {0, 0, 100, 100}, 1);
  gfx_world_rect(&w);
  EXPECT_TRUE(same(w, Rect{-50, 0, 150, 100}));
  EXPECT_TRUE(same(gfx_device_mapping->world, Rect{-50, 0, 150, 100}));
}

TEST_F(Mapping, MappedRectanglesAreNormalised) {
  map({0, 0, 100, 200}, {0, 0, 7500, 7500});
  Rect r{0, 0, 7500, 7500};  // world top maps below world bottom
  gfx_map_rect(gfx_device_mapping, &r);
  // The flip sends top 0 to 100 and bottom 7500 to 0, so the two must be swapped to keep top above
  // bottom. Unmapping has to swap them again.
  EXPECT_TRUE(same(r, Rect{0, 0, 100, 200}));
  Rect back = r;
  gfx_unmap_rect(gfx_device_mapping, &back);
  EXPECT_TRUE(same(back, Rect{0, 0, 7500, 7500}));
}

TEST_F(Mapping, PopRestoresViewportWorldAndSwitch) {
  map({0, 0, 100, 200}, {0, 0, 7500, 7500});
  // A copy, not the pointer, because the pushes and pops below change what the global mapping
  // holds.
  GraphicsMapping before = *gfx_device_mapping;
  ASSERT_EQ(gfx_push_state(), 1);
  map({10, 10, 20, 20}, {1, 2, 3, 4});
  // Switched off inside the pushed state only, so reading 1 after the pop shows that the switch is
  // saved along with the mapping.
  gfx_mapping_on = 0;
  EXPECT_EQ(gfx_pop_state(), 1);
  EXPECT_EQ(gfx_mapping_on, 1);
  EXPECT_TRUE(same(gfx_device_mapping->viewport, before.viewport));
  EXPECT_TRUE(same(gfx_device_mapping->world, before.world));
  EXPECT_EQ(gfx_device_mapping->scale_x, before.scale_x);
  Rect v;
  gfx_viewport_rect(&v);
  EXPECT_TRUE(same(v, Rect{0, 0, 100, 200}));
}

// A nested viewport in the parent's world units lands in port pixels
// through the parent's device mapping, and still reads back in the
// parent's units.
TEST_F(Mapping, NestedViewportsCompose) {
  map({0, 0, 100, 200}, {0, 0, 7500, 7500});
  ASSERT_EQ(gfx_push_state(), 1);
  Rect inner{0, 0, 3750, 3750};
  map(inner, {0, 0, 10, 10});
  Rect v;
  gfx_viewport_rect(&v);
  EXPECT_TRUE(same(v, inner));
  // World 0 to 3750 is the lower half of the flipped parent, pixels 50 to 100 down, and the left
  // half, pixels 0 to 100 across.
  EXPECT_TRUE(same(gfx_device_mapping->viewport, Rect{50, 0, 100, 100}));
  EXPECT_EQ(gfx_map_x(gfx_device_mapping, 10), 100);
  EXPECT_EQ(gfx_map_y(gfx_device_mapping, 0), 100);
  // The local mapping answers in the parent's units: world 0 lies on the inner viewport's bottom
  // edge, 3750.
  EXPECT_EQ(gfx_map_y(gfx_local_mapping, 0), 3750);
}

TEST_F(Mapping, PopAtTheBottomIsHarmless) {
  // This undoes the push made in SetUp; the next pop finds only the bottom entry, returns 0 and
  // leaves a mapping in place.
  EXPECT_EQ(gfx_pop_state(), 1);
  EXPECT_EQ(gfx_pop_state(), 0);
  EXPECT_NE(gfx_device_mapping, nullptr);
}

TEST_F(Mapping, MirroredWorldMirrorsTheMapping) {
  // The world's left is 100 and its right 0, giving a width of -100. For 25 that is (25 - 100) *
  // 100 / -100 = 75.
  map({0, 0, 100, 100}, {0, 100, 100, 0});
  EXPECT_EQ(gfx_map_x(gfx_device_mapping, 100), 0);
  EXPECT_EQ(gfx_map_x(gfx_device_mapping, 0), 100);
  EXPECT_EQ(gfx_map_x(gfx_device_mapping, 25), 75);
}

TEST_F(Mapping, OffsetWorldMovesOnlyTheWorld) {
  map({0, 0, 100, 200}, {0, 0, 7500, 7500});
  gfx_offset_world(10, 20, gfx_device_mapping);
  // The offsets are subtracted from the edges, vertical first, and the extent stays 7500.
  EXPECT_TRUE(same(gfx_device_mapping->world, Rect{-10, -20, 7490, 7480}));
  EXPECT_EQ(gfx_device_mapping->world_width, 7500);
}

TEST(Resolutions, UnitKindsAndRescaling) {
  Port port{};
  port.resolution_x = 96;
  port.resolution_y = 72;
  port.zoomed_resolution_x = 192;
  port.zoomed_resolution_y = 144;
  Port *saved = current_port;
  current_port = &port;
  Point p = unit_resolution(UNIT_PORT);
  EXPECT_EQ(p.h, 96);
  EXPECT_EQ(p.v, 72);
  p = unit_resolution(UNIT_ZOOMED);
  EXPECT_EQ(p.h, 192);
  for (int kind : {UNIT_TWIPS, UNIT_DEFAULT, UNIT_DEFAULT_ALT}) {
    p = unit_resolution(kind);
    EXPECT_EQ(p.h, 1440);
    EXPECT_EQ(p.v, 1440);
  }
  // An unknown unit kind yields a zero resolution, which the rescaling below has to tolerate.
  p = unit_resolution(9);
  EXPECT_EQ(p.h, 0);
  current_port = saved;

  Point from{72, 96}, to{1440, 1440}, pt{-3, 5};
  Point out{};
  rescale_point(&from, &pt, &to, &out);
  // Each axis uses its own ratio: -3 * 1440 / 72 = -60 and 5 * 1440 / 96 = 75.
  EXPECT_EQ(out.v, -60);
  EXPECT_EQ(out.h, 75);
  EXPECT_EQ(rescale_h(&from, &to, 1), 15);
  Point zero{0, 0};
  // A zero source resolution gives 0 instead of a division by zero.
  EXPECT_EQ(rescale_h(&zero, &to, 1), 0);
  // Without an out point the results rotate through static points.
  Point *a = rescale_point(&from, &pt, &to, nullptr);
  Point *b = rescale_point(&from, &pt, &to, nullptr);
  EXPECT_NE(a, b);
}

}  // namespace

namespace {

TEST(Transforms, ForwardAndInverseStayInverse) {
  TransformStack stack{};
  Point res{96, 96};
  xform_reset(&stack, nullptr, &res);
  Point by{10, 20};
  xform_translate(&stack, &by);
  // The later call acts on the point first: 7 is doubled to 14 and then moved by 20, while 5 is
  // tripled to 15 and then moved by 10.
  xform_scale(&stack, 2.0, 3.0);
  Point p{5, 7};
  Point *f = xform_apply(&stack.top->forward, &p);
  EXPECT_EQ(f->h, 20 + 14);
  EXPECT_EQ(f->v, 10 + 15);
  Point *back = xform_apply(&stack.top->inverse, f);
  EXPECT_EQ(back->h, 7);
  EXPECT_EQ(back->v, 5);

  ASSERT_EQ(xform_push(&stack), 1);
  Rect target{0, 0, 100, 200}, source{0, 0, 10, 10};
  xform_map_rect(&stack, &target, &source);
  xform_select(&stack);
  Point corner{10, 10};
  Point *mapped = xform_forward(&corner);
  // The rectangle mapping takes corner 10, 10 to 200 across and 100 down, and the earlier scale
  // and shift then apply, giving 420 and 310.
  EXPECT_EQ(mapped->h, 20 + 2 * 200);
  EXPECT_EQ(mapped->v, 10 + 3 * 100);
  Point *again = xform_inverse(mapped);
  EXPECT_EQ(again->h, 10);
  EXPECT_EQ(again->v, 10);
  xform_pop(&stack);
  EXPECT_EQ(stack.top, &stack.first);
  // The selection is global while the stack is a local variable, so it is cleared before the
  // function ends.
  xform_select(nullptr);

  Point origin{3, 4}, old_origin{0, 0}, twips{1440, 1440};
  xform_reset(&stack, nullptr, &res);
  xform_rebase(&stack, &origin, &old_origin, &twips);
  Point inch{1440, 1440};
  Point *px = xform_apply(&stack.top->forward, &inch);
  // One inch, 1440 twips, becomes 96 pixels; the new origin is added afterwards in pixels,
  // unscaled.
  EXPECT_EQ(px->h, 96 + 4);
  EXPECT_EQ(px->v, 96 + 3);
  EXPECT_EQ(stack.top->resolution.h, 1440);

  TransformStack copy{};
  ASSERT_EQ(xform_push(&stack), 1);
  xform_reset(&copy, &stack, nullptr);
  EXPECT_EQ(copy.top->forward.m[0][0], stack.top->forward.m[0][0]);
  xform_reset(&stack, nullptr, &res);  // frees the pushed node
  xform_reset(&copy, nullptr, &res);
}

}  // namespace
