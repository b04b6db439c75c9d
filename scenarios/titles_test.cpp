// Window titles as a user meets them: a second new document gets a name
// of its own, and a document saved under a new name through File > Save
// As... shows that name (Worksheet2.vpd) in its title; a new script is
// proposed under its own name with one extension.
#include <X11/keysym.h>

#include <algorithm>

#include "scenarios/scenario.h"

namespace {

TEST_F(Scenario, NewDocumentsAreNamedApartAndSaveAsRetitles) {
  ASSERT_NE(start({}, ""), None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "n"));
  const Window first = await_window("Worksheet");
  ASSERT_NE(first, None) << child_.err;
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "n"));
  const Window second = await_window("Worksheet2");
  ASSERT_NE(second, None) << "the second new document is not Worksheet2";
  ASSERT_TRUE(await([&] { return has_focus(second); }));
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "a")) << "File > Save As";
  ASSERT_NE(await_dialog("sb_popup"), None) << "no save dialog: " << child_.err;
  key(XK_Return);  // the proposal: Worksheet2.vpd in the working directory
  EXPECT_EQ(await_window("Worksheet2.vpd"), second)
      << "the saved document is not titled Worksheet2.vpd";
  EXPECT_TRUE(file_exists("Worksheet2.vpd"));
  EXPECT_EQ(window_titled("Worksheet"), first);
  quit_discarding();
  expect_clean_exit();
}

TEST_F(Scenario, ANewScriptIsSavedUnderItsName) {
  ASSERT_NE(start({}, ""), None) << child_.err;
  const std::vector<Window> before = program_windows();
  ASSERT_TRUE(choose_menu_item(MENU_MACRO, "n")) << "Macro > New Script";
  Window editor = None;
  ASSERT_TRUE(await([&] {
    for (Window w : program_windows())
      if (std::find(before.begin(), before.end(), w) == before.end() && has_focus(w)) editor = w;
    return editor != None;
  })) << "no script editor: "
      << child_.err;
  const std::string name = title_of(editor);
  ASSERT_TRUE(choose_menu_item(MENU_FILE, "a")) << "File > Save As";
  ASSERT_NE(await_dialog("sb_popup"), None) << "no save dialog: " << child_.err;
  key(XK_Return);  // the proposal
  EXPECT_EQ(await_window(name + ".vsc"), editor)
      << "the saved script is not titled " << name << ".vsc: " << child_.err;
  EXPECT_TRUE(file_exists(name + ".vsc"));
  EXPECT_FALSE(file_exists(".vsc.vsc"));
  quit_discarding();
  expect_clean_exit();
}

}  // namespace
