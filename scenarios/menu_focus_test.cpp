// The keyboard after the menus: a click on the menu bar gives it the focus
// (mwm focuses what is clicked), and once the chosen item ran the keys go
// to the document again; the About box closes with Return and leaves the
// keys with the document.
#include <X11/keysym.h>

#include "scenarios/scenario.h"

namespace {

// Data > Recalculate Now, then 7 typed and Down: A2 takes it, as C1 takes
// 7 typed after a click.
TEST_F(Scenario, KeysReachTheDocumentAfterAMenuChoice) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  enter_column(sheet, {0, 0}, {"0.5"});
  ASSERT_TRUE(choose_menu_item(MENU_DATA, "r")) << "Data > Recalculate Now";
  EXPECT_TRUE(await([&] { return has_focus(sheet); })) << "the document lost the keyboard";
  type("7");
  key(XK_Down);
  enter_column(sheet, {0, 2}, {"7"});
  EXPECT_TRUE(cells_alike(sheet, {1, 0}, {0, 2})) << "7 typed after the menu went nowhere";
  quit_discarding();
  expect_clean_exit();
}

TEST_F(Scenario, AboutBoxClosesWithReturnAndLeavesTheKeysToTheDocument) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_HELP, "a")) << "Help > About";
  ASSERT_NE(await_dialog("abi"), None) << "no About box with the keyboard";
  key(XK_Return);
  EXPECT_TRUE(await([&] { return window_named("abi") == None; })) << "Return left it open";
  EXPECT_TRUE(await([&] { return has_focus(sheet); })) << "the document lost the keyboard";
  type("9");
  key(XK_Down);
  enter_column(sheet, {0, 2}, {"9"});
  EXPECT_TRUE(cells_alike(sheet, {0, 0}, {0, 2})) << "9 typed after the About box went nowhere";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
