// Planning the colour cube and gray ramp, the gamma table and the
// per-intensity tables, without a display.
#include "graphics/colormap_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/xdisplay.h"

namespace {

// The planner reads and writes the global xdisplay and color_plan, so each test starts from
// default facts and frees its plan before the saved facts return.
class ColormapPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = xdisplay;
    xdisplay = XDisplayFacts{};
  }
  void TearDown() override {
    color_plan_free();
    xdisplay = saved_;
  }
  XDisplayFacts saved_;
};

struct PlanCase {
  const char *what;
  int entries, depth, unified, grays;
  const char *rgb;
  bool gray_mode, grey_visual;
  int red, green, blue, slots, budget;
};

constexpr int A = COLOR_AUTOMATIC;

// The budget is the cube plus the gray slots, less the grays the cube already holds on its
// diagonal. Automatic at 256 entries gives 216 + 16 - 6 = 226, and -uc 100 gives 64 + 40 - 4 =
// 100. For 6x7x6 only 2 are shared, so a ramp of 6 fills the map: 252 + 6 - 2 = 256. Gray mode has
// no cube, and the budget is the ramp alone.
TEST_F(ColormapPlanTest, PlansLevelsForDisplaysAndOptions) {
  const PlanCase cases[] = {
      {"8-bit, automatic", 256, 8, A, A, nullptr, false, false, 6, 6, 6, 16, 226},
      {"16 entries", 16, 4, A, A, nullptr, false, false, 2, 2, 2, 5, 11},
      {"4096 entries", 4096, 12, A, A, nullptr, false, false, 16, 16, 16, 16, 4096},
      {"deeper than 12 bits", 256, 24, A, A, nullptr, false, false, 0, 0, 0, 0, 0},
      {"-rgbLevels 5", 256, 8, A, A, "5", false, false, 5, 5, 5, 16, 136},
      {"-rgbLevels 1 is ignored", 256, 8, A, A, "1", false, false, 6, 6, 6, 16, 226},
      {"-rgbLevels 300 is ignored", 256, 8, A, A, "300", false, false, 6, 6, 6, 16, 226},
      {"one bad level ignores all", 256, 8, A, A, "5x1x5", false, false, 6, 6, 6, 16, 226},
      {"-rgbLevels 6x7x6", 256, 8, A, A, "6x7x6", false, false, 6, 7, 6, 6, 256},
      {"a cube too large shrinks", 256, 8, A, A, "8", false, false, 6, 6, 6, 16, 226},
      {"-uc 100", 256, 8, 100, A, nullptr, false, false, 4, 4, 4, 40, 100},
      {"-uc above the colormap", 256, 8, 500, A, nullptr, false, false, 6, 6, 6, 16, 226},
      {"-grayLevels 32", 256, 8, A, 32, nullptr, false, false, 6, 6, 6, 32, 242},
      {"-uc 64 -grayLevels 8", 256, 8, 64, 8, nullptr, false, false, 3, 3, 3, 8, 32},
      {"mono", 2, 8, A, 2, nullptr, true, false, 0, 0, 0, 2, 2},
      {"grey-scale visual", 256, 8, A, A, nullptr, true, true, 0, 0, 0, 256, 256},
      {"4 colours", 4, 2, A, A, nullptr, false, false, 0, 0, 0, 2, 2},
      // The ramp keeps black and white and at most 256 slots.
      {"-uc 4000 of 4096", 4096, 12, 4000, A, nullptr, false, false, 15, 15, 15, 256, 3616},
      {"-grayLevels 1 in gray mode", 256, 8, A, 1, nullptr, true, true, 0, 0, 0, 2, 2},
  };
  for (const PlanCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Set anew for each case, because planning can itself rewrite map_entries, as the next test
    // shows.
    xdisplay.map_entries = c.entries;
    xdisplay.grayscale = c.grey_visual;
    color_plan_levels(c.unified, c.grays, c.rgb, c.depth, c.gray_mode);
    const ColorPlan &p = color_plan;
    EXPECT_EQ(p.red_levels, c.red);
    EXPECT_EQ(p.green_levels, c.green);
    EXPECT_EQ(p.blue_levels, c.blue);
    EXPECT_EQ(p.gray_levels, c.slots);
    EXPECT_EQ(p.budget, c.budget);
    // The pixel array exists exactly when colours are managed, even in gray mode, where the cube
    // has no levels.
    EXPECT_EQ(p.budget != 0, p.cube_pixels != nullptr);
  }
}

// At depth 24 nothing is planned, yet gray mode still cuts map_entries to 2, so that field can't
// be read as the server's colormap size afterwards.
TEST_F(ColormapPlanTest, NoColourManagementInGrayModeMakesTwoEntries) {
  xdisplay.map_entries = 256;
  color_plan_levels(A, A, nullptr, 24, true);
  EXPECT_EQ(color_plan.budget, 0);
  EXPECT_EQ(xdisplay.map_entries, 2);
}

