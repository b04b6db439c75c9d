// Colours on real displays: the colormap set-up at 8 and 24 bits, shared
// cells, dithering on the planned cube, the interface colours and the
// pattern bitmaps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

// After the test library: Xlib defines names it uses.
#include <X11/Xutil.h>

#include "foundation/errors.h"
#include "foundation/mem_fault.h"
#include "graphics/colormap_plan.h"
#include "graphics/colour_alloc.h"
#include "graphics/pattern_bitmaps.h"
#include "graphics/tests/colour_display.h"
#include "graphics/xdisplay.h"

namespace {

// A test opens the display, changes color_options if it needs to, and only then calls
// set_up_colours, since planning reads the options. TearDown releases the colours while xdisplay
// still describes the test's server, then puts the saved facts back. It also runs after a failed
// SetUp, when there may be no display.
class ColourDisplayTest : public ::testing::Test {
 protected:
  void open(int depth) {
    saved_facts_ = xdisplay;
    saved_options_ = color_options;
    color_options = ColorOptions{};
    colour_messages_load();
    ASSERT_TRUE(colour_display_use(depth));
  }
  void set_up_colours() {
    color_options_plan();
    ASSERT_EQ(colormap_setup(), 1);
  }
  void TearDown() override {
    if (xdisplay.display != nullptr) colormap_teardown();
    xdisplay = saved_facts_;
    color_options = saved_options_;
  }
  // Asks the server what a cell really holds, independently of the plan. X channels have 16 bits;
  // the top byte of each is packed with red lowest, so pure blue reads 0xff0000.
  uint32_t rgb_of_pixel(unsigned long pixel) {
    XColor c{};
    c.pixel = pixel;
    XQueryColor(xdisplay.display, xdisplay.colormap, &c);
    return c.red >> 8 | (c.green >> 8) << 8 | (c.blue >> 8) << 16;
  }
  XDisplayFacts saved_facts_;
  ColorOptions saved_options_;
};

class PseudoColourTest : public ColourDisplayTest {
 protected:
  void SetUp() override { open(8); }
};

class TrueColourTest : public ColourDisplayTest {
 protected:
  void SetUp() override { open(24); }
};

unsigned long cube(int r, int g, int b) {
  const ColorPlan &p = color_plan;
  // Red varies fastest, then green, then blue: in a 6 x 6 x 6 cube, (1, 2, 3) is cell 1 + 6 x (2 +
  // 6 x 3) = 121.
  return p.cube_pixels[r + p.red_levels * (g + p.green_levels * b)];
}

TEST_F(PseudoColourTest, PlansSixCubedAndSixteenGrays) {
  color_options.own_colormap = true;  // all 256 cells free
  set_up_colours();
  const ColorPlan &p = color_plan;
  EXPECT_EQ(p.red_levels * p.green_levels * p.blue_levels, 216);
  EXPECT_EQ(p.gray_levels, 16);
  EXPECT_EQ(p.budget, 226);
  ASSERT_TRUE(p.cube_present);
  ASSERT_TRUE(p.gray_ready);
  std::set<unsigned long> cells;
  for (int i = 0; i < 216; i++) cells.insert(p.cube_pixels[i]);
  for (int s = 0; s < 16; s++) cells.insert(p.gray_pixels[s]);
  // 216 cube pixels and 16 grays go in, but 6 grays are cube cells already, so 226 distinct ones
  // remain.
  EXPECT_EQ(cells.size(), 226u);
  EXPECT_EQ(rgb_of_pixel(cube(1, 2, 3)), 51u | 102u << 8 | 153u << 16);
  EXPECT_EQ(rgb_of_pixel(cube(5, 5, 5)), 0xffffffu);
  EXPECT_EQ(rgb_of_pixel(p.gray_pixels[1]), 0x111111u);
  // Slot 3 has intensity 3 x 17 = 51, which is cube level 1 in all three channels.
  EXPECT_EQ(p.gray_pixels[3], cube(1, 1, 1));
}

TEST_F(PseudoColourTest, GammaShapesTheCubeAndRamp) {
  color_options.own_colormap = true;
  // The middle value belongs to entry 128, so intensities below it are scaled by 200 / 128 and
  // truncated, while 0 and 255 keep their values.
  color_options.gamma = "0 200 255";
  set_up_colours();
  EXPECT_EQ(rgb_of_pixel(cube(1, 0, 0)), 79u);  // 51 x 200 / 128
  EXPECT_EQ(rgb_of_pixel(cube(0, 0, 5)), 0xff0000u);
  EXPECT_EQ(rgb_of_pixel(color_plan.gray_pixels[1]), 0x1a1a1au);  // 17 x 200 / 128
}

TEST_F(PseudoColourTest, ShortColormapTakesNearestCells) {
  // The server's own colormap holds read-only cells already: what the cube
  // cannot have it takes from the nearest entries.
  set_up_colours();
  const ColorPlan &p = color_plan;
  // The budget stays at the planned number even when some cells had to be borrowed from existing
  // entries.
  EXPECT_EQ(p.budget, 226);
  ASSERT_TRUE(p.cube_present);
  for (int r = 0; r < 6; r++)
    for (int g = 0; g < 6; g++)
      for (int b = 0; b < 6; b++) {
        uint32_t shown = rgb_of_pixel(cube(r, g, b));
        // Levels are 51 apart. The allowed error of 43 is less than one step, so no channel may be
        // as far off as its neighbouring level.
        const int want[3] = {51 * r, 51 * g, 51 * b};
        for (int c = 0; c < 3; c++)
          EXPECT_LE(std::abs(static_cast<int>((shown >> (8 * c)) & 0xff) - want[c]), 43)
              << r << g << b;
      }
}

TEST_F(PseudoColourTest, FillDitherStipplesOnTheCube) {
  set_up_colours();
  struct Case {
    uint32_t rgb;
    int stipple;
    unsigned long first, second;
  };
  // Each channel's distance between two levels 51 apart picks the pattern: 25 is about half, 10
  // about a fifth and so nearest a quarter, 45 almost the whole step. The channels share one
  // pattern and one pair of pixels, so a channel that doesn't suit the pattern has to settle on a
  // level, like the blue of 12 in the last case.
  const Case cases[] = {
      {51, 1, cube(1, 0, 0), cube(1, 0, 0)},   // exactly on a level
      {25, 4, cube(0, 0, 0), cube(1, 0, 0)},   // half-way: half and half
      {10, 39, cube(0, 0, 0), cube(1, 0, 0)},  // three quarters black
      // Two channels near their upper level: the pixels change places.
      {45 | 45 << 8, 40, cube(0, 0, 0), cube(1, 1, 0)},
      // Close to half and half: the blue near a quarter keeps its level.
      {25 | 25 << 8 | 12 << 16, 4, cube(0, 0, 0), cube(1, 1, 0)},
  };
  for (const Case &c : cases) {
    unsigned long first = 0, second = 0;
    int stipple = 0;
    color_dither_spec(c.rgb, &first, &second, &stipple);
    EXPECT_EQ(stipple, c.stipple) << c.rgb;
    EXPECT_EQ(first, c.first) << c.rgb;
    EXPECT_EQ(second, c.second) << c.rgb;
  }
  EXPECT_TRUE(color_is_exact(51));
  EXPECT_FALSE(color_is_exact(25));
  // 17 is no cube level, so this colour is exact only through the gray ramp, and color_pixel below
  // must find it there too.
  EXPECT_TRUE(color_is_exact(0x111111));  // a gray slot
  EXPECT_EQ(color_pixel(51), cube(1, 0, 0));
  EXPECT_EQ(color_pixel(0x111111), color_plan.gray_pixels[1]);
}

TEST_F(PseudoColourTest, ImageCellsDitherTwoByTwo) {
  set_up_colours();
  unsigned long cell[4];
  color_dither_2x2(25, 0, 0, cell);  // three eighths up: top-right and bottom-left
  EXPECT_EQ(cell[0], cube(0, 0, 0));
  EXPECT_EQ(cell[1], cube(1, 0, 0));
  EXPECT_EQ(cell[2], cube(1, 0, 0));
  EXPECT_EQ(cell[3], cube(0, 0, 0));
  // Equal channels use the finer gray ramp instead of the cube: 25 lies between slots 1 (17) and 2
  // (34). The brighter gray fills the right-hand column here, where the colour case above used the
  // diagonal.
  color_dither_2x2(0x11 + 8, 0x11 + 8, 0x11 + 8, cell);  // half-way between two grays
  const ColorPlan &p = color_plan;
  EXPECT_EQ(cell[0], p.gray_pixels[1]);
  EXPECT_EQ(cell[1], p.gray_pixels[2]);
  EXPECT_EQ(cell[2], p.gray_pixels[1]);
  EXPECT_EQ(cell[3], p.gray_pixels[2]);
}

TEST_F(PseudoColourTest, SharedCellsAreReferenceCounted) {
  set_up_colours();
  // With the plan gone, color_pixel can't answer from the cube or ramp and goes through the shared
  // list. Emptying the list as well makes the counts below start at 0.
  color_plan_free();  // every colour from the server
  color_list_clear(true);
  unsigned long a = color_pixel(0x102030);
  EXPECT_EQ(color_pixel(0x102030), a);
  ASSERT_EQ(allocated_color_count, 1);
  // Two requests for one colour make one entry with two references, so the cell must survive the
  // first release and go with the second.
  EXPECT_EQ(allocated_colors->references, 2u);
  color_release(0x102030);
  EXPECT_EQ(color_is_allocated(0x102030), 1);
  color_release(0x102030);
  EXPECT_EQ(color_is_allocated(0x102030), 0);
  EXPECT_EQ(allocated_color_count, 0);

  unsigned long b = color_pixel(0x405060), c = color_pixel(0x708090);
  color_pixel(0x102030);
  color_release(0x405060);  // the first of several
  EXPECT_EQ(allocated_color_count, 2);
  EXPECT_EQ(color_is_allocated(0x405060), 0);
  // Asking again adds a reference to the existing entry and not a new one, so the count is still 2
  // at the end.
  EXPECT_EQ(color_pixel(0x708090), c);
  EXPECT_EQ(rgb_of_pixel(c), 0x708090u);
  EXPECT_NE(b, c);
  color_release(0x123456);  // unknown: nothing happens
  EXPECT_EQ(allocated_color_count, 2);
}

TEST_F(PseudoColourTest, NearestEntryMayBeBrighter) {
  color_options.own_colormap = true;
  set_up_colours();
  XColor request{};
  // X channels are 16 bits wide, and 257 x 255 = 65535 maps the 8-bit range onto them exactly. The
  // search overwrites the request with the entry it chose, so red comes back as 51.
  request.red = 50 * 257;
  color_nearest_in_colormap(&request, 0);
  EXPECT_EQ(request.pixel, cube(1, 0, 0));
  EXPECT_EQ(request.red, 51 * 257);
  EXPECT_EQ(color_pixel_to_rgb(cube(1, 0, 0)), 51u);
}

// Both blocks come from the memory blocks, so a shortage reaches them: the
// colour of a cell whose shared-list node is refused still shows (the cell
// only goes unshared); a nearest search without room for the colormap
// takes black or white and posts error 21.
TEST_F(PseudoColourTest, ColoursWithoutMemory) {
  color_options.own_colormap = true;
  set_up_colours();
  // A planned cube would answer without allocating a list node, so both the plan and the list are
  // emptied first.
  color_plan_free();
  color_list_clear(true);
  pending_error = PendingError{};
  mem_fault_arm(1, false);
  const unsigned long shown = color_pixel(0x102030);
  EXPECT_EQ(mem_fault_disarm(), 1);
  EXPECT_EQ(rgb_of_pixel(shown), 0x102030u);
  EXPECT_EQ(allocated_color_count, 0);
  // Losing only the sharing is no error to the user, as the colour itself was obtained.
  EXPECT_EQ(pending_error.pending_code, 0);

  XColor request{};
  request.red = 50 * 257;
  mem_fault_arm(1, true);
  color_nearest_in_colormap(&request, 0);
  EXPECT_EQ(mem_fault_disarm(), 1);
  // A red of 50 has a luminance of (50 x 30 + 50) / 100 = 15, far on the dark side, so black is
  // taken and the request's red becomes 0.
  EXPECT_EQ(request.pixel, xdisplay.black_pixel);
  EXPECT_EQ(request.red, 0);
  EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
  // The pending error is global and would otherwise be carried into later tests.
  pending_error = PendingError{};
}

TEST_F(PseudoColourTest, MonoTakesBlackOrWhiteByLuminance) {
  color_options.mono = true;
  set_up_colours();
  // The server has 256 cells, but mono plans as if there were two, and the budget follows.
  EXPECT_EQ(xdisplay.map_entries, 2);
  EXPECT_EQ(color_plan.budget, 2);
  // 127 and 128 sit on either side of the threshold, so these two lines fix where black ends.
  EXPECT_EQ(color_pixel(0x7f7f7f), xdisplay.black_pixel);
  EXPECT_EQ(color_pixel(0x808080), xdisplay.white_pixel);
  EXPECT_EQ(ui_colors.background.pixel, xdisplay.white_pixel);
  EXPECT_EQ(ui_colors.foreground.pixel, xdisplay.black_pixel);
  EXPECT_EQ(ui_colors.top_shadow.pixel, xdisplay.white_pixel);
  EXPECT_EQ(ui_colors.bottom_shadow.pixel, xdisplay.black_pixel);
  // Grays between black and white in eighths.
  const struct {
    uint32_t rgb;
    int stipple;
  } grays[] = {{0x808080, 4}, {0x202020, 2}, {0x000000, 1}, {0xffffff, 20}};
  // The pixels are black and white for each gray here; only the stipple tells them apart. 0x80 is
  // about 4 eighths of 255 and 0x20 about 1.
  for (const auto &g : grays) {
    unsigned long first = 0, second = 0;
    int stipple = 0;
    color_dither_spec(g.rgb, &first, &second, &stipple);
    EXPECT_EQ(stipple, g.stipple) << std::hex << g.rgb;
    EXPECT_EQ(first, xdisplay.black_pixel);
    EXPECT_EQ(second, xdisplay.white_pixel);
  }
}

TEST_F(PseudoColourTest, InterfaceColours) {
  color_options.background = "#c0c0c0";
  set_up_colours();
  const UiColors &u = ui_colors;
  // The word has a 1 in its top byte above the packed colour, so black is 0x01000000 and not 0.
  EXPECT_EQ(color_spec_word(u.background.color), 0x01c0c0c0u);
  EXPECT_EQ(color_spec_word(u.select.color), 0x01000000u);  // "black" by default
  EXPECT_EQ(u.select_foreground.pixel, color_plan.white_pixel);
  EXPECT_EQ(u.arm.pixel, u.select.pixel);
  EXPECT_EQ(u.trough.pixel, u.select.pixel);
  // The toolkit's shadows of a light gray: lighter above, darker below.
  EXPECT_GT(u.top_shadow.color.red, u.background.color.red);
  EXPECT_LT(u.bottom_shadow.color.red, u.background.color.red);
}

TEST_F(PseudoColourTest, UnparsableNameReportsAndTakesTheDefault) {
  color_options.background = "no-such-colour";
  // Capturing has to begin before the set-up, which is when the name is parsed. A bad name doesn't
  // fail the set-up: set_up_colours still expects 1, and the background becomes white.
  testing::internal::CaptureStderr();
  set_up_colours();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Cannot parse the colour name \"no-such-colour\""), std::string::npos) << err;
  EXPECT_EQ(color_spec_rgb(ui_colors.background.color), 0xffffffu);
}

