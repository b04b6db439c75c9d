// Styled frames on real pixels of the private servers, 24-bit TrueColor
// and 8-bit PseudoColor: a single frame covers exactly its border, bevels
// take the toolkit's shades, the shadow's intensity decides whether it
// shows, and under the mapping a sunken box shows its dark band at the
// bottom.
#include <gtest/gtest.h>

#include "graphics/color_shade.h"
#include "graphics/colormap_plan.h"
#include "graphics/colour_alloc.h"
#include "graphics/gfx_state.h"
#include "graphics/tests/xdev_draw_fixture.h"
#include "graphics/xdev_ops.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_colour.h"
#include "graphics/xlayer.h"
#include "sheet/border_style.h"
#include "testsupport/xvfb_fixture.h"

namespace {

// The difference matters in the pressed bevel, where the face must show the interface background
// and not this fill.
constexpr uint32_t kFace = 0xa08070;  // not the interface background

class StyledFrameX : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // A skip here leaves out the test body, but TearDown still runs, so draw_scene_close is then
    // given whatever the failed opening left in the scene.
    if (!draw_scene_open(GetParam(), 80, 60, &scene)) GTEST_SKIP() << "no Xvfb";
  }
  void TearDown() override { draw_scene_close(&scene); }

  // The kind and its options travel in the flag of the fill background, the shadow's intensity in
  // that of the shadow background. Offsets are left at zero.
  static BorderStyle style_of(uint8_t flags) {
    BorderStyle s{};
    s.fill = color_spec(kFace, PATTERN_SOLID);
    s.fill_background = color_spec(kFace, flags);
    s.shadow = color_spec(0x404040, PATTERN_SOLID);
    s.shadow_background = color_spec(0xffffff, 255);
    s.line = COLOR_BLACK;
    s.line_background = COLOR_WHITE;
    s.line_width = 20;
    return s;
  }
  // Takes x before y, whereas the drawing slots take top before left. Each call reads the whole
  // scene back.
  unsigned long pixel(int x, int y) {
    return draw_scene_pixel(draw_scene_pixels(scene), scene, x, y);
  }
  // What a solid fill of the colour shows at (x, y): the colour's pixel,
  // or on 8 bits, where the colormap lacks it, that of its dither.
  unsigned long shown(uint32_t rgb, int x, int y) {
    dev_ops->set_fill(color_spec(rgb, PATTERN_SOLID), COLOR_WHITE);
    // The far edges are inclusive, so this covers the whole scene. A dithered colour varies with
    // position, which is why callers ask about the very point they check later.
    dev_ops->rect(0, 0, scene.height - 1, scene.width - 1, 1, 0);
    const unsigned long p = pixel(x, y);
    // This wipes the scene, so expected pixels must be fetched before the frame under test is
    // drawn.
    draw_scene_clear(scene, xdisplay.white_pixel);
    return p;
  }

  DrawScene scene;
};

TEST_P(StyledFrameX, ASingleFrameSitsOnExactlyItsBorderPixels) {
  BorderStyle s = style_of(BORDER_KIND_SINGLE);
  // Without a fill the inside must stay white, which lets the loop check every pixel of the scene.
  s.fill.flag = PATTERN_NONE;
  xdev_draw_styled_frame(&s, 10, 20, 19, 29);
  // Read once, since the loop below looks at 80 * 60 = 4800 pixels.
  const std::vector<unsigned long> px = draw_scene_pixels(scene);
  for (int y = 0; y < scene.height; y++)
    for (int x = 0; x < scene.width; x++) {
      // The last row and column belong to the frame: 10 to 19 and 20 to 29 make a square of 10 by
      // 10 pixels.
      const bool border = ((x == 20 || x == 29) && y >= 10 && y <= 19) ||
                          ((y == 10 || y == 19) && x >= 20 && x <= 29);
      EXPECT_EQ(draw_scene_pixel(px, scene, x, y),
                border ? xdisplay.black_pixel : xdisplay.white_pixel)
          << x << "," << y;
    }
}

TEST_P(StyledFrameX, BevelsTakeTheToolkitsShades) {
  unsigned long foreground = 0, light = 0, dark = 0, select = 0;
  xl_toolkit_colors(ScreenOfDisplay(xdisplay.display, xdisplay.screen), xdisplay.colormap,
                    color_pixel(kFace), &foreground, &light, &dark, &select);
  // With equal shades, exchanged bands would go unnoticed.
  ASSERT_NE(light, dark);
  struct Case {
    uint8_t flags;
    unsigned long top_left, bottom_right, face;
  };
  // Pressing exchanges the shades and shows the interface background as the face, yet the bands
  // still take the shades of the style's own fill.
  const Case cases[] = {
      {BORDER_KIND_BEVEL, light, dark, shown(kFace, 35, 25)},
      {BORDER_KIND_BEVEL | BORDER_FACE_OR_PRESSED, dark, light, ui_colors.background.pixel},
  };
  for (const Case &c : cases) {
    draw_scene_clear(scene, xdisplay.white_pixel);
    const BorderStyle s = style_of(c.flags);
    xdev_draw_styled_frame(&s, 10, 10, 40, 60);
    EXPECT_EQ(pixel(30, 10), c.top_left) << int{c.flags};
    EXPECT_EQ(pixel(10, 25), c.top_left) << int{c.flags};
    EXPECT_EQ(pixel(30, 40), c.bottom_right) << int{c.flags};
    EXPECT_EQ(pixel(60, 25), c.bottom_right) << int{c.flags};
    EXPECT_EQ(pixel(35, 25), c.face) << int{c.flags};
  }
}

