// A script's colour question as a user answers it: DIALOG COLOUR shows
// the colour mixer, the user drags a slider, sees the colour and presses OK;
// the script goes on with the chosen colour, which it puts into a cell.
#include <X11/keysym.h>

#include <algorithm>

#include "scenarios/scenario.h"

namespace {

// Where the mixer lays out the red slider's thumb (at 0), the end of its
// track, and the swatch of the new colour ({x, y, width, height}).
constexpr int kRedThumbX = 108, kRedEndX = 370, kRedY = 80;
constexpr int kNewSwatch[4] = {125, 324, 84, 20};
constexpr uint32_t kRed = 0xff0000;

// Asks from black; A1 gets the colour's number (red + 256 green + 65536
// blue).
const char kAsk[] =
    "DIALOG COLOUR 0\n"
    "PUT chosencolor() INTO A1";

TEST_F(Scenario, TheColourChosenInTheMixerReachesTheScript) {
  ASSERT_TRUE(make_document("colour.vpd", {}));
  ASSERT_NE(start({"-execute", "OPEN \"colour.vpd\"", "-execute", kAsk}, ""), None) << child_.err;
  const Window mixer = await_dialog("colorMixer_popup");
  ASSERT_NE(mixer, None) << "no colour mixer: " << child_.err;
  // The red slider's thumb dragged past the end of its track: full red,
  // which the swatch of the new colour shows.
  const int from[2] = {kRedThumbX, kRedY}, to[2] = {kRedEndX, kRedY};
  drag(mixer, from, to);
  EXPECT_TRUE(await([&] {
    const XPixels swatch =
        picture(mixer, kNewSwatch[0], kNewSwatch[1], kNewSwatch[2], kNewSwatch[3]);
    return std::count(swatch.rgb.begin(), swatch.rgb.end(), kRed) > 0;
  })) << "the new colour does not show red";
  key(XK_Return);  // OK
  EXPECT_TRUE(await([&] { return window_named("colorMixer_popup") == None; }))
      << "OK left the mixer up";
  const Window sheet = await_window("colour.vpd");
  ASSERT_NE(sheet, None);
  ASSERT_TRUE(await([&] { return has_focus(sheet); }));
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "s"));
  EXPECT_FALSE(quit_discarding()) << "the saved document still asks to be saved";
  expect_clean_exit();
  EXPECT_EQ(field(saved_values("colour.vpd"), 0, 0), "255");
}

}  // namespace