TEST_F(PseudoColourTest, OwnColormapIsCreatedAndFreed) {
  color_options.own_colormap = true;
  set_up_colours();
  Colormap screen_map = DefaultColormap(xdisplay.display, xdisplay.screen);
  EXPECT_NE(xdisplay.colormap, screen_map);
  EXPECT_EQ(rgb_of_pixel(cube(0, 3, 0)), 153u << 8);
  // The fixture's TearDown calls this again, so a second call must do no harm. After the first,
  // the facts name the screen's default colormap and the pattern bitmaps are gone.
  colormap_teardown();
  EXPECT_EQ(xdisplay.colormap, screen_map);
  EXPECT_EQ(pattern_bitmap(1), 0u);
}

TEST_F(PseudoColourTest, PatternBitmapsHoldTheRowsLeastSignificantBitLeftmost) {
  set_up_colours();
  for (int n : {2, 9, 39, 41}) {
    ASSERT_NE(pattern_bitmap(n), 0u);
    // Reads the pixmap back from the server, so the bit order is checked as X displays it: bit x
    // of a row byte is column x, and a row of 0x01 would set only the leftmost pixel.
    XImage *image = XGetImage(xdisplay.display, pattern_bitmap(n), 0, 0, 8, 8, 1, XYPixmap);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < 8; y++)
      for (int x = 0; x < 8; x++)
        EXPECT_EQ(XGetPixel(image, x, y), (pattern_rows[n][y] >> x) & 1u) << n << " " << x;
    XDestroyImage(image);
  }
  // Numbers outside the table, including the count itself as the first one past the end, give no
  // bitmap.
  EXPECT_EQ(pattern_bitmap(-1), 0u);
  EXPECT_EQ(pattern_bitmap(PATTERN_BITMAP_COUNT), 0u);
}