struct GammaCase {
  const char *text;
  int at[4];  // entries 0, 64, 200, 255
};

// Two numbers are the ends of a straight line; three add a middle value at entry 128. With "0 100
// 255", entry 64 is 64 x 100 / 128 = 50 and entry 200 is 100 + 72 x 155 / 127, truncated to 187. A
// single number, or one above 255, leaves the identity table.
TEST_F(ColormapPlanTest, BuildsGammaTables) {
  const GammaCase cases[] = {
      {nullptr, {0, 64, 200, 255}},     {"", {0, 64, 200, 255}},
      {"0 255", {0, 64, 200, 255}},     {"128", {0, 64, 200, 255}},
      {"0,128,255", {0, 64, 200, 255}}, {"255 0", {255, 191, 55, 0}},
      {"0 100 255", {0, 50, 187, 255}}, {"0 300", {0, 64, 200, 255}},
  };
  for (const GammaCase &c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "null" : c.text);
    color_build_gamma(c.text);
    const int index[4] = {0, 64, 200, 255};
    for (int i = 0; i < 4; i++) EXPECT_EQ(color_plan.gamma[index[i]], c.at[i]) << index[i];
  }
}

// The minus sign is a separator like the letters, so "-3" reads as 3. Reading stops after max
// numbers, and a huge number is held at 1000000 instead of overflowing.
TEST_F(ColormapPlanTest, ReadsIntegerLists) {
  struct Case {
    const char *text;
    int max;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"6x6x6", 3, {6, 6, 6}},       {"6 6 6", 3, {6, 6, 6}}, {"6,7,6", 3, {6, 7, 6}},
      {"a12b-3", 8, {12, 3}},        {"1 2 3 4", 2, {1, 2}},  {nullptr, 3, {}},
      {"99999999999", 1, {1000000}},
  };
  for (const Case &c : cases) {
    int out[8] = {};
    int count = parse_int_list(c.text, out, c.max);
    EXPECT_EQ(std::vector<int>(out, out + count), c.numbers) << (c.text ? c.text : "null");
  }
}

// A side fits only if its whole cube does: 6 needs 216 entries, so a budget of 215 drops to 5, and
// 7 can't hold even the 8 cells of side 2. Levels without a common step, such as 6, 7, 6, fall
// back to 2, the count of shared grays in the 6x7x6 plan above.
TEST_F(ColormapPlanTest, PlanningHelpers) {
  EXPECT_EQ(cube_side_for_budget(256, 2), 6);
  EXPECT_EQ(cube_side_for_budget(256, 32), 6);
  EXPECT_EQ(cube_side_for_budget(215, 2), 5);
  EXPECT_EQ(cube_side_for_budget(8, 2), 2);
  EXPECT_EQ(cube_side_for_budget(7, 2), 0);
  EXPECT_EQ(cube_side_for_budget(4096, 2), 16);
  EXPECT_EQ(common_step_or_2(6, 6, 6), 6);
  EXPECT_EQ(common_step_or_2(6, 7, 6), 2);
  EXPECT_EQ(common_step_or_2(4, 8, 12), 4);
  const int six[6] = {0, 3, 1, 4, 2, 5}, five[5] = {0, 3, 1, 4, 2};
  // Even positions walk the lower half and odd ones the upper half, which starts at the count
  // halved and rounded up: 3 for both 6 and 5.
  for (int i = 0; i < 6; i++) EXPECT_EQ(color_interleave(i, 6), six[i]);
  for (int i = 0; i < 5; i++) EXPECT_EQ(color_interleave(i, 5), five[i]);
}

// Plans a cube and lays out the gray slots with recognisable cube pixels:
// cell i has pixel 1000 + i; black is 1 and white 2.
void lay_out_grays(int entries, const char *rgb, int grays = A) {
  xdisplay.map_entries = entries;
  color_plan_levels(A, grays, rgb, 12, false);
  color_build_gamma(nullptr);
  ColorPlan &p = color_plan;
  for (int i = 0; i < p.red_levels * p.green_levels * p.blue_levels; i++)
    p.cube_pixels[i] = 1000 + i;
  p.black_pixel = 1;
  p.white_pixel = 2;
  // The order matters: planning creates cube_pixels, the slots then take their pixels from the
  // cube, black and white, and the intensity tables are built from the finished slots.
  color_plan_gray_slots();
  color_plan_intensity_tables();
}

