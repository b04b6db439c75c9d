// The help viewer as a user reads it: the help window opened on the small
// help file of every construct of the help language shows its first topic
// under a strip of buttons; Contents lists the topics indented by level
// and shows the one clicked, Related follows a topic's link to another
// topic (the one Contents shows under that name), Previous and Next step
// through the topics, and Find goes on to the next place of a search.
#include <X11/keysym.h>

#include <cstdlib>

#include "scenarios/scenario.h"
#include "testsupport/x_input.h"

namespace {

// The help window's buttons, left to right, and where the strip lies.
enum HelpButton { CONTENTS, INDEX, PREVIOUS, NEXT, FIND, RELATED };
constexpr int kFirstButtonX = 48, kButtonStep = 83, kButtonY = 30;
// The text under the strip, {x, y, width, height}.
constexpr int kText[4] = {4, 62, 600, 300};
// The rows of the list dialogs: the middle of the first and the step.
constexpr int kFirstRowY = 16, kRowStep = 17, kRowX = 60;
// A band across a row's letters, clear of the rows above and below.
constexpr int kRowInkWidth = 200, kRowInkHeight = 8;
// The least indent a level below shows, in pixels.
constexpr int kLeastIndent = 8;
// The topics in the Contents list.
enum Topic { START, WORKSHEETS, ENTERING, STEPS, KEYS, PRINTING, FONTS };

class HelpScenario : public Scenario {
 protected:
  // Closes the help window through the window manager, then quits: while
  // a help window is in front, a menu choice shows its help and runs
  // nothing.
  void close_and_quit(Window help) {
    x_send_wm_delete(display_, help);
    EXPECT_TRUE(await([&] { return window_titled("vorlapro.hlp") == None; }))
        << "the help window did not close";
    quit_discarding();
    expect_clean_exit();
  }
  void press(Window help, HelpButton button) {
    click(help, kFirstButtonX + button * kButtonStep, kButtonY);
  }
  XPixels text(Window help) const { return picture(help, kText[0], kText[1], kText[2], kText[3]); }
  std::vector<uint32_t> await_other_text(Window help, const std::vector<uint32_t> &before) {
    return await_other_picture(help, kText, before);
  }
  // Presses the button of a list dialog titled `title`: the dialog once
  // it has the keyboard, or None.
  Window open_list(Window help, HelpButton button, const std::string &title) {
    press(help, button);
    const Window dialog = await_window(title);
    if (dialog == None || !await([&] { return has_focus(dialog); })) return None;
    return dialog;
  }
  // Clicks row `row` of the list dialog and OK (Return); whether it went.
  bool pick(Window dialog, const std::string &title, int row) {
    click(dialog, kRowX, kFirstRowY + row * kRowStep);
    key(XK_Return);
    return await([&] { return window_titled(title) == None; });
  }
  bool choose(Window help, HelpButton button, const std::string &title, int row) {
    const Window dialog = open_list(help, button, title);
    return dialog != None && pick(dialog, title, row);
  }
  // Where the ink of a list row begins, -1 before it is drawn.
  int row_ink_x(Window dialog, int row) const {
    const XPixels line =
        picture(dialog, 0, kFirstRowY + row * kRowStep - 2, kRowInkWidth, kRowInkHeight);
    int first = -1;
    for (size_t i = 0; i < line.rgb.size(); i++) {
      const int x = static_cast<int>(i) % kRowInkWidth;
      if (line.rgb[i] == 0 && (first < 0 || x < first)) first = x;
    }
    return first;
  }
};

TEST_F(HelpScenario, ContentsRelatedAndFindShowTopics) {
  const std::string file = VORLA_BUILD_DATA_DIR "/help/vorlapro.hlp";
  ASSERT_NE(start({"-execute", "HELP OPEN \"" + file + "\""}, ""), None) << child_.err;
  const Window help = await_window("vorlapro.hlp");
  ASSERT_NE(help, None) << "no help window: " << child_.err;
  ASSERT_TRUE(await([&] { return has_focus(help); }));
  const std::vector<uint32_t> start_topic = await_other_text(help, {});
  ASSERT_TRUE(has_ink(text(help))) << "the first topic shows nothing";

  // The topics stand indented by their level: Entering data two steps in
  // from Printing, and Worksheets one.
  const Window contents = open_list(help, CONTENTS, "Contents");
  ASSERT_NE(contents, None) << child_.err;
  int printing = -1, worksheets = -1, entering = -1;
  EXPECT_TRUE(await([&] {
    printing = row_ink_x(contents, PRINTING);
    worksheets = row_ink_x(contents, WORKSHEETS);
    entering = row_ink_x(contents, ENTERING);
    // A letter's own side bearing moves its ink a pixel or two.
    const int step = worksheets - printing;
    return printing >= 0 && step >= kLeastIndent && std::abs(entering - worksheets - step) <= 2;
  })) << "the levels start at "
      << printing << ", " << worksheets << ", " << entering;
  ASSERT_TRUE(pick(contents, "Contents", ENTERING)) << child_.err;
  const std::vector<uint32_t> entering_topic = await_other_text(help, start_topic);
  ASSERT_NE(entering_topic, start_topic) << "Contents showed no other topic";
  // Its second link leads to Printing.
  ASSERT_TRUE(choose(help, RELATED, "Related Topics", 1)) << child_.err;
  const std::vector<uint32_t> related = await_other_text(help, entering_topic);
  ASSERT_NE(related, entering_topic) << "Related showed no other topic";
  ASSERT_TRUE(choose(help, CONTENTS, "Contents", START)) << child_.err;
  await_other_text(help, related);
  ASSERT_TRUE(choose(help, CONTENTS, "Contents", PRINTING)) << child_.err;
  EXPECT_EQ(await_other_text(help, start_topic), related)
      << "Related and Contents show Printing apart";
  // Previous and Next come back to the same picture.
  press(help, PREVIOUS);
  const std::vector<uint32_t> keys = await_other_text(help, related);
  press(help, NEXT);
  EXPECT_EQ(await_other_text(help, keys), related) << "Previous and Next did not come back";
  close_and_quit(help);
}

// A search a script began: the window shows the first place; Find goes
// on to the next one, in another topic.
TEST_F(HelpScenario, FindGoesOnToTheNextPlace) {
  const std::string file = VORLA_BUILD_DATA_DIR "/help/vorlapro.hlp";
  ASSERT_NE(
      start({"-execute", "HELP OPEN \"" + file + "\"", "-execute", "HELP FIND \"Printing\""}, ""),
      None)
      << child_.err;
  const Window help = await_window("vorlapro.hlp");
  ASSERT_NE(help, None) << "no help window: " << child_.err;
  ASSERT_TRUE(await([&] { return has_focus(help); }));
  const std::vector<uint32_t> first = await_other_text(help, {});
  press(help, FIND);
  const std::vector<uint32_t> second = await_other_text(help, first);
  EXPECT_NE(second, first) << "Find did not go on";
  close_and_quit(help);
}

}  // namespace