TEST_F(TrueColourTest, ColourManagementIsOff) {
  set_up_colours();
  EXPECT_EQ(color_plan.budget, 0);
  EXPECT_FALSE(color_plan.cube_present);
  unsigned long pixel = color_pixel(0x3366cc);
  EXPECT_EQ(color_pixel_to_rgb(pixel), 0x3366ccu);
  EXPECT_TRUE(color_is_exact(0x3366cc));
  // The odd starting value 7 shows that dithering returns without writing its outputs when no cube
  // is planned.
  unsigned long first = 7, second = 7;
  int stipple = 7;
  color_dither_spec(0x3366cc, &first, &second, &stipple);
  EXPECT_EQ(stipple, 7);
  EXPECT_EQ(first, 7u);
  EXPECT_EQ(pixel_luminance(color_pixel(0xffffff)), 255);
}

TEST_F(TrueColourTest, InitColorsTakesTheNamedColours) {
  set_up_colours();
  // Shows that yellow isn't allocated without the option, so finding it later is due to
  // init_colors. The option takes effect during set-up, hence the teardown and second set-up.
  EXPECT_EQ(color_is_allocated(0x00ffff), 0);  // yellow
  colormap_teardown();
  color_options.init_colors = true;
  set_up_colours();
  EXPECT_EQ(color_is_allocated(0x00ffff), 1);
}

}  // namespace
