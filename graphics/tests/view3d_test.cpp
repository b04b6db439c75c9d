// The 3D projection and shading: turning, perspective and the world
// rectangle they give, shades of faces under ambient and directional
// light, shaded colours and outline pens, and the text scale of 3D charts.
#include "graphics/view3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "graphics/screen_font.h"
#include "graphics/tests/recording_table.h"
#include "graphics/tests/turned_text_table.h"
#include "graphics/tests/view3d_fixture.h"
#include "graphics/turned_text.h"
#include "graphics/xdev_ops.h"
#include "testsupport/recording_device.h"

namespace {

// Elevation 0, unlike the 90 the fixture restores: here height becomes depth and depth becomes
// height, which the expected values below rely on.
constexpr View3D kFront{0, 0, 50, 50, VIEW3D_PARALLEL};

// Lists the fields in the order Point3 initializers use, v, h, depth, in a form gtest can compare
// and print.
std::vector<int32_t> parts(const Point3 &p) { return {p.v, p.h, p.depth}; }

// Uses the projection that is current, so a test has to set its view first.
Point3 turned(Point3 p) {
  Point3 out;
  gfx_rotate_3d(&p, &out);
  return out;
}

class View3D_ : public View3DScene {};

// A point (v, h, depth) comes out as (depth, h, -v). The third case stays near the 32-bit limits,
// where products with the 16.16 coefficients need a wider type.
TEST_F(View3D_, FrontViewTurnsDepthUpAndHeightAway) {
  view(kFront);
  const struct {
    Point3 in, out;
  } cases[] = {
      {{1, 2, 3}, {3, 2, -1}},
      {{-7, 40000, 25000}, {25000, 40000, 7}},
      {{2000000000, -2000000000, 1500000000}, {1500000000, -2000000000, -2000000000}},
  };
  for (const auto &c : cases) EXPECT_EQ(parts(turned(c.in)), parts(c.out)) << c.in.h;
}

TEST_F(View3D_, TurningLargeWorldsDoesNotWrap) {
  view({30, 30, 50, 50, VIEW3D_PARALLEL});
  const Projection3D &p = *gfx_projection();
  // The coefficients follow the angles (elevation offset by 270 degrees).
  const double c1 = std::cos(M_PI / 6), s1 = 0.5, c2 = 0.5, s2 = -std::cos(M_PI / 6);
  const struct {
    int32_t value;
    double expected;
  } coefficients[] = {{p.a, c1},  {p.d, -s1},     {p.b, s1 * c2}, {p.e, c1 * c2},
                      {p.g, -s2}, {p.c, s1 * s2}, {p.f, c1 * s2}, {p.h, c2}};
  // Coefficients are fixed-point numbers with 65536 for 1.0; the margin of 3 allows for their
  // rounding.
  for (const auto &c : coefficients) EXPECT_NEAR(c.value, c.expected * 65536, 3);
  const Point3 points[] = {
      {10, 20, 30}, {40000, -30000, 20000}, {1000000000, 1500000000, -1000000000}};
  for (const Point3 &q : points) {
    // The reference uses the coefficients as stored, not the ideal angles, so their rounding plays
    // no part in this comparison. Floor matches a division by 65536 that rounds down for negative
    // sums too.
    const long double h = q.h, v = q.v, z = q.depth;
    const Point3 t = turned(q);
    EXPECT_EQ(t.h, std::floor((h * p.a + v * p.d) / 65536)) << q.v;
    EXPECT_EQ(t.v, std::floor((h * p.b + v * p.e + z * p.g) / 65536)) << q.v;
    EXPECT_EQ(t.depth, std::floor((h * p.c + v * p.f + z * p.h) / 65536)) << q.v;
  }
}

// The limit is inclusive: 1000 still gives perspective and 1001 does not. A box without depth as
// seen from the eye gives no distance to divide by, whatever the eye setting.
TEST_F(View3D_, EyeDistanceAboveThousandOrAFlatBoxIsParallel) {
  const struct {
    int16_t eye_distance;
    Point3 extent;
    int16_t perspective;
  } cases[] = {
      {1001, {100, 200, 300}, 0},
      {1000, {100, 200, 300}, 1},
      {300, {100, 200, 300}, 1},
      {300, {0, 200, 300}, 0},  // seen from the front, no height is no depth
  };
  for (const auto &c : cases) {
    view({0, 0, 50, 50, c.eye_distance}, c.extent);
    EXPECT_EQ(gfx_projection()->perspective, c.perspective) << c.eye_distance;
  }
}

// Height 100, width 200 and depth 300 seen from the front give a picture 300 high and 200 wide.
// With the eye at 50 percent both ways the origin moves to the centre, so the same box runs from
// -150 to 150 and from -100 to 100.
TEST_F(View3D_, TheProjectedBoxBecomesTheWorld) {
  const struct {
    View3D view;
    Rect world;
  } cases[] = {
      {kFront, {0, 0, 300, 200}},
      // Eye at the centre, at the box's depth beyond its front.
      {{0, 0, 50, 50, 100}, {-150, -100, 150, 100}},
  };
  for (const auto &c : cases) {
    view(c.view, {100, 200, 300});
    Rect world;
    gfx_world_rect(&world);
    EXPECT_EQ(std::vector<int32_t>({world.top, world.left, world.bottom, world.right}),
              std::vector<int32_t>({c.world.top, c.world.left, c.world.bottom, c.world.right}));
    // Setting a view also switches the mapping on.
    EXPECT_EQ(gfx_mapping_on, 1);
  }
}

// The far corner turns to v 300, h 200 and, less the offsets, lies at 150 and 100. Its distance is
// the eye's 100 plus 100 of depth, so both shrink by 100 / 200 to 75 and 50. At v -100 the
// distance is 0 and at -300 it is negative; both must be refused rather than divided by.
TEST_F(View3D_, PerspectiveDividesByTheDistanceFromTheEye) {
  view({0, 0, 50, 50, 100}, {100, 200, 300});
  EXPECT_EQ(gfx_projection()->offset_h, 100);
  EXPECT_EQ(gfx_projection()->offset_v, 150);
  EXPECT_EQ(gfx_projection()->eye_distance, 100);
  const struct {
    Point3 in;
    int ok;
    Point out;
  } cases[] = {
      {{100, 200, 300}, 1, {75, 50}},  // far side: half size
      {{0, 0, 0}, 1, {-150, -100}},    // near side: full size
      {{-100, 0, 0}, 0, {}},           // at the eye
      {{-300, 0, 0}, 0, {}},           // behind it
  };
  for (const auto &c : cases) {
    Point image{-1, -1};
    EXPECT_EQ(gfx_project_3d(&c.in, &image), c.ok) << c.in.v;
    if (c.ok) {
      EXPECT_EQ(std::vector<int32_t>({image.v, image.h}), std::vector<int32_t>({c.out.v, c.out.h}));
    }
  }
}

// The turned point has v and h of 7500, so with the mapping on it has to equal the local mapping
// of those values. With the mapping off the same point, changed in place, keeps its projected
// coordinates.
TEST_F(View3D_, MappedPointsGoThroughTheLocalMapping) {
  view(kFront, {0, 7500, 7500});
  Point3 p{0, 7500, 7500};
  ASSERT_EQ(gfx_map_point_3d(&p), 1);
  EXPECT_EQ(p.h, gfx_map_x(gfx_local_mapping, 7500));
  EXPECT_EQ(p.v, gfx_map_y(gfx_local_mapping, 7500));
  gfx_mapping_on = 0;
  Point3 q{0, 7500, 7500};
  gfx_map_point_3d(&q);
  EXPECT_EQ(std::vector<int32_t>({q.v, q.h}), std::vector<int32_t>({7500, 7500}));
}

// 16384 stands for 1.0. Intensities are held to -1 and 1, the fraction is cut (0.2 gives 3276, not
// 3277) and NaN counts as 0. An edge level from 0 to 255 becomes level * 16384 / 255, so 128 gives
// 8224; a level outside that range gives -1.
TEST_F(View3D_, ShadingLevelsAndIntensities) {
  const struct {
    double intensity;
    int16_t level;
    int16_t ambient, edge_shade;
  } cases[] = {
      {1.0, 255, 16384, 16384}, {1.0, 128, 16384, 8224}, {1.0, 256, 16384, -1},
      {1.0, -1, 16384, -1},     {2.5, 0, 16384, 0},      {-3, 0, -16384, 0},
      {0.2, 256, 3276, -1},     {NAN, 256, 0, -1},
  };
  for (const auto &c : cases) {
    ShadingRecord record{c.intensity, c.level, 0, nullptr};
    gfx_set_shading(&record);
    EXPECT_EQ(gfx_shading()->ambient, c.ambient) << c.intensity << " " << c.level;
    EXPECT_EQ(gfx_shading()->edge_shade, c.edge_shade) << c.intensity << " " << c.level;
  }
  // A null record goes back to full ambient light without lights or edge shading. Face shades are
  // indexed from 1 to 6, as face 0 means that the shade is worked out from points.
  gfx_set_shading(nullptr);
  EXPECT_EQ(gfx_shading()->ambient, 16384);
  EXPECT_EQ(gfx_shading()->edge_shade, -1);
  EXPECT_EQ(gfx_shading()->light_count, 0);
  for (int k = 1; k <= 6; k++) EXPECT_EQ(gfx_shading()->face_shades[k], 16384) << k;
}

// A face in the plane of depth 0 turning counter-clockwise: its normal
// points along the depth axis.
const Point3 kFace[3] = {{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}};

// The shade is the ambient, 3276, plus each light's intensity times the cosine between its
// direction and the normal. At 45 degrees the cosine is 11585 in units of 16384, so half intensity
// adds 5792. A light from behind adds nothing, and the sum is held to 0 to 16384.
TEST_F(View3D_, LightsOnTheFaceNormalAddToTheAmbient) {
  view(kFront);
  const struct {
    std::vector<ShadingLight> lights;
    int32_t shade;
  } cases[] = {
      {{{0, 0, 1, 1.0}}, 16384},                        // along the normal: clamped
      {{{0, 0, -1, 1.0}}, 3276},                        // away: the ambient
      {{{0, 0, 5, 0.5}}, 3276 + 8192},                  // half intensity
      {{{1, 0, 1, 0.5}}, 3276 + 11585 * 8192 / 16384},  // at 45 degrees
      {{{0, 0, 1, -0.5}}, 0},                           // a dark light: never below 0
      {{{0, 0, 1, 0.5}, {0, 0, 1, 0.5}}, 16384},        // two add up, clamped
  };
  for (const auto &c : cases) {
    // The lights are copied because gfx_set_shading writes normalized values back into the
    // record's items, and the table is const.
    std::vector<ShadingLight> items = c.lights;
    ShadingRecord record{0.2, 256, static_cast<int16_t>(items.size()), items.data()};
    gfx_set_shading(&record);
    EXPECT_EQ(gfx_face_shade(&kFace[0], &kFace[1], &kFace[2], 0, 0), c.shade) << c.lights[0].x;
  }
}

// The last argument asks for back faces to be refused: reversed corners then give -1, but a shade
// when it is 0. The big face has sides of 4000000000, beyond 32 bits, so a wrapped difference
// could turn its normal round.
TEST_F(View3D_, BackFacesAndFixedShades) {
  view(kFront);
  ShadingLight light{1, 2, 3, 1.0};
  ShadingRecord record{0.2, 256, 1, &light};
  gfx_set_shading(&record);
  const Point3 big[3] = {
      {-2000000000, -2000000000, 0}, {-2000000000, 2000000000, 0}, {2000000000, 2000000000, 0}};
  for (const Point3 *face : {kFace, big}) {
    EXPECT_NE(gfx_face_shade(&face[0], &face[1], &face[2], 0, 1), -1);
    EXPECT_EQ(gfx_face_shade(&face[2], &face[1], &face[0], 0, 1), -1);
    EXPECT_NE(gfx_face_shade(&face[2], &face[1], &face[0], 0, 0), -1);
  }
  // With a face number from 1 to 6 the stored shade is returned and the corners do not matter.
  for (int k = 1; k <= 6; k++) {
    EXPECT_EQ(gfx_face_shade(&kFace[0], &kFace[1], &kFace[2], k, 0), gfx_shading()->face_shades[k]);
  }
  // Untouched points are turned first: seen from the front the face's
  // normal becomes the height axis.
  const Point3 t[3] = {turned(kFace[0]), turned(kFace[1]), turned(kFace[2])};
  // The two functions expect different points: this one turns them itself, while gfx_face_shade
  // takes points that are turned already.
  EXPECT_EQ(gfx_is_front_facing(&kFace[0], &kFace[1], &kFace[2], 0, 0),
            gfx_face_shade(&t[0], &t[1], &t[2], 0, 0));
}

// A zero vector cannot be normalized, so the first light goes and the second becomes entry 0. Its
// direction (2, -4, 1) has length 4.58 and is kept as a unit vector times 16384, with x, y and z
// stored as h, v and depth.
TEST_F(View3D_, LightsWithoutDirectionAreDroppedAndItemsWrittenBack) {
  ShadingLight items[2] = {{0, 0, 0, 1.0}, {2, -4, 1, 3.0}};
  ShadingRecord record{1.0, 256, 2, items};
  gfx_set_shading(&record);
  ASSERT_EQ(gfx_shading()->light_count, 1);
  const Light3D &light = gfx_shading()->lights[0];
  EXPECT_EQ(light.intensity, 16384);
  const double length = std::sqrt(2.0 * 2 + 4 * 4 + 1);
  EXPECT_NEAR(light.direction.h, 16384 * 2 / length, 1);
  EXPECT_NEAR(light.direction.v, -16384 * 4 / length, 1);
  EXPECT_NEAR(light.direction.depth, 16384 / length, 1);
  // The caller's item is scaled by its largest component instead of its length: -4 becomes -16384,
  // 2 becomes 8192 and 1 becomes 4096. The intensity of 3.0 comes back limited to 1.0.
  EXPECT_EQ(items[1].x, 8192);
  EXPECT_EQ(items[1].y, -16384);
  EXPECT_EQ(items[1].z, 4096);
  EXPECT_EQ(items[1].intensity, 1.0);
}

TEST_F(View3D_, LightsThatCannotBeAllocatedLeaveTheAmbient) {
  ShadingLight light{0, 0, 1, 1.0};
  ShadingRecord record{0.5, 256, 1, &light};
  // Makes the allocation fail while the light list is being built.
  mem_fault_arm(1, false);
  gfx_set_shading(&record);
  EXPECT_EQ(mem_fault_disarm(), 1);
  EXPECT_EQ(pending_error.pending_code, 21);
  // The error is cleared here so that it does not reach a later test.
  pending_error = PendingError{};
  EXPECT_EQ(gfx_shading()->light_count, 0);
  // The light lies along the normal and would bring the shade to full, so 8192, the ambient of
  // 0.5, shows that it had no effect.
  EXPECT_EQ(gfx_face_shade(&kFace[0], &kFace[1], &kFace[2], 0, 0), 8192);
}

// Red, green and blue are multiplied by the shade over 16384 and cut, so 255 at half gives 127;
// the fourth byte passes through. For a shade of -1, or a first colour whose fourth byte is 0,
// just that byte of the output is cleared and the rest keeps its 0xab filling. Other negative
// shades give black, so -1 must not be confused with them.
TEST_F(View3D_, ColoursScaleByTheShade) {
  const ColorPair colour{{200, 100, 0, 1}, {255, 10, 20, 7}};
  const ColorSpec unset{0xab, 0xab, 0xab, 0xab};
  const struct {
    ColorPair in;
    int32_t shade;
    ColorPair out;
  } cases[] = {
      {colour, 16384, {{200, 100, 0, 1}, {255, 10, 20, 7}}},
      {colour, 8192, {{100, 50, 0, 1}, {127, 5, 10, 7}}},
      {colour, 0, {{0, 0, 0, 1}, {0, 0, 0, 7}}},
      {colour, -5, {{0, 0, 0, 1}, {0, 0, 0, 7}}},    // a negative ambient is black
      {colour, -1, {{0xab, 0xab, 0xab, 0}, unset}},  // a back face: nothing drawn
      {{{200, 100, 0, 0}, {1, 2, 3, 4}}, 8192, {{0xab, 0xab, 0xab, 0}, unset}},
  };
  for (const auto &c : cases) {
    ColorPair out{unset, unset};
    EXPECT_EQ(color_scale_shade(&c.in, &out, c.shade), &out);
    EXPECT_EQ(color_spec_word(out.color), color_spec_word(c.out.color)) << c.shade;
    EXPECT_EQ(color_spec_word(out.second), color_spec_word(c.out.second)) << c.shade;
  }
  EXPECT_EQ(color_scale_shade(nullptr, nullptr, 100), nullptr);
  // Without an output the scaled pair is still returned, through a pointer the caller did not
  // supply.
  EXPECT_EQ(color_scale_shade(&colour, nullptr, 8192)->color.red, 100);
}

// The colour word holds red in its lowest byte: 200, 100, 50 and 1 read as 0x013264c8. Level 128
// is the shade 8224, which gives 100, 50 and 25. With the level off the colour stays and the width
// becomes 0.
TEST_F(View3D_, OutlinePensTakeTheEdgeShade) {
  const PenRecord pen{{{200, 100, 50, 1}, {255, 255, 255, 1}}, 40};
  const struct {
    int16_t level;
    uint32_t color;
    int32_t width;
  } cases[] = {
      {SHADING_LEVEL_OFF, 0x013264c8, 0},
      {128, 0x01193264, 40},
      {255, 0x013264c8, 40},
  };
  for (const auto &c : cases) {
    ShadingRecord record{1.0, c.level, 0, nullptr};
    gfx_set_shading(&record);
    PenRecord out{};
    EXPECT_EQ(gfx_shade_fill(&pen, &out), &out);
    EXPECT_EQ(color_spec_word(out.colors.color), c.color) << c.level;
    EXPECT_EQ(out.width, c.width) << c.level;
  }
  EXPECT_EQ(gfx_shade_fill(nullptr, nullptr), nullptr);
}

// Unit vectors have length 16384: (0, 3, 4) has length 5, so 3 / 5 of that is 9830 and 4 / 5 is
// 13107. Products are divided by 16384 again and clamp at the 32-bit limits instead of wrapping.
TEST_F(View3D_, VectorHelpers) {
  EXPECT_EQ(parts(vec_normalize({0, 3, 4})), parts({0, 9830, 13107}));
  EXPECT_EQ(parts(vec_normalize({0, 0, 0})), parts({0, 0, 0}));
  EXPECT_EQ(vec_dot({16384, 0, 0}, {8192, 5, 5}), 8192);
  EXPECT_EQ(vec_dot({-16384, 0, 0}, {8191, 0, 0}), -8191);
  const Point3 huge{2000000000, 2000000000, 2000000000};
  EXPECT_EQ(vec_dot(huge, huge), INT32_MAX);
  EXPECT_EQ(parts(vec_cross(huge, {-2000000000, 2000000000, 0})),
            parts({INT32_MAX, INT32_MAX, INT32_MIN}));
  // v x h is the depth axis, h x v against it.
  EXPECT_EQ(parts(vec_cross({16384, 0, 0}, {0, 16384, 0})), parts({0, 0, -16384}));
  EXPECT_EQ(parts(vec_cross({0, 16384, 0}, {16384, 0, 0})), parts({0, 0, 16384}));
  // The difference of these points, 4000000000, does not fit in 32 bits, yet the direction must
  // keep its sign.
  EXPECT_EQ(parts(vec_direction({0, -2000000000, 0}, {0, 2000000000, 0})), parts({0, 16384, 0}));
}

// The first view gives the update something to measure, and the scale appears when the view is set
// again. The world is 2880 wide both times, so a viewport of 400 instead of 200 changes 1440 to
// 720.
TEST_F(View3D_, TextScaleFollowsTheViewport) {
  view(kFront, {0, 2880, 1440});
  gfx_update_3d_scale();
  view(kFront, {0, 2880, 1440});
  EXPECT_EQ(gfx_projection()->text_scale, 1440);
  // A wider viewport halves it.
  const Rect wide{0, 0, 100, 400};
  gfx_push_viewport(&wide);
  view(kFront, {0, 2880, 1440});
  EXPECT_EQ(gfx_projection()->text_scale, 720);
}

TEST_F(View3D_, TextOfChartsIsMeasuredInTwipsAtZoom100) {
  view(kFront, {0, 2880, 1440});
  gfx_update_3d_scale();
  view(kFront, {0, 2880, 1440});
  port_.zoom_percent = 150;
  port_.metric_unit = METRIC_UNIT_SCREEN;
  LenString name[8];
  // The name is length-prefixed: one byte holding 5, then the five letters, six bytes in all.
  std::memcpy(name, "\5Times", 6);
  const FontRequest font{COLOR_BLACK, 12, 0, 0, name};
  // Drops the calls made while the scene was set up, so that the four expected below come from
  // setting the font.
  recorded_calls.clear();
  gfx_set_font_scaled(&font);
  ASSERT_EQ(recorded_calls.size(), 4u);
  EXPECT_EQ(recorded_calls[0].slot, 10);
  EXPECT_EQ(recorded_calls[0].args[1], -12);
  EXPECT_EQ(recorded_calls[0].text, "Times");
  // The three calls after the font selection, slots 15 to 17, must see twips and no mapping. Both
  // settings, and the zoom of 150, are back in place once the font is set.
  for (size_t k = 1; k < 4; k++) {
    EXPECT_EQ(recorded_calls[k].slot, 14 + static_cast<int>(k));
    EXPECT_EQ(recorded_calls[k].metric_unit, METRIC_UNIT_TWIPS);
    EXPECT_EQ(recorded_calls[k].mapping_on, 0);
  }
  EXPECT_EQ(port_.zoom_percent, 150);
  EXPECT_EQ(port_.metric_unit, METRIC_UNIT_SCREEN);
  EXPECT_EQ(gfx_mapping_on, 1);
  EXPECT_EQ(gfx_scaled_font()->size, 12 * 1440);
  EXPECT_EQ(gfx_scaled_font()->ascent, recording_metric);
  // Measured at 12 points, drawn at 12 x 1440 at 72 dpi.
  EXPECT_EQ(gfx_text_width_scaled(name), recording_metric * 12 * 1440 / (72 * 12));
}

// Slot 12 through the real view: text along the box's x axis, standing up
// along its y axis, at rotation 30, elevation 30, parallel, gets the
// baseline angle and slant of those axes on the device.
TEST_F(View3D_, TextInAFaceFollowsTheTurnedAxes) {
  // A square viewport replaces the fixture's 200 x 100 one before the views are set, because the
  // text scale depends on it.
  const Rect square{0, 0, 400, 400};
  gfx_push_viewport(&square);
  // The text scale of 3D charts is taken from the view set before.
  view({30, 30, 50, 50, VIEW3D_PARALLEL}, {1000, 1000, 1000});
  gfx_update_3d_scale();
  view({30, 30, 50, 50, VIEW3D_PARALLEL}, {1000, 1000, 1000});
  LenString name[8];
  std::memcpy(name, "\5Times", 6);
  // Large enough that the projected corners round finely.
  const FontRequest font{COLOR_BLACK, 240, 0, 0, name};
  gfx_set_font_scaled(&font);
  // Setting the font records calls of its own; clearing them leaves those of the drawing.
  recorded_calls.clear();
  const PStr text("abc");
  const TurnedText t{{100, 100, 100}, TEXT_AXIS_X, TEXT_AXIS_Y, 0, text.b};
  ASSERT_EQ(gfx_draw_text_rotated(&t), 1);
  const Calls calls = recorded_of(47);
  ASSERT_EQ(calls.size(), 1u);
  // The axes as this view projects them, y up.
  const auto degrees = [](Point3 to) {
    Point3 from{100, 100, 100};
    gfx_project_point(&from);
    gfx_project_point(&to);
    return std::atan2(to.v - from.v, to.h - from.h) * 1800 / M_PI;
  };
  // The box's x axis runs along h and its y axis along v, so 500 is added to one of them at a time
  // from the text's origin.
  const double along = degrees({100, 600, 100}), up = degrees({600, 100, 100});
  EXPECT_NEAR(calls[0][5], along, 2);
  // Slant is how far the upright direction departs from 900, a right angle to the baseline. Adding
  // 3600 before fmod keeps the result from going negative: a baseline at 0 with uprights at 900
  // gives 3600, which wraps to 0.
  EXPECT_NEAR(calls[0][6], std::fmod(up - along - 900 + 3600, 3600), 2);
}

}  // namespace
