// The colour options from resources and the command line, and the plan
// they make.
#include <gtest/gtest.h>

#include <string>

#include "graphics/colormap_plan.h"
#include "graphics/tests/colour_display.h"
#include "graphics/xdisplay.h"

// After the test library: Xlib defines names it uses.
#include <X11/Xresource.h>

namespace {

// The display facts and colour options are process-wide, so each case starts from default values
// and the earlier ones are put back afterwards.
class ColorOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_facts_ = xdisplay;
    saved_options_ = color_options;
    xdisplay = XDisplayFacts{};
    color_options = ColorOptions{};
    XrmInitialize();
  }
  // Runs after every case, so `color_plan_free` is also called where no plan was made, and the
  // database is destroyed only if a case created one.
  void TearDown() override {
    if (database_ != nullptr) XrmDestroyDatabase(database_);
    color_plan_free();
    xdisplay = saved_facts_;
    color_options = saved_options_;
  }
  XDisplayFacts saved_facts_;
  ColorOptions saved_options_;
  XrmDatabase database_ = nullptr;
};

TEST_F(ColorOptionsTest, ReadsTheColourResources) {
  database_ = XrmGetStringDatabase(
      "vorlaPro.unifiedColors: 100\n*grayLevels: 12\n*rgbLevels: 4x5x4\n*gamma: 0 128 255\n"
      "*ownColormap: True\n*initColors: on\n*topShadowColor: gray80\n*armColor: red\n"
      "*background: #c0c0c0\n");
  color_options_read(database_, "vorlaPro", "VorlaPro");
  const ColorOptions &o = color_options;
  EXPECT_EQ(o.unified_colors, 100);
  EXPECT_EQ(o.gray_levels, 12);
  EXPECT_STREQ(o.rgb_levels, "4x5x4");
  EXPECT_STREQ(o.gamma, "0 128 255");
  // Both spellings of a set switch, `True` here and `on` for the next one, have to be read as
  // true.
  EXPECT_TRUE(o.own_colormap);
  EXPECT_TRUE(o.init_colors);
  EXPECT_FALSE(o.mono);
  EXPECT_STREQ(o.top_shadow, "gray80");
  EXPECT_STREQ(o.arm, "red");
  EXPECT_STREQ(o.background, "#c0c0c0");
  EXPECT_STREQ(o.select, "black");  // the default
  EXPECT_EQ(o.foreground, nullptr);
}

TEST_F(ColorOptionsTest, CommandLineOptionsBecomeResources) {
  // The colour rows of the program's option table.
  XrmOptionDescRec table[] = {
      {const_cast<char *>("-uc"), const_cast<char *>("*unifiedColors"), XrmoptionSepArg, nullptr},
      {const_cast<char *>("-rgbLevels"), const_cast<char *>("*rgbLevels"), XrmoptionSepArg,
       nullptr},
      {const_cast<char *>("-mono"), const_cast<char *>("*mono"), XrmoptionNoArg,
       const_cast<char *>("on")},
  };
  const char *argv[] = {"vorlapro", "-uc", "64", "-rgbLevels", "3", "-mono"};
  int argc = 6;
  // `database_` is still null here, so Xlib creates the database and TearDown destroys it. `-uc`
  // and `-rgbLevels` take the following argument as their value, while `-mono` takes the `on` from
  // its table row.
  XrmParseCommand(&database_, table, 3, "vorlaPro", &argc, const_cast<char **>(argv));
  color_options_read(database_, "vorlaPro", "VorlaPro");
  EXPECT_EQ(color_options.unified_colors, 64);
  EXPECT_STREQ(color_options.rgb_levels, "3");
  EXPECT_TRUE(color_options.mono);
}

// A number has to be readable to its end: `12x` must not pass as 12. An unknown word for a switch
// leaves it off.
TEST_F(ColorOptionsTest, UnreadableNumbersKeepTheirDefaults) {
  database_ = XrmGetStringDatabase("*unifiedColors: many\n*grayLevels: 12x\n*mono: perhaps\n");
  color_options_read(database_, "vorlaPro", "VorlaPro");
  EXPECT_EQ(color_options.unified_colors, COLOR_AUTOMATIC);
  EXPECT_EQ(color_options.gray_levels, COLOR_AUTOMATIC);
  EXPECT_FALSE(color_options.mono);
}

TEST_F(ColorOptionsTest, PlansFromTheOptions) {
  struct Case {
    const char *what;
    ColorOptions options;
    bool grey_visual;
    int entries, slots, budget;
  };
  ColorOptions mono, levels, gray_visual;
  mono.mono = true;
  levels.rgb_levels = "5";
  gray_visual.gray_levels = 2;
  const Case cases[] = {
      {"automatic", ColorOptions{}, false, 256, 16, 226},
      {"-mono", mono, false, 2, 2, 2},
      {"-rgbLevels 5", levels, false, 256, 16, 136},
      {"grey-scale with 2 levels", gray_visual, true, 2, 2, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Planning overwrites `map_entries`, so the facts are set afresh for each case; otherwise the
    // 2 entries left by `-mono` would be the starting point of the `-rgbLevels 5` case instead of
    // 256.
    xdisplay.depth = 8;
    xdisplay.map_entries = 256;
    xdisplay.grayscale = c.grey_visual;
    color_options = c.options;
    color_options_plan();
    EXPECT_EQ(xdisplay.map_entries, c.entries);
    EXPECT_EQ(color_plan.gray_levels, c.slots);
    EXPECT_EQ(color_plan.budget, c.budget);
  }
}

// SetUp has cleared the display facts, so there is no display to take a colormap from and the
// setup has to return 0 with a message.
TEST_F(ColorOptionsTest, NoColormapIsReported) {
  colour_messages_load();
  // Capturing starts after the messages are loaded, so only what the setup itself writes is
  // compared. The whole text has to match, so one extra line would fail the case.
  testing::internal::CaptureStderr();
  EXPECT_EQ(colormap_setup(), 0);  // no display
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot get a colormap for the display.\n");
}

}  // namespace
