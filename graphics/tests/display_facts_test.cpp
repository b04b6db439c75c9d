// What start-up learns of the display, on the test servers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include "graphics/output_context.h"
#include "graphics/xdisplay.h"
#include "shell/display_facts.h"
#include "testsupport/xvfb_fixture.h"

namespace {

// Reads the facts of a display of its own and puts the device's back.
class DisplayFacts : public testing::Test {
 protected:
  // The device's facts are saved before anything can fail, because TearDown runs and restores them
  // even when an assertion here ends the set-up.
  void SetUp() override {
    saved_ = xdisplay;
    const char *name = xvfb_display(XVFB_TRUECOLOR);
    ASSERT_NE(name, nullptr);
    display_ = XOpenDisplay(name);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
    xdisplay = saved_;
  }
  XDisplayFacts saved_{};
  Display *display_ = nullptr;
};

TEST_F(DisplayFacts, ResolutionsComeFromTheScreenOrTheOptions) {
  DisplayOptions options{0, 0, false, 9999};
  read_display_facts(display_, &options);
  int screen = DefaultScreen(display_);
  // Pixels per millimetre times 25.4, cut off rather than rounded: 1280 pixels over 325 mm give
  // 100.04 and so 100. The order of the operations matters, since a different rounding error could
  // change the whole number.
  auto dpi = [](int px, int mm) { return static_cast<int>(static_cast<double>(px) / mm * 25.4); };
  EXPECT_EQ(xdisplay.dpi_x, dpi(DisplayWidth(display_, screen), DisplayWidthMM(display_, screen)));
  EXPECT_EQ(xdisplay.dpi_y,
            dpi(DisplayHeight(display_, screen), DisplayHeightMM(display_, screen)));
  EXPECT_EQ(screen_dpi_horizontal, xdisplay.dpi_x);
  EXPECT_EQ(xdisplay.screen_width, 1280);
  EXPECT_EQ(xdisplay.screen_height, 1024);
  EXPECT_EQ(xdisplay.depth, 24);
  EXPECT_EQ(xdisplay.black_pixel, BlackPixel(display_, screen));
  EXPECT_TRUE(xdisplay.host_lsb_first);

  // Nonzero options replace the measured resolutions, and the sign is dropped: -90 is read as 90.
  options = DisplayOptions{120, -90, false, 9999};
  read_display_facts(display_, &options);
  EXPECT_EQ(xdisplay.dpi_x, 120);
  EXPECT_EQ(xdisplay.dpi_y, 90);
}

// The options are written back as well as read: with mono set, 9999 gray levels come back as 2,
// and the map has two entries. An explicit 16 is left as it is.
TEST_F(DisplayFacts, MonoMakesTheDisplayTwoColoured) {
  DisplayOptions options{0, 0, true, 9999};
  read_display_facts(display_, &options);
  EXPECT_EQ(options.gray_levels, 2);
  EXPECT_EQ(xdisplay.map_entries, 2);
  EXPECT_TRUE(xdisplay.mono);
  // More gray levels asked for keep the colormap's size.
  options = DisplayOptions{0, 0, true, 16};
  read_display_facts(display_, &options);
  EXPECT_EQ(options.gray_levels, 16);
  EXPECT_GT(xdisplay.map_entries, 2);
}

}  // namespace