TEST_F(ColormapPlanTest, GraySlotsShareTheCubeDiagonal) {
  lay_out_grays(256, nullptr);
  const ColorPlan &p = color_plan;
  ASSERT_EQ(p.gray_levels, 16);
  int marked = 0;
  for (int slot = 0; slot < 16; slot++) {
    EXPECT_EQ(p.slot_intensity[slot], 17 * slot) << slot;
    marked += p.slot_marked[slot];
  }
  // A marked slot needs a cell of its own. Of the 16, five lie on cube cells and one is white,
  // which leaves the 10 that the budget of 226 adds to the cube's 216.
  EXPECT_EQ(marked, 10);
  // 0, 51, 102, 153 and 204 are the cube's; 255 is white.
  const int diagonal[5] = {0, 3, 6, 9, 12};
  for (int v = 0; v < 5; v++) {
    EXPECT_FALSE(p.slot_marked[diagonal[v]]);
    // One step along the diagonal of a 6 x 6 x 6 cube is 1 + 6 + 36 = 43 cells, and its 51 of
    // intensity is three slots of 17.
    EXPECT_EQ(p.gray_pixels[diagonal[v]], 1000u + 43 * v);
  }
  EXPECT_EQ(p.gray_pixels[15], 2u);
}

TEST_F(ColormapPlanTest, SmallCubeGraysSpreadBetweenBlackAndWhite) {
  lay_out_grays(16, nullptr);
  const ColorPlan &p = color_plan;
  ASSERT_EQ(p.gray_levels, 5);
  // Quarters of 255 rounded to the nearest: 63.75 gives 64, 127.5 gives 128 and 191.25 gives 191.
  const int expected[5] = {0, 64, 128, 191, 255};
  for (int slot = 0; slot < 5; slot++) EXPECT_EQ(p.slot_intensity[slot], expected[slot]);
}

TEST_F(ColormapPlanTest, DiagonalOfUnequalLevelsIsGray) {
  // 11 x 6 x 6: every other red level lies on the gray diagonal.
  lay_out_grays(4096, "11,6,6");
  const ColorPlan &p = color_plan;
  ASSERT_EQ(p.red_levels, 11);
  for (int v = 0; v < 5; v++) {
    // Red level 2v of 10 has the same intensity as green and blue level v of 5, namely 51v. Point
    // v = 1 is cell 2 + 11 x 7 = 79.
    int cell = 2 * v + 11 * (v + 6 * v);
    bool found = false;
    for (int slot = 0; slot < p.gray_levels; slot++)
      found |= !p.slot_marked[slot] && p.gray_pixels[slot] == 1000u + cell;
    EXPECT_TRUE(found) << "diagonal point " << v;
  }
}

TEST_F(ColormapPlanTest, IntensityTablesPlaceEveryIntensity) {
  lay_out_grays(256, nullptr);
  const ColorPlan &p = color_plan;
  EXPECT_EQ(p.lower_slot[0], 0);
  EXPECT_EQ(p.lower_slot[17], 1);
  EXPECT_EQ(p.eighth_step[17], 0);
  EXPECT_EQ(p.lower_slot[25], 1);
  EXPECT_EQ(p.upper_slot[25], 2);
  // 25 lies 8 of the 17 steps from slot 1 (17) to slot 2 (34): 3.76 eighths round to 4 and 1.88
  // quarters to 2. It is nearer to 17, while 26 is nearer to 34.
  EXPECT_EQ(p.eighth_step[25], 4);
  EXPECT_EQ(p.quarter_step[25], 2);
  EXPECT_EQ(p.nearest_slot[25], 1);
  EXPECT_EQ(p.nearest_slot[26], 2);
  // The top intensity is held as the full end of the last interval, 8 of 8 eighths above slot 14,
  // and not as the start of another one.
  EXPECT_EQ(p.lower_slot[255], 14);
  EXPECT_EQ(p.eighth_step[255], 8);
  EXPECT_EQ(p.quarter_step[255], 4);
}

TEST_F(ColormapPlanTest, RampWithRepeatedIntensitiesStaysOrdered) {
  // 256 slots between black and white: some neighbours share an intensity.
  xdisplay.map_entries = 256;
  xdisplay.grayscale = true;
  color_plan_levels(A, A, nullptr, 8, true);
  ASSERT_EQ(color_plan.gray_levels, 256);
  color_plan_gray_slots();
  color_plan_intensity_tables();
  const ColorPlan &p = color_plan;
  // Neighbours of equal intensity have a gap of 0, from which no fraction can be taken. The slots
  // must still bracket every intensity, and the step must stay within 8.
  for (int v = 0; v < 256; v++) {
    EXPECT_LE(p.slot_intensity[p.lower_slot[v]], v) << v;
    EXPECT_GE(p.slot_intensity[p.upper_slot[v]], v) << v;
    EXPECT_LE(p.eighth_step[v], 8) << v;
  }
}

}  // namespace
