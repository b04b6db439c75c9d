// The shades of colours as a program without a display sees them: plain,
// whatever the colour, before the screen device starts and after.
#include "graphics/color_shade.h"

#include <gtest/gtest.h>

#include "graphics/colormap_plan.h"
#include "graphics/screen_device_hooks.h"
#include "graphics/xdisplay.h"

namespace {

// No display and the quiet hooks; the display and hooks other cases
// started are put back.
class ShadeWithoutDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_display_ = xdisplay.display;
    saved_hooks_ = screen_device_hooks;
    xdisplay.display = nullptr;
    screen_device_hooks = screen_device_quiet_hooks;
  }
  void TearDown() override {
    xdisplay.display = saved_display_;
    screen_device_hooks = saved_hooks_;
  }
  Display *saved_display_ = nullptr;
  ScreenDeviceHooks saved_hooks_{};
};

TEST_F(ShadeWithoutDisplay, LightIsWhiteTheOthersBlack) {
  const uint32_t background = color_spec_rgb(ui_colors.background.color);
  const struct {
    uint32_t rgb;
    int shade;
    ColorSpec expected;
  } cases[] = {
      {0x3060c0, SHADE_LIGHT, COLOR_WHITE},
      {0x3060c0, SHADE_DARK, COLOR_BLACK},
      {0x3060c0, SHADE_SELECT, COLOR_BLACK},
      {0x3060c0, SHADE_SELECT + 1, COLOR_BLACK},
      {0x3060c0, -1, COLOR_BLACK},
      {background, SHADE_LIGHT, COLOR_WHITE},
      {background, SHADE_SELECT, COLOR_BLACK},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(color_spec_word(color_shade_pixel(c.rgb, c.shade)), color_spec_word(c.expected))
        << std::hex << c.rgb << " shade " << std::dec << c.shade;
  }
}

}  // namespace
