// A save the program refuses leaves the disk as it was: Save As of a
// document whose script window holds text not yet stored in its script
// says why and makes no file (an empty one would stand where the user
// expects the document), and the window keeps its title.
#include <X11/keysym.h>

#include "scenarios/scenario.h"

namespace {

TEST_F(Scenario, ARefusedSaveAsMakesNoFile) {
  const Window sheet = start_new_document();
  ASSERT_NE(sheet, None) << child_.err;
  // Alt+M, E: Macro > Edit Document Script (in a menu posted by a click,
  // E would go to the bar's Edit menu).
  note_menus();
  key(XK_m, Mod1Mask);
  const Window macro = await_menu();
  ASSERT_NE(macro, None) << "no Macro menu";
  // A key typed before the menu shows it has the keyboard goes to the
  // document.
  ASSERT_TRUE(await([&] { return armed_item_top(macro) >= 0; })) << "the menu has not the keys";
  type("e");
  const Window editor = await_window("Book1 Script");
  ASSERT_NE(editor, None) << "no script window: " << child_.err;
  ASSERT_TRUE(await_front(editor, BAR_SCRIPT_EDITOR)) << "the script window is not in front";
  type("x = 1");
  // The worksheet's title bar, above the window, brings it to the front.
  click(sheet, 300, -8);
  ASSERT_TRUE(await_front(sheet, BAR_WORKSHEET)) << "the worksheet is not in front";
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "a")) << "File > Save As";
  ASSERT_NE(await_dialog("sb_popup"), None) << "no save dialog: " << child_.err;
  key(XK_Return);  // the proposal: Book1.vpd
  // The refusal, once it has the keyboard that answers it below.
  const Window refusal = await_dialog("msg_popup");
  ASSERT_NE(refusal, None) << "the save was not refused: " << child_.err;
  EXPECT_EQ(title_of(refusal), "Vorla Professional");
  EXPECT_FALSE(file_exists("Book1.vpd")) << "the refused save left a file";
  EXPECT_EQ(title_of(sheet), "Book1") << "the window took the name of a file never written";
  key(XK_Return);
  ASSERT_TRUE(await([&] { return window_named("msg_popup") == None; }));
  // The save dialog stays for another name; given up.
  ASSERT_NE(await_dialog("sb_popup"), None) << child_.err;
  key(XK_Escape);
  ASSERT_TRUE(await([&] { return window_named("sb_popup") == None; }));
  EXPECT_FALSE(file_exists("Book1.vpd")) << "a file was left";
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
