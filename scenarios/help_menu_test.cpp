// The program's help from the Help menu and F1: Help > Contents shows
// the help's first topic, Help > Search finds the function typed into its
// dialog and shows its topic, and F1 in a worksheet shows the topic of
// the function in the current cell's formula (the same topic).
#include <X11/keysym.h>

#include "scenarios/scenario.h"
#include "testsupport/x_input.h"

namespace {

// The topic's text under the help window's buttons, {x, y, width, height}.
constexpr int kTopicText[4] = {4, 62, 600, 300};

class HelpMenuScenario : public Scenario {
 protected:
  std::vector<uint32_t> await_other_text(Window help, const std::vector<uint32_t> &before) {
    return await_other_picture(help, kTopicText, before);
  }
};

TEST_F(HelpMenuScenario, SearchFindsVlookupAndF1ShowsTheFunctionAtHand) {
  const Window sheet = start_new_document({"PUT \"=vlookup(2, B1..C3, 1)\" INTO A1"});
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_HELP, "c")) << "no Help menu";  // Contents
  const Window help = await_window("vorlapro.hlp");
  ASSERT_NE(help, None) << "Contents showed no help: " << child_.err;
  const std::vector<uint32_t> contents = await_other_text(help, {});

  ASSERT_TRUE(choose_menu_item(MENU_HELP, "s"));  // Search...
  ASSERT_NE(await_dialog("help_search_popup"), None) << "no search dialog: " << child_.err;
  type("vlookup\n");
  const std::vector<uint32_t> found = await_other_text(help, contents);
  ASSERT_NE(found, contents) << "Search showed no other topic: " << child_.err;

  // F1 in the worksheet, whose current cell holds a vlookup formula.
  ASSERT_TRUE(choose_menu_item(MENU_HELP, "c"));
  ASSERT_EQ(await_other_text(help, found), contents);
  click_cell(sheet, {0, 0});
  ASSERT_TRUE(await([&] { return has_focus(sheet); }));
  key(XK_F1);
  EXPECT_EQ(await_other_text(help, contents), found) << "F1 showed another topic";
  // While a help window is in front a menu choice shows its help: it goes
  // first.
  x_send_wm_delete(display_, help);
  ASSERT_TRUE(await([&] { return window_titled("vorlapro.hlp") == None; }));
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