TEST_P(StyledFrameX, ShadowIntensityZeroShowsNoShadowAndFullTheShadowColour) {
  for (int intensity : {0, 255}) {
    draw_scene_clear(scene, xdisplay.white_pixel);
    BorderStyle s = style_of(BORDER_KIND_SINGLE | BORDER_SHADOW_FLAT);
    s.shadow_background.flag = static_cast<uint8_t>(intensity);
    s.shadow_h = s.shadow_v = 60;  // 3 pixels at 72 dpi
    xdev_draw_styled_frame(&s, 10, 10, 40, 60);
    // Inside the shadow, outside the frame (10..37 by 10..57).
    EXPECT_EQ(pixel(59, 39), intensity == 0 ? xdisplay.white_pixel : color_pixel(0x404040))
        << intensity;
    // The corner is in the same place for both intensities: the frame gives up room for the shadow
    // even when none is shown.
    EXPECT_EQ(pixel(57, 37), xdisplay.black_pixel) << intensity;  // the frame's corner
  }
}

TEST_P(StyledFrameX, ShadesAreAskedOfTheToolkitOncePerColour) {
  const uint32_t rgb = 0x3060c0;
  const ColorSpec first = color_shade_pixel(rgb, SHADE_DARK);
  // The count is taken after the first request. The loop then asks for two shades not requested
  // before, so an unchanged count means that one request to the toolkit supplied them all.
  const uint64_t before = xl_call_count;
  for (int shade : {SHADE_LIGHT, SHADE_DARK, SHADE_SELECT}) {
    const ColorSpec again = color_shade_pixel(rgb, shade);
    EXPECT_EQ(again.flag, PATTERN_SOLID);
    if (shade == SHADE_DARK) {
      EXPECT_EQ(color_spec_word(again), color_spec_word(first));
    }
  }
  EXPECT_EQ(xl_call_count, before);
  // The interface background answers the shades of start-up.
  const uint32_t background = color_spec_rgb(ui_colors.background.color);
  EXPECT_EQ(color_spec_rgb(color_shade_pixel(background, SHADE_LIGHT)),
            color_spec_rgb(ui_colors.top_shadow.color));
  EXPECT_EQ(color_spec_rgb(color_shade_pixel(background, SHADE_SELECT)),
            color_spec_rgb(ui_colors.select.color));
}

TEST_P(StyledFrameX, UnderTheMappingASunkenBoxShowsItsDarkBandAtTheBottom) {
  unsigned long foreground = 0, light = 0, dark = 0, select = 0;
  xl_toolkit_colors(ScreenOfDisplay(xdisplay.display, xdisplay.screen), xdisplay.colormap,
                    color_pixel(kFace), &foreground, &light, &dark, &select);
  struct Case {
    bool mapped;
    unsigned long top, bottom;
  };
  // Fetched before the loop, while the mapping is off, because it draws in device rows and clears
  // the scene.
  const unsigned long face = shown(kFace, 35, 25);
  const Case cases[] = {{false, dark, light}, {true, light, dark}};
  for (const Case &c : cases) {
    draw_scene_clear(scene, xdisplay.white_pixel);
    const BorderStyle s = style_of(BORDER_KIND_SUNKEN);
    if (c.mapped) {
      // The world is the scene with its y axis up: world row y is row 59 - y.
      ASSERT_EQ(gfx_push_state(), 1);
      const Rect viewport{0, 0, scene.height - 1, scene.width - 1};
      ASSERT_EQ(gfx_push_viewport(&viewport), 1);
      gfx_set_mapping(0, 0, scene.height - 1, scene.width - 1, 0);
      // World rows 19 to 49 are device rows 49 - 9 = 40 up to 10, so both cases cover the same
      // pixels and share the sample points below.
      xdev_draw_styled_frame(&s, 59 - 40, 10, 59 - 10, 60);
      while (gfx_pop_state()) {
      }
      // The next clearing and drawing count in device rows again, so the flag must not stay on.
      gfx_mapping_on = 0;
    } else {
      xdev_draw_styled_frame(&s, 10, 10, 40, 60);
    }
    EXPECT_EQ(pixel(30, 10), c.top) << c.mapped;
    EXPECT_EQ(pixel(30, 40), c.bottom) << c.mapped;
    // The mapping turns over rows alone: the left band stays dark and the right one light in both
    // cases.
    EXPECT_EQ(pixel(10, 25), dark) << c.mapped;
    EXPECT_EQ(pixel(60, 25), light) << c.mapped;
    EXPECT_EQ(pixel(35, 25), face) << c.mapped;
  }
}

// Each test runs once per server. The 8-bit one is where a colour may be missing from the colormap
// and come out dithered.
INSTANTIATE_TEST_SUITE_P(Depths, StyledFrameX, ::testing::Values(XVFB_TRUECOLOR, XVFB_PSEUDOCOLOR));

}  // namespace
